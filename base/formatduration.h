#pragma once

// Durations as text for people: "1 hour 5 minutes 3 seconds".

#include <cstdint>

class String;

// Up to 60 seconds only the seconds are written ("60 seconds"); above that
// the hours (days count as 24 hours), minutes and seconds that are not 0, in
// that order, separated by blanks. withoutSeconds leaves the seconds out
// when there are hours. The unit words ("second", "seconds", "minute",
// ...) are singular for 1 and translated (translateText). Returns out.
String& formatDuration(String& out, std::uint32_t seconds, bool withoutSeconds);
