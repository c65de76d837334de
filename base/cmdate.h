#pragma once

// CmDate: a calendar date held as a Julian day number (see calendar.h); 0
// means no date, and every invalid date gives it. Dates compare and hash by
// their day numbers, store them in binary form, and show and read texts in
// the date formats of the translation's language. Values show and edit dates
// through IDateModifier.

#include "base/cmobject.h"
#include "base/idatemodifier.h"

#include <cstdint>

class String;
class CmDate;

// CmDate's IDateModifier: the interface's operations answer result codes,
// so they are kept apart from the date's own operations of the same names,
// which a caller of CmDate reaches without mixing the two up. setToday is
// CmDate's own.
class CmDateModifierFace : public IDateModifier
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;
    std::int32_t getDay(std::int32_t* day) override;
    std::int32_t getMonth(std::int32_t* month) override;
    std::int32_t getYear(std::int32_t* year) override;
    std::int32_t getText(std::int32_t style, char16_t* buffer) override;
    std::int32_t setDay(std::int32_t day) override;
    std::int32_t setMonth(std::int32_t month) override;
    std::int32_t setYear(std::int32_t year) override;

private:
    CmDate& date();
};

class CmDate : public CmObject, public CmDateModifierFace
{
public:
    DECLARE_CMOBJECT_CLASS(CmDate, CmObject)

    // Text styles of toString.
    static constexpr std::int32_t kShortDate = 0;
    static constexpr std::int32_t kLongDate = 1;
    static constexpr std::int32_t kLongDateToo = 2;

    // Each with a count of 1.
    CmDate() = default;
    explicit CmDate(std::int32_t julianDay) : julianDay(julianDay) {}
    // Day dayOfYear (1 = 1 January) of the year. A year of 1-100 means
    // 1900 + year; with year 0, dayOfYear counts days from 1 January 1901
    // (0 is that day). No date when the result is not a day number.
    CmDate(std::int32_t dayOfYear, std::uint32_t year);
    // As dateToJulian.
    CmDate(std::uint32_t day, std::uint32_t month, std::uint32_t year);
    // The month by its name in any letter case (monthIndex).
    CmDate(std::uint32_t day, const char16_t* monthName, std::uint32_t year);
    CmDate(const CmDate& other) : CmObject(other), CmDateModifierFace(), julianDay(other.julianDay) {}
    CmDate& operator=(const CmDate& other)
    {
        julianDay = other.julianDay;
        return *this;
    }

    std::int32_t getJulianDay() const { return julianDay; }
    void setJulianDay(std::int32_t day) { julianDay = day; }
    bool isEmpty() const { return julianDay == 0; }

    // The calendar fields; 0 for no date.
    std::uint32_t getDay() const;
    std::uint32_t getMonth() const;
    std::uint32_t getYear() const;
    // 1 Monday to 7 Sunday.
    std::int32_t getWeekday() const;
    const char16_t* getDayName() const;
    const char16_t* getMonthName() const;
    bool isLeapYear() const;
    // 1 for 1 January.
    std::int32_t getDayOfYear() const;
    // The day of year of the first of the month in this date's year; 0 for a
    // month outside 1-12.
    std::int32_t getFirstDayOfMonth(std::uint32_t month) const;
    std::int32_t getFirstDayOfMonth() const { return getFirstDayOfMonth(getMonth()); }

    // Each changes one field and keeps the others; false, with the date
    // unchanged, when the resulting date does not exist.
    bool setDay(std::uint32_t day);
    bool setMonth(std::uint32_t month);
    bool setYear(std::uint32_t year);

    // Today's local date. The same operation serves IDateModifier: it
    // answers 0, success.
    std::int32_t setToday() override;

    // A date days later; no date when that is no day number.
    CmDate plus(std::int32_t days) const;
    // A value holding this day number minus other's.
    CmDate difference(const CmDate& other) const;
    // The last day with the weekday (1 Monday to 7 Sunday) strictly before
    // this date: on the same weekday, the one a week earlier. No date for a
    // weekday outside 1-7 or when that day has no day number.
    CmDate lastWeekdayBefore(std::int32_t weekday) const;
    CmDate lastWeekdayBefore(const char16_t* weekdayName) const;

    // The date in a style of the translation's language; false when the
    // style is unknown or the platform cannot write the date.
    bool toString(String& out, std::int32_t style) const;
    // Reads a date in the translation's language; false, with the date
    // unchanged, when the text holds none.
    bool fromString(const char16_t* text);

    // Dates are equal, and ordered, by day number (compared unsigned);
    // against other objects the CmObject rules hold.
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    std::int32_t hash(std::int32_t tableSize) const override;
    // The day number as one int32.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // The day number as the integer "Julian"; restoring answers false, the
    // date unchanged, without it.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new CmDate(*this); }

    // The object and its IDateModifier count on the same object.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

private:
    std::int32_t julianDay = 0;
};
