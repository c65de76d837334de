#pragma once

// Multimedia services: the millisecond clock and the timer resolution.

#include "platform/win32/wintypes.h"

using MMRESULT = UINT;

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Milliseconds since the system started, wrapping after about 49.7 days; the
// same clock as GetTickCount, read to the millisecond.
DWORD timeGetTime();

// Ask for and give back a timer resolution of periodMs milliseconds. The
// host's timers are already that fine, so only the period is checked:
// TIMERR_NOCANDO outside 1..1,000,000 ms.
MMRESULT timeBeginPeriod(UINT periodMs);
MMRESULT timeEndPeriod(UINT periodMs);
