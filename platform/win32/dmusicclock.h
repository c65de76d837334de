#pragma once

// DirectMusic's master clock: reference time on the time base the kernel's
// master clock uses too, so that the times of captured events can be
// compared with it. One process-wide object; GetMasterClock hands it out.

#include "platform/win32/dmusic.h"

// Identifies the master clock (GetMasterClock's clock GUID).
inline constexpr GUID GUID_DirectMusicKernelClock = {
    0x58D58419, 0x71B4, 0x11D1, {0xA7, 0x4C, 0x00, 0x00, 0xF8, 0x75, 0xAC, 0x12}};

class DirectMusicClock final : public IReferenceClock
{
public:
    // The clock with a reference for the caller.
    static IReferenceClock* master();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // The clock lives as long as the process; the count only follows the COM rules.
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTime(REFERENCE_TIME* time) override;

private:
    DirectMusicClock() = default;
    volatile LONG references = 1;
};
