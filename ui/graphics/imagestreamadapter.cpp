/*
 * Passes COM stream calls on to one framework stream, which it keeps alive with a reference from
 * construction to destruction. The position belongs to that stream, so reads, writes and seeks
 * through the adapter move it for its other users too. A null stream is accepted: nothing is then
 * read or written, and seeking fails.
 */
#include "ui/graphics/imagestreamadapter.h"

#include "base/fstream.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"

#include <cstring>

ImageStreamAdapter::ImageStreamAdapter(FStream* stream) : stream(stream)
{
    if (stream)
        stream->addRef();
}

ImageStreamAdapter::~ImageStreamAdapter()
{
    if (stream)
        stream->release();
}

ULONG ImageStreamAdapter::Release()
{
    // The count is kept in a local because the member no longer exists after the delete.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ImageStreamAdapter::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // The three interfaces form one inheritance chain, so a single pointer serves them all.
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream)
    {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT ImageStreamAdapter::Read(void* buffer, ULONG size, ULONG* read)
{
    ULONG moved = 0;
    if (stream && buffer && size > 0)
    {
        const std::int64_t got = stream->readRaw(buffer, size);
        // A negative result counts as 0 bytes. Asking for 100 and getting 40 reports 40 with
        // S_FALSE; asking for 0 is a success.
        moved = got > 0 ? static_cast<ULONG>(got) : 0;
    }
    if (read)
        *read = moved;
    return moved == size ? S_OK : S_FALSE;
}

HRESULT ImageStreamAdapter::Write(const void* buffer, ULONG size, ULONG* written)
{
    ULONG moved = 0;
    if (stream && buffer && size > 0)
    {
        const std::int64_t put = stream->writeRaw(buffer, size);
        moved = put > 0 ? static_cast<ULONG>(put) : 0;
    }
    if (written)
        *written = moved;
    return moved == size ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ImageStreamAdapter::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    if (!stream || origin > STREAM_SEEK_END)
        return STG_E_INVALIDFUNCTION;
    // The COM origins 0, 1 and 2 (start, current, end) are passed on unchanged, which is why
    // larger values are refused above.
    const std::int64_t reached = stream->seek(move.QuadPart, static_cast<std::int32_t>(origin));
    if (reached < 0)
        return STG_E_SEEKERROR;
    if (position)
        position->QuadPart = static_cast<ULONGLONG>(reached);
    return S_OK;
}

HRESULT ImageStreamAdapter::SetSize(ULARGE_INTEGER size)
{
    // The limit is compared unsigned before the cast, so a huge size cannot turn negative on its
    // way to resize.
    if (auto* memory = dynamic_cast<FMemoryStream*>(stream))
        return size.QuadPart <= static_cast<ULONGLONG>(FMemoryStream::kMaxSize) &&
                       memory->resize(static_cast<std::int64_t>(size.QuadPart))
                   ? S_OK
                   : STG_E_MEDIUMFULL;
    return S_OK;
}

HRESULT ImageStreamAdapter::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return E_POINTER;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    if (!stream)
        return S_OK;
    std::int64_t size = 0;
    if (auto* file = dynamic_cast<FFileStream*>(stream))
        size = file->getSize();
    else
    {
        // Finding the end moves the stream, so the old position is restored; otherwise the next
        // read would start at the end.
        const std::int64_t position = stream->tell();
        size = stream->seek(0, 2);
        stream->seek(position, 0);
    }
    stat->cbSize.QuadPart = size > 0 ? static_cast<ULONGLONG>(size) : 0;
    return S_OK;
}

HRESULT ImageStreamAdapter::Clone(IStream** copy)
{
    // The result is cleared so that the caller is not left with a stale pointer when the call
    // fails, as it does every time.
    if (copy)
        *copy = nullptr;
    return STG_E_INSUFFICIENTMEMORY;
}
