/*
 * Checks CmDate, a date kept as a single Julian day number in which 0 stands for no date. The
 * cases go from building and reading dates to changing them, arithmetic, text, comparison and the
 * stored form. The last two reach the same class through the class factory and the IDateModifier
 * interface, where results come back as integer codes instead of booleans or empty dates. Dates
 * that do not exist are expected to give an empty date or a refused call that leaves the old value
 * in place.
 */
#include "base/cmdate.h"

#include "base/classfactory.h"
#include "base/cmtime.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "base/translationlanguage.h"

#include "memorystream.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Turns a failed toString into a marker text, so one string comparison can expect either a text or
// a refusal.
std::u16string textOf(const CmDate& date, std::int32_t style)
{
    FString out;
    if (!date.toString(out, style))
        return u"<failed>";
    return out.text16();
}

TEST(CmDate, ConstructorsAndFields)
{
    const CmDate first(1, 1, 1901);
    EXPECT_EQ(first.getJulianDay(), 2415386);
    EXPECT_EQ(first.getDay(), 1u);
    EXPECT_EQ(first.getMonth(), 1u);
    EXPECT_EQ(first.getYear(), 1901u);
    // Weekdays run from 1 for Monday to 7 for Sunday, which matches day number % 7 + 1: 2415386 %
    // 7 is 1, giving 2.
    EXPECT_EQ(first.getWeekday(), 2);
    EXPECT_EQ(std::u16string(first.getDayName()), u"Tuesday");
    EXPECT_EQ(std::u16string(first.getMonthName()), u"January");

    const struct
    {
        // The second argument picks the meaning of the first. With 2004, day 60 is 31 + 29, so 29
        // February; with 0, the first argument is added to 2415386, so 1 gives 2 January 1901.
        // Adding 0x7FFFFFFF would overflow, and adding -2415386 lands on 0, so both must come out
        // empty.
        CmDate date;
        std::uint32_t day, month, year;
    } cases[] = {
        {CmDate(60, 2004), 29, 2, 2004},                                   // day of year
        {CmDate(1, 0), 2, 1, 1901},                                        // days from 1 January 1901
        {CmDate(-1, 0), 31, 12, 1900},       {CmDate(1, 99), 1, 1, 1999},  // 1900 + year
        {CmDate(1, 100), 1, 1, 2000},        {CmDate(32, 101), 1, 2, 101}, // other years unchanged
        {CmDate(366, 2000), 31, 12, 2000},   {CmDate(5, u"jUnE", 2004), 5, 6, 2004},
        {CmDate(5, u"Juni", 2004), 0, 0, 0}, // no month of that name
        {CmDate(30, 2, 2004), 0, 0, 0},      {CmDate(), 0, 0, 0},
        {CmDate(0x7FFFFFFF, 0), 0, 0, 0}, // beyond the day numbers
        {CmDate(-2415386, 0), 0, 0, 0},   // before the first day number
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.date.getDay(), c.day) << c.date.getJulianDay();
        EXPECT_EQ(c.date.getMonth(), c.month) << c.date.getJulianDay();
        EXPECT_EQ(c.date.getYear(), c.year) << c.date.getJulianDay();
        EXPECT_EQ(c.date.isEmpty(), c.day == 0) << c.date.getJulianDay();
    }
}

TEST(CmDate, DayOfYearAndFirstDaysOfMonths)
{
    EXPECT_EQ(CmDate(29, 2, 2004).getDayOfYear(), 60);
    EXPECT_EQ(CmDate(31, 12, 2004).getDayOfYear(), 366);
    EXPECT_EQ(CmDate(31, 12, 2003).getDayOfYear(), 365);
    // The result is a day of the year, counted from 1: 31 + 29 + 1 = 61 in a leap year and 60
    // otherwise. Without an argument the date's own month is used, and a month outside the year
    // gives 0.
    EXPECT_EQ(CmDate(15, 3, 2004).getFirstDayOfMonth(), 61);
    EXPECT_EQ(CmDate(15, 3, 2003).getFirstDayOfMonth(), 60);
    EXPECT_EQ(CmDate(15, 3, 2003).getFirstDayOfMonth(2), 32);
    EXPECT_EQ(CmDate(15, 3, 2003).getFirstDayOfMonth(13), 0);
    EXPECT_TRUE(CmDate(1, 1, 2000).isLeapYear());
    // 1900 divides by 100 but not by 400, so it has no leap day.
    EXPECT_FALSE(CmDate(1, 1, 1900).isLeapYear());
    EXPECT_EQ(CmDate().getDayOfYear(), 0);
}

TEST(CmDate, SettersRefuseDatesThatDoNotExist)
{
    CmDate date(31, 1, 2004);
    // A setter keeps the other two fields and refuses if the result does not exist: 31 February is
    // not moved to the end of the month. The steps build on each other, going from 31 January to
    // 31 March to 1 March.
    EXPECT_FALSE(date.setMonth(2));
    EXPECT_EQ(date.getJulianDay(), CmDate(31, 1, 2004).getJulianDay());
    EXPECT_TRUE(date.setMonth(3));
    EXPECT_FALSE(date.setMonth(13));
    EXPECT_FALSE(date.setDay(0));
    EXPECT_FALSE(date.setDay(32));
    EXPECT_TRUE(date.setDay(1));
    EXPECT_EQ(date.getJulianDay(), CmDate(1, 3, 2004).getJulianDay());

    CmDate leapDay(29, 2, 2000);
    EXPECT_FALSE(leapDay.setYear(2001));
    EXPECT_EQ(leapDay.getYear(), 2000u);
    EXPECT_TRUE(leapDay.setYear(2004));
    EXPECT_EQ(leapDay.getJulianDay(), 2453065);

    // No date has no fields to change.
    CmDate none;
    EXPECT_FALSE(none.setDay(1));
    EXPECT_FALSE(none.setMonth(1));
    EXPECT_FALSE(none.setYear(2004));
    EXPECT_TRUE(none.isEmpty());
}

TEST(CmDate, ArithmeticAndWeekdays)
{
    const CmDate date(28, 2, 2004);
    EXPECT_EQ(date.plus(1).getDay(), 29u);
    EXPECT_EQ(date.plus(2).getMonth(), 3u);
    // The result is receiver minus argument, carried in a CmDate as a plain count of days that may
    // be negative. It is 366 because 29 February 2004 lies between the two dates.
    EXPECT_EQ(CmDate(1, 3, 2004).difference(CmDate(1, 3, 2003)).getJulianDay(), 366);
    EXPECT_EQ(CmDate(1, 3, 2003).difference(CmDate(1, 3, 2004)).getJulianDay(), -366);
    // A sum that would overflow the day number yields no date, and so does one that arrives at
    // exactly 0.
    EXPECT_TRUE(CmDate(0x7FFFFFFF).plus(1).isEmpty());
    EXPECT_TRUE(CmDate(5).plus(-5).isEmpty());

    const CmDate sunday(29, 2, 2004);
    ASSERT_EQ(sunday.getWeekday(), 7);
    // The search is strictly before the date, so asking a Sunday for Sunday goes back a full week,
    // not zero days.
    EXPECT_EQ(sunday.lastWeekdayBefore(7).getJulianDay(), sunday.getJulianDay() - 7);
    EXPECT_EQ(sunday.lastWeekdayBefore(6).getJulianDay(), sunday.getJulianDay() - 1);
    EXPECT_EQ(sunday.lastWeekdayBefore(1).getJulianDay(), sunday.getJulianDay() - 6);
    EXPECT_EQ(sunday.lastWeekdayBefore(u"SUNDAY").getJulianDay(), sunday.getJulianDay() - 7);
    EXPECT_TRUE(sunday.lastWeekdayBefore(0).isEmpty());
    EXPECT_TRUE(sunday.lastWeekdayBefore(8).isEmpty());
    EXPECT_TRUE(sunday.lastWeekdayBefore(u"Sonntag").isEmpty());
    EXPECT_TRUE(CmDate().lastWeekdayBefore(7).isEmpty());
}

TEST(CmDate, TextsInTheTranslationsLanguage)
{
    const CmDate date(29, 2, 2004);
    EXPECT_EQ(textOf(date, CmDate::kShortDate), u"2/29/2004");
    EXPECT_EQ(textOf(date, CmDate::kLongDate), u"Sunday, February 29, 2004");
    EXPECT_EQ(textOf(date, CmDate::kLongDateToo), u"Sunday, February 29, 2004");
    EXPECT_EQ(textOf(date, 3), u"<failed>");
    EXPECT_EQ(textOf(CmDate(), 0), u"<failed>");
    EXPECT_EQ(textOf(CmDate(1, 1, 40000), 0), u"<failed>"); // beyond the system's years

    for (std::int32_t style : {0, 1})
    {
        CmDate read;
        ASSERT_TRUE(read.fromString(textOf(date, style).c_str()));
        EXPECT_TRUE(read.isEqual(&date));
    }
    CmDate kept(1, 1, 2000);
    // The time after the date is ignored. The two failed reads that follow must leave this value
    // alone, which the last check on the day number confirms.
    EXPECT_TRUE(kept.fromString(u"3/5/2007 10:00"));
    EXPECT_EQ(kept.getJulianDay(), CmDate(5, 3, 2007).getJulianDay());
    EXPECT_FALSE(kept.fromString(u"2/30/2004"));
    EXPECT_FALSE(kept.fromString(u"tomorrow"));
    EXPECT_EQ(kept.getJulianDay(), CmDate(5, 3, 2007).getJulianDay());

    // A language the platform has no formats of its own for writes and reads
    // the US English ones.
    setTranslationLanguageSource([]() -> std::uint16_t { return 0x07; });
    EXPECT_EQ(textOf(date, 0), u"2/29/2004");
    EXPECT_EQ(textOf(date, CmDate::kLongDate), u"Sunday, February 29, 2004");
    EXPECT_TRUE(kept.fromString(u"2/29/2004"));
    // The language source is set for the whole program, not for one date, so it is cleared before
    // the test ends. The checks in between are EXPECT, not ASSERT, so a failure there cannot skip
    // this line.
    setTranslationLanguageSource(nullptr);
    EXPECT_TRUE(kept.isEqual(&date));
}

TEST(CmDate, ComparesAndHashesByDayNumber)
{
    const CmDate early(1, 1, 2000), late(2, 1, 2000), same(1, 1, 2000);
    EXPECT_TRUE(early.isEqual(&same));
    EXPECT_FALSE(early.isEqual(&late));
    EXPECT_EQ(early.compare(&late), -1);
    EXPECT_EQ(late.compare(&early), 1);
    EXPECT_EQ(early.compare(&same), 0);
    // Unsigned: a negative difference orders after every date.
    const CmDate negative(-1);
    EXPECT_EQ(negative.compare(&late), 1);
    EXPECT_EQ(early.hash(7), 2451545 % 7);
    // The remainder is taken unsigned: 4294967295 % 10 is 5, where a signed one would give -1. A
    // table size of 0 must return 0 instead of dividing by it.
    EXPECT_EQ(negative.hash(10), static_cast<std::int32_t>(0xFFFFFFFFu % 10));
    EXPECT_EQ(early.hash(0), 0);

    // Against another kind of object the CmObject rules hold.
    const CmTime time(2451545u);
    // The time is built from the same number as early's day, so a match on the bare value would
    // wrongly make them equal.
    EXPECT_FALSE(early.isEqual(&time));
    EXPECT_EQ(early.compare(&time), early.CmObject::compare(&time));
}

TEST(CmDate, BinaryFormIsTheDayNumber)
{
    for (std::int32_t julian : {2453065, 0, -366})
    {
        CmDate date(julian);
        MemoryStream stream;
        {
            TestArchive writer(&stream, true);
            ASSERT_TRUE(date.writeBinary(writer));
        }
        // Starts from a real date, so a read that stores nothing cannot pass for 0.
        CmDate read(1, 1, 2000);
        stream.seek(0, 0);
        TestArchive reader(&stream, false);
        ASSERT_TRUE(read.readBinary(reader));
        EXPECT_EQ(read.getJulianDay(), julian);
    }
    CmDate leapDay(2453065);
    // Pins the stored bytes themselves, since the round trip above would still pass if reading and
    // writing changed together.
    EXPECT_EQ(recordOf(&leapDay), "FF FF FF FF 07 00 00 00 43 6D 44 61 74 65 00 49 6E 25 00");

    // The day number's bytes without the last one, so the read runs out of input.
    MemoryStream shortStream(bytesFromHex("49 6E 25"));
    TestArchive reader(&shortStream, false);
    CmDate kept(7);
    EXPECT_FALSE(kept.readBinary(reader));
}

TEST(CmDate, RegisteredByNameAndByTheModifierIDs)
{
    SharedRef<FUnknown> byName(ClassFactory::instance()->createByName("CmDate"));
    // The static_cast does not check the type; it relies on the name creating a CmDate.
    CmDate* date = static_cast<CmDate*>(unknownToCmObject(byName));
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->isEmpty());

    for (const FUID& id : {IDateModifier::iid, IDateModifier::iid2})
    {
        SharedRef<FUnknown> created(ClassFactory::instance()->createByClassID(id));
        ASSERT_NE(created, nullptr);
        QueryPtr<IDateModifier> modifier(created);
        ASSERT_NE(modifier, nullptr);
        EXPECT_NE(unknownToCmObject(created), nullptr);
    }
}

TEST(CmDate, ModifierAnswersResultCodes)
{
    SharedRef<CmDate> date(new CmDate(31, 1, 2004));
    IDateModifier* modifier = nullptr;
    ASSERT_EQ(date->queryInterface(IDateModifier::iid2, reinterpret_cast<void**>(&modifier)), S_OK);
    SharedRef<IDateModifier> held(modifier);

    std::int32_t day = 0, month = 0, year = 0;
    EXPECT_EQ(modifier->getDay(&day), 0);
    EXPECT_EQ(modifier->getMonth(&month), 0);
    EXPECT_EQ(modifier->getYear(&year), 0);
    EXPECT_EQ(day * 10000 + month * 100 + year, 310000 + 100 + 2004);
    EXPECT_EQ(modifier->getDay(nullptr), E_INVALIDARG);

    // Code 1 means refused and 0 done. The order matters: 31 January cannot become February until
    // the day is 29, and from 29 February 2004 the year 2003 is refused. The text below shows that
    // date still in place.
    EXPECT_EQ(modifier->setMonth(2), 1);
    EXPECT_EQ(modifier->setDay(-1), 1);
    EXPECT_EQ(modifier->setDay(29), 0);
    EXPECT_EQ(modifier->setMonth(2), 0);
    EXPECT_EQ(modifier->setYear(2003), 1);
    EXPECT_EQ(modifier->setYear(-2004), 1);

    // The extra element leaves room for the terminating zero that the u16string constructor looks
    // for.
    char16_t text[IDateModifier::kTextLength + 1];
    EXPECT_EQ(modifier->getText(CmDate::kLongDate, text), 0);
    EXPECT_EQ(std::u16string(text), u"Sunday, February 29, 2004");
    EXPECT_EQ(modifier->getText(5, text), 1);

    EXPECT_EQ(modifier->setToday(), 0);
    EXPECT_GE(date->getYear(), 2024u);
    CmDate today;
    today.setToday();
    // date was set first, so midnight in between makes the difference -1, which still passes.
    EXPECT_LE(date->difference(today).getJulianDay(), 0); // unless midnight passed in between
}
} // namespace
