#pragma once

// The printf engine of the platform's C run-time library (msvcrt.h), for
// 8-bit and 16-bit text. It follows the system library where that differs
// from the host's:
// - size prefixes: "I64" and "ll" 64-bit, "I" alone the size of a pointer
//   (64-bit here) before an integer conversion, "I32", "l" and none 32-bit
//   (long is 32 bits on the system), "h" short; "L" is the double of "%Lf".
//   Prefixes may repeat ("hh" is "h"), and a conversion ignores those it has
//   no use for ("%Ls" is "%s");
// - "%s" and "%c" take text and characters of the format's own width, "%S"
//   and "%C" the other width; "h" forces 8-bit, "l" and "w" 16-bit. Text
//   crossing widths goes through the system code page (1252). A character
//   it cannot hold writes nothing for "%C" (not even padding), and makes a
//   "%S" fail the call: -1, with what was written before it kept and
//   terminated when there is room;
// - "%e" and "%g" write exponents of at least three digits (1.5e+003);
// - floating-point numbers are rounded from their 17 significant digits,
//   halves away from zero (%.2f of 0.125 is 0.13), and digits beyond the 17th
//   are zeros;
// - infinity and NaN are the digits "1#INF", "1#QNAN", "1#SNAN" or "1#IND"
//   (the indefinite NaN of an invalid operation) formatted like any others:
//   "1.#INF00" for "%f", "-1.#IND00", "1.#INF00e+000" for "%e", "1.#INF" for
//   "%g"; a precision cuts and rounds them on the next character ("%.2f" of
//   infinity is "1.#J"), widths and flags apply as to numbers;
// - "%p" writes the address as 16 upper-case hexadecimal digits;
// - the flag "0" pads every conversion with zeros, text included;
// - a letter the library does not know is written on its own, the "%" and
//   what stands between them dropped ("%y" is "y", "%%" is "%"); a "*" in
//   it still takes its argument. A conversion cut off by the end of the
//   format writes nothing (a trailing "%");
// - the result is the number of characters written; when the output fills
//   the buffer exactly no terminator is written, and when it does not fit
//   the result is -1 (the buffer then holds the part that fitted, without a
//   terminator).
// Not carried out: "%n" (it would write through an argument): it is copied
// to the output as it stands in the format and its argument is used up.
// Floating-point precision is capped at 512 digits.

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
// it stands, the argument still used up; "%n" is copied the same way.
// Unknown letters are written as above and take no argument but their "*".
// So a translation that swaps "%d of %s" into "%s von %d" writes "%s von %d"
// rather than crashing.
// Fits: Int32 for the 32-bit integer conversions, "%c", "%C" and "*"; Int64
// for "I64", "ll" and "I"; Double for the floating-point conversions; Text8
// and Text16 for the text conversions of their width; Pointer, Text8 and
// Text16 for "%p" and "%n".
int formatChecked8(char* buffer, std::size_t count, const char* format, const FormatArgument* arguments,
                   std::size_t argumentCount);
int formatChecked16(char16_t* buffer, std::size_t count, const char16_t* format,
                    const FormatArgument* arguments, std::size_t argumentCount);
