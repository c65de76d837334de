#pragma once

// CmTime: a point in time held as seconds since 1 January 1901 00:00 UTC
// (the range ends in 2037), or, when made from a time of day alone, that
// time on 1 January 1901. Local time is UTC less the C library's time-zone
// offset, plus an hour in daylight saving time (see isDaylightSaving). Times
// compare and hash by their seconds, store them in binary form, and show and
// read texts in the time formats of the translation's language. Values show
// times through ITimeValue.

#include "base/cmdate.h"
#include "base/cmobject.h"
#include "base/itimevalue.h"

#include <cstdint>

class String;
class CmTime;

// CmTime's ITimeValue, kept apart from the time's own operations of the same
// names (see CmDateModifierFace). setNow is CmTime's own.
class CmTimeValueFace : public ITimeValue
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;
    std::int32_t getHours(std::int32_t* hours) override;
    std::int32_t getMinutes(std::int32_t* minutes) override;
    std::int32_t getSeconds(std::int32_t* seconds) override;
    std::int32_t getDate(FUnknown* date) override;

private:
    CmTime& time();
};

class CmTime : public CmObject, public CmTimeValueFace
{
public:
    DECLARE_CMOBJECT_CLASS(CmTime, CmObject)

    // Each with a count of 1.
    CmTime() = default;
    explicit CmTime(std::uint32_t totalSeconds) : seconds(totalSeconds) {}
    // A local time of day on 1 January 1901. The sum wraps around the 32
    // bits where the zone lies east of UTC, and the local fields read it
    // back the same.
    CmTime(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    // A local time on a date: secondsFor, less an hour in daylight saving
    // time. 0 when that lies outside the range of CmTime.
    CmTime(const CmDate& date, std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    // The local hours and minutes and the seconds of timeOfDay on the date.
    CmTime(const CmDate& date, const CmTime& timeOfDay);
    CmTime(const CmTime& other) : CmObject(other), CmTimeValueFace(), seconds(other.seconds) {}
    CmTime& operator=(const CmTime& other)
    {
        seconds = other.seconds;
        return *this;
    }

    std::uint32_t getTotalSeconds() const { return seconds; }
    void setTotalSeconds(std::uint32_t totalSeconds) { seconds = totalSeconds; }

    // The local time on the date, in standard time, as seconds since 1901 in
    // UTC terms; exact, so may lie outside the range of CmTime.
    static std::int64_t secondsFor(const CmDate& date, std::int32_t hours, std::int32_t minutes,
                                   std::int32_t seconds);

    // The local time of day now, on 1 January 1901. The same operation
    // serves ITimeValue: it answers 0, success.
    std::int32_t setNow() override;

    // The seconds in local terms.
    CmTime toLocalTime() const;
    // The local time's fields.
    std::int32_t getHours() const;
    std::int32_t getMinutes() const;
    std::int32_t getSeconds() const;
    // The local date.
    CmDate getDate() const;
    // The fixed rule of the system, for every zone that the C library says
    // has daylight saving time: from 2:00 local standard time on the Sunday
    // after the last Sunday before 31 March (up to 1986 the last Sunday
    // before 30 April; 6 January 1974, 23 February 1975) until 1:00 local
    // standard time on the last Sunday before 31 October.
    bool isDaylightSaving() const;

    // The local time of day in the translation's language; false when the
    // platform cannot write it.
    bool toString(String& out, bool withSeconds) const;
    // Reads a time, or a date and time, in the translation's language; a
    // time alone gives that time of day (on 1 January 1901). False, with the
    // time unchanged, when the text holds none or the date lies outside the
    // range of CmTime.
    bool fromString(const char16_t* text);
    // The seconds as a duration (formatDuration).
    void toDurationText(String& out, bool withoutSeconds) const;

    // Times are equal, and ordered, by their seconds; against other objects
    // the CmObject rules hold.
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    std::int32_t hash(std::int32_t tableSize) const override;
    // The seconds as one int32.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // The seconds as the integer "Seconds"; restoring answers false, the
    // time unchanged, without it.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new CmTime(*this); }

    // The object and its ITimeValue count on the same object.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

private:
    static bool isDaylightSavingAt(std::int64_t time);
    // The seconds of a local time on a date; false outside the range.
    static bool localSeconds(const CmDate& date, std::int32_t hours, std::int32_t minutes,
                             std::int32_t seconds, std::uint32_t& result);

    std::uint32_t seconds = 0;
};
