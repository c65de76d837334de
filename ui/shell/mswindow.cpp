/*
 * Makes and runs the native window behind a UWindow. createMsPlatformWindow turns the window's
 * type and flags into native styles, creates the window with its size grip, tool tip and drop
 * target, and wraps them in an MsWindow, which stores itself in the native window's user data.
 * From then on windowProcedure finds the object there and handle turns messages into calls on the
 * UWindow, while the IPlatformWindow methods carry requests the other way. Positions of document
 * windows inside the MDI client count from that client's corner, those of child windows from their
 * parent's. Modal windows share one list, newest first, and one handle that refuses to be
 * disabled; the order in which setModalState changes them matters.
 */
#include "ui/shell/mswindow.h"
#include "ui/shell/oledroptarget.h"

#include "base/fmessenger.h"
#include "platform/win32/user32menubar.h"
#include "ui/graphics/uscheme.h"
#include "ui/graphics/uscreen.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/msscrollbar.h"
#include "ui/shell/mstextedit.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"
#include "ui/values/commandlookup.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{

const LPCWSTR windowClass = u"VelmorantWindowClass";
const LPCWSTR mdiClass = u"VelmorantMDIWindowClass";
// CS_OWNDC gives each window of the class a device context of its own. createMsPlatformWindow
// picks this class for child windows with kClipSiblings.
const LPCWSTR ownDcClass = u"VelmorantWindowClassODC";

// The windows that run a modal state, newest first, and the native windows
// the outermost one disabled; main thread only.
std::vector<MsWindow*> modalWindows;
std::vector<HWND> disabledWindows;
// The window that refuses to be disabled: when it gets WM_ENABLE with false, handle enables it
// again. It is null while no window claims this, and stopKeepingEnabled lifts it for a while.
HWND keepEnabled = nullptr;

// Shared by the windows with kAnimated: a fade of 800 milliseconds until setShowAnimation replaces
// both values.
struct ShowAnimation
{
    DWORD flags = AW_BLEND;
    DWORD milliseconds = 800;
} showAnimation;

// The document windows of a document application are MDI children: their
// class passes what the window does not handle to the MDI default.
LRESULT mdiWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The default is passed along because messages also arrive while no object is attached yet.
    // Once there is one, handle uses the object's own defaultProcedure, which the constructor sets
    // to the same function for MDI children.
    return MsWindow::windowProcedure(hwnd, message, wParam, lParam, &DefMDIChildProcW);
}

LRESULT plainWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MsWindow::windowProcedure(hwnd, message, wParam, lParam, &DefWindowProcW);
}

// Must run before the first CreateWindowExW with these class names; later calls do nothing. A
// failed registration shows when that call returns null.
void registerClasses()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       const struct
                       {
                           LPCWSTR name;
                           UINT style;
                           WNDPROC procedure;
                       } classes[] = {{windowClass, 0u, &plainWindowProcedure},
                                      {mdiClass, 0u, &mdiWindowProcedure},
                                      {ownDcClass, static_cast<UINT>(CS_OWNDC), &plainWindowProcedure}};
                       for (const auto& entry : classes)
                       {
                           // No background brush is set: windowProcedure answers WM_ERASEBKGND
                           // itself, and paint fills the background.
                           WNDCLASSEXW info{};
                           info.cbSize = sizeof info;
                           info.style = entry.style;
                           info.lpfnWndProc = entry.procedure;
                           info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
                           info.lpszClassName = entry.name;
                           (void)RegisterClassExW(&info);
                       }
                   });
}

// The layered-window functions, looked up once: a system without them
// shows every window opaque.
struct LayeredFunctions
{
    decltype(&SetLayeredWindowAttributes) setAttributes = nullptr;
    decltype(&UpdateLayeredWindow) update = nullptr;

    // Found by name at run time, so that the program still starts on a system whose user32 lacks
    // them.
    LayeredFunctions()
    {
        HMODULE user32 = GetModuleHandleW(u"USER32");
        if (!user32)
            return;
        setAttributes =
            reinterpret_cast<decltype(setAttributes)>(GetProcAddress(user32, "SetLayeredWindowAttributes"));
        update = reinterpret_cast<decltype(update)>(GetProcAddress(user32, "UpdateLayeredWindow"));
    }
    // One function without the other counts as no support.
    bool supported() const { return setAttributes && update; }
};

const LayeredFunctions& layeredFunctions()
{
    static const LayeredFunctions functions;
    return functions;
}

// A document window of a document application lives in the MDI client.
bool isMdiDocument(std::int32_t type)
{
    // The answer depends on whether the MDI client exists at the time of the call: a document made
    // before it becomes a window of its own on the desktop.
    return type == UWindow::kDocument && getMdiClientWindow() != nullptr;
}

// The window's outer rectangle in the MDI client's client coordinates.
RECT outerInMdiClient(HWND hwnd, HWND client)
{
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // A rectangle is two points, so it is mapped as a pair; the null source window stands for the
    // screen.
    MapWindowPoints(nullptr, client, reinterpret_cast<LPPOINT>(&outer), 2);
    return outer;
}

// The bits are those that mouse uses for a press: left 1, middle 2, right 4. Left and right held
// together give 5.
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

// Works in a fixed order: styles and class, owner, outer size, the native window, then what hangs
// on it. The result is null without a window or when the native window cannot be made.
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
        // A child is visible as soon as it is made; the other types stay hidden until show.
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
        // The close button sits in the title bar and belongs to the system menu, so it needs both
        // styles even when kTitle is not set.
        if (flags & UWindow::kCloseButton)
            style |= WS_CAPTION | WS_SYSMENU;
        // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the test compares both; a
        // simple "and" would also be true for a bare border.
        const bool caption = (style & WS_CAPTION) == WS_CAPTION;
        if (caption && type != UWindow::kPanel && type != UWindow::kPopup)
            exStyle |= WS_EX_WINDOWEDGE;
        // With a caption the border bit is already there and nothing changes; a window without one
        // gets the dialog frame.
        if (flags & UWindow::kBorder)
            style |= caption ? WS_BORDER : WS_DLGFRAME;
        if (flags & UWindow::kSizable)
        {
            style |= WS_THICKFRAME;
            // The minimize and maximize boxes show only together with the system menu, hence
            // WS_SYSMENU.
            if (type == UWindow::kDocument || type == UWindow::kDesktop)
                style |= WS_MINIMIZEBOX | WS_SYSMENU | ((flags & UWindow::kMaximizeBox) ? WS_MAXIMIZEBOX : 0);
        }
        if (type == UWindow::kPopup)
        {
            // WS_EX_TOOLWINDOW keeps popups and panels off the taskbar; a popup also stays above
            // ordinary windows.
            style |= WS_POPUP;
            exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        }
        else if (type == UWindow::kPanel)
        {
            style |= WS_POPUP;
            exStyle |= WS_EX_TOOLWINDOW;
        }
        else if (isMdiDocument(type))
        {
            // The class has to match the style: an MDI child needs DefMDIChildProcW for the
            // messages handle leaves, or maximizing and switching documents would not work.
            exStyle |= WS_EX_MDICHILD;
            className = mdiClass;
        }
        else if (type == UWindow::kDocument)
        {
            // Without WS_POPUP a top-level window gets a caption from the system even if none was
            // asked for, so a document without a border must be a popup. WS_EX_APPWINDOW gives it
            // a taskbar button although it may have an owner.
            if (!(flags & UWindow::kBorder))
                style |= WS_POPUP;
            exStyle |= WS_EX_APPWINDOW;
        }
        else
            style |= WS_POPUP;
        // For a top-level window the parent is its owner: it stays above the owner and is
        // destroyed with it. The choices are tried in turn: the MDI client for its documents, else
        // the window's own parent; then, for a modal dialog, findOwnerWindowHandle; last the main
        // frame. A kDesktop window stays without an owner unless the caller names one.
        if (!parent && type != UWindow::kDesktop)
        {
            if (isMdiDocument(type))
                parent = getMdiClientWindow();
            else if (UWindow* owner = window->getParentWindow())
                parent = owner->getPlatformHandle();
            if (!parent && type == UWindow::kModalDialog)
                parent = findOwnerWindowHandle(nullptr);
            if (!parent)
                parent = getMainFrameWindow();
        }
    }
    RECT outer{frame.left, frame.top, frame.right, frame.bottom};
    if (type != UWindow::kChild)
    {
        // The frame gives the client size, and the native frame comes on top. The menu bar is
        // named separately because the style does not show it. With borders of 8 and a top of 31,
        // a frame of 100,100 to 500,400 grows to 92,69 to 508,408, that is 416 by 339, and is then
        // placed at 100,100.
        const bool hasBar = window->getMenuBar() && !window->getMenuBar()->hasFlag(UMenuBar::kNoPlatformBar);
        AdjustWindowRectEx(&outer, style, hasBar ? TRUE : FALSE, exStyle);
        // The outer top-left goes where the frame's is.
        outer = RECT{frame.left, frame.top, frame.left + (outer.right - outer.left),
                     frame.top + (outer.bottom - outer.top)};
    }
    // Messages sent during this call find no user data yet, so apart from the two that
    // windowProcedure answers itself they get the class's default handling.
    HWND hwnd = CreateWindowExW(exStyle, className, reinterpret_cast<LPCWSTR>(window->getTitle().text16()),
                                style, outer.left, outer.top, outer.right - outer.left,
                                outer.bottom - outer.top, parent, nullptr, nullptr, window);
    if (!hwnd)
        return nullptr;
    HWND sizeGrip = nullptr;
    if ((flags & UWindow::kSizable) && (flags & UWindow::kSizeGrip))
    {
        // The grip is a square as wide as a scroll bar, in the lower right corner: with a client
        // area of 400 by 300 and a side of 17 it starts at 383,283. After a change of size
        // placeSizeGrip moves it.
        RECT client{};
        GetClientRect(hwnd, &client);
        const int side = GetSystemMetrics(SM_CXHSCROLL);
        sizeGrip = CreateWindowExW(
            0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN,
            client.right - side, client.bottom - side, side, side, hwnd, nullptr, nullptr, nullptr);
    }
    // Owned by the window, so the system destroys it together with the window. TTS_ALWAYSTIP lets
    // tips show while the window is inactive.
    HWND toolTip =
        CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, nullptr, nullptr);
    // Drags from this program and from others reach the window's views
    // (popups take none); the registration keeps the target.
    if (type != UWindow::kPopup)
    {
        // RegisterDragDrop takes a reference of its own, so the one from new is given back here;
        // RevokeDragDrop at WM_DESTROY releases the other.
        auto* target = new OleDropTarget(window);
        RegisterDragDrop(hwnd, target);
        target->Release();
    }
    auto* platform = new MsWindow(window, hwnd, sizeGrip, toolTip);
    return platform;
}

// mdiClient is read from the style the window really has, and is null for a window that is no MDI
// child. The bounds are reported at the end because moves and sizes sent during creation reached
// no object.
MsWindow::MsWindow(UWindow* window, HWND hwnd, HWND sizeGrip, HWND toolTip)
    : window(window), hwnd(hwnd), sizeGrip(sizeGrip), toolTip(toolTip), windowType(window->getWindowType()),
      mdiClient((GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) ? GetParent(hwnd) : nullptr)
{
    if (mdiClient)
        defaultProcedure = &DefMDIChildProcW;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    reportBounds();
}

// The modal state ends first: modalWindows holds this pointer, and the windows disabled for its
// sake would otherwise stay disabled.
MsWindow::~MsWindow()
{
    if (modalState != kNotModal)
        setModalState(kNotModal);
    if (brush)
        DeleteObject(brush);
    // The native window may already be gone, for instance with its owner. The user data is cleared
    // before the window is destroyed, so the messages sent meanwhile no longer reach this object.
    if (IsWindow(hwnd))
    {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // The MDI client has to destroy its own child, so that its list of documents and the
        // active one stay right.
        if (mdiClient && IsWindow(mdiClient))
            SendMessageW(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        else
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

// Gives a borrowed pointer: the reference from queryInterface is returned at once, so the result
// is good only while the caller keeps the object alive. Another implementation of the interface
// gives null.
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
    // A disabled window lies behind a modal one, so it may be shown but must not take the
    // activation.
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (visible && window->hasStyle(UWindow::kAnimated))
    {
        // A window the animation cannot show (a child window cannot fade)
        // is shown plainly, never left hidden.
        if (!AnimateWindow(hwnd, showAnimation.milliseconds, showAnimation.flags) && !IsWindowVisible(hwnd))
            ShowWindow(hwnd, enabled ? SW_SHOW : SW_SHOWNOACTIVATE);
    }
    else if (!visible)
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
        if (isMdiChild())
        {
            // On top of the other documents, and the client's active one.
            BringWindowToTop(hwnd);
            SendMessageW(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
        }
        // Posted, not sent, so the title bar is drawn active after the messages that this showing
        // sent.
        PostMessageW(hwnd, WM_NCACTIVATE, 1, 0);
    }
}

void MsWindow::setTitle(const char16_t* text)
{
    SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(text ? text : u""));
}

// Takes the outer top-left corner, in MDI client coordinates for an MDI child. setSize, in
// contrast, takes the size of the client area.
void MsWindow::setPosition(const Point& position)
{
    // A maximized document fills the MDI client where it is.
    if (isMdiChild() && IsZoomed(hwnd))
        return;
    SetWindowPos(hwnd, nullptr, position.x, position.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_DEFERERASE);
}

void MsWindow::setSize(const Point& size)
{
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    // The frame's share is measured on the live window: with an outer width of 416 and a client
    // width of 400, a wish for 500 gives 516.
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
    // A document in a document application centres in the MDI client
    // (whose coordinates its position is in), any other window in the work
    // area of the primary monitor.
    RECT area{};
    if (isMdiChild())
        GetClientRect(mdiClient, &area);
    else
    {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
            return;
        area = info.rcWork;
    }
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // In an area from 0 to 1920 a window 416 wide goes to 752. One wider than the area sticks out
    // equally on both sides: 416 in 400 gives -8.
    setPosition(Point(area.left + (area.right - area.left - width) / 2,
                      area.top + (area.bottom - area.top - height) / 2));
}

// Leaves the point as it was without an MDI client, and for other windows when keepScreen is set.
// An MDI child gives its screen position; another window gives its place in the MDI client, with
// negative values raised to 0.
void MsWindow::getFramePosition(bool keepScreen, Point& point)
{
    HWND client = getMdiClientWindow();
    if (!client)
        return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    if (isMdiChild() || keepScreen)
    {
        if (isMdiChild())
            point = Point(outer.left, outer.top);
        return;
    }
    const RECT inClient = outerInMdiClient(hwnd, client);
    point = Point(std::max<LONG>(inClient.left, 0), std::max<LONG>(inClient.top, 0));
}

// Answers false when a modal window came forward in place of this one.
bool MsWindow::activate()
{
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    // A window behind a modal window takes no input: the modal window (of
    // the windows it owns, the one active last) comes to the front in its
    // place, with the activation and the keyboard, and the window right
    // behind it, as the desktop does when the user chooses such a window.
    const HWND popup = GetLastActivePopup(hwnd);
    // GetLastActivePopup gives the window itself when it owns no popup. An enabled window is not
    // blocked and takes the normal way below.
    if (popup && popup != hwnd && !IsWindowEnabled(hwnd) && IsWindowVisible(popup) && IsWindowEnabled(popup))
    {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetActiveWindow(popup);
        BringWindowToTop(popup);
        return false;
    }
    SetActiveWindow(hwnd);
    BringWindowToTop(hwnd);
    return true;
}

// EnableWindow sends WM_ENABLE before it returns. If hwnd is keepEnabled, handle undoes a
// disabling right there, which is why setModalState moves keepEnabled before it disables a window.
void MsWindow::setEnabled(bool enabled)
{
    EnableWindow(hwnd, enabled ? TRUE : FALSE);
    if (enabled && windowType == UWindow::kDesktop)
        SetActiveWindow(hwnd);
}

void MsWindow::invalidRect(const Rect& rect)
{
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    // No erasing is asked for, as paint fills the background itself.
    InvalidateRect(hwnd, &r, FALSE);
}

void MsWindow::drawSizeGripCorner(const Rect& updateRect)
{
    if (!sizeGrip || !IsWindowVisible(sizeGrip))
        return;
    // A grip narrower than the scheme's scroll bars leaves a strip of the
    // corner that the window's own drawing does not cover.
    RECT grip{};
    GetClientRect(sizeGrip, &grip);
    UScheme* scheme = window->getScheme();
    const std::int32_t side = scheme ? scheme->getMetric(UScheme::kScrollBarWidth) : 0;
    // With a grip of 17 and a scheme width of 20, the 20 by 20 corner is filled; a grip at least
    // as wide as the scheme's bars leaves no strip.
    if (grip.right >= side)
        return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const Rect corner(client.right - side, client.bottom - side, client.right, client.bottom);
    if (!corner.overlaps(updateRect))
        return;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    const RECT fill{corner.left, corner.top, corner.right, corner.bottom};
    FillRect(dc, &fill, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(hwnd, dc);
}

// A maximized window is restored before it is minimized; otherwise the system would remember the
// maximized state and return to it on the next restore. The framework window learns of the change
// through WM_SIZE.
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

// Converts the client origin once and adds it, so the point may lie outside the window.
Point MsWindow::localToScreen(const Point& point)
{
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return Point(point.x + origin.x, point.y + origin.y);
}

// The maximize box is the one style that can change after creation; other flags are ignored here.
void MsWindow::setStyleFlag(std::uint32_t flag, bool on)
{
    if (flag != UWindow::kMaximizeBox)
        return;
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    SetWindowLongW(hwnd, GWL_STYLE,
                   on ? style | static_cast<LONG>(WS_MAXIMIZEBOX)
                      : style & ~static_cast<LONG>(WS_MAXIMIZEBOX));
}

// Opacity and the transparent colour share the WS_EX_LAYERED style, so full opacity also ends a
// colour key set before.
void MsWindow::setOpacity(float opacity)
{
    const LayeredFunctions& layered = layeredFunctions();
    if (!layered.supported())
        return;
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    if (opacity >= 1.0f)
    {
        if (exStyle & WS_EX_LAYERED)
            SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_LAYERED));
        return;
    }
    // The style has to be on first: the attributes can be set only on a layered window. An opacity
    // of 0.5 gives 127.5, cut to an alpha of 127.
    if (!(exStyle & WS_EX_LAYERED))
        SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_LAYERED));
    // A negative opacity is none at all.
    const auto alpha = static_cast<BYTE>(static_cast<std::int32_t>(std::max(opacity, 0.0f) * 255.0f) & 0xFF);
    layered.setAttributes(hwnd, 0, alpha, LWA_ALPHA);
}

void MsWindow::setTransparentColor(const UColor& color)
{
    const LayeredFunctions& layered = layeredFunctions();
    if (!layered.supported())
        return;
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    const COLORREF key = color.toColorRef();
    // White is no colour key: the window is opaque again.
    if (color == UColor::standard(UColor::kWhite))
    {
        if (exStyle & WS_EX_LAYERED)
        {
            SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_LAYERED));
            layered.setAttributes(hwnd, key, 0, 0);
        }
    }
    else if (!(exStyle & WS_EX_LAYERED))
    {
        SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_LAYERED));
        layered.setAttributes(hwnd, key, 0, LWA_COLORKEY);
    }
}

void MsWindow::scrollRect(const Rect& rect, const Point& delta)
{
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    // The same rectangle serves as source and as clip, so no pixels are moved out of it. The strip
    // laid bare is marked invalid and painted later; child windows do not move along.
    ScrollWindowEx(hwnd, delta.x, delta.y, &area, &area, nullptr, nullptr, SW_INVALIDATE);
}

void MsWindow::setShowAnimation(DWORD flags, DWORD milliseconds)
{
    showAnimation = ShowAnimation{flags, milliseconds};
}

// Gives the outer rectangle of the normal state even while the window is minimized or maximized.
// On failure rect is left alone.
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

// Grows an empty rectangle by the frame, so its sides are the margins: -8,-31,8,8 becomes
// 8,31,8,8. The live styles and menu are read, so changes made after creation count.
Rect MsWindow::getFrameMargins()
{
    RECT outer{0, 0, 0, 0};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)),
                       GetMenu(hwnd) ? TRUE : FALSE, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    return Rect(-outer.left, -outer.top, outer.right, outer.bottom);
}

bool MsWindow::setMouseCapture(bool on)
{
    if (on)
        SetCapture(hwnd);
    else
        ReleaseCapture();
    // Releasing ends the capture of whichever window of this thread has it, not just of this one.
    return true;
}

// The tool is known by the window and the view's address, and its area is fixed at the time of the
// call: a view that moves or changes size has to be added again.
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
    // The visible part is in the view's own coordinates and the tool wants the window's: 0,0 to
    // 50,20 in a view at 30,40 gives 30,40 to 80,60.
    tool.rect = RECT{visible.left + origin.x, visible.top + origin.y, visible.right + origin.x,
                     visible.bottom + origin.y};
    tool.lpszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text ? text : u""));
    // The tip in the colours of the window's scheme.
    if (UScheme* scheme = window->getScheme())
    {
        const UColor& back = scheme->getColor(UScheme::schemeColorIndex("tooltipback"));
        const UColor& fore = scheme->getColor(UScheme::schemeColorIndex("tooltipfore"));
        SendMessageW(toolTip, TTM_SETTIPBKCOLOR, back.toColorRef(), 0);
        SendMessageW(toolTip, TTM_SETTIPTEXTCOLOR, fore.toColorRef(), 0);
    }
    // A tool of that view is replaced. Older tool-tip controls know only the
    // shorter records.
    SendMessageW(toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Tried from the longest record to the shortest; the loop stops at the first size the control
    // accepts.
    for (UINT size : {48u, 44u, 40u})
    {
        tool.cbSize = size;
        if (SendMessageW(toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
            break;
    }
    SendMessageW(toolTip, TTM_ACTIVATE, TRUE, 0);
    return true;
}

// The view's address serves just as a key and is not followed, so this also works for a view that
// is being destroyed.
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
    // The result can be negative or beyond the window's size, since the cursor may be anywhere on
    // the screen.
    ScreenToClient(hwnd, &cursor);
    point = Point(cursor.x, cursor.y);
    return true;
}

// Lets the window be disabled for a while without WM_ENABLE undoing it. The result is the argument
// for keepEnabledAgain: the handle if it was the protected one, else null, which that method
// ignores, so the caller need not tell the cases apart.
HWND MsWindow::stopKeepingEnabled(HWND owner)
{
    if (!owner || owner != keepEnabled)
        return nullptr;
    keepEnabled = nullptr;
    return owner;
}

// Does nothing if the window has closed meanwhile or another window has become the protected one.
void MsWindow::keepEnabledAgain(HWND window)
{
    if (!window || !IsWindow(window) || keepEnabled)
        return;
    keepEnabled = window;
    EnableWindow(window, TRUE);
}

// Entering disables the rest of the program and puts this window at the head of modalWindows;
// leaving undoes it and hands over to the modal window below, if there is one. With kModalLoop the
// call returns only when the state has ended; with another modal state it returns at once.
void MsWindow::setModalState(std::int32_t state)
{
    if (state == modalState)
        return;
    UDesktop* desktop = UDesktop::get();
    if (state != kNotModal)
    {
        modalState = state;
        // A drag under way in another window would otherwise keep receiving the mouse.
        ReleaseCapture();
        const bool nested = !modalWindows.empty();
        if (desktop)
            desktop->changeModalDepth(true);
        if (nested)
        {
            // The modal window below is disabled through its framework
            // window; it no longer refuses to be disabled, this one does.
            keepEnabled = hwnd;
            // This window joins the list further down, so front() is still the modal window below
            // it.
            modalWindows.front()->window->setEnabled(false);
        }
        else
        {
            const HWND frame = getMainFrameWindow();
            enableMainWindow(false);
            disabledWindows = getThreadWindows();
            // Remembers only windows that were visible and enabled, so that leaving does not
            // enable one that was disabled for another reason. The main frame is left out because
            // enableMainWindow looks after it.
            std::erase_if(disabledWindows, [this, frame](HWND w)
                          { return w == hwnd || w == frame || !IsWindowEnabled(w) || !IsWindowVisible(w); });
            for (HWND w : disabledWindows)
                EnableWindow(w, FALSE);
        }
        // In the outermost case this is set only now, after the other windows are disabled; this
        // window was kept out of that list by its handle.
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
            // Runs until a message handler calls setModalState again, or until processMessage
            // answers false or there is no event handler.
            while (modalState == kModalLoop && events && events->processMessage())
            {
            }
            if (modalState == kModalLoop)
                // The program quits: the loop ends with the modal state.
                setModalState(kNotModal);
            // May destroy the object, so nothing of it is used afterwards.
            release();
        }
        return;
    }
    if (desktop)
        desktop->changeModalDepth(false);
    std::erase(modalWindows, this);
    if (!modalWindows.empty())
    {
        // keepEnabled passes to the window below before that window is enabled and brought
        // forward, so the protection follows the new front of the list.
        UWindow* below = modalWindows.front()->window;
        keepEnabled = modalWindows.front()->hwnd;
        below->setEnabled(true);
        below->toFront();
        // Brought to the front, the window gives the keyboard to its focus
        // view; a view that opened a field of its own for it (a text edit)
        // keeps it there. Otherwise the window takes the keyboard and hands
        // it on to its native control (returnFocus).
        if (!IsChild(keepEnabled, GetFocus()))
            SetFocus(keepEnabled);
    }
    else
    {
        // The protection is dropped before the rest is enabled. A window in the list may have
        // closed during the modal state, so its handle is tested first.
        keepEnabled = nullptr;
        enableMainWindow(true);
        for (HWND w : disabledWindows)
            if (IsWindow(w))
                EnableWindow(w, TRUE);
        disabledWindows.clear();
        // In a document application the first document is the active one again.
        if (UWindow::isDocumentApplication() && desktop)
            if (UWindow* document = desktop->findWindowByType(UWindow::kDocument);
                document && document != desktop->getWindows().front())
                document->onActivate(true);
    }
    // The loop of kModalLoop, waiting further up the call stack, ends when it next reads this.
    modalState = kNotModal;
}

// ---- The window procedure ----

LRESULT MsWindow::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  WNDPROC defaultProcedure)
{
    // Answered before the object is looked up, because the destructor has already cleared the user
    // data when it destroys the window; the drop target must be revoked in that case too.
    if (message == WM_DESTROY)
    {
        RevokeDragDrop(hwnd);
        return 0;
    }
    // Reports the background as erased, which avoids a flash before paint fills it.
    if (message == WM_ERASEBKGND)
        return 1;
    // Zero from the native window's creation until the constructor runs, and again once the
    // destructor has begun to destroy it.
    auto* self = reinterpret_cast<MsWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->window)
        return defaultProcedure(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

// Tells the framework window where its client area lies: on the screen, or in the MDI client or
// parent it lives in. The bounds are the same size, starting at 0,0.
void MsWindow::reportBounds()
{
    // A minimized window has no useful place or client area, so the last real frame is kept.
    if (IsIconic(hwnd))
        return;
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    if (isMdiChild())
    {
        // A document's frame is in the MDI client's coordinates.
        const RECT inClient = outerInMdiClient(hwnd, mdiClient);
        // Swaps the outer corner's screen position for the one in the MDI client and keeps the
        // distance from frame to client area. Outer left 300 on the screen and 200 in the client,
        // with an origin of 308, gives 208.
        origin.x += inClient.left - outer.left;
        origin.y += inClient.top - outer.top;
    }
    else if (windowType == UWindow::kChild)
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
    // BeginPaint and EndPaint run even for an empty update area: they mark the window as painted,
    // and without them WM_PAINT would keep coming.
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
        // The context is valid only until EndPaint, so the screen is the window's draw device just
        // for this one drawing.
        UScreen screen(window, dc);
        window->setTemporaryDrawDevice(&screen, true);
        window->draw(update);
        window->setTemporaryDrawDevice(&screen, false);
    }
    EndPaint(hwnd, &ps);
}

// Draws the whole window into a context the sender supplies, so there is no update area and no
// BeginPaint.
void MsWindow::printClient(HDC dc)
{
    Rect all;
    window->getWindowSizeRect(all);
    UScreen screen(window, dc);
    window->setTemporaryDrawDevice(&screen, true);
    window->draw(all);
    window->setTemporaryDrawDevice(&screen, false);
}

// Turns a media key into a key press for the command table and answers whether a command took it.
// For a false answer handle lets the default run, which passes the message on to the parent.
bool MsWindow::performMediaCommand(LPARAM lParam)
{
    struct MediaKey
    {
        UINT command;
        const char16_t* key;
    };
    static constexpr MediaKey kMediaKeys[] = {
        {APPCOMMAND_MEDIA_PLAY_PAUSE, u"Play"},   {APPCOMMAND_MEDIA_STOP, u"Stop"},
        {APPCOMMAND_MEDIA_PREVIOUSTRACK, u"Prev"}, {APPCOMMAND_MEDIA_NEXTTRACK, u"Next"},
        {APPCOMMAND_VOLUME_UP, u"VolUp"},          {APPCOMMAND_VOLUME_DOWN, u"VolDown"},
    };
    // The low 12 bits of the high word are the command; the top 4 name the device and are cut off.
    // The low word holds the modifier keys. An lParam of 0x000E0008 is command 14, play/pause,
    // with Control held, and so fires Control with "Play".
    const UINT command = HIWORD(static_cast<DWORD>(lParam)) & 0xFFF;
    const WPARAM keyState = LOWORD(static_cast<DWORD>(lParam));
    CommandKeys* keys = getCommandKeys();
    for (const MediaKey& media : kMediaKeys)
    {
        if (media.command != command)
            continue;
        UKeyCode key;
        key.parse(media.key);
        key.character = 0;
        if (keyState & MK_CONTROL)
            key.modifiers |= UKeyCode::kControl;
        if (keyState & MK_SHIFT)
            key.modifiers |= UKeyCode::kShift;
        return keys && keys->fireKey(key);
    }
    return false;
}

void MsWindow::relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!toolTip)
        return;
    // The tool tip wants a whole queue message, but the procedure receives only part of one. Time
    // and position are read back from the message being handled; the position is in screen
    // coordinates.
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

// For a press the button comes from the message, as wParam lists whatever buttons are held; for a
// move it is that list. Moves carry no modifiers.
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

// Feeds in a move that did not arrive as this window's own message. The point must already be in
// this window's client coordinates.
void MsWindow::forwardMouseMove(WPARAM buttons, const POINT& client)
{
    mouse(WindowMouseEvent::kMove, WM_MOUSEMOVE, buttons, pointToLParam(client.x, client.y));
}

void MsWindow::placeSizeGrip(WPARAM sizeKind)
{
    if (!sizeGrip)
        return;
    // A maximized window cannot be sized by its corner, so the grip is hidden until the next other
    // size.
    if (sizeKind == SIZE_MAXIMIZED)
    {
        ShowWindow(sizeGrip, SW_HIDE);
        return;
    }
    RECT client{}, grip{};
    GetClientRect(hwnd, &client);
    GetClientRect(sizeGrip, &grip);
    SetWindowPos(sizeGrip, nullptr, client.right - grip.right, client.bottom - grip.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
    // Shows the grip again without activating it, also after the maximized state has ended.
    ShowWindow(sizeGrip, SW_SHOWNA);
}

// Holds a sizing drag to the window's own limits and answers whether the proposed rectangle was
// changed. The limits apply to the client area, so the frame is taken off and added back: outer
// 416, client 400 and a proposal of 316 ask for 300; if the window insists on 350, the outer width
// becomes 366.
bool MsWindow::constrainSizing(WPARAM edge, RECT& proposed)
{
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    const int grownWidth = (proposed.right - proposed.left) - (outer.right - outer.left);
    const int grownHeight = (proposed.bottom - proposed.top) - (outer.bottom - outer.top);
    const Rect asked(0, 0, client.right + grownWidth, client.bottom + grownHeight);
    Rect constrained = asked;
    window->constrainSize(constrained);
    if (constrained == asked)
        return false;
    const int width = (outer.right - outer.left) + constrained.width() - client.right;
    const int height = (outer.bottom - outer.top) + constrained.height() - client.bottom;
    // The side opposite the dragged one must stay put, or the window would wander. For a top edge
    // or corner the bottom is fixed, otherwise the top.
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        proposed.top = proposed.bottom - height;
    else
        proposed.bottom = proposed.top + height;
    // For a right edge or corner the left side is fixed; in the other cases the right side is.
    if (edge == WMSZ_RIGHT || edge == WMSZ_BOTTOMRIGHT || edge == WMSZ_TOPRIGHT)
        proposed.right = proposed.left + width;
    else
        proposed.left = proposed.right - width;
    return true;
}

// The message goes to both documents of a switch, and the one being activated does the work for
// both. If the window is already at the front of the desktop there is nothing to tell.
void MsWindow::onMdiActivate(HWND deactivated, HWND activated)
{
    UDesktop* desktop = UDesktop::get();
    if (activated != hwnd || !desktop ||
        (!desktop->getWindows().empty() && desktop->getWindows().front() == window))
        return;
    // The windows' messages wait until both sides of the change are told.
    FMessenger* messenger = FMessenger::instance();
    const bool wasSuspended = messenger && messenger->suspendDelivery(true);
    if (deactivated)
        if (auto* other = reinterpret_cast<MsWindow*>(GetWindowLongPtrW(deactivated, GWLP_USERDATA));
            other && other->window)
            other->window->onActivate(false);
    // The order is fixed: the old document hears of its loss, the new one moves to the front, and
    // only then is it told that it is active.
    desktop->moveToFront(window);
    window->onActivate(true);
    if (desktop->getWindowFlags() & UDesktop::kRestoringLayout)
    {
        if (deactivated)
            PostMessageW(deactivated, WM_NCACTIVATE, 0, 0);
        PostMessageW(hwnd, WM_NCACTIVATE, 1, 0);
    }
    // Puts back the earlier state, not simply "off", so a suspension begun by a caller lasts.
    if (messenger)
        messenger->suspendDelivery(wasSuspended);
}

LRESULT MsWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window may close (and release this object) while it handles a message.
    addRef();
    // Cases set answer or byDefault and then break. None may return early, because the reference
    // taken above is given back only at the end.
    LRESULT answer = 0;
    bool byDefault = false;
    switch (message)
    {
    case WM_MOVE:
        reportBounds();
        byDefault = true;
        break;
    case WM_SIZE:
        // A state is passed on only if the window does not have it yet, so a change that the
        // framework window asked for itself is not told to it again. A minimized window reports no
        // bounds.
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
        placeSizeGrip(wParam);
        byDefault = true;
        break;
    case WM_ACTIVATE:
        if (!IsWindowVisible(hwnd))
        {
            byDefault = true;
            break;
        }
        // The default is left out on purpose in this branch: it would put the keyboard focus on
        // the window itself.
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
    case WM_SETFOCUS:
        // Given back to the window (a dialog over it ended), the keyboard goes
        // on to the native control that had it.
        MsControl::returnFocus(window);
        byDefault = true;
        break;
    case WM_ENABLE:
        // Enabling sends WM_ENABLE again, now with true, so the inner call takes the path below
        // and draws the title bar.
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
    case WM_PRINTCLIENT:
        if (lParam & PRF_CLIENT)
            printClient(reinterpret_cast<HDC>(wParam));
        else
            byDefault = true;
        break;
    case WM_APPCOMMAND:
        if (!performMediaCommand(lParam))
            byDefault = true;
        else
            answer = 1;
        break;
    case WM_ACTIVATEAPP:
        // Outside a document application no frame window is shown to hear
        // of the application's activation: the framework's windows tell it.
        if (!UWindow::isDocumentApplication())
        {
            MsEventHandler::setApplicationActive(wParam != 0);
            // A window disabled behind a modal one keeps its inactive title bar when the program
            // comes forward.
            if (IsWindowEnabled(hwnd))
                SendMessageW(hwnd, WM_NCACTIVATE, wParam, 0);
        }
        byDefault = true;
        break;
    case WM_CLOSE:
        // The default would destroy the window; here close decides what happens.
        window->close();
        break;
    case WM_MOUSEWHEEL:
        // Wheel messages of native controls inside reach here through
        // their parents, as those of the window itself.
        if (!MsEventHandler::routeMouseWheel(wParam, lParam))
            byDefault = true;
        break;
    case WM_SETCURSOR:
        // Over the frame the default sets the sizing arrows; inside, the desktop chooses the
        // cursor, and the answer 1 stops further handling.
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
        // Child windows are exempt as well as popups and the dialog itself. MA_NOACTIVATEANDEAT
        // neither activates the window nor passes the click on.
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
        if (info && window->getState() == UWindow::kMinimized)
        {
            // A minimized window without a frame maximizes over the work area.
            RECT work{};
            if (!window->hasStyle(UWindow::kBorder) && SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
                info->ptMaxSize = POINT{work.right, work.bottom};
            break;
        }
        Rect limits;
        window->getSizeLimits(limits);
        RECT outer{}, client{};
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        // What the native frame adds to the client area. With 16 more in width and 39 more in
        // height, a maximized document starts at -8,-31: the side border of 8 and the caption with
        // the top border of 31 fall outside the MDI client.
        const int extraWidth = (outer.right - outer.left) - client.right;
        const int extraHeight = (outer.bottom - outer.top) - client.bottom;
        if (info && UWindow::isDocumentApplication())
            // A maximized document hides its frame outside the MDI client.
            info->ptMaxPosition = POINT{-extraWidth / 2, extraWidth / 2 - extraHeight};
        // The left and top of the limits are the smallest client size, the right and bottom the
        // largest; a right side of 0 leaves the system's values in place. On a screen 1920 wide a
        // maximum of 30000 exceeds 3840, so 1920 is used.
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
        // The default draws the title bar from wParam, so it is handed 1 instead of the real
        // value. A disabled panel is drawn as it is.
        if (windowType == UWindow::kPanel && IsWindowEnabled(hwnd))
        {
            // Panels always look active.
            defaultProcedure(hwnd, message, 1, lParam);
            answer = 1;
        }
        else
            byDefault = true;
        break;
    case WM_SIZING:
        // The rectangle behind lParam is changed in place, and the answer 1 tells the system to
        // use it.
        if (constrainSizing(wParam, *reinterpret_cast<RECT*>(lParam)))
            answer = 1;
        else
            byDefault = true;
        break;
    case WM_MDIACTIVATE:
        onMdiActivate(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_COMMAND:
        // A command of the window's menu bar.
        if (lParam == 0 && HIWORD(wParam) == 0)
        {
            // Menu entries come with no control handle and a zero high word; the low word is the
            // entry's number.
            UMenuBar* bar = window->getMenuBar();
            if (!bar)
            {
                answer = 1;
                break;
            }
            window->toFront();
            bar->selectByID(LOWORD(wParam));
            break;
        }
        // Only the native controls of this window's views are heard.
        if (MsControl* control = MsControl::fromHandle(reinterpret_cast<HWND>(lParam));
            control && HIWORD(wParam) == BN_CLICKED && GetParent(control->getHandle()) == hwnd)
            control->onCommand();
        // BN_CLICKED is 0, so a click answers 0 and the other notifications answer 1.
        answer = HIWORD(wParam) != 0 ? 1 : 0;
        break;
    case WM_MENUSELECT:
        // With MF_POPUP the low word is the entry's index in the menu, which GetSubMenu needs, and
        // not a command number.
        if (UMenuBar* bar = window->getMenuBar(); bar && (HIWORD(wParam) & MF_POPUP))
        {
            const auto menu = reinterpret_cast<HMENU>(lParam);
            bar->prepareMenu(menu, GetSubMenu(menu, LOWORD(wParam)));
        }
        byDefault = true;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Only a scroll bar control gives its handle in lParam; a window's own scroll bars send
        // null. The parent test keeps out a control that belongs to another window.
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
        // The system uses the brush after this answer, so it cannot be deleted here. It is kept in
        // the object, made anew when the colour changes, and deleted by the destructor.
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
            // The request is good for one WM_MOUSELEAVE, so each move makes it again.
            TrackMouseEvent(&track);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A negative key state means the key is down. A click with one of these system keys held
        // is left to the default, and the views do not see it.
        if (GetKeyState(VK_APPS) < 0 || GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0)
        {
            byDefault = true;
            break;
        }
        // The tool tip hears of the click first, so the tip can go away before a view reacts.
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
        // The message carries no position or buttons, so only the kind is filled in.
        WindowMouseEvent event;
        event.kind = WindowMouseEvent::kLeave;
        window->dispatchMouseEvent(event);
        break;
    }
    case WM_ENTERSIZEMOVE:
        // Paired with onSizeEnd: the two bracket a whole drag of the frame, with the moves and
        // sizes in between.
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
    // Runs after the framework's own handling and before release, while the object is certain to
    // exist. After release only the local answer is used.
    if (byDefault)
        answer = defaultProcedure(hwnd, message, wParam, lParam);
    release();
    return answer;
}
