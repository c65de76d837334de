/*
 * Checks that timeGetTime counts on by milliseconds across a sleep and that a timer period of 0 is
 * refused.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

TEST(WinmmTime, ClockAdvancesInMillisecondsAndPeriodsAreChecked)
{
    const DWORD start = timeGetTime();
    Sleep(20);
    EXPECT_GE(timeGetTime() - start, 20u);

    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}
