/*
 * Keeps a time as an unsigned 32-bit count of UTC seconds from the day kJulianOf1901; a bare time
 * of day is its seconds plus the zone offset. Constructors, setNow and fromString turn local clock
 * values into that count, and the getters, getDate and toString come back through toLocalTime,
 * which applies zone and daylight saving. Comparison, hashing, storage and duration text use the
 * raw count. Calls through ITimeValue arrive at CmTimeValueFace, which forwards them to the CmTime
 * it is part of.
 */
#include "base/cmtime.h"

#include "base/attributeaccess.h"

#include "base/calendar.h"
#include "base/fobjectarchive.h"
#include "base/formatduration.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "base/translationlanguage.h"
#include "platform/win32.h"

namespace
{
constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::int32_t kSunday = 7;

FUnknown* createTimeValue()
{
    // Going through ITimeValue makes the returned pointer that of the interface the class record
    // is registered for.
    ITimeValue* value = new CmTime;
    return value;
}

// The C library fills in the zone at its first local-time conversion and
// holds a fixed zone (eight hours west) before that. Times count in the
// host's zone from the start, whether or not a conversion ran yet.
void readZoneOnce()
{
    // The static's initializer runs once, at the first call, and concurrent first callers wait for
    // it.
    static const bool zoneRead = (_tzset(), true);
    (void)zoneRead;
}

// The C library's offset of local standard time, in seconds west of UTC.
long zoneOffsetSeconds()
{
    readZoneOnce();
    long offset = 0;
    _get_timezone(&offset);
    return offset;
}

std::uint32_t zoneOffset()
{
    // East of UTC the offset is negative and wraps: -3600 becomes 4294963696, and adding that in
    // 32 bits takes one hour off.
    return static_cast<std::uint32_t>(zoneOffsetSeconds());
}

bool zoneHasDaylightSaving()
{
    readZoneOnce();
    int daylight = 0;
    _get_daylight(&daylight);
    return daylight != 0;
}

// The 32-bit sum of a time of day and the zone offset; wraps by design.
std::uint32_t timeOfDaySeconds(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    // At one hour east, 00:30 gives 1800 - 3600, stored as 4294965496. toLocalTime subtracts the
    // offset again and gets back 1800.
    return static_cast<std::uint32_t>(hours) * 3600 + static_cast<std::uint32_t>(minutes) * 60 +
           static_cast<std::uint32_t>(seconds) + zoneOffset();
}
} // namespace

MetaClass CmTime::metaClassRecord("CmTime", createObject<CmTime>, nullptr, &CmObject::metaClassRecord);
// A second record, without a class name: it creates the same class by the interface ID.
static MetaClass timeValueRecord(nullptr, createTimeValue, &ITimeValue::iid);

CmTime::CmTime(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
    : seconds(timeOfDaySeconds(hours, minutes, seconds))
{
}

CmTime::CmTime(const CmDate& date, std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    // A date that is empty or outside the 32-bit range gives the count 0.
    if (!localSeconds(date, hours, minutes, seconds, this->seconds))
        this->seconds = 0;
}

// Reads the local clock values of timeOfDay and converts them anew, so daylight saving is decided
// for the given date.
CmTime::CmTime(const CmDate& date, const CmTime& timeOfDay)
    : CmTime(date, timeOfDay.getHours(), timeOfDay.getMinutes(), timeOfDay.getSeconds())
{
}

std::int64_t CmTime::secondsFor(const CmDate& date, std::int32_t hours, std::int32_t minutes,
                                std::int32_t seconds)
{
    // Takes the clock values as standard time. The sum is made in 64 bits so that localSeconds can
    // see a value out of range instead of a wrapped one. Five hours west, 10:00 on the day after
    // kJulianOf1901 gives 18000 + 36000 + 86400 = 140400.
    return std::int64_t{seconds} + zoneOffsetSeconds() + std::int64_t{minutes} * 60 +
           std::int64_t{hours} * 3600 + (std::int64_t{date.getJulianDay()} - kJulianOf1901) * kSecondsPerDay;
}

bool CmTime::localSeconds(const CmDate& date, std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                          std::uint32_t& result)
{
    // The value is first computed as standard time, then moved back an hour if it falls in
    // daylight saving. At the change in spring, 02:30 is a clock time that is skipped: it becomes
    // 01:30 standard time and reads back as that. At the change in autumn, 01:30 occurs twice and
    // is taken as the later, standard one.
    std::int64_t value = secondsFor(date, hours, minutes, seconds);
    if (isDaylightSavingAt(value))
        value -= 3600;
    // On failure result stays untouched, so fromString leaves the held time as it was.
    if (date.isEmpty() || value < 0 || value > 0xFFFFFFFF)
        return false;
    result = static_cast<std::uint32_t>(value);
    return true;
}

std::int32_t CmTime::setNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Only the time of day is kept; the date GetLocalTime also delivers is not used.
    seconds = timeOfDaySeconds(now.wHour, now.wMinute, now.wSecond);
    return S_OK;
}

bool CmTime::isDaylightSavingAt(std::int64_t time)
{
    // The range test also keeps the day number below within 32 bits.
    if (!zoneHasDaylightSaving() || time < 0 || time > 0xFFFFFFFF)
        return false;
    const std::uint32_t year = CmDate(static_cast<std::int32_t>(time / kSecondsPerDay), 0).getYear();
    CmDate startDay;
    // These are start dates of the United States, with fixed days in 1974 and 1975. The zone only
    // decides whether daylight saving applies at all.
    if (year == 1974)
        startDay = CmDate(6, 1, 1974);
    else if (year == 1975)
        startDay = CmDate(23, 2, 1975);
    else if (year <= 1986)
        startDay = CmDate(30, 4, year).lastWeekdayBefore(kSunday);
    else
        startDay = CmDate(31, 3, year).lastWeekdayBefore(kSunday).plus(7);
    const CmDate endDay = CmDate(31, 10, year).lastWeekdayBefore(kSunday);
    // Both bounds are in standard time: clocks go forward at 2:00, and back at 2:00 daylight time,
    // which is 1:00 standard time. The start belongs to the period, the end does not.
    return secondsFor(startDay, 2, 0, 0) <= time && time < secondsFor(endDay, 1, 0, 0);
}

bool CmTime::isDaylightSaving() const
{
    return isDaylightSavingAt(seconds);
}

// Daylight saving is decided on the stored time, which counts in the same
// UTC terms as the bounds of isDaylightSaving; the local value would move
// the change of time by the zone's offset.
CmTime CmTime::toLocalTime() const
{
    // The result holds local seconds, so callers read its seconds field directly; its getters
    // would apply the shift a second time.
    return CmTime(seconds - zoneOffset() + (isDaylightSaving() ? 3600u : 0u));
}

std::int32_t CmTime::getHours() const
{
    return static_cast<std::int32_t>(toLocalTime().seconds % kSecondsPerDay / 3600);
}

std::int32_t CmTime::getMinutes() const
{
    return static_cast<std::int32_t>(toLocalTime().seconds % 3600 / 60);
}

// Of the local time too: a time of day east of UTC wraps around the 32 bits,
// and 2^32 is no multiple of 60.
std::int32_t CmTime::getSeconds() const
{
    return static_cast<std::int32_t>(toLocalTime().seconds % 60);
}

CmDate CmTime::getDate() const
{
    // Reverses the day part of secondsFor: whole days, counted from kJulianOf1901.
    return CmDate(static_cast<std::int32_t>(toLocalTime().seconds / kSecondsPerDay + kJulianOf1901));
}

bool CmTime::toString(String& out, bool withSeconds) const
{
    constexpr int kBufferSize = 100;
    SYSTEMTIME time{};
    // The structure needs a valid date, though only the time is formatted.
    time.wYear = 1901;
    time.wMonth = 1;
    time.wDay = 1;
    time.wHour = static_cast<WORD>(getHours());
    time.wMinute = static_cast<WORD>(getMinutes());
    time.wSecond = static_cast<WORD>(getSeconds());
    char16_t buffer[kBufferSize];
    if (GetTimeFormatW(translationLocale(), withSeconds ? 0 : TIME_NOSECONDS, &time, nullptr, buffer,
                       kBufferSize) == 0)
        return false;
    out.assign16(buffer);
    return true;
}

bool CmTime::fromString(const char16_t* text)
{
    DATE value = 0;
    SYSTEMTIME parsed{};
    if (FAILED(VarDateFromStr(text, translationLocale(), 0, &value)) ||
        !VariantTimeToSystemTime(value, &parsed))
        return false;
    // A text without a date is parsed as day zero of the DATE type, 30 December 1899, so this day
    // means a bare time of day.
    if (parsed.wYear == 1899 && parsed.wMonth == 12 && parsed.wDay == 30)
    {
        seconds = timeOfDaySeconds(parsed.wHour, parsed.wMinute, parsed.wSecond);
        return true;
    }
    return localSeconds(CmDate(parsed.wDay, parsed.wMonth, parsed.wYear), parsed.wHour, parsed.wMinute,
                        parsed.wSecond, seconds);
}

void CmTime::toDurationText(String& out, bool withoutSeconds) const
{
    // The raw count is taken as a length of time, with no zone or daylight shift.
    formatDuration(out, seconds, withoutSeconds);
}

namespace
{
const CmTime* asTime(const CmObject* object)
{
    return object && object->isTypeOf("CmTime", true) ? static_cast<const CmTime*>(object) : nullptr;
}
} // namespace

bool CmTime::isEqual(const CmObject* other) const
{
    if (const CmTime* time = asTime(other))
        return time->seconds == seconds;
    return CmObject::isEqual(other);
}

std::int32_t CmTime::compare(const CmObject* other) const
{
    const CmTime* time = asTime(other);
    if (!time)
        return CmObject::compare(other);
    // Compared, not subtracted: the difference of two unsigned 32-bit counts can exceed the signed
    // result.
    return seconds == time->seconds ? 0 : (seconds < time->seconds ? -1 : 1);
}

std::int32_t CmTime::hash(std::int32_t tableSize) const
{
    // Rules out a division by zero and a negative size turning into a huge unsigned one.
    if (tableSize < 1)
        return 0;
    return static_cast<std::int32_t>(seconds % static_cast<std::uint32_t>(tableSize));
}

bool CmTime::readBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->readInt32(seconds);
}

bool CmTime::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeInt32(seconds);
}

std::int32_t CmTime::queryInterface(const FUID& iid, void** obj)
{
    if (iid == ITimeValue::iid)
    {
        addRef();
        *obj = static_cast<ITimeValue*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

// ---- ITimeValue ----

CmTime& CmTimeValueFace::time()
{
    // The cast is unchecked and holds only because the face is a base part of a CmTime; a face
    // created on its own would break it.
    return static_cast<CmTime&>(*this);
}

std::int32_t CmTimeValueFace::queryInterface(const FUID& iid, void** obj)
{
    return time().queryInterface(iid, obj);
}

std::uint32_t CmTimeValueFace::addRef()
{
    return time().addRef();
}

std::uint32_t CmTimeValueFace::release()
{
    return time().release();
}

namespace
{
std::int32_t giveField(std::int32_t* out, std::int32_t value)
{
    if (!out)
        return E_INVALIDARG;
    *out = value;
    return S_OK;
}
} // namespace

std::int32_t CmTimeValueFace::getHours(std::int32_t* hours)
{
    return giveField(hours, time().getHours());
}

std::int32_t CmTimeValueFace::getMinutes(std::int32_t* minutes)
{
    return giveField(minutes, time().getMinutes());
}

std::int32_t CmTimeValueFace::getSeconds(std::int32_t* seconds)
{
    return giveField(seconds, time().getSeconds());
}

std::int32_t CmTimeValueFace::getDate(FUnknown* date)
{
    CmObject* object = unknownToCmObject(date);
    // The class must be checked before the static_cast. The object is borrowed from the caller, so
    // nothing is released here.
    if (!object || !object->isTypeOf("CmDate", true))
        return E_INVALIDARG;
    static_cast<CmDate*>(object)->setJulianDay(time().getDate().getJulianDay());
    return S_OK;
}

bool CmTime::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    // Widening from unsigned keeps counts above 2147483647 positive.
    return access && attributes && access->setInt64(attributes, "Seconds", seconds);
}

bool CmTime::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    std::int64_t value = 0;
    if (!access || !attributes || !access->getInt64(attributes, "Seconds", value))
        return false;
    // Keeps the low 32 bits, which restores any count storeAttributes wrote.
    seconds = static_cast<std::uint32_t>(value);
    return true;
}
