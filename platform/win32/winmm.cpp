/*
 * Serves the millisecond clock straight from GetTickCount and answers both resolution calls with a
 * range check, keeping no state.
 */
#include "platform/win32/winmm.h"

#include "platform/win32/kernel32.h"

namespace
{
MMRESULT checkPeriod(UINT periodMs)
{
    return periodMs >= 1 && periodMs <= 1000000 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
} // namespace

DWORD timeGetTime()
{
    return GetTickCount();
}

MMRESULT timeBeginPeriod(UINT periodMs)
{
    return checkPeriod(periodMs);
}

MMRESULT timeEndPeriod(UINT periodMs)
{
    return checkPeriod(periodMs);
}
