// Formatting and numbers of String, through the platform's printf engine.

#include "base/fstring.h"

#include "base/textunits.h"
#include "platform/win32.h"

#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace
{
// The length of what a formatting call left in a buffer of kFormatLimit
// characters and one more for a terminator. A failed call (-1) left either
// all kFormatLimit characters, when the text did not fit, or a terminated
// part, when a text could not cross widths: what stands before the
// terminator, then.
template <typename Unit> std::int32_t formattedLength(Unit* text, int result)
{
    if (result >= 0)
        return result;
    text[String::kFormatLimit] = 0;
    return static_cast<std::int32_t>(std::char_traits<Unit>::length(text));
}

// The length of a number written into a buffer that is large enough for it.
std::int32_t numberLength(int result)
{
    return result < 0 ? 0 : result;
}

// The platform's printf engines by the width of the format; a null format
// prints nothing.
int printInto(char* text, const char* format, va_list arguments)
{
    return _vsnprintf(text, String::kFormatLimit, format ? format : "", arguments);
}

int printInto(char16_t* text, const char16_t* format, va_list arguments)
{
    return _vsnwprintf(text, String::kFormatLimit, format ? format : u"", arguments);
}

// Formats into a buffer of kFormatLimit characters of the format's width and
// assigns what it holds then, in that width.
template <typename Unit> void assignPrinted(String& target, const Unit* format, va_list arguments)
{
    Unit text[String::kFormatLimit + 1];
    const std::int32_t length = formattedLength(text, printInto(text, format, arguments));
    if constexpr (std::is_same_v<Unit, char>)
        target.assign8(text, length, false);
    else
        target.assign16(text, length, false);
}

// Drops the zeros that end the decimals, keeping one digit behind the point.
template <typename Unit> std::int32_t withoutTrailingZeros(const Unit* text, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (text[i] == '.')
        {
            while (count > i + 2 && text[count - 1] == '0')
                --count;
            break;
        }
    }
    return count;
}
} // namespace

String& String::printf8(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf8(format, arguments);
    va_end(arguments);
    return *this;
}

String& String::vprintf8(const char* format, va_list arguments)
{
    assignPrinted(*this, format, arguments);
    return *this;
}

String& String::printf16(const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf16(format, arguments);
    va_end(arguments);
    return *this;
}

String& String::vprintf16(const char16_t* format, va_list arguments)
{
    assignPrinted(*this, format, arguments);
    return *this;
}

String& String::printCheckedValues(const ConstString& format, const FormatValue* values, std::size_t count)
{
    const bool wide = format.isWideString();
    std::unique_ptr<FormatArgument[]> arguments;
    std::unique_ptr<String[]> converted; // strings of the other width, made the format's
    if (count > 0)
    {
        arguments.reset(new (std::nothrow) FormatArgument[count]);
        converted.reset(new (std::nothrow) String[count]);
        if (!arguments || !converted)
            return *this;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const ConstString* text = values[i].text;
        if (!text)
        {
            arguments[i] = values[i].argument;
            continue;
        }
        if (text->isWideString() == wide)
        {
            arguments[i] =
                wide ? FormatArgument(unitsOf<char16_t>(*text)) : FormatArgument(unitsOf<char>(*text));
            continue;
        }
        // Converting accessors: the copy takes the format's width.
        converted[i].assign(*text);
        arguments[i] = wide ? FormatArgument(converted[i].text16()) : FormatArgument(converted[i].text8());
    }

    if (wide)
    {
        char16_t text[kFormatLimit + 1];
        const int result =
            formatChecked16(text, kFormatLimit, unitsOf<char16_t>(format), arguments.get(), count);
        assign16(text, formattedLength(text, result), false);
    }
    else
    {
        char text[kFormatLimit + 1];
        const int result = formatChecked8(text, kFormatLimit, unitsOf<char>(format), arguments.get(), count);
        assign8(text, formattedLength(text, result), false);
    }
    return *this;
}

String& String::printInt64(std::int64_t value)
{
    if (isWideString())
    {
        char16_t text[kNumberTextSize];
        assign16(text, numberLength(_snwprintf(text, kNumberTextSize, u"%I64d", value)), false);
    }
    else
    {
        char text[kNumberTextSize];
        assign8(text, numberLength(_snprintf(text, kNumberTextSize, "%I64d", value)), false);
    }
    return *this;
}

String& String::printFloat(double value)
{
    // The largest double takes 309 digits before the point.
    if (isWideString())
    {
        char16_t text[kNumberTextSize];
        const std::int32_t count = numberLength(_snwprintf(text, kNumberTextSize, u"%lf", value));
        assign16(text, withoutTrailingZeros(text, count), false);
    }
    else
    {
        char text[kNumberTextSize];
        const std::int32_t count = numberLength(_snprintf(text, kNumberTextSize, "%lf", value));
        assign8(text, withoutTrailingZeros(text, count), false);
    }
    return *this;
}

bool String::incrementTrailingNumber(std::int32_t digits, char16_t separator, std::uint32_t minimum)
{
    if (digits < 0 || digits > 32)
        return false;
    // An 8-bit string whose code page lacks the separator becomes 16-bit
    // first, before anything else changes.
    char narrowSeparator = 0;
    if (separator != 0 && !isWideString() && !narrowChar(separator, narrowSeparator) && !toWideString(CP_ACP))
        return false;

    std::int64_t number = 1;
    std::int32_t start = findTrailingNumber(0);
    if (start >= 0)
    {
        std::int64_t found = 0;
        if (scanInt64(found, start, false))
            number = static_cast<std::int64_t>(static_cast<std::uint64_t>(found) + 1);
        if (separator != 0 && start > 0 && testChar16(start - 1, separator))
            --start;
        remove(start, -1);
    }
    if (number < static_cast<std::int64_t>(minimum))
        number = minimum;
    const auto low = static_cast<std::uint32_t>(number);
    const bool withSeparator = separator != 0 && !isEmpty();

    // At most a separator and 32 digits.
    constexpr std::size_t kFormatSize = 16;
    constexpr std::size_t kTextSize = 48;
    if (isWideString())
    {
        char16_t format[kFormatSize];
        char16_t text[kTextSize];
        int count = 0;
        if (withSeparator)
        {
            _snwprintf(format, kFormatSize, u"%%c%%0%uu", digits);
            count = _snwprintf(text, kTextSize, format, separator, low);
        }
        else
        {
            _snwprintf(format, kFormatSize, u"%%0%uu", digits);
            count = _snwprintf(text, kTextSize, format, low);
        }
        append16(text, numberLength(count));
    }
    else
    {
        char format[kFormatSize];
        char text[kTextSize];
        int count = 0;
        if (withSeparator)
        {
            _snprintf(format, kFormatSize, "%%c%%0%uu", digits);
            count = _snprintf(text, kTextSize, format, narrowSeparator, low);
        }
        else
        {
            _snprintf(format, kFormatSize, "%%0%uu", digits);
            count = _snprintf(text, kTextSize, format, low);
        }
        append8(text, numberLength(count));
    }
    return true;
}
