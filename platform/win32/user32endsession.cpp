/*
 * Ends a session in two rounds over a window list taken before the first message, since each
 * answer runs window procedures that may destroy windows, which is why both rounds check a handle
 * again before sending.
 */
#include "platform/win32/user32endsession.h"

#include "platform/win32/user32message.h"
#include "platform/win32/user32window.h"

#include <vector>

namespace win32
{

bool endSession(LPARAM reason)
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<HWND> asked;
    bool agreed = true;
    for (HWND window : windows)
    {
        // An answer may close other windows: those are not asked.
        if (!IsWindow(window))
            continue;
        // Noted before the answer comes, so that the window that refuses is told the outcome too.
        asked.push_back(window);
        if (!SendMessageW(window, WM_QUERYENDSESSION, 0, reason))
        {
            agreed = false;
            break;
        }
    }
    for (HWND window : asked)
        if (IsWindow(window))
            SendMessageW(window, WM_ENDSESSION, agreed ? TRUE : FALSE, reason);
    return agreed;
}

} // namespace win32
