/*
 * Checks a time value that counts UTC seconds from the start of 1901 in 32 unsigned bits but is
 * built from, and read back as, local fields. The fixture saves the host's TZ, switches the
 * process to a test zone and puts the old one back, because the conversions depend on that
 * process-wide setting. The tests take local fields to seconds and back, then turn to range
 * limits, texts, binary storage and access through the class factory. The last test stays outside
 * the fixture, since SetUp would already have loaded a zone.
 */
#include "base/cmtime.h"

#include "base/classfactory.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "platform/win32.h"

#include "memorystream.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Runs each test in a time zone of its choice (US Eastern by default) and
// restores the host's zone afterwards.
class CmTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { useZone("EST5EDT"); }
    void TearDown() override
    {
        if (saved.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved.c_str(), 1);
        // Changing TZ alone does not reach zone data the C library has already loaded; _tzset
        // makes it read the variable again.
        _tzset();
    }
    static void useZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        _tzset();
    }

    // Turns a failed conversion into the text "<failed>", so that a caller's comparison reports it
    // as a mismatch.
    static std::u16string textOf(const CmTime& time, bool withSeconds)
    {
        FString out;
        return time.toString(out, withSeconds) ? std::u16string(out.text16()) : u"<failed>";
    }

private:
    // Initialised when the fixture is constructed, which is before SetUp overwrites TZ. It is a
    // string of its own because a later setenv may invalidate the pointer from getenv.
    std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
};

// 11 July 2004 16:00 UTC: 1,089,561,600 seconds after 1970, which lies
// 2,177,452,800 seconds after 1901.
constexpr std::uint32_t kSummerNoonEastern = 1089561600u + 2177452800u;

// Builds a time from local fields, then expects the same fields back together with the right
// daylight saving flag. The rows sit on both sides of a changeover, where an offset wrong by one
// hour shows up as a wrong hour.
TEST_F(CmTimeTest, LocalTimesOnDatesReadBackTheSameFields)
{
    const struct
    {
        CmDate date;
        std::int32_t hours, minutes, seconds;
        bool daylight;
    } cases[] = {
        {CmDate(11, 7, 2004), 12, 0, 0, true},
        {CmDate(15, 1, 2004), 12, 0, 0, false},
        {CmDate(4, 4, 2004), 3, 30, 0, true},   // the first hour of daylight saving time
        {CmDate(4, 4, 2004), 1, 59, 59, false}, // the last second before it
        {CmDate(24, 10, 2004), 0, 30, 0, true}, // the last Sunday before 31 October ends it
        {CmDate(24, 10, 2004), 1, 30, 0, false},
        {CmDate(31, 3, 2002), 12, 0, 0, true}, // a Sunday: the rule's Sunday after 24 March
        {CmDate(27, 4, 1980), 12, 0, 0, true}, // up to 1986: the last Sunday of April
        {CmDate(20, 4, 1980), 12, 0, 0, false},
        {CmDate(6, 1, 1974), 12, 0, 0, true}, // the two years of the energy crisis
        {CmDate(23, 2, 1975), 12, 0, 0, true},
        {CmDate(1, 1, 1901), 0, 0, 0, false},
        {CmDate(1, 1, 2037), 23, 59, 59, false},
    };
    for (const auto& c : cases)
    {
        const CmTime time(c.date, c.hours, c.minutes, c.seconds);
        // Labels a failing row with its Julian day and hour: 11 July 2004 at 12 gives 2453198 *
        // 100 + 12 = 245319812, which still fits an int.
        const int line = static_cast<int>(c.date.getJulianDay()) * 100 + c.hours;
        EXPECT_EQ(time.isDaylightSaving(), c.daylight) << line;
        EXPECT_EQ(time.getHours(), c.hours) << line;
        EXPECT_EQ(time.getMinutes(), c.minutes) << line;
        EXPECT_EQ(time.getSeconds(), c.seconds) << line;
        EXPECT_TRUE(time.getDate().isEqual(&c.date)) << line;
    }
    EXPECT_EQ(CmTime(CmDate(11, 7, 2004), 12, 0, 0).getTotalSeconds(), kSummerNoonEastern);
    // Local midnight in US Eastern winter time is 5:00 UTC, so the first local day of 1901 starts
    // at 18000 and not at 0.
    EXPECT_EQ(CmTime(CmDate(1, 1, 1901), 0, 0, 0).getTotalSeconds(), 5u * 3600);
    EXPECT_EQ(CmTime::secondsFor(CmDate(1, 1, 1901), 0, 0, 0), 5 * 3600);
    // secondsFor is signed and does not clamp: one day before 18000 is -68400. The constructor
    // turns such a moment into 0 instead.
    EXPECT_EQ(CmTime::secondsFor(CmDate(31, 12, 1900), 0, 0, 0), 5 * 3600 - 86400);
}

TEST_F(CmTimeTest, TimesOutsideTheRangeAreZero)
{
    // Noon Eastern on this day is 17:00 UTC, 25200 seconds before the range starts.
    EXPECT_EQ(CmTime(CmDate(31, 12, 1900), 12, 0, 0).getTotalSeconds(), 0u);
    EXPECT_EQ(CmTime(CmDate(1, 1, 2040), 12, 0, 0).getTotalSeconds(), 0u);
    // The range ends on 6 February 2037 at 6:28:15 UTC.
    EXPECT_EQ(CmTime(CmDate(6, 2, 2037), 1, 28, 15).getTotalSeconds(), 0xFFFFFFFFu);
    // One second later the count would be 4294967296, one more than 32 bits can hold.
    EXPECT_EQ(CmTime(CmDate(6, 2, 2037), 1, 28, 16).getTotalSeconds(), 0u);
    EXPECT_EQ(CmTime(CmDate(), 12, 0, 0).getTotalSeconds(), 0u);
    // Midnight of the first day lies before the range east of UTC.
    useZone("CET-1CEST");
    EXPECT_EQ(CmTime(CmDate(1, 1, 1901), 0, 30, 0).getTotalSeconds(), 0u);
    // 1:00 in this zone is exactly 0:00 UTC, so this zero is a real count, while the one for 0:30
    // stands for -1800. The result alone does not tell the two apart.
    EXPECT_EQ(CmTime(CmDate(1, 1, 1901), 1, 0, 0).getTotalSeconds(), 0u);
    EXPECT_EQ(CmTime(CmDate(1, 1, 1901), 1, 0, 1).getTotalSeconds(), 1u);
}

// Without a date, a negative count is kept modulo 2^32 instead of becoming 0. 0:30:15 is 1815
// seconds, less 3600 for the zone gives -1785, stored as 4294965511; reading the fields has to
// undo the same wrap.
TEST_F(CmTimeTest, TimesOfDayWrapAroundInZonesEastOfUtc)
{
    useZone("CET-1CEST");
    const CmTime early(0, 30, 15);
    EXPECT_EQ(early.getTotalSeconds(), static_cast<std::uint32_t>(1815 - 3600));
    EXPECT_EQ(early.getHours(), 0);
    EXPECT_EQ(early.getMinutes(), 30);
    EXPECT_EQ(early.getSeconds(), 15);

    useZone("UTC0");
    EXPECT_EQ(CmTime(12, 0, 0).getTotalSeconds(), 43200u);
    // UTC0 names no daylight saving zone, so even a July date must not report it.
    EXPECT_FALSE(CmTime(CmDate(11, 7, 2004), 12, 0, 0).isDaylightSaving());

    // A time of day taken to a date keeps its local fields.
    useZone("EST5EDT");
    // The time of day holds 17:00 UTC, as it was built with the winter offset, but noon on this
    // date is 16:00 UTC. The constructor therefore has to carry over the hours, minutes and
    // seconds, not the stored count.
    const CmTime onDate(CmDate(11, 7, 2004), CmTime(12, 0, 0));
    EXPECT_EQ(onDate.getTotalSeconds(), kSummerNoonEastern);
}

TEST_F(CmTimeTest, NowIsTheLocalTimeOfDay)
{
    SYSTEMTIME before;
    GetLocalTime(&before);
    CmTime now;
    EXPECT_EQ(now.setNow(), 0);
    // 2415386 is the Julian day of 1 January 1901. A bare time of day counts from that day, so
    // this is the date it reads back as.
    EXPECT_EQ(now.getDate().getJulianDay(), 2415386); // no date part
    // The clock may pass into a new minute, and with it a new hour, between the two readings. The
    // hour is compared only if the minutes still agree.
    if (now.getMinutes() == before.wMinute)
    {
        EXPECT_EQ(now.getHours(), before.wHour);
    }
}

TEST_F(CmTimeTest, TextsInTheTranslationsLanguage)
{
    const CmTime time(CmDate(11, 7, 2004), 12, 5, 9);
    EXPECT_EQ(textOf(time, false), u"12:05 PM");
    EXPECT_EQ(textOf(time, true), u"12:05:09 PM");

    CmTime read;
    ASSERT_TRUE(read.fromString(u"7:45:10 PM"));
    // 19:45:10 is 71110 seconds, and the five hours to UTC make it 89110. That is more than a
    // day's 86400, yet it still reads as the first local day.
    EXPECT_EQ(read.getTotalSeconds(), 19u * 3600 + 45 * 60 + 10 + 5 * 3600);
    ASSERT_TRUE(read.fromString(u"7/11/2004 12:00:00 PM"));
    EXPECT_EQ(read.getTotalSeconds(), kSummerNoonEastern);
    ASSERT_TRUE(read.fromString(textOf(time, true).c_str()));
    EXPECT_EQ(read.getHours(), 12);

    // A failed fromString must leave the old value in place, whether the date lies before 1901,
    // the hour is out of range or the text holds no time.
    CmTime kept(kSummerNoonEastern);
    EXPECT_FALSE(kept.fromString(u"1/1/1850 10:00"));
    EXPECT_FALSE(kept.fromString(u"25:00"));
    EXPECT_FALSE(kept.fromString(u"soon"));
    EXPECT_EQ(kept.getTotalSeconds(), kSummerNoonEastern);

    FString duration;
    // 3725 is 3600 + 2 * 60 + 5. Passing true drops the seconds from the text.
    CmTime(3725u).toDurationText(duration, false);
    EXPECT_EQ(std::u16string(duration.text16()), u"1 hour 2 minutes 5 seconds");
    CmTime(3725u).toDurationText(duration, true);
    EXPECT_EQ(std::u16string(duration.text16()), u"1 hour 2 minutes");
}

TEST_F(CmTimeTest, TimeTypedWithAFullStopIsATimeOfDay)
{
    // "1.30" is half past one, not 30 January.
    CmTime read;
    ASSERT_TRUE(read.fromString(u"1.30"));
    EXPECT_EQ(read.getHours(), 1);
    EXPECT_EQ(read.getMinutes(), 30);
    EXPECT_EQ(read.getDate().getJulianDay(), 2415386); // no date part
}

TEST_F(CmTimeTest, ComparesHashesAndStoresItsSeconds)
{
    // Read as a signed number, 0xFFFFFFF0 would be -16 and sort before 100.
    const CmTime early(100u), late(0xFFFFFFF0u), same(100u);
    EXPECT_TRUE(early.isEqual(&same));
    EXPECT_EQ(early.compare(&late), -1); // unsigned
    EXPECT_EQ(late.compare(&early), 1);
    // 4294967280 % 1000 is 280; a negative table size gives 0 rather than a remainder.
    EXPECT_EQ(late.hash(1000), static_cast<std::int32_t>(0xFFFFFFF0u % 1000));
    EXPECT_EQ(late.hash(-1), 0);
    const CmDate date(100);
    EXPECT_FALSE(early.isEqual(&date));
    // For an object of another class the order falls back to the one CmObject defines.
    EXPECT_EQ(early.compare(&date), early.CmObject::compare(&date));

    for (std::uint32_t seconds : {0u, kSummerNoonEastern, 0xFFFFFFFFu})
    {
        CmTime time(seconds);
        MemoryStream stream;
        {
            TestArchive writer(&stream, true);
            ASSERT_TRUE(time.writeBinary(writer));
        }
        EXPECT_EQ(stream.bytes.size(), 4u);
        stream.seek(0, 0);
        // Starts from 7, which is none of the stored values, so a read that changes nothing cannot
        // pass.
        CmTime read(7u);
        TestArchive reader(&stream, false);
        ASSERT_TRUE(read.readBinary(reader));
        EXPECT_EQ(read.getTotalSeconds(), seconds);
    }
}

TEST_F(CmTimeTest, RegisteredAndReachedThroughTimeValue)
{
    SharedRef<FUnknown> byName(ClassFactory::instance()->createByName("CmTime"));
    CmObject* object = unknownToCmObject(byName);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<CmTime*>(object)->getTotalSeconds(), 0u);

    SharedRef<FUnknown> created(ClassFactory::instance()->createByClassID(ITimeValue::iid));
    QueryPtr<ITimeValue> value(created);
    ASSERT_NE(value, nullptr);
    static_cast<CmTime*>(unknownToCmObject(created))->setTotalSeconds(kSummerNoonEastern);

    // Minutes and seconds are expected to be 0, so they start at -1 to show that the calls wrote
    // them.
    std::int32_t hours = 0, minutes = -1, seconds = -1;
    EXPECT_EQ(value->getHours(&hours), 0);
    EXPECT_EQ(value->getMinutes(&minutes), 0);
    EXPECT_EQ(value->getSeconds(&seconds), 0);
    EXPECT_EQ(hours * 10000 + minutes * 100 + seconds, 120000);
    EXPECT_EQ(value->getHours(nullptr), E_INVALIDARG);

    SharedRef<CmDate> date(new CmDate);
    EXPECT_EQ(value->getDate(static_cast<IDateModifier*>(date.get())), 0);
    EXPECT_EQ(date->getJulianDay(), CmDate(11, 7, 2004).getJulianDay());
    // getDate writes through the object it is given, so one that cannot take a date is refused
    // just as null is.
    SharedRef<CmTime> notADate(new CmTime);
    EXPECT_EQ(value->getDate(static_cast<ITimeValue*>(notADate.get())), E_INVALIDARG);
    EXPECT_EQ(value->getDate(nullptr), E_INVALIDARG);
    EXPECT_EQ(value->setNow(), 0);
}
} // namespace

namespace
{
// In a fresh process, where no local-time conversion ran yet: times count
// in the host's zone, not in the C library's zone before its first
// conversion.
TEST(CmTimeZone, IsTheHostsFromTheStart)
{
    // The threadsafe style runs the test binary again for the child process instead of only
    // forking, so no earlier test has made the C library load a zone there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    // No _tzset follows, on purpose: the first conversion has to pick up TZ by itself.
    setenv("TZ", "UTC0", 1);
    // The child reports through its exit code, 0 when noon in UTC counts 43200 seconds.
    EXPECT_EXIT(std::exit(CmTime(12, 0, 0).getTotalSeconds() == 43200 ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    _tzset();
}
} // namespace
