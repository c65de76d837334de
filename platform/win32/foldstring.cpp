// FoldStringW of kernel32 (declared in kernel32.h), over the generated table
// of canonical compositions (compositiontable.h).

#include "platform/win32/compositiontable.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/unitsink.h"

#include <algorithm>
#include <climits>

namespace
{
// The precomposed form of base followed by mark, or 0 when there is none.
char16_t compose(char16_t base, char16_t mark)
{
    using compositiontable::Composition;
    const Composition* begin = compositiontable::compositions;
    const Composition* end = begin + compositiontable::compositionCount;
    const Composition* found =
        std::lower_bound(begin, end, Composition{base, mark, 0},
                         [](const Composition& a, const Composition& b)
                         { return a.base != b.base ? a.base < b.base : a.mark < b.mark; });
    return found != end && found->base == base && found->mark == mark ? found->composed : 0;
}

int fail(DWORD error)
{
    SetLastError(error);
    return 0;
}
} // namespace

int FoldStringW(DWORD mapFlags, LPCWSTR source, int sourceUnits, LPWSTR destination, int destinationUnits)
{
    if (mapFlags != MAP_PRECOMPOSED)
        return fail(ERROR_INVALID_FLAGS);
    if (!source || sourceUnits == 0 || sourceUnits < -1 || destinationUnits < 0 ||
        (!destination && destinationUnits != 0) || (destination && destination == source))
        return fail(ERROR_INVALID_PARAMETER);
    if (sourceUnits == -1)
    {
        sourceUnits = terminatedUnitCount(source);
        if (sourceUnits < 0)
            return fail(ERROR_INVALID_PARAMETER);
    }

    UnitSink<WCHAR> sink(destinationUnits == 0 ? nullptr : destination, destinationUnits);
    for (int i = 0; i < sourceUnits; ++i)
    {
        // Each following combining character that composes with what is
        // built so far is absorbed into it.
        char16_t current = source[i];
        while (i + 1 < sourceUnits)
        {
            const char16_t composed = compose(current, source[i + 1]);
            if (!composed)
                break;
            current = composed;
            ++i;
        }
        if (!sink.put(current))
            return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    return sink.written();
}
