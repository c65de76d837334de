/*
 * Keeps a date as a single day number, julianDay, where 0 stands for no date. Day, month and year
 * are worked out from it on request, and a setter converts back and stores the result only when it
 * is a date. Arithmetic, comparison, hashing and both stored forms use the number directly. The
 * IDateModifier methods hold no date themselves: they reach the CmDate they are part of and turn
 * its answers into result codes.
 */
#include "base/cmdate.h"

#include "base/attributeaccess.h"

#include "base/calendar.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "base/translationlanguage.h"
#include "platform/win32.h"

#include <cstring>

namespace
{
FUnknown* createDateModifier()
{
    // Going through IDateModifier settles which base of the new CmDate the returned pointer
    // addresses.
    IDateModifier* modifier = new CmDate;
    return modifier;
}

// The day of year of the first of each month in a common year.
constexpr std::int32_t kFirstDayOfMonth[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// The calendar's date styles, by the text style of CmDate.
constexpr DWORD kDateFormatFlags[3] = {DATE_SHORTDATE, DATE_LONGDATE, DATE_LONGDATE};

// A day number computed in 64 bits, or no date when it is none.
std::int32_t toJulianDay(std::int64_t value)
{
    return value >= 1 && value <= 0x7FFFFFFF ? static_cast<std::int32_t>(value) : 0;
}

// Years 1 to 100 count from 1900: 1 gives 1901 and 100 gives 2000. 0 and years above 100 stay as
// they are.
std::uint32_t normalizedYear(std::uint32_t year)
{
    return year >= 1 && year <= 100 ? 1900 + year : year;
}
} // namespace

MetaClass CmDate::metaClassRecord("CmDate", createObject<CmDate>, nullptr, &CmObject::metaClassRecord);
// The two records share one creator, so either of the interface's ids leads to a new CmDate.
static MetaClass dateModifierRecord(nullptr, createDateModifier, &IDateModifier::iid);
static MetaClass dateModifierRecord2(nullptr, createDateModifier, &IDateModifier::iid2);

// The day counts from 1, hence the - 1: day 1 is 1 January itself and day 32 is 1 February. Values
// outside the year run on into its neighbours, so day 0 is the last day of the year before. Year 0
// counts from the fixed base kJulianOf1901 instead.
CmDate::CmDate(std::int32_t dayOfYear, std::uint32_t year)
{
    if (year == 0)
    {
        julianDay = toJulianDay(std::int64_t{kJulianOf1901} + dayOfYear);
        return;
    }
    const std::uint32_t newYearsDay = dateToJulian(1, 1, normalizedYear(year));
    if (newYearsDay != 0)
        julianDay = toJulianDay(std::int64_t{newYearsDay} - 1 + dayOfYear);
}

CmDate::CmDate(std::uint32_t day, std::uint32_t month, std::uint32_t year)
    : julianDay(static_cast<std::int32_t>(dateToJulian(day, month, year)))
{
}

CmDate::CmDate(std::uint32_t day, const char16_t* monthName, std::uint32_t year)
    : CmDate(day, static_cast<std::uint32_t>(monthIndex(monthName)), year)
{
}

// Each field getter runs the whole conversion again; nothing is cached, so a change of julianDay
// needs no other update.
std::uint32_t CmDate::getDay() const
{
    std::uint32_t day, month, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, month, year);
    return day;
}

std::uint32_t CmDate::getMonth() const
{
    std::uint32_t day, month, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, month, year);
    return month;
}

std::uint32_t CmDate::getYear() const
{
    std::uint32_t day, month, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, month, year);
    return year;
}

// The remainder 0 to 6 becomes 1 to 7. No date also gives 1, so callers who care must check for it
// first.
std::int32_t CmDate::getWeekday() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(julianDay) % 7) + 1;
}

const char16_t* CmDate::getDayName() const
{
    return dayName(getWeekday());
}

const char16_t* CmDate::getMonthName() const
{
    return monthName(static_cast<std::int32_t>(getMonth()));
}

bool CmDate::isLeapYear() const
{
    return ::isLeapYear(getYear());
}

// Subtracts the number of 1 January and adds 1, so that 1 January is day 1. The answer is 0 when
// there is no date to convert.
std::int32_t CmDate::getDayOfYear() const
{
    std::uint32_t day, month, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, month, year);
    const std::uint32_t newYearsDay = day == 0 ? 0 : dateToJulian(1, 1, normalizedYear(year));
    return newYearsDay == 0
               ? 0
               : static_cast<std::int32_t>(static_cast<std::uint32_t>(julianDay) - newYearsDay + 1);
}

std::int32_t CmDate::getFirstDayOfMonth(std::uint32_t month) const
{
    if (month < 1 || month > 12)
        return 0;
    // The leap day moves only the months after February: March begins on day 60 in a common year
    // and on day 61 in a leap year.
    return kFirstDayOfMonth[month - 1] + (month >= 3 && isLeapYear() ? 1 : 0);
}

// Replaces one field and converts the three back together. When dateToJulian answers 0 for the
// combination, the old date stays; setMonth and setYear work the same way.
bool CmDate::setDay(std::uint32_t day)
{
    std::uint32_t oldDay, month, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), oldDay, month, year);
    const std::uint32_t changed = dateToJulian(day, month, year);
    if (changed == 0)
        return false;
    julianDay = static_cast<std::int32_t>(changed);
    return true;
}

bool CmDate::setMonth(std::uint32_t month)
{
    std::uint32_t day, oldMonth, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, oldMonth, year);
    const std::uint32_t changed = dateToJulian(day, month, year);
    if (changed == 0)
        return false;
    julianDay = static_cast<std::int32_t>(changed);
    return true;
}

bool CmDate::setYear(std::uint32_t year)
{
    std::uint32_t day, month, oldYear;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, month, oldYear);
    const std::uint32_t changed = dateToJulian(day, month, year);
    if (changed == 0)
        return false;
    julianDay = static_cast<std::int32_t>(changed);
    return true;
}

std::int32_t CmDate::setToday()
{
    __time64_t now = _time64(nullptr);
    tm local{};
    // If the clock's value cannot be converted, a time one second into the epoch is used, so local
    // still holds a real date.
    if (_localtime64_s(&local, &now) != 0)
    {
        now = 1;
        _localtime64_s(&local, &now);
    }
    // tm_mon counts from 0 and tm_year from 1900, while dateToJulian takes the month from 1 and
    // the full year.
    julianDay = static_cast<std::int32_t>(dateToJulian(static_cast<std::uint32_t>(local.tm_mday),
                                                       static_cast<std::uint32_t>(local.tm_mon + 1),
                                                       static_cast<std::uint32_t>(local.tm_year + 1900)));
    return S_OK;
}

// The count may be negative. The 64-bit sum cannot overflow, and a result outside 1 to 0x7FFFFFFF
// becomes no date.
CmDate CmDate::plus(std::int32_t days) const
{
    return CmDate(toJulianDay(std::int64_t{julianDay} + days));
}

// The result carries a number of days in julianDay, not a calendar day: it is negative when other
// is the later one, and 0 for equal dates or a difference beyond 32 bits.
CmDate CmDate::difference(const CmDate& other) const
{
    const std::int64_t days = std::int64_t{julianDay} - other.julianDay;
    return CmDate(days >= INT32_MIN && days <= INT32_MAX ? static_cast<std::int32_t>(days) : 0);
}

CmDate CmDate::lastWeekdayBefore(std::int32_t weekday) const
{
    if (weekday < 1 || weekday > 7 || julianDay < 1)
        return CmDate();
    // Adding 7 keeps the remainder from going negative: from weekday 3 back to weekday 5 is (3 - 5
    // + 7) % 7 = 5 days. The same weekday gives 0, which becomes a full week because the day
    // itself does not count as before.
    std::int32_t back = (getWeekday() - weekday + 7) % 7;
    if (back == 0)
        back = 7;
    return CmDate(toJulianDay(std::int64_t{julianDay} - back));
}

CmDate CmDate::lastWeekdayBefore(const char16_t* weekdayName) const
{
    return lastWeekdayBefore(weekdayIndex(weekdayName));
}

bool CmDate::toString(String& out, std::int32_t style) const
{
    constexpr int kBufferSize = 100;
    std::uint32_t day, month, year;
    julianToDate(static_cast<std::uint32_t>(julianDay), day, month, year);
    // Years beyond the system's date type cannot be written.
    if (style < 0 || style > 2 || year > 0xFFFF)
        return false;
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    char16_t buffer[kBufferSize];
    if (GetDateFormatW(translationLocale(), kDateFormatFlags[style], &date, nullptr, buffer, kBufferSize) ==
        0)
        return false;
    out.assign16(buffer);
    return true;
}

// Reads the text by the rules of the translation locale and ignores a time of day in it. julianDay
// is assigned last, so text that is no date leaves the object unchanged.
bool CmDate::fromString(const char16_t* text)
{
    DATE value = 0;
    SYSTEMTIME date{};
    if (FAILED(VarDateFromStr(text, translationLocale(), VAR_DATEVALUEONLY, &value)) ||
        !VariantTimeToSystemTime(value, &date))
        return false;
    const std::uint32_t day = dateToJulian(date.wDay, date.wMonth, date.wYear);
    if (day == 0)
        return false;
    julianDay = static_cast<std::int32_t>(day);
    return true;
}

namespace
{
// Answers null for a null object or another type, which sends isEqual and compare to the CmObject
// versions.
const CmDate* asDate(const CmObject* object)
{
    return object && object->isTypeOf("CmDate", true) ? static_cast<const CmDate*>(object) : nullptr;
}
} // namespace

bool CmDate::isEqual(const CmObject* other) const
{
    if (const CmDate* date = asDate(other))
        return date->julianDay == julianDay;
    return CmObject::isEqual(other);
}

std::int32_t CmDate::compare(const CmObject* other) const
{
    const CmDate* date = asDate(other);
    if (!date)
        return CmObject::compare(other);
    // The order is that of unsigned numbers, so a negative count from difference sorts after every
    // positive one: -1 compares as 4294967295.
    const auto self = static_cast<std::uint32_t>(julianDay);
    const auto that = static_cast<std::uint32_t>(date->julianDay);
    return self == that ? 0 : (self < that ? -1 : 1);
}

std::int32_t CmDate::hash(std::int32_t tableSize) const
{
    if (tableSize < 1)
        return 0;
    // The unsigned remainder stays within 0 to tableSize - 1 even for a negative julianDay, and
    // equal dates share a slot.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(julianDay) %
                                     static_cast<std::uint32_t>(tableSize));
}

bool CmDate::readBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->readInt32(julianDay);
}

bool CmDate::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeInt32(julianDay);
}

std::int32_t CmDate::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IDateModifier::iid || iid == IDateModifier::iid2)
    {
        // The caller receives a reference of its own and must release it.
        addRef();
        *obj = static_cast<IDateModifier*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

// ---- IDateModifier ----

CmDate& CmDateModifierFace::date()
{
    return static_cast<CmDate&>(*this);
}

std::int32_t CmDateModifierFace::queryInterface(const FUID& iid, void** obj)
{
    return date().queryInterface(iid, obj);
}

// Counting is left to the CmDate, so references taken through either face keep the same object
// alive.
std::uint32_t CmDateModifierFace::addRef()
{
    return date().addRef();
}

std::uint32_t CmDateModifierFace::release()
{
    return date().release();
}

namespace
{
constexpr std::int32_t kDone = 0;
constexpr std::int32_t kRefused = 1;

std::int32_t resultOf(bool success)
{
    return success ? kDone : kRefused;
}

// A null pointer gives E_INVALIDARG, which callers can tell from kRefused, the answer when the
// date itself declines.
std::int32_t giveField(std::int32_t* out, std::uint32_t value)
{
    if (!out)
        return E_INVALIDARG;
    *out = static_cast<std::int32_t>(value);
    return kDone;
}
} // namespace

std::int32_t CmDateModifierFace::getDay(std::int32_t* day)
{
    return giveField(day, date().getDay());
}

std::int32_t CmDateModifierFace::getMonth(std::int32_t* month)
{
    return giveField(month, date().getMonth());
}

std::int32_t CmDateModifierFace::getYear(std::int32_t* year)
{
    return giveField(year, date().getYear());
}

// The buffer needs room for kTextLength + 1 units: longer text is cut at kTextLength, and the
// closing zero comes after it. When the date cannot be written, the buffer is left as it was.
std::int32_t CmDateModifierFace::getText(std::int32_t style, char16_t* buffer)
{
    if (!buffer)
        return E_INVALIDARG;
    FString text;
    if (!date().toString(text, style))
        return kRefused;
    const char16_t* units = text.text16();
    std::int32_t length = 0;
    while (length < kTextLength && units[length] != 0)
        ++length;
    std::memcpy(buffer, units, static_cast<std::size_t>(length) * sizeof(char16_t));
    buffer[length] = 0;
    return kDone;
}

std::int32_t CmDateModifierFace::setDay(std::int32_t day)
{
    // The sign is tested before the cast, as -1 would otherwise arrive as 4294967295. Day and
    // month must be above 0, whereas setYear lets 0 through to the date.
    return resultOf(day > 0 && date().setDay(static_cast<std::uint32_t>(day)));
}

std::int32_t CmDateModifierFace::setMonth(std::int32_t month)
{
    return resultOf(month > 0 && date().setMonth(static_cast<std::uint32_t>(month)));
}

std::int32_t CmDateModifierFace::setYear(std::int32_t year)
{
    return resultOf(year >= 0 && date().setYear(static_cast<std::uint32_t>(year)));
}

bool CmDate::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    return access && attributes && access->setInt64(attributes, "Julian", julianDay);
}

bool CmDate::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    std::int64_t day = 0;
    // The value is read into a local first, so a missing attribute leaves the date as it was.
    if (!access || !attributes || !access->getInt64(attributes, "Julian", day))
        return false;
    julianDay = static_cast<std::int32_t>(day);
    return true;
}
