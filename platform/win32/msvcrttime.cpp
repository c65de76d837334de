/*
 * Reads the clock and converts times to local time, with the zone's offset and daylight flag
 * cached under one mutex. The two getters return the cached values without reading the zone, so
 * they give the initial ones until _tzset() or a conversion with valid arguments has run
 * readZone().
 */
#include "platform/win32/msvcrttime.h"

#include <cerrno>
#include <mutex>

namespace
{
std::mutex zoneLock;
long zoneOffset = 8 * 3600;
int zoneDaylight = 1;
bool zoneRead = false;

// 23:59:59 on 31 December 3000, UTC, the last time the library converts.
constexpr __time64_t kLastConvertibleTime = 32535215999;

// Call with zoneLock held: it writes the shared values, and tzset() sets the C library's globals
// that are copied right after it.
void readZone()
{
    tzset();
    zoneOffset = timezone;
    zoneDaylight = daylight ? 1 : 0;
    zoneRead = true;
}
} // namespace

__time64_t _time64(__time64_t* time)
{
    const __time64_t now = ::time(nullptr);
    if (time)
        *time = now;
    return now;
}

void _tzset()
{
    std::lock_guard<std::mutex> lock(zoneLock);
    readZone();
}

errno_t _get_timezone(long* seconds)
{
    if (!seconds)
        return EINVAL;
    std::lock_guard<std::mutex> lock(zoneLock);
    *seconds = zoneOffset;
    return 0;
}

errno_t _get_daylight(int* hours)
{
    if (!hours)
        return EINVAL;
    std::lock_guard<std::mutex> lock(zoneLock);
    *hours = zoneDaylight;
    return 0;
}

errno_t _localtime64_s(tm* result, const __time64_t* time)
{
    if (!result)
        return EINVAL;
    // The null test must stay first, since the range tests dereference time. This path returns
    // before the zone is read.
    if (!time || *time < 0 || *time > kLastConvertibleTime)
    {
        result->tm_sec = result->tm_min = result->tm_hour = result->tm_mday = result->tm_mon = -1;
        result->tm_year = result->tm_wday = result->tm_yday = result->tm_isdst = -1;
        return EINVAL;
    }
    {
        std::lock_guard<std::mutex> lock(zoneLock);
        // Happens once; later changes of the zone reach the cached values only through _tzset().
        if (!zoneRead)
            readZone();
    }
    const time_t value = static_cast<time_t>(*time);
    localtime_r(&value, result);
    return 0;
}
