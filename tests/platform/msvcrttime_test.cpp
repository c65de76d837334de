/*
 * Checks the zone values, local time conversion and clock of the run-time's time functions. Tests
 * that depend on a zone choose it with useZone, and TearDown puts the earlier one back, because TZ
 * belongs to the whole process.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace
{
// Sets TZ for one test and reads the zone again afterwards.
class ZoneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (saved.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved.c_str(), 1);
        _tzset();
    }
    void useZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        // Changing TZ is not enough; the zone has to be read again before the getters are called.
        _tzset();
    }

private:
    // Copied when the fixture is constructed, before a test body can change TZ.
    std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
};

TEST_F(ZoneTest, OffsetAndDaylightComeFromTheHostZone)
{
    long offset = 0;
    int daylight = 0;
    useZone("EST5EDT");
    EXPECT_EQ(_get_timezone(&offset), 0);
    EXPECT_EQ(_get_daylight(&daylight), 0);
    // Seconds west of UTC count as positive, so zones to the east are negative.
    EXPECT_EQ(offset, 5 * 3600);
    EXPECT_EQ(daylight, 1);

    useZone("UTC0");
    _get_timezone(&offset);
    _get_daylight(&daylight);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(daylight, 0);

    useZone("CET-1CEST");
    _get_timezone(&offset);
    EXPECT_EQ(offset, -3600);
    EXPECT_EQ(_get_timezone(nullptr), EINVAL);
}

TEST_F(ZoneTest, LocalTimeConvertsWithinTheLibrarysRange)
{
    useZone("EST5EDT");
    tm local{};
    const __time64_t summer = 1089547200; // 11 July 2004 12:00 UTC
    ASSERT_EQ(_localtime64_s(&local, &summer), 0);
    // 12:00 UTC less 5 hours, plus 1 for daylight saving.
    EXPECT_EQ(local.tm_hour, 8);
    EXPECT_EQ(local.tm_isdst, 1);

    const __time64_t before = -1;
    EXPECT_EQ(_localtime64_s(&local, &before), EINVAL);
    // The refused call overwrites the year left by the summer conversion.
    EXPECT_EQ(local.tm_year, -1);
    const __time64_t late = 32535215999 + 1;
    EXPECT_EQ(_localtime64_s(&local, &late), EINVAL);
    EXPECT_EQ(_localtime64_s(&local, nullptr), EINVAL);

    __time64_t stored = 0;
    EXPECT_EQ(_time64(&stored), stored);
    EXPECT_GT(stored, 1700000000);
}
} // namespace
