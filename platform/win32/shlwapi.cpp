/*
 * Finds the index where the root of a path ends and writes the closing zero there.
 */
#include "platform/win32/shlwapi.h"

namespace
{
bool isSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}
} // namespace

BOOL PathStripToRootW(LPWSTR path)
{
    if (!path)
        return FALSE;
    std::size_t end = 0;
    if (path[0] && path[1] == u':')
    {
        end = isSeparator(path[2]) ? 3 : 2;
    }
    else if (isSeparator(path[0]) && isSeparator(path[1]))
    {
        // \\server\share: the root runs up to the separator after the share.
        end = 2;
        // For "\\srv\sh\a" this stops at index 8, the second separator after the start; without
        // one, the whole text stays.
        for (int separators = 0; path[end]; ++end)
        {
            if (isSeparator(path[end]) && ++separators == 2)
                break;
        }
    }
    else if (isSeparator(path[0]))
    {
        end = 1;
    }
    path[end] = 0;
    return end > 0 ? TRUE : FALSE;
}
