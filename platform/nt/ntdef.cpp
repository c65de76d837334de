/*
 * Out-of-line helpers that compare memory, set up counted strings and format text; apart from
 * DbgPrint's cached switch they keep no state.
 */
#include "platform/nt/ntdef.h"

#include "platform/nt/ntstatus.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The first mismatch ends the count: 1,2,3 against 1,2,4 gives 2. A result equal to length means
// the blocks match.
SIZE_T RtlCompareMemory(const void* first, const void* second, SIZE_T length)
{
    const auto* a = static_cast<const UCHAR*>(first);
    const auto* b = static_cast<const UCHAR*>(second);
    SIZE_T equal = 0;
    while (equal < length && a[equal] == b[equal])
        equal++;
    return equal;
}

void RtlInitUnicodeString(PUNICODE_STRING destination, PCWSTR source)
{
    SIZE_T characters = 0;
    if (source != nullptr)
        while (source[characters] != 0)
            characters++;
    // Lengths are 16-bit byte counts; a longer text is cut to what fits.
    constexpr SIZE_T kMaxCharacters = 0x7FFE;
    // At the limit of 32766 characters Length is 65532 and MaximumLength 65534; one more character
    // would wrap MaximumLength to 0.
    if (characters > kMaxCharacters)
        characters = kMaxCharacters;
    destination->Buffer = const_cast<PWSTR>(source);
    destination->Length = static_cast<USHORT>(characters * sizeof(WCHAR));
    destination->MaximumLength =
        source != nullptr ? static_cast<USHORT>(destination->Length + sizeof(WCHAR)) : USHORT(0);
}

NTSTATUS RtlStringCbPrintfA(char* destination, SIZE_T size, const char* format, ...)
{
    if (destination == nullptr || size == 0)
        return STATUS_INVALID_PARAMETER;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(destination, size, format, arguments);
    va_end(arguments);
    if (written < 0)
    {
        destination[0] = 0;
        return STATUS_INVALID_PARAMETER;
    }
    // vsnprintf returns the length of the full text without its terminator, so with size 8 a text
    // of 7 fits and one of 8 is cut.
    return static_cast<SIZE_T>(written) < size ? STATUS_SUCCESS : STATUS_BUFFER_OVERFLOW;
}

ULONG DbgPrint(const char* format, ...)
{
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool wanted = std::getenv("QF_DEBUG_OUTPUT") != nullptr;
    if (wanted)
    {
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
    }
    return STATUS_SUCCESS;
}
