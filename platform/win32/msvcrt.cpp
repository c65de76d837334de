/*
 * Connects the run-time library's names to the shared print, scan and character-table code. The
 * printing functions with open argument lists forward to their va_list forms, which wrap the list
 * in VariableArguments so that formatText can pull each value in the type its format asks for.
 * Scanning hands its list straight to scanText, and the character classes are lookups in the fixed
 * tables.
 */
#include "platform/win32/msvcrt.h"

#include "platform/win32/chartables.h"
#include "platform/win32/printformat.h"
#include "platform/win32/scanformat.h"

namespace
{
// The arguments of a variable argument list, taken as the format says: the
// caller is trusted to have passed what the format names.
class VariableArguments final : public FormatArgumentSource
{
public:
    // Works on its own copy, so reading arguments does not advance the caller's list, which still
    // needs its own va_end.
    explicit VariableArguments(va_list arguments) { va_copy(arguments_, arguments); }
    ~VariableArguments() { va_end(arguments_); }
    // Each va_copy needs exactly one va_end, and a va_list must not be duplicated by plain member
    // copying.
    VariableArguments(const VariableArguments&) = delete;
    VariableArguments& operator=(const VariableArguments&) = delete;

    // Each call consumes one argument and cannot step back, so values must be asked for in the
    // order they were passed. A wrong want also misreads the arguments after it.
    bool take(Want want, FormatArgument& value) override
    {
        switch (want)
        {
        // Narrower types need no case: in a variable argument list char and short arrive as int,
        // and float arrives as double.
        case Want::Int32:
            value = FormatArgument(va_arg(arguments_, int));
            break;
        case Want::Int64:
            value = FormatArgument(va_arg(arguments_, long long));
            break;
        case Want::Double:
            value = FormatArgument(va_arg(arguments_, double));
            break;
        case Want::LongDouble:
            value = FormatArgument(va_arg(arguments_, long double));
            break;
        case Want::Text8:
            value = FormatArgument(va_arg(arguments_, const char*));
            break;
        case Want::Text16:
            value = FormatArgument(va_arg(arguments_, const char16_t*));
            break;
        case Want::Pointer:
            value = FormatArgument(va_arg(arguments_, const void*));
            break;
        }
        // A va_list does not tell where it ends, so this source cannot report that the arguments
        // ran out.
        return true;
    }

private:
    va_list arguments_;
};
} // namespace

int _snprintf(char* buffer, std::size_t count, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = _vsnprintf(buffer, count, format, arguments);
    // va_end must run in the function that called va_start, so the result is held until after it.
    va_end(arguments);
    return result;
}

int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list arguments)
{
    VariableArguments source(arguments);
    return formatText(buffer, count, format, source);
}

int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = _vsnwprintf(buffer, count, format, arguments);
    va_end(arguments);
    return result;
}

int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list arguments)
{
    VariableArguments source(arguments);
    return formatText(buffer, count, format, source);
}

int _snscanf(const char* input, std::size_t length, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The arguments here are the addresses that receive the values, so no FormatArgumentSource is
    // put in between.
    const int result = scanText(input, length, format, arguments);
    va_end(arguments);
    return result;
}

int iswalpha(char16_t c)
{
    return chartables::isLetter(c);
}

int iswdigit(char16_t c)
{
    return chartables::isDecimalDigit(c);
}

int iswspace(char16_t c)
{
    return chartables::isWhiteSpace(c);
}

int iswalnum(char16_t c)
{
    // Asks the same two tables as iswalpha and iswdigit, so the three functions agree on every
    // character.
    return chartables::isLetter(c) || chartables::isDecimalDigit(c);
}
