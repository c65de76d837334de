#include "platform/win32/printformat.h"

#include "platform/win32/codepage1252.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
using Want = FormatArgumentSource::Want;

// Floating-point conversions never write more digits behind the point than
// this, which bounds the text of one conversion.
constexpr int kMaxFloatPrecision = 512;

// The caller's buffer. Once a character does not fit, or a text cannot be
// written, nothing more is written and the result is -1.
template <typename Char> class Output
{
public:
    Output(Char* buffer, std::size_t count) : buffer_(buffer), count_(count < INT_MAX ? count : INT_MAX) {}

    bool stopped() const { return overflowed_ || failed_; }

    // Ends the call with -1 although what was written fits.
    void fail() { failed_ = true; }

    void put(Char c)
    {
        if (stopped())
            return;
        if (written_ < count_)
            buffer_[written_++] = c;
        else
            overflowed_ = true;
    }

    void repeat(Char c, std::size_t n)
    {
        for (; n > 0 && !stopped(); --n)
            put(c);
    }

    // The terminator goes behind the text when there is room for it, also
    // after a failure, so that the caller finds the part written.
    int finish()
    {
        if (written_ < count_)
            buffer_[written_] = 0;
        return stopped() ? -1 : static_cast<int>(written_);
    }

private:
    Char* buffer_;
    std::size_t count_;
    std::size_t written_ = 0;
    bool overflowed_ = false;
    bool failed_ = false;
};

// Characters crossing widths go through the system code page. Every byte
// has a 16-bit character; false when a 16-bit character has no byte.
template <typename Char> bool outputChar(char c, Char& out)
{
    if constexpr (std::is_same_v<Char, char>)
        out = c;
    else
        out = codepage1252::toUnicode(static_cast<unsigned char>(c));
    return true;
}

template <typename Char> bool outputChar(char16_t c, Char& out)
{
    if constexpr (std::is_same_v<Char, char16_t>)
    {
        out = c;
        return true;
    }
    else
    {
        unsigned char byte = 0;
        if (!codepage1252::fromUnicode(c, byte))
            return false;
        out = static_cast<char>(byte);
        return true;
    }
}

// A character of the format as an ASCII code, -1 for anything else.
template <typename Char> int asciiOf(Char c)
{
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    return code < 0x80 ? static_cast<int>(code) : -1;
}

struct Spec
{
    // Size prefixes are flags, as the system library reads them: they may
    // repeat ("hh" is "h") and a conversion ignores those it has no use for.
    bool sizeShort = false;      // h
    bool sizeLong = false;       // l: 32 bits for integers, 16-bit text and characters
    bool sizeWide = false;       // w: 16-bit text and characters
    bool size64 = false;         // I64, ll, and I (pointer size) on a 64-bit host; I32 clears it
    bool sizeLongDouble = false; // L

    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    bool widthFromArgument = false;
    bool precisionFromArgument = false;
    char type = 0; // the conversion letter; 0 for a character beyond ASCII
};

template <typename Char> int readCount(const Char*& p)
{
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = *p - '0';
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}

bool isIntegerType(int c)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X';
}

// Reads flags, width, precision, sizes and the conversion letter behind "%".
// p ends behind the letter. False when the format ends first (p then on the
// terminator).
template <typename Char> bool parseSpec(const Char*& p, Spec& spec)
{
    for (;; ++p)
    {
        if (*p == '-')
            spec.left = true;
        else if (*p == '+')
            spec.plus = true;
        else if (*p == ' ')
            spec.space = true;
        else if (*p == '#')
            spec.alternate = true;
        else if (*p == '0')
            spec.zero = true;
        else
            break;
    }
    if (*p == '*')
    {
        spec.widthFromArgument = true;
        ++p;
    }
    else
        spec.width = readCount(p);
    if (*p == '.')
    {
        ++p;
        if (*p == '*')
        {
            spec.precisionFromArgument = true;
            ++p;
        }
        else
            spec.precision = readCount(p);
    }
    // Any number of size prefixes.
    for (;;)
    {
        if (*p == 'I' && p[1] == '6' && p[2] == '4')
        {
            spec.size64 = true;
            p += 3;
        }
        else if (*p == 'I' && p[1] == '3' && p[2] == '2')
        {
            spec.size64 = false;
            p += 3;
        }
        else if (*p == 'I' && isIntegerType(asciiOf(p[1])))
        {
            spec.size64 = sizeof(void*) == 8;
            ++p;
        }
        else if (*p == 'l' && p[1] == 'l')
        {
            spec.size64 = true;
            p += 2;
        }
        else if (*p == 'l')
        {
            spec.sizeLong = true;
            ++p;
        }
        else if (*p == 'h')
        {
            spec.sizeShort = true;
            ++p;
        }
        else if (*p == 'w')
        {
            spec.sizeWide = true;
            ++p;
        }
        else if (*p == 'L')
        {
            spec.sizeLongDouble = true;
            ++p;
        }
        else
            break; // an "I" that starts no size is the conversion letter
    }
    if (*p == 0)
        return false;
    const int type = asciiOf(*p++);
    spec.type = type < 0 ? 0 : static_cast<char>(type);
    return true;
}

// Whether "%c" / "%s" (and their capitals) take 16-bit characters. Without
// a size the capital letters take the other width; "h" chooses 8-bit text in
// 16-bit formats and "l" or "w" 16-bit text in 8-bit formats, and each wins
// over the other where both are given.
bool takesWideArgument(const Spec& spec, bool formatIsWide)
{
    if (!spec.sizeShort && !spec.sizeLong && !spec.sizeWide)
    {
        const bool otherWidth = spec.type == 'C' || spec.type == 'S';
        return otherWidth ? !formatIsWide : formatIsWide;
    }
    return formatIsWide ? !spec.sizeShort : spec.sizeLong || spec.sizeWide;
}

// What the conversion takes from the source; false for a letter the library
// does not know.
bool wantOf(const Spec& spec, bool formatIsWide, Want& want)
{
    switch (spec.type)
    {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        want = spec.size64 ? Want::Int64 : Want::Int32;
        return true;
    case 'c':
    case 'C':
        want = Want::Int32;
        return true;
    case 's':
    case 'S':
        want = takesWideArgument(spec, formatIsWide) ? Want::Text16 : Want::Text8;
        return true;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        want = spec.sizeLongDouble ? Want::LongDouble : Want::Double;
        return true;
    case 'p':
    case 'n': // used up, never written through
        want = Want::Pointer;
        return true;
    default:
        return false;
    }
}

// Writes prefix (sign, radix marker), zeros and a body of bodyLength
// characters, padded to the width: spaces before, or zeros behind the prefix
// with the flag "0", or spaces behind with the flag "-".
template <typename Char, typename Body>
void emitField(Output<Char>& out, const Spec& spec, std::string_view prefix, std::size_t zeros,
               std::size_t bodyLength, Body&& body)
{
    const std::size_t length = prefix.size() + zeros + bodyLength;
    const auto width = static_cast<std::size_t>(spec.width);
    const std::size_t padding = width > length ? width - length : 0;
    if (!spec.left && !spec.zero)
        out.repeat(' ', padding);
    for (char c : prefix)
        out.put(c);
    if (!spec.left && spec.zero)
        out.repeat('0', padding);
    out.repeat('0', zeros);
    body();
    if (spec.left)
        out.repeat(' ', padding);
}

template <typename Char>
void formatInteger(Output<Char>& out, Spec spec, std::uint64_t magnitude, bool negative)
{
    const unsigned radix = spec.type == 'o' ? 8 : (spec.type == 'x' || spec.type == 'X') ? 16 : 10;
    const char* digitSet = spec.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[24];
    std::size_t length = 0;
    for (std::uint64_t v = magnitude; v != 0; v /= radix)
        digits[sizeof digits - ++length] = digitSet[v % radix];

    std::size_t precision = 1;
    if (spec.precision >= 0)
    {
        precision = static_cast<std::size_t>(spec.precision);
        spec.zero = false; // a precision replaces zero padding
    }
    std::size_t zeros = length < precision ? precision - length : 0;

    char prefix[2];
    std::size_t prefixLength = 0;
    const bool isSigned = spec.type == 'd' || spec.type == 'i';
    if (negative)
        prefix[prefixLength++] = '-';
    else if (isSigned && spec.plus)
        prefix[prefixLength++] = '+';
    else if (isSigned && spec.space)
        prefix[prefixLength++] = ' ';
    if (spec.alternate && radix == 8 && zeros == 0)
        zeros = 1; // octal starts with a 0
    else if (spec.alternate && radix == 16 && magnitude != 0)
    {
        prefix[0] = '0';
        prefix[1] = spec.type;
        prefixLength = 2;
    }
    emitField(out, spec, std::string_view(prefix, prefixLength), zeros, length,
              [&]
              {
                  for (std::size_t i = sizeof digits - length; i < sizeof digits; ++i)
                      out.put(digits[i]);
              });
}

template <typename Char, typename Source>
void formatString(Output<Char>& out, const Spec& spec, const Source* text)
{
    static constexpr Source nullText[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!text)
        text = nullText;
    const std::size_t limit = spec.precision < 0 ? SIZE_MAX : static_cast<std::size_t>(spec.precision);
    std::size_t length = 0;
    while (length < limit && text[length])
        ++length;
    // A character the output width cannot hold fails the call there, as in
    // the system library.
    emitField(out, spec, {}, 0, length,
              [&]
              {
                  for (std::size_t i = 0; i < length && !out.stopped(); ++i)
                  {
                      Char c = 0;
                      if (outputChar(text[i], c))
                          out.put(c);
                      else
                          out.fail();
                  }
              });
}

// A finite non-negative number as its 17 significant decimal digits (the
// precision the system library works from): value = 0.d1d2... x 10^(exponent + 1).
// Zero has no digits. Infinity and NaN have digits of their own
// (specialDecimal).
struct Decimal
{
    char digits[17] = {};
    int length = 0;
    int exponent = 0;

    char digitAt(int index) const { return index >= 0 && index < length ? digits[index] : '0'; }
};

// The system library writes infinity and NaN as the digits "1#INF",
// "1#QNAN", "1#SNAN" or "1#IND" (the indefinite NaN that invalid operations
// produce: negative, quiet, without payload) in the place of 1, and formats
// them like any other digits: "%f" gives "1.#INF00", and a precision cuts and
// rounds them on the next character ("%.2f" gives "1.#J").
Decimal specialDecimal(double value)
{
    constexpr std::uint64_t quietBit = std::uint64_t{1} << 51;
    constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 52) - 1;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const char* word = "1#INF";
    if (std::isnan(value))
    {
        if ((bits & quietBit) == 0)
            word = "1#SNAN";
        else if (std::signbit(value) && (bits & fractionMask) == quietBit)
            word = "1#IND";
        else
            word = "1#QNAN";
    }
    Decimal d;
    for (; *word; ++word)
        d.digits[d.length++] = *word;
    return d;
}

Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0)
        return d;
    // The correctly rounded 17 digits; to_chars writes them without regard
    // to the locale, and without the cost of the C library's printf.
    char text[48];
    const auto result =
        std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 16);
    *result.ptr = 0;
    const char* e = std::strchr(text, 'e');
    for (const char* p = text; p < e && d.length < 17; ++p)
    {
        if (*p >= '0' && *p <= '9')
            d.digits[d.length++] = *p;
    }
    d.exponent = std::atoi(e + 1);
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the
// decimal digits. A number that rounds to nothing becomes zero.
void roundDecimal(Decimal& d, int keep)
{
    if (d.length == 0 || keep >= d.length)
        return;
    if (keep < 0)
    {
        d.length = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.length = keep;
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9')
        d.digits[i--] = '0';
    if (i >= 0)
        ++d.digits[i];
    else
    {
        d.digits[0] = '1';
        d.length = 1;
        ++d.exponent;
    }
}

// The text of one floating-point conversion, without sign and padding.
class FloatText
{
public:
    void add(char c) { text_[length_++] = c; }
    const char* data() const { return text_; }
    std::size_t length() const { return length_; }

    void addExponentForm(Decimal d, int precision, bool alternate, char e)
    {
        roundDecimal(d, precision + 1);
        add(d.digitAt(0));
        if (precision > 0 || alternate)
            add('.');
        for (int i = 1; i <= precision; ++i)
            add(d.digitAt(i));
        add(e);
        int x = d.length == 0 ? 0 : d.exponent;
        add(x < 0 ? '-' : '+');
        x = std::abs(x);
        add(static_cast<char>('0' + x / 100));
        add(static_cast<char>('0' + x / 10 % 10));
        add(static_cast<char>('0' + x % 10));
    }

    void addFixedForm(Decimal d, int precision, bool alternate)
    {
        roundDecimal(d, d.exponent + 1 + precision);
        if (d.length > 0 && d.exponent >= 0)
        {
            for (int i = 0; i <= d.exponent; ++i)
                add(d.digitAt(i));
        }
        else
            add('0');
        if (precision > 0 || alternate)
            add('.');
        for (int k = 1; k <= precision; ++k)
            add(d.digitAt(d.exponent + k));
    }

    void addGeneralForm(Decimal d, int precision, bool alternate, char e)
    {
        const int significant = precision < 0 ? 6 : precision == 0 ? 1 : precision;
        roundDecimal(d, significant);
        const int x = d.length == 0 ? 0 : d.exponent;
        if (x < -4 || x >= significant)
            addExponentForm(d, significant - 1, alternate, e);
        else
            addFixedForm(d, significant - 1 - x, alternate);
        if (!alternate)
            dropTrailingZeros();
    }

private:
    // Trailing zeros of the fraction go, and the point with them when
    // nothing follows it; an exponent stays.
    void dropTrailingZeros()
    {
        const char* point = static_cast<const char*>(std::memchr(text_, '.', length_));
        if (!point)
            return;
        std::size_t end = static_cast<std::size_t>(point - text_);
        while (end < length_ && text_[end] != 'e' && text_[end] != 'E')
            ++end;
        std::size_t cut = end;
        while (text_[cut - 1] == '0')
            --cut;
        if (text_[cut - 1] == '.')
            --cut;
        std::memmove(text_ + cut, text_ + end, length_ - end);
        length_ -= end - cut;
    }

    // 309 integer digits of the largest double, the point and the maximum
    // precision, or the exponent form.
    char text_[1024];
    std::size_t length_ = 0;
};

template <typename Char> void formatFloat(Output<Char>& out, const Spec& spec, double value)
{
    const bool upper = spec.type == 'E' || spec.type == 'G';
    char prefix = 0;
    if (std::signbit(value))
        prefix = '-';
    else if (spec.plus)
        prefix = '+';
    else if (spec.space)
        prefix = ' ';
    const std::string_view sign(&prefix, prefix ? 1 : 0);

    FloatText text;
    const Decimal d = std::isfinite(value) ? toDecimal(std::fabs(value)) : specialDecimal(value);
    const int precision = spec.precision > kMaxFloatPrecision ? kMaxFloatPrecision : spec.precision;
    if (spec.type == 'f')
        text.addFixedForm(d, precision < 0 ? 6 : precision, spec.alternate);
    else if (spec.type == 'e' || spec.type == 'E')
        text.addExponentForm(d, precision < 0 ? 6 : precision, spec.alternate, spec.type);
    else
        text.addGeneralForm(d, precision, spec.alternate, upper ? 'E' : 'e');
    emitField(out, spec, sign, 0, text.length(),
              [&]
              {
                  for (std::size_t i = 0; i < text.length(); ++i)
                      out.put(static_cast<Char>(text.data()[i]));
              });
}

template <typename Char>
void formatValue(Output<Char>& out, const Spec& spec, const FormatArgument& value, bool formatIsWide)
{
    switch (spec.type)
    {
    case 'd':
    case 'i':
    {
        std::int64_t v = static_cast<std::int32_t>(value.integer);
        if (spec.size64)
            v = value.integer;
        else if (spec.sizeShort)
            v = static_cast<std::int16_t>(value.integer);
        const bool negative = v < 0;
        const auto bits = static_cast<std::uint64_t>(v);
        formatInteger(out, spec, negative ? 0 - bits : bits, negative);
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    {
        std::uint64_t v = static_cast<std::uint32_t>(value.integer);
        if (spec.size64)
            v = static_cast<std::uint64_t>(value.integer);
        else if (spec.sizeShort)
            v = static_cast<std::uint16_t>(value.integer);
        formatInteger(out, spec, v, false);
        break;
    }
    case 'p':
    {
        // The address in upper-case hexadecimal, all 16 digits.
        Spec hex = spec;
        hex.type = 'X';
        hex.precision = 2 * sizeof(void*);
        formatInteger(out, hex, reinterpret_cast<std::uintptr_t>(value.pointer), false);
        break;
    }
    case 'c':
    case 'C':
    {
        // A character the output width cannot hold writes nothing, not even
        // its padding.
        Char c = 0;
        const bool held = takesWideArgument(spec, formatIsWide)
                              ? outputChar(static_cast<char16_t>(value.integer), c)
                              : outputChar(static_cast<char>(value.integer), c);
        if (held)
            emitField(out, spec, {}, 0, 1, [&] { out.put(c); });
        break;
    }
    case 's':
    case 'S':
        if (takesWideArgument(spec, formatIsWide))
            formatString(out, spec, value.text16);
        else
            formatString(out, spec, value.text8);
        break;
    default:
        formatFloat(out, spec, value.real);
        break;
    }
}

template <typename Char>
int formatWith(Char* buffer, std::size_t count, const Char* format, FormatArgumentSource& source)
{
    if (!format || (!buffer && count > 0))
        return -1;
    constexpr bool formatIsWide = std::is_same_v<Char, char16_t>;
    Output<Char> out(buffer, count);
    const Char* p = format;
    while (*p && !out.stopped())
    {
        if (*p != '%')
        {
            out.put(*p++);
            continue;
        }
        const Char* start = p++;
        Spec spec;
        if (!parseSpec(p, spec))
            break; // a conversion cut off by the end of the format writes nothing
        // Every "*" takes its value first, in this order, even when an
        // earlier one did not fit, and even for an unknown letter.
        bool fitted = true;
        FormatArgument argument;
        if (spec.widthFromArgument)
        {
            if (source.take(Want::Int32, argument))
            {
                const auto width = static_cast<std::int32_t>(argument.integer);
                spec.left = spec.left || width < 0;
                spec.width = width == INT_MIN ? INT_MAX : std::abs(width);
            }
            else
                fitted = false;
        }
        if (spec.precisionFromArgument)
        {
            if (source.take(Want::Int32, argument))
                spec.precision = std::max(static_cast<std::int32_t>(argument.integer), -1);
            else
                fitted = false;
        }
        Want want = Want::Int32;
        if (!wantOf(spec, formatIsWide, want))
        {
            // An unknown letter (also "%" itself) is written on its own; the
            // rest of the conversion is dropped.
            out.put(p[-1]);
            continue;
        }
        FormatArgument value;
        if (source.take(want, value) && fitted && spec.type != 'n')
            formatValue(out, spec, value, formatIsWide);
        else
        {
            for (const Char* q = start; q < p; ++q)
                out.put(*q);
        }
    }
    return out.finish();
}

bool fits(Want want, FormatArgument::Kind kind)
{
    using Kind = FormatArgument::Kind;
    switch (want)
    {
    case Want::Int32:
        return kind == Kind::Int32;
    case Want::Int64:
        return kind == Kind::Int64;
    case Want::Double:
    case Want::LongDouble:
        return kind == Kind::Double;
    case Want::Text8:
        return kind == Kind::Text8;
    case Want::Text16:
        return kind == Kind::Text16;
    case Want::Pointer:
        return kind == Kind::Pointer || kind == Kind::Text8 || kind == Kind::Text16;
    }
    return false;
}

// The tagged arguments of the checked form.
class CheckedArguments final : public FormatArgumentSource
{
public:
    CheckedArguments(const FormatArgument* arguments, std::size_t count)
        : arguments_(arguments), count_(count)
    {
    }

    bool take(Want want, FormatArgument& value) override
    {
        if (!arguments_ || next_ >= count_)
            return false;
        const FormatArgument& argument = arguments_[next_++];
        if (!fits(want, argument.kind))
            return false;
        value = argument;
        return true;
    }

private:
    const FormatArgument* arguments_;
    std::size_t count_;
    std::size_t next_ = 0;
};
} // namespace

int formatText(char* buffer, std::size_t count, const char* format, FormatArgumentSource& source)
{
    return formatWith(buffer, count, format, source);
}

int formatText(char16_t* buffer, std::size_t count, const char16_t* format, FormatArgumentSource& source)
{
    return formatWith(buffer, count, format, source);
}

int formatChecked8(char* buffer, std::size_t count, const char* format, const FormatArgument* arguments,
                   std::size_t argumentCount)
{
    CheckedArguments source(arguments, argumentCount);
    return formatWith(buffer, count, format, source);
}

int formatChecked16(char16_t* buffer, std::size_t count, const char16_t* format,
                    const FormatArgument* arguments, std::size_t argumentCount)
{
    CheckedArguments source(arguments, argumentCount);
    return formatWith(buffer, count, format, source);
}
