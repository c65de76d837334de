#pragma once

// The printf engine of the platform's C run-time library (msvcrt.h), for
// 8-bit and 16-bit text. It follows the system library where that differs
// from the host's:
// - size prefixes: "I64" and "ll" 64-bit, "I32", "l" and none 32-bit (long
//   is 32 bits on the system), "h" short; "L" is the double of "%Lf";
// - "%s" and "%c" take text and characters of the format's own width, "%S"
//   and "%C" the other width; "h" forces 8-bit, "l" and "w" 16-bit. Text
//   crossing widths goes through the system code page (1252); characters it
//   cannot hold become "?";
// - "%e" and "%g" write exponents of at least three digits (1.5e+003);
// - floating-point numbers are rounded from their 17 significant digits,
//   halves away from zero (%.2f of 0.125 is 0.13), and digits beyond the 17th
//   are zeros;
// - "%p" writes the address as 16 upper-case hexadecimal digits;
// - the flag "0" pads every conversion with zeros, text included;
// - the result is the number of characters written; when the output fills
//   the buffer exactly no terminator is written, and when it does not fit
//   the result is -1 (the buffer then holds the part that fitted, without a
//   terminator).
// Not carried out: "%n" (it would write through an argument) and conversions
// the library does not know; such a conversion is copied to the output as it
// stands in the format. Floating-point precision is capped at 512 digits.
// Infinity and NaN are written as inf and nan (INF, NAN for %E and %G).

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One value for a conversion, tagged with its kind.
struct FormatArgument
{
    enum class Kind : std::uint8_t
    {
        Int32,   // char, short, int, long and their unsigned forms up to 32 bits
        Int64,   // 64-bit integers
        Double,  // float, double, long double
        Text8,   // const char*, may be null
        Text16,  // const char16_t*, may be null
        Pointer, // any other pointer
    };

    Kind kind;
    union
    {
        std::int64_t integer;
        double real;
        const char* text8;
        const char16_t* text16;
        const void* pointer;
    };

    FormatArgument() : kind(Kind::Int32), integer(0) {}

    template <typename T>
    requires std::is_integral_v<T> FormatArgument(T value)
        : kind(sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64), integer(static_cast<std::int64_t>(value))
    {
    }

    template <typename T>
    requires std::is_enum_v<T> FormatArgument(T value)
        : FormatArgument(static_cast<std::underlying_type_t<T>>(value))
    {
    }

    template <typename T>
    requires std::is_floating_point_v<T> FormatArgument(T value)
        : kind(Kind::Double), real(static_cast<double>(value))
    {
    }

    FormatArgument(const char* text) : kind(Kind::Text8), text8(text) {}
    FormatArgument(const char16_t* text) : kind(Kind::Text16), text16(text) {}
    FormatArgument(const void* address) : kind(Kind::Pointer), pointer(address) {}
    FormatArgument(std::nullptr_t) : kind(Kind::Pointer), pointer(nullptr) {}
};

// Where the conversions of a format take their values from, one per
// conversion and one per "*" width or precision, in the order of the format.
class FormatArgumentSource
{
public:
    enum class Want
    {
        Int32,
        Int64,
        Double,
        LongDouble, // "%Lf"; a checked argument of kind Double fits
        Text8,
        Text16,
        Pointer, // "%p", and the pointer that a refused "%n" uses up
    };

    // Takes the next value for a conversion that wants the given kind.
    // False when no value is left or the next one does not fit; that value
    // is used up all the same, so that the conversions after it keep theirs.
    virtual bool take(Want want, FormatArgument& value) = 0;

protected:
    ~FormatArgumentSource() = default;
};

// Formats into buffer (count characters, terminator included) with the rules
// above. A conversion whose values the source cannot give is copied to the
// output as it stands in the format.
int formatText(char* buffer, std::size_t count, const char* format, FormatArgumentSource& source);
int formatText(char16_t* buffer, std::size_t count, const char16_t* format, FormatArgumentSource& source);

// The checked form, for formats that do not come from the program itself,
// above all translated texts: a format read from a file must never make the
// program read an argument that was not passed, read one as another type or
// write through one. The caller passes its values as tagged arguments; every
// conversion takes the next argument, and when that argument's kind does not
// fit the conversion (a "%s" meeting a number, a "%d" meeting a 64-bit
// value), or no argument is left, the conversion is copied to the output as
// it stands, the argument still used up. Conversions that are not carried out
// at all ("%n", unknown letters) take no argument. So a translation that swaps
// "%d of %s" into "%s von %d" writes "%s von %d" rather than crashing.
// Fits: Int32 for the 32-bit integer conversions, "%c", "%C" and "*"; Int64
// for "I64" and "ll"; Double for the floating-point conversions; Text8 and
// Text16 for the text conversions of their width; Pointer, Text8 and Text16
// for "%p".
int formatChecked8(char* buffer, std::size_t count, const char* format, const FormatArgument* arguments,
                   std::size_t argumentCount);
int formatChecked16(char16_t* buffer, std::size_t count, const char16_t* format,
                    const FormatArgument* arguments, std::size_t argumentCount);
