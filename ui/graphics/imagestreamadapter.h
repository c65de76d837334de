#pragma once

// ImageStreamAdapter: one of the framework's streams offered to the second
// renderer as a COM stream, so that it reads and writes image data through
// it. It holds a reference to the stream and counts its own references (not
// interlocked: it is used on one thread and deletes itself at 0).
//
// Reads and writes report the bytes that really moved: a short read answers
// S_FALSE and a short write STG_E_MEDIUMFULL, so a reader never takes bytes
// that are not there for data. Seeks take the whole 64-bit offset.
//
// Threads: one thread at a time, like the stream.

#include "platform/win32/ole32stream.h"

class FStream;

class ImageStreamAdapter final : public IStream
{
public:
    // Starts with one reference, the caller's.
    explicit ImageStreamAdapter(FStream* stream);
    ImageStreamAdapter(const ImageStreamAdapter&) = delete;
    ImageStreamAdapter& operator=(const ImageStreamAdapter&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    // Resizes memory streams; other streams ignore it.
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    // A stream record with the size (a file's, else the end found by seeking
    // there and back).
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** copy) override;

private:
    ~ImageStreamAdapter();

    FStream* stream;
    ULONG references = 1;
};
