#pragma once

// Time functions of the system's C run-time library: the clock in seconds,
// the conversion to local time and the time-zone settings that the
// conversion fills in.
//
// As in the system's library, the time-zone offset and daylight flag hold
// 28,800 (eight hours west) and 1 until the first local-time conversion, or
// _tzset, reads the zone; here it comes from the host (TZ).

#include <cstdint>
#include <ctime>

using __time64_t = std::int64_t;
using errno_t = int;

// Seconds since 1 January 1970 UTC; also stored in *time when it is given.
__time64_t _time64(__time64_t* time);

// Reads the host's time zone into the offset and daylight flag.
void _tzset();

// Seconds west of UTC of the local standard time.
errno_t _get_timezone(long* seconds);
// 1 when the zone has daylight saving time, else 0.
errno_t _get_daylight(int* hours);

// The local time of *time. Reads the time zone at the first conversion.
// Fails with EINVAL, leaving every field of *result at -1, for a null
// argument, a time before 1970 or one after the year 3000.
errno_t _localtime64_s(tm* result, const __time64_t* time);
