#pragma once

// UFormatedValue: an integer value whose text follows one of the display
// formats of media and file displays (sample rates, channels, bit depths,
// bit rates, byte sizes, dates with times, durations). Beside it, the text
// functions behind the formats, which the float values and other displays
// use as well.

#include "ui/values/uintvalue.h"

#include <cstdint>

class CmTime;

class UFormatedValue : public UIntValue
{
public:
    // Known by its creators only: the class record is UIntValue's.
    DECLARE_CLASS_NAMES(UFormatedValue, UIntValue)

    // Formats: -1 plain decimal, 0 sample rate (Hz shown as kHz), 1
    // channels, 2 bit depth, 3 bit rate (bit/s shown as kBit/s), 4 byte
    // size, 5 date and time (seconds of CmTime; the range is all of int32),
    // 6 duration in seconds.
    UFormatedValue(std::int32_t format, std::int32_t minimum, std::int32_t maximum);
    UFormatedValue(const UFormatedValue& other) = default;
    CmObject* clone() const override { return new UFormatedValue(*this); }

    using UValue::toString;
    void toString(String& out) override;
    // A date and time for format 5 (a text that reads as none sets the
    // current value again, as an edit); otherwise as UIntValue.
    void setString(const char16_t* text) override;

    void setTime(const CmTime* time);
    // Format 5 only.
    bool getTime(CmTime* out);
    std::int32_t getFormat() const { return format; }

private:
    std::int32_t format;
};

// The text of a value in a format (see UFormatedValue); other formats leave
// out as it was. Returns out.
String& formatValueText(String& out, std::int64_t value, std::int32_t format);
// Byte sizes for format 4, dates and times for 5, else a decimal number
// after any leading characters that are not part of one.
bool parseValueText(const ConstString& text, std::int64_t* out, std::int32_t format);

// decimals >= 0: that many decimals, and no "-0.00". decimals < 0: two
// decimals with trailing zeros removed ("12." for 12, "12.5", "12.25").
String& formatFloat(String& out, double value, std::int32_t decimals);
// "1024 Bytes", "1.50 KB", "1.00 MB", up to GB.
String& formatByteSize(String& out, double bytes);
// A number with an optional K, M or G (any case; powers of 1024), rounded.
bool parseByteSize(const ConstString& text, std::int64_t* out);
// "1:02:05", "01:05" (zero-filled) or "5"; with a unit mode a blank and the
// unit of the largest field follow: 2 its name, any other its letter.
String& formatClock(String& out, std::uint32_t seconds, bool zeroFill, std::int32_t unitMode);
// Always with hours.
String& formatClockHMS(String& out, std::uint32_t seconds, bool zeroFill);
// The date (format 0) and the time of day with seconds.
String& formatDateTime(String& out, std::int32_t seconds);
// "date time" or "date" (midnight); false when either part does not read.
bool parseDateTime(const ConstString& text, std::int64_t* out);
// "Name" gives "Name Copy", "Name Copy" gives "Name Copy 2", and so on.
String& makeCopyName(String& text);
// Field 0 hours, 1 minutes, 2 seconds; the empty text for others.
const char16_t* timeUnitName(std::int32_t field, bool singular);
const char16_t* timeUnitLetter(std::int32_t field);
