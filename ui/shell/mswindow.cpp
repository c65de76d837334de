#include "ui/shell/mswindow.h"

#include "ui/graphics/uscreen.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/msscrollbar.h"
#include "ui/shell/mstextedit.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{

const LPCWSTR windowClass = u"VelmorantWindowClass";
const LPCWSTR ownDcClass = u"VelmorantWindowClassODC";

// The windows that run a modal state, newest first, and the native windows
// the outermost one disabled; main thread only.
std::vector<MsWindow*> modalWindows;
std::vector<HWND> disabledWindows;
HWND keepEnabled = nullptr;

void registerClasses()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (const auto& [name, style] :
                            {std::pair{windowClass, 0u}, std::pair{ownDcClass, static_cast<UINT>(CS_OWNDC)}})
                       {
                           WNDCLASSEXW info{};
                           info.cbSize = sizeof info;
                           info.style = style;
                           info.lpfnWndProc = &MsWindow::windowProcedure;
                           info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
                           info.lpszClassName = name;
                           (void)RegisterClassExW(&info);
                       }
                   });
}

HWND frameWindow()
{
    UController* controller = UController::get();
    auto* handler = controller ? dynamic_cast<MsEventHandler*>(controller->getEventHandler()) : nullptr;
    return handler ? handler->getFrameWindow() : nullptr;
}

std::int32_t buttonsOf(WPARAM wParam)
{
    return ((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_MBUTTON) ? 2 : 0) |
           ((wParam & MK_RBUTTON) ? 4 : 0);
}

std::int32_t currentModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->updateModifiers() : 0;
}

} // namespace

IPlatformWindow* createMsPlatformWindow(UWindow* window, HWND parentHandle)
{
    if (!window)
        return nullptr;
    registerClasses();
    const std::int32_t type = window->getWindowType();
    const std::uint32_t flags = window->getStyleFlags();
    const Rect frame = window->getFrame();
    DWORD style = 0, exStyle = 0;
    LPCWSTR className = windowClass;
    HWND parent = parentHandle;
    if (type == UWindow::kChild)
    {
        style = WS_CHILD | WS_VISIBLE;
        if (flags & UWindow::kClipSiblings)
        {
            style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
            className = ownDcClass;
        }
    }
    else
    {
        style = WS_CLIPCHILDREN;
        if (flags & UWindow::kTitle)
            style |= WS_CAPTION;
        if (flags & UWindow::kCloseButton)
            style |= WS_CAPTION | WS_SYSMENU;
        const bool caption = (style & WS_CAPTION) == WS_CAPTION;
        if (caption && type != UWindow::kPanel && type != UWindow::kPopup)
            exStyle |= WS_EX_WINDOWEDGE;
        if (flags & UWindow::kBorder)
            style |= caption ? WS_BORDER : WS_DLGFRAME;
        if (flags & UWindow::kSizable)
        {
            style |= WS_THICKFRAME;
            if (type == UWindow::kDocument || type == UWindow::kDesktop)
                style |= WS_MINIMIZEBOX | WS_SYSMENU | ((flags & UWindow::kMaximizeBox) ? WS_MAXIMIZEBOX : 0);
        }
        if (type == UWindow::kPopup)
        {
            style |= WS_POPUP;
            exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        }
        else if (type == UWindow::kPanel)
        {
            style |= WS_POPUP;
            exStyle |= WS_EX_TOOLWINDOW;
        }
        else if (type == UWindow::kDocument)
        {
            if (!(flags & UWindow::kBorder))
                style |= WS_POPUP;
            exStyle |= WS_EX_APPWINDOW;
        }
        else
            style |= WS_POPUP;
        if (!parent && type != UWindow::kDesktop)
        {
            if (UWindow* owner = window->getParentWindow())
                parent = owner->getPlatformHandle();
            if (!parent && type == UWindow::kModalDialog)
                parent = findOwnerWindowHandle(nullptr);
            if (!parent)
                parent = frameWindow();
        }
    }
    RECT outer{frame.left, frame.top, frame.right, frame.bottom};
    if (type != UWindow::kChild)
    {
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
        // The outer top-left goes where the frame's is.
        outer = RECT{frame.left, frame.top, frame.left + (outer.right - outer.left),
                     frame.top + (outer.bottom - outer.top)};
    }
    HWND hwnd = CreateWindowExW(exStyle, className, reinterpret_cast<LPCWSTR>(window->getTitle().text16()),
                                style, outer.left, outer.top, outer.right - outer.left,
                                outer.bottom - outer.top, parent, nullptr, nullptr, window);
    if (!hwnd)
        return nullptr;
    // The size grip is drawn by the window itself (drawSizeGripCorner); no native bar here.
    HWND toolTip =
        CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, nullptr, nullptr);
    auto* platform = new MsWindow(window, hwnd, nullptr, toolTip);
    return platform;
}

MsWindow::MsWindow(UWindow* window, HWND hwnd, HWND sizeGrip, HWND toolTip)
    : window(window), hwnd(hwnd), sizeGrip(sizeGrip), toolTip(toolTip), windowType(window->getWindowType())
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    reportBounds();
}

MsWindow::~MsWindow()
{
    if (modalState != kNotModal)
        setModalState(kNotModal);
    if (brush)
        DeleteObject(brush);
    if (IsWindow(hwnd))
    {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}

std::int32_t MsWindow::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlatformWindow::iid || iid == FUnknown::iid)
    {
        addRef();
        *obj = static_cast<IPlatformWindow*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

MsWindow* MsWindow::fromPlatformWindow(FUnknown* object)
{
    IPlatformWindow* platform = nullptr;
    if (!object || object->queryInterface(IPlatformWindow::iid, reinterpret_cast<void**>(&platform)) != S_OK)
        return nullptr;
    auto* found = dynamic_cast<MsWindow*>(platform);
    platform->release();
    return found;
}

// ---- IPlatformWindow ----

void MsWindow::show(bool visible)
{
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (!visible)
        ShowWindow(hwnd, SW_HIDE);
    else if (!enabled)
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    else
        ShowWindow(hwnd, window->isMaximized()   ? SW_SHOWMAXIMIZED
                         : window->isMinimized() ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    if (visible && enabled && windowType != UWindow::kChild)
    {
        if (window->hasStyle(UWindow::kTopmost))
            SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PostMessageW(hwnd, WM_NCACTIVATE, 1, 0);
    }
}

void MsWindow::setTitle(const char16_t* text)
{
    SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(text ? text : u""));
}

void MsWindow::setPosition(const Point& position)
{
    SetWindowPos(hwnd, nullptr, position.x, position.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_DEFERERASE);
}

void MsWindow::setSize(const Point& size)
{
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    const int width = size.x + (outer.right - outer.left) - client.right;
    const int height = size.y + (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(hwnd, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_DEFERERASE);
}

void MsWindow::update()
{
    UpdateWindow(hwnd);
}

void MsWindow::centerOnScreen()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &info))
        return;
    const RECT& area = info.rcWork;
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    setPosition(Point(area.left + (area.right - area.left - width) / 2,
                      area.top + (area.bottom - area.top - height) / 2));
}

void MsWindow::activate()
{
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    SetActiveWindow(hwnd);
    BringWindowToTop(hwnd);
}

void MsWindow::setEnabled(bool enabled)
{
    EnableWindow(hwnd, enabled ? TRUE : FALSE);
    if (enabled && windowType == UWindow::kDesktop)
        SetActiveWindow(hwnd);
}

void MsWindow::invalidRect(const Rect& rect)
{
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(hwnd, &r, FALSE);
}

void MsWindow::drawSizeGripCorner(const Rect&)
{
    // No native size grip is made here, so there is no corner to repaint.
}

void MsWindow::setState(std::int32_t state)
{
    if (state == kMinimized)
    {
        if (IsZoomed(hwnd))
            ShowWindow(hwnd, SW_RESTORE);
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    }
    else
        ShowWindow(hwnd, state == kMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

Point MsWindow::localToScreen(const Point& point)
{
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return Point(point.x + origin.x, point.y + origin.y);
}

void MsWindow::setStyleFlag(std::uint32_t flag, bool on)
{
    if (flag != UWindow::kMaximizeBox)
        return;
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    SetWindowLongW(hwnd, GWL_STYLE,
                   on ? style | static_cast<LONG>(WS_MAXIMIZEBOX)
                      : style & ~static_cast<LONG>(WS_MAXIMIZEBOX));
}

void MsWindow::setOpacity(float)
{
    // Layered windows are not offered by this platform: the window stays opaque.
}

void MsWindow::setTransparentColor(const UColor&)
{
    // As with the opacity: no layered windows here.
}

void MsWindow::scrollRect(const Rect& rect, const Point&)
{
    // The content is painted again where it moved to.
    invalidRect(rect);
}

bool MsWindow::getRestoreRect(Rect& rect)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd, &placement))
        return false;
    const RECT& r = placement.rcNormalPosition;
    rect = Rect(r.left, r.top, r.right, r.bottom);
    return true;
}

bool MsWindow::setMouseCapture(bool on)
{
    if (on)
        SetCapture(hwnd);
    else
        ReleaseCapture();
    return true;
}

bool MsWindow::addToolTip(UView* view, const char16_t* text)
{
    if (!toolTip || !view)
        return false;
    Rect visible;
    view->getVisibleRect(visible);
    Point origin;
    view->localToWindow(origin);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(view);
    tool.rect = RECT{visible.left + origin.x, visible.top + origin.y, visible.right + origin.x,
                     visible.bottom + origin.y};
    tool.lpszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text ? text : u""));
    // A tool of that view is replaced.
    SendMessageW(toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(toolTip, TTM_ACTIVATE, TRUE, 0);
    return true;
}

bool MsWindow::removeToolTip(UView* view)
{
    if (!toolTip)
        return false;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(view);
    SendMessageW(toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

bool MsWindow::getMousePosition(Point& point)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(hwnd, &cursor);
    point = Point(cursor.x, cursor.y);
    return true;
}

void MsWindow::setModalState(std::int32_t state)
{
    if (state == modalState)
        return;
    UDesktop* desktop = UDesktop::get();
    if (state != kNotModal)
    {
        modalState = state;
        ReleaseCapture();
        const bool nested = !modalWindows.empty();
        if (desktop)
            desktop->changeModalDepth(true);
        if (nested)
            // The modal window below is disabled through its framework window.
            modalWindows.front()->window->setEnabled(false);
        else
        {
            const HWND frame = frameWindow();
            if (frame)
                EnableWindow(frame, FALSE);
            disabledWindows.clear();
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND w, LPARAM list)
                {
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&disabledWindows));
            std::erase_if(disabledWindows, [this, frame](HWND w)
                          { return w == hwnd || w == frame || !IsWindowEnabled(w) || !IsWindowVisible(w); });
            for (HWND w : disabledWindows)
                EnableWindow(w, FALSE);
        }
        keepEnabled = hwnd;
        BringWindowToTop(hwnd);
        SetFocus(hwnd);
        modalWindows.insert(modalWindows.begin(), this);
        if (state == kModalLoop)
        {
            // The window may be closed while its loop runs; the loop holds this object.
            addRef();
            UController* controller = UController::get();
            IPlatformEventHandler* events = controller ? controller->getEventHandler() : nullptr;
            while (modalState == kModalLoop && events && events->processMessage())
            {
            }
            if (modalState == kModalLoop)
                // The program quits: the loop ends with the modal state.
                setModalState(kNotModal);
            release();
        }
        return;
    }
    if (desktop)
        desktop->changeModalDepth(false);
    std::erase(modalWindows, this);
    if (!modalWindows.empty())
    {
        UWindow* below = modalWindows.front()->window;
        keepEnabled = modalWindows.front()->hwnd;
        below->setEnabled(true);
        below->toFront();
        SetFocus(keepEnabled);
    }
    else
    {
        keepEnabled = nullptr;
        if (const HWND frame = frameWindow())
            EnableWindow(frame, TRUE);
        for (HWND w : disabledWindows)
            if (IsWindow(w))
                EnableWindow(w, TRUE);
        disabledWindows.clear();
    }
    modalState = kNotModal;
}

// ---- The window procedure ----

LRESULT MsWindow::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        return 0;
    if (message == WM_ERASEBKGND)
        return 1;
    auto* self = reinterpret_cast<MsWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

void MsWindow::reportBounds()
{
    if (IsIconic(hwnd))
        return;
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    if (windowType == UWindow::kChild)
    {
        // A child's frame is in its parent's client coordinates.
        HWND parent = GetParent(hwnd);
        POINT parentOrigin{0, 0};
        if (parent)
            ClientToScreen(parent, &parentOrigin);
        origin.x -= parentOrigin.x;
        origin.y -= parentOrigin.y;
    }
    window->setFrameAndBounds(Rect(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom),
                              Rect(0, 0, client.right, client.bottom));
}

void MsWindow::paint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    Rect update(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    if (!update.isEmpty())
    {
        if (UBrush* style = window->getStyle())
        {
            HBRUSH background = CreateSolidBrush(style->getColor().toColorRef());
            FillRect(dc, &ps.rcPaint, background);
            DeleteObject(background);
        }
        UScreen screen(window, dc);
        window->setTemporaryDrawDevice(&screen, true);
        window->draw(update);
        window->setTemporaryDrawDevice(&screen, false);
    }
    EndPaint(hwnd, &ps);
}

void MsWindow::relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!toolTip)
        return;
    const DWORD position = GetMessagePos();
    MSG relayed{
        hwnd,
        message,
        wParam,
        lParam,
        static_cast<DWORD>(GetMessageTime()),
        POINT{GET_X_LPARAM(static_cast<LPARAM>(position)), GET_Y_LPARAM(static_cast<LPARAM>(position))}};
    SendMessageW(toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void MsWindow::mouse(std::int32_t kind, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowMouseEvent event;
    event.kind = kind;
    event.point = Point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (kind == WindowMouseEvent::kPress)
        event.button = message == WM_LBUTTONDOWN ? 1 : message == WM_MBUTTONDOWN ? 2 : 4;
    else if (kind == WindowMouseEvent::kMove)
        event.button = buttonsOf(wParam);
    event.modifiers = kind == WindowMouseEvent::kMove ? 0 : currentModifiers();
    window->dispatchMouseEvent(event);
}

LRESULT MsWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window may close (and release this object) while it handles a message.
    addRef();
    LRESULT answer = 0;
    bool byDefault = false;
    switch (message)
    {
    case WM_MOVE:
        reportBounds();
        byDefault = true;
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
        {
            if (window->getState() != UWindow::kMinimized)
                window->setState(UWindow::kMinimized);
        }
        else
        {
            const std::int32_t state = wParam == SIZE_MAXIMIZED ? UWindow::kMaximized : UWindow::kNormal;
            if ((wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) && window->getState() != state)
                window->setState(state);
            reportBounds();
        }
        byDefault = true;
        break;
    case WM_ACTIVATE:
        if (!IsWindowVisible(hwnd))
        {
            byDefault = true;
            break;
        }
        if (LOWORD(wParam) == WA_INACTIVE)
            window->onActivate(false);
        else
        {
            if (UDesktop* desktop = UDesktop::get())
                desktop->moveToFront(window);
            if (LOWORD(wParam) == WA_ACTIVE)
                window->onActivate(true);
        }
        break;
    case WM_ENABLE:
        if (!wParam && hwnd == keepEnabled)
        {
            EnableWindow(hwnd, TRUE);
            break;
        }
        SendMessageW(hwnd, WM_NCACTIVATE, wParam, 0);
        byDefault = true;
        break;
    case WM_PAINT:
        paint();
        break;
    case WM_CLOSE:
        window->close();
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT)
        {
            if (UDesktop* desktop = UDesktop::get())
                desktop->refreshCursor();
            answer = 1;
        }
        else
            byDefault = true;
        break;
    case WM_MOUSEACTIVATE:
    {
        // Behind an open modal dialog only popups take a click.
        UDesktop* desktop = UDesktop::get();
        UWindow* modal = desktop ? desktop->findWindowByType(UWindow::kModalDialog) : nullptr;
        if (windowType != UWindow::kChild && modal && modal != window && windowType != UWindow::kPopup)
            answer = MA_NOACTIVATEANDEAT;
        else
            byDefault = true;
        break;
    }
    case WM_GETMINMAXINFO:
    {
        // The default values first; the window's limits replace them.
        DefWindowProcW(hwnd, message, wParam, lParam);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        Rect limits;
        window->getSizeLimits(limits);
        RECT outer{}, client{};
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        const int extraWidth = (outer.right - outer.left) - client.right;
        const int extraHeight = (outer.bottom - outer.top) - client.bottom;
        if (info && limits.right > 0)
        {
            const int screenWidth = GetSystemMetrics(SM_CXSCREEN),
                      screenHeight = GetSystemMetrics(SM_CYSCREEN);
            // A maximum far beyond the screen means none: the screen bounds it.
            const int maxWidth = limits.right > 2 * screenWidth ? screenWidth : limits.right;
            const int maxHeight = limits.bottom > 2 * screenHeight ? screenHeight : limits.bottom;
            info->ptMinTrackSize = POINT{limits.left + extraWidth, limits.top + extraHeight};
            info->ptMaxTrackSize = POINT{maxWidth + extraWidth, maxHeight + extraHeight};
        }
        break;
    }
    case WM_NCACTIVATE:
        if (windowType == UWindow::kPanel && IsWindowEnabled(hwnd))
        {
            // Panels always look active.
            DefWindowProcW(hwnd, message, 1, lParam);
            answer = 1;
        }
        else
            byDefault = true;
        break;
    case WM_COMMAND:
        // Only the native controls of this window's views are heard.
        if (MsControl* control = MsControl::fromHandle(reinterpret_cast<HWND>(lParam));
            control && HIWORD(wParam) == BN_CLICKED && GetParent(control->getHandle()) == hwnd)
            control->onCommand();
        answer = HIWORD(wParam) != 0 ? 1 : 0;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (auto* bar = dynamic_cast<MsScrollBar*>(MsControl::fromHandle(reinterpret_cast<HWND>(lParam)));
            bar && GetParent(bar->getHandle()) == hwnd)
            bar->onScroll(LOWORD(wParam));
        break;
    case WM_CTLCOLOREDIT:
        if (HBRUSH fieldBrush =
                MsTextEdit::colorsFor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
            answer = reinterpret_cast<LRESULT>(fieldBrush);
        else
            byDefault = true;
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    {
        UBrush* style = window->getStyle();
        const COLORREF color = style ? style->getColor().toColorRef() : GetSysColor(COLOR_BTNFACE);
        if (brush && brushColor != color)
        {
            DeleteObject(brush);
            brush = nullptr;
        }
        if (!brush)
        {
            brush = CreateSolidBrush(color);
            brushColor = color;
        }
        SetBkColor(reinterpret_cast<HDC>(wParam), color);
        answer = reinterpret_cast<LRESULT>(brush);
        break;
    }
    case WM_MOUSEMOVE:
        mouse(WindowMouseEvent::kMove, message, wParam, lParam);
        relayToToolTip(message, wParam, lParam);
        {
            // Every window hears when the mouse leaves it, so that hovering views let go.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (GetKeyState(VK_APPS) < 0 || GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0)
        {
            byDefault = true;
            break;
        }
        relayToToolTip(message, wParam, lParam);
        mouse(WindowMouseEvent::kPress, message, wParam, lParam);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        relayToToolTip(message, wParam, lParam);
        mouse(WindowMouseEvent::kRelease, message, wParam, lParam);
        break;
    case WM_MOUSELEAVE:
    {
        WindowMouseEvent event;
        event.kind = WindowMouseEvent::kLeave;
        window->dispatchMouseEvent(event);
        break;
    }
    case WM_ENTERSIZEMOVE:
        window->onSizeStart();
        byDefault = true;
        break;
    case WM_EXITSIZEMOVE:
        window->onSizeEnd();
        byDefault = true;
        break;
    default:
        byDefault = true;
        break;
    }
    if (byDefault)
        answer = DefWindowProcW(hwnd, message, wParam, lParam);
    release();
    return answer;
}
