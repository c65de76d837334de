#pragma once

// The buffer CreateMusicBuffer makes: events as DMUS_EVENTHEADER records in a
// block of fixed size, times kept relative to the time of the first event.
// An event further from the first than a record's offset can say is refused
// (E_INVALIDARG); a record's time is read as the start time plus its offset,
// held at the ends of the range, since the caller may write both.

#include "platform/win32/comobject.h"
#include "platform/win32/dmusic.h"

#include <memory>

class DirectMusicBuffer final : public ComObject<ComFace<IDirectMusicBuffer, IID_IDirectMusicBuffer>>
{
public:
    // Null when the memory is not there.
    static DirectMusicBuffer* create(DWORD size);

    HRESULT Flush() override;
    HRESULT PackStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message) override;
    HRESULT PackUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size, LPBYTE data) override;
    HRESULT ResetReadPtr() override;
    HRESULT GetNextEvent(REFERENCE_TIME* time, LPDWORD channelGroup, LPDWORD size, LPBYTE* data) override;
    HRESULT GetRawBufferPtr(LPBYTE* data) override;
    HRESULT GetStartTime(REFERENCE_TIME* time) override;
    HRESULT GetUsedBytes(LPDWORD used) override;
    HRESULT GetMaxBytes(LPDWORD max) override;
    HRESULT SetStartTime(REFERENCE_TIME time) override;
    HRESULT SetUsedBytes(DWORD used) override;

    // Bytes of a structured message by its status byte (0: not a status).
    static DWORD structuredLength(BYTE status);

private:
    DirectMusicBuffer(std::unique_ptr<BYTE[]> data, DWORD size);
    ~DirectMusicBuffer() override = default;
    HRESULT pack(REFERENCE_TIME time, DWORD channelGroup, DWORD flags, DWORD size, const BYTE* bytes);

    std::unique_ptr<BYTE[]> data;
    DWORD maxBytes;
    DWORD usedBytes = 0;
    DWORD readPosition = 0;
    REFERENCE_TIME startTime = 0;
};
