/*
 * Keeps track of the active document of an MDI client window and passes activation from one
 * document to another. The client's window bytes hold the handle of the active document, which
 * activeOf checks at each reading. Requests come as messages to the client, or from a document's
 * own default procedure when it is clicked or activated as a child; both end in activate, which
 * raises the document, tells the old and the new one, and moves the focus. The frame's default
 * procedure keeps the client filling the frame.
 */
#include "platform/win32/user32focus.h"
#include "platform/win32/user32mdi.h"
#include "platform/win32/user32message.h"

namespace
{

// The window bytes of the client: the active document.
constexpr int activeSlot = 0;

// The stored handle may outlive its document or the document may have changed parents; either way
// the answer is null.
HWND activeOf(HWND client)
{
    auto active = reinterpret_cast<HWND>(GetWindowLongPtrW(client, activeSlot));
    return active && IsWindow(active) && GetParent(active) == client ? active : nullptr;
}

void activate(HWND client, HWND document)
{
    if (!document || GetParent(document) != client)
        return;
    const HWND previous = activeOf(client);
    if (previous == document)
        return;
    // Stored before any message goes out, so a handler that asks gets the new document, and a
    // nested call for the same one returns at once.
    SetWindowLongPtrW(client, activeSlot, reinterpret_cast<LONG_PTR>(document));
    SetWindowPos(document, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (previous)
        SendMessageW(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                     reinterpret_cast<LPARAM>(document));
    // The previous document's handler has run by now and may have destroyed this one.
    if (IsWindow(document))
        SendMessageW(document, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                     reinterpret_cast<LPARAM>(document));
    // The focus moves only within the active top-level window, so a frame in the background does
    // not take it.
    if (IsWindow(document) && GetActiveWindow() == GetAncestor(client, GA_ROOT))
        SetFocus(document);
}

HWND clientOf(HWND document)
{
    return (static_cast<DWORD>(GetWindowLongW(document, GWL_EXSTYLE)) & WS_EX_MDICHILD) ? GetParent(document)
                                                                                        : nullptr;
}

} // namespace

namespace win32
{

LRESULT mdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MDIACTIVATE:
        activate(window, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MDIGETACTIVE:
        return reinterpret_cast<LRESULT>(activeOf(window));
    case WM_MDIDESTROY:
    {
        const auto document = reinterpret_cast<HWND>(wParam);
        if (!document || GetParent(document) != window)
            return 0;
        // Must be asked before DestroyWindow, since activeOf answers null for a dead window.
        const bool wasActive = activeOf(window) == document;
        DestroyWindow(document);
        if (wasActive)
        {
            SetWindowLongPtrW(window, activeSlot, 0);
            // The next document in z-order takes over.
            for (HWND next = GetWindow(window, GW_CHILD); next; next = GetWindow(next, GW_HWNDNEXT))
                if (IsWindowVisible(next))
                {
                    activate(window, next);
                    break;
                }
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace win32

LRESULT DefMDIChildProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MOUSEACTIVATE:
    {
        // The default answer comes first because it may forbid activation.
        const LRESULT answer = DefWindowProcW(window, message, wParam, lParam);
        if (HWND client = clientOf(window);
            client && answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT)
            activate(client, window);
        return answer;
    }
    case WM_CHILDACTIVATE:
        if (HWND client = clientOf(window))
            activate(client, window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT DefFrameProcW(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && client && IsWindow(client))
    {
        RECT area{};
        GetClientRect(frame, &area);
        MoveWindow(client, 0, 0, area.right, area.bottom, TRUE);
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}
