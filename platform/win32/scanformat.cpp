/*
 * Reads values out of a bounded piece of text as a scanf format directs and stores them through
 * the pointers in an argument list. scanText walks the format and hands each conversion to a
 * Scanner, which holds the position in the input and moves it only past what was accepted. The
 * store helpers then take the next pointer, with a type chosen by the size prefix. An Outcome
 * other than Stored ends the walk and, with the count of conversions, decides the result.
 */
#include "platform/win32/scanformat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace
{
bool isSpace(char c)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed. The
    // test does not depend on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigitOf(char c, unsigned radix, unsigned& value)
{
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    else
        return false;
    // A digit too large for the radix ends the number: '8' is refused in radix 8, 'a' in radix 10.
    return value < radix;
}

// The "C" locale, so that numbers read alike whatever locale the host runs in.
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

enum class Size
{
    None,
    Short,
    Long,
    Int64,
    LongDouble,
};

enum class Outcome
{
    Stored,
    NoMatch,   // the input does not fit: stop, report what was stored
    EndOfInput // the input ended: -1 when nothing was converted yet
};

class Scanner
{
public:
    // The input ends at its first zero character or after length characters, whichever comes
    // first, so it needs no terminator.
    Scanner(const char* input, std::size_t length) : pos_(input), end_(input + strnlen(input, length)) {}

    bool atEnd() const { return pos_ == end_; }
    char peek() const { return *pos_; }
    void skipSpace()
    {
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
    }
    bool match(char c)
    {
        if (pos_ == end_ || *pos_ != c)
            return false;
        ++pos_;
        return true;
    }

    // Characters available to a conversion of the given width (0: no limit).
    std::size_t available(std::size_t width) const
    {
        const auto left = static_cast<std::size_t>(end_ - pos_);
        return width == 0 || width > left ? left : width;
    }

    // The width counts the sign and the prefix as well: "%3x" on "0x1F" reads "0x1", stores 1 and
    // leaves "F". Without a digit the position stays where it was.
    Outcome readInteger(char type, std::size_t width, std::uint64_t& value)
    {
        const std::size_t limit = available(width);
        std::size_t i = 0;
        bool negative = false;
        if (i < limit && (pos_[i] == '+' || pos_[i] == '-'))
            negative = pos_[i++] == '-';
        unsigned radix = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
        // "%x" and "%i" take a "0x" prefix whole, and then need a digit
        // behind it: "0x" and "0xg" convert nothing, as in the system
        // library (the 0 alone is not the number).
        const bool hexPrefix = (radix == 16 || type == 'i') && i + 1 < limit && pos_[i] == '0' &&
                               (pos_[i + 1] == 'x' || pos_[i + 1] == 'X');
        if (hexPrefix)
        {
            radix = 16;
            i += 2;
        }
        else if (type == 'i')
            radix = i < limit && pos_[i] == '0' ? 8 : 10;
        unsigned digit = 0;
        const std::size_t firstDigit = i;
        std::uint64_t result = 0;
        for (; i < limit && isDigitOf(pos_[i], radix, digit); ++i)
            result = result * radix + digit; // wraps, as the system library does
        if (i == firstDigit)
            return Outcome::NoMatch;
        pos_ += i;
        // Negation wraps in 64 bits, and the narrower stores keep the low bits: "-5" becomes
        // 0xFFFFFFFFFFFFFFFB and is stored as -5 in 32 bits.
        value = negative ? 0 - result : result;
        return Outcome::Stored;
    }

    // Only finds the extent of the number and copies it out; storeFloat converts it. One digit on
    // either side of the point is enough, so "5." and ".5" both pass.
    Outcome readFloat(std::size_t width, std::string& text)
    {
        const std::size_t limit = available(width);
        std::size_t i = 0;
        if (i < limit && (pos_[i] == '+' || pos_[i] == '-'))
            ++i;
        std::size_t digits = 0;
        for (; i < limit && pos_[i] >= '0' && pos_[i] <= '9'; ++i)
            ++digits;
        if (i < limit && pos_[i] == '.')
        {
            for (++i; i < limit && pos_[i] >= '0' && pos_[i] <= '9'; ++i)
                ++digits;
        }
        if (digits == 0)
            return Outcome::NoMatch;
        if (i < limit && (pos_[i] == 'e' || pos_[i] == 'E'))
        {
            // The exponent is tried with an index of its own and taken only if a digit follows.
            // "1e+" therefore reads as 1 and leaves "e+" in the input.
            std::size_t j = i + 1;
            if (j < limit && (pos_[j] == '+' || pos_[j] == '-'))
                ++j;
            if (j < limit && pos_[j] >= '0' && pos_[j] <= '9')
            {
                while (j < limit && pos_[j] >= '0' && pos_[j] <= '9')
                    ++j;
                i = j;
            }
        }
        text.assign(pos_, i);
        pos_ += i;
        return Outcome::Stored;
    }

    // All the characters must be there, or none is taken. No terminator is added, so the target
    // needs room for exactly width characters, or one without a width.
    Outcome readCharacters(std::size_t width, char* target)
    {
        const std::size_t count = width == 0 ? 1 : width;
        if (available(count) < count)
            return Outcome::EndOfInput;
        if (target)
            std::memcpy(target, pos_, count);
        pos_ += count;
        return Outcome::Stored;
    }

private:
    const char* pos_;
    const char* end_;
};

// Long and no prefix both store 32 bits, the size of long on the system. The pointer taken must
// match the prefix, since va_arg cannot check it.
void storeInteger(Size size, std::uint64_t value, va_list& arguments)
{
    if (size == Size::Int64)
        *va_arg(arguments, std::int64_t*) = static_cast<std::int64_t>(value);
    else if (size == Size::Short)
        *va_arg(arguments, std::int16_t*) = static_cast<std::int16_t>(value);
    else
        *va_arg(arguments, std::int32_t*) = static_cast<std::int32_t>(value);
}

// Here no prefix means float and "l" means double, unlike in printf, where a float arrives as a
// double.
void storeFloat(Size size, const std::string& text, va_list& arguments)
{
    if (size == Size::Long)
        *va_arg(arguments, double*) = strtod_l(text.c_str(), nullptr, classicLocale());
    else if (size == Size::LongDouble)
        *va_arg(arguments, long double*) = strtold_l(text.c_str(), nullptr, classicLocale());
    else
        *va_arg(arguments, float*) = strtof_l(text.c_str(), nullptr, classicLocale());
}
} // namespace

int scanText(const char* input, std::size_t length, const char* format, va_list arguments)
{
    if (!input || !format)
        return -1;
    // The helpers take the list by reference so that each va_arg moves it on for the next
    // conversion. Where va_list is an array type, a parameter of that type is only a pointer and
    // could not be bound so; the local copy can.
    va_list args;
    va_copy(args, arguments);
    Scanner in(input, length);
    int stored = 0;
    int converted = 0;
    Outcome outcome = Outcome::Stored;
    for (const char* f = format; *f && outcome == Outcome::Stored; ++f)
    {
        // White space in the format matches any amount in the input, none included, so it cannot
        // fail.
        if (isSpace(*f))
        {
            in.skipSpace();
            continue;
        }
        if (*f != '%' || f[1] == '%')
        {
            if (*f == '%')
            {
                ++f;
                in.skipSpace();
            }
            if (in.atEnd())
                outcome = Outcome::EndOfInput;
            else if (!in.match(*f))
                outcome = Outcome::NoMatch;
            continue;
        }
        ++f;
        const bool suppress = *f == '*';
        if (suppress)
            ++f;
        std::size_t width = 0;
        for (; *f >= '0' && *f <= '9'; ++f)
            width = width * 10 + static_cast<std::size_t>(*f - '0');
        Size size = Size::None;
        // Each test reads a further character only when the one before it matched, so a format
        // that ends early is not read past its terminator. "I32" leaves the size at None, which
        // already stores 32 bits.
        if (f[0] == 'I' && f[1] == '6' && f[2] == '4')
        {
            size = Size::Int64;
            f += 3;
        }
        else if (f[0] == 'I' && f[1] == '3' && f[2] == '2')
            f += 3;
        else if (f[0] == 'l' && f[1] == 'l')
        {
            size = Size::Int64;
            f += 2;
        }
        else if (*f == 'l')
        {
            size = Size::Long;
            ++f;
        }
        else if (*f == 'h')
        {
            size = Size::Short;
            ++f;
        }
        else if (*f == 'L')
        {
            size = Size::LongDouble;
            ++f;
        }

        const char type = *f;
        // "%c" takes white space as a character like any other; the other conversions skip it
        // first.
        if (type != 'c')
        {
            in.skipSpace();
            if (in.atEnd())
            {
                outcome = Outcome::EndOfInput;
                break;
            }
        }
        switch (type)
        {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        {
            std::uint64_t value = 0;
            outcome = in.readInteger(type, width, value);
            // A suppressed conversion consumes input but takes no pointer from the list.
            if (outcome == Outcome::Stored && !suppress)
                storeInteger(size, value, args);
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G':
        {
            std::string text;
            outcome = in.readFloat(width, text);
            if (outcome == Outcome::Stored && !suppress)
                storeFloat(size, text, args);
            break;
        }
        case 'c':
            outcome = in.readCharacters(width, suppress ? nullptr : va_arg(args, char*));
            break;
        default:
            outcome = Outcome::NoMatch; // not offered, see the header
            break;
        }
        if (outcome == Outcome::Stored)
        {
            // Suppressed conversions count here but not in stored. "%*d%d" on "5" runs out of
            // input after one conversion, so the result is 0 and not -1.
            ++converted;
            if (!suppress)
                ++stored;
        }
        // A format that ends inside a conversion leaves f on the terminator, and the loop's own
        // step would carry it beyond.
        if (*f == 0)
            break;
    }
    va_end(args);
    return outcome == Outcome::EndOfInput && converted == 0 ? -1 : stored;
}
