/*
 * Gives the dialog classes one shared window procedure and one modal loop. registerClass records a
 * handler by class name, create looks it up and stores it with the dialog object in the window's
 * own bytes, and frameProcedure reads both back to route each message. A class therefore has to be
 * registered before create is called for it. runModal then pumps the thread's messages until the
 * caller's flag turns true, the window is gone or the program quits.
 */
#include "platform/win32/dialogframe.h"

#include "platform/win32/user32controls.h"
#include "platform/win32/user32cursor.h"
#include "platform/win32/user32dialog.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32message.h"
#include "platform/win32/user32monitor.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace win32
{

namespace
{

// The window's own bytes: the dialog object, then its handler.
constexpr int dialogSlot = 0;
// One pointer further on: byte 8 in a 64-bit build, byte 4 in a 32-bit one. registerClass reserves
// both slots through cbWndExtra, so a third slot needs that size raised too.
constexpr int handlerSlot = sizeof(LONG_PTR);

// The dialogs' window: a captioned popup with the modal frame.
constexpr DWORD frameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD frameExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

RECT workArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

std::mutex classesLock;
std::map<std::u16string, DialogFrame::Handler> handlers; // by class name, under classesLock

LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    void* dialog = DialogFrame::dialogOf(window);
    const auto handler = reinterpret_cast<DialogFrame::Handler>(GetWindowLongPtrW(window, handlerSlot));
    // The extra bytes start as zero, so WM_NCCREATE and WM_CREATE, sent inside CreateWindowExW,
    // get the default answer. A handler cannot do its set-up in them.
    if (!dialog || !handler)
        return DefWindowProcW(window, message, wParam, lParam);
    return handler(dialog, window, message, wParam, lParam);
}

} // namespace

void DialogFrame::registerClass(LPCWSTR className, Handler handler)
{
    // Held through RegisterClassExW, so that create on another thread cannot find the name before
    // the registration call was made.
    const std::lock_guard guard(classesLock);
    const std::u16string name(reinterpret_cast<const char16_t*>(className));
    // A second call with a known name keeps the first handler, even if it passes another one.
    if (handlers.contains(name))
        return;
    handlers.emplace(name, handler);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = frameProcedure;
    info.cbWndExtra = 2 * sizeof(LONG_PTR);
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one, which keeps index 0 apart from
    // a null brush.
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    info.lpszClassName = className;
    (void)RegisterClassExW(&info);
}

HWND DialogFrame::topOf(HWND owner)
{
    return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
}

HWND DialogFrame::create(LPCWSTR className, const std::u16string& title, int clientWidth, int clientHeight,
                         HWND owner, void* dialog)
{
    Handler handler = nullptr;
    {
        // The handler is copied out so that the lock is free before CreateWindowExW, which can run
        // hooks that come back into this class; the mutex is not recursive.
        const std::lock_guard guard(classesLock);
        const auto found = handlers.find(reinterpret_cast<const char16_t*>(className));
        if (found == handlers.end())
            return nullptr;
        handler = found->second;
    }
    HWND top = topOf(owner);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, frameStyle, FALSE, frameExStyle);
    const RECT work = workArea();
    RECT area = work;
    if (top)
        GetWindowRect(top, &area);
    // AdjustWindowRectEx grows the rectangle outwards, so left and top may be negative and only
    // the differences give the outer size.
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred, but whole on the work area where it fits there (an owner may
    // stand partly off the screen); where it does not, its top left stays on it.
    const int x = std::max<int>(work.left, std::min<int>(area.left + (area.right - area.left - width) / 2,
                                                         work.right - width));
    // With a work area from 0 to 1040, an owner from 900 to 1300 and a height of 300, centring
    // gives 950 and the minimum lowers it to 740. A height of 1200 gives -160 after the minimum,
    // and the maximum brings it back to 0.
    const int y = std::max<int>(work.top, std::min<int>(area.top + (area.bottom - area.top - height) / 2,
                                                        work.bottom - height));
    HWND window = CreateWindowExW(frameExStyle, className, reinterpret_cast<LPCWSTR>(title.c_str()),
                                  frameStyle, x, y, width, height, top, nullptr, nullptr, nullptr);
    if (!window)
        return nullptr;
    // frameProcedure wants both slots filled, so the handler sees messages only after the second
    // write. A null dialog leaves the window with the default procedure.
    SetWindowLongPtrW(window, handlerSlot, reinterpret_cast<LONG_PTR>(handler));
    SetWindowLongPtrW(window, dialogSlot, reinterpret_cast<LONG_PTR>(dialog));
    return window;
}

int DialogFrame::widestClientArea()
{
    // An empty client area grown by the frame leaves the frame's thickness alone.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, frameStyle, FALSE, frameExStyle);
    const RECT area = workArea();
    return (area.right - area.left) - (frame.right - frame.left);
}

int DialogFrame::tallestClientArea()
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, frameStyle, FALSE, frameExStyle);
    const RECT area = workArea();
    return (area.bottom - area.top) - (frame.bottom - frame.top);
}

void* DialogFrame::dialogOf(HWND window)
{
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, dialogSlot));
}

// done is read again before each message, so the flag must outlive the call and is best set by
// code that runs from this loop, such as the handler. If it is set from elsewhere, the loop
// notices only after another message arrives.
void DialogFrame::runModal(HWND dialog, HWND owner, HWND firstFocus, const bool& done,
                           const std::function<bool(const MSG&)>& intercept)
{
    HWND top = topOf(owner);
    // Only an owner disabled here is enabled again; one that was already disabled, as by an outer
    // modal dialog, stays so.
    const bool ownerWasEnabled = top && IsWindowEnabled(top);
    if (ownerWasEnabled)
        EnableWindow(top, FALSE);
    ShowWindow(dialog, SW_SHOW);
    if (firstFocus)
    {
        SetFocus(firstFocus);
        // In an edit control, 0 and -1 select the whole text, so that typing replaces it.
        SendMessageW(firstFocus, EM_SETSEL, 0, -1);
    }
    MSG message{};
    while (!done && IsWindow(dialog))
    {
        if (!GetMessageW(&message, nullptr, 0, 0))
        {
            // The program quits: the dialog ends as cancelled, and the loop above it hears of the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (intercept && intercept(message))
            continue;
        // IsDialogMessageW dispatches what it handles itself; translating and dispatching such a
        // message again would deliver it twice.
        if (!IsDialogMessageW(dialog, &message))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owner is enabled before the dialog goes, so that it becomes the active window again.
    if (ownerWasEnabled)
        EnableWindow(top, TRUE);
    // The handler may have destroyed the window already, which also ends the loop.
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (top && IsWindow(top))
        SetActiveWindow(top);
}

} // namespace win32
