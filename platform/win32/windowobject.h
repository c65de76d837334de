#pragma once

// The windows of the process: one Window per handle in one table, with the
// tree of parents and children and the z-order of the top-level windows.
//
// Threads: every field of every window and the table itself are guarded by
// the one lock of the table (WindowTable::lock). Window procedures and
// anything that may call them run without that lock: code copies what it
// needs under the lock, lets go, and then sends messages.

#include "platform/win32/devicecontext.h"
#include "platform/win32/gdisurface.h"
#include "platform/win32/user32window.h"
#include "platform/win32/windowclass.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace win32
{

struct Window
{
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;      // a child's ID
    HMENU menu = nullptr; // a top-level window's menu bar
    // The menu bar's pixels, painted again when stale (menubar.h), and the
    // bar item shown pressed while its menu is open (-1: none).
    std::shared_ptr<gdi::Surface> menuBarPixels;
    bool menuBarStale = true;
    int menuBarHot = -1;
    LONG_PTR userData = 0;
    std::vector<BYTE> extraBytes; // the class's window bytes

    HWND parent = nullptr;      // null for top-level windows
    HWND owner = nullptr;       // top-level windows only
    // A top-level window's last active popup: the window it owns, directly
    // or through others, or itself, that was activated last (GetLastActivePopup).
    HWND lastActivePopup = nullptr;
    std::vector<HWND> children; // in z-order, the topmost first

    RECT rect{}; // the window rectangle: screen coordinates, a child's in its parent's client coordinates
    bool iconic = false;
    bool zoomed = false;
    RECT normalRect{}; // the rectangle to restore from iconic or zoomed

    bool messageOnly = false; // made with HWND_MESSAGE: never shown, not among the top-level windows
    bool created = false;     // WM_NCCREATE accepted it: it is told of its destruction with WM_DESTROY
    bool destroying = false;  // DestroyWindow has begun

    // Painting: the part of the client area to paint (client coordinates).
    std::shared_ptr<pixman_region32_t> update;
    bool erasePending = false;
    bool internalPaint = false;
    // The client pixels (null while the client area is empty).
    std::shared_ptr<gdi::Surface> surface;
    // A top-level window whose pixels (or a descendant's) changed since it was presented.
    bool needsPresent = false;

    bool trackingLeave = false; // TrackMouseEvent(TME_LEAVE) is waiting for the pointer to leave

    // Layering (SetLayeredWindowAttributes), in effect while WS_EX_LAYERED is set.
    DWORD layeredFlags = 0; // LWA_ALPHA, LWA_COLORKEY
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;

    // The window's region (SetWindowRgn), in window coordinates: only this
    // part of the window rectangle is shown and hit. Null: all of it.
    std::shared_ptr<pixman_region32_t> shape;
    // While a slide animation runs (AnimateWindow), the window's pixels, its
    // menu bar and its children with them, are shown moved by this much
    // inside the window's place; the region limits what of them is shown.
    POINT animationShift{};

    bool isChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
};

// Pixels of a see-through window that nothing painted carry this value: the
// composition shows what lies below them. GDI's drawing never writes it, as
// it leaves the top byte of 32-bit pixels 0.
inline constexpr std::uint32_t unpaintedPixel = 0x01000000u;
// A window that shows what lies below where it does not paint: WS_EX_TRANSPARENT,
// and the group box, a frame around its siblings.
[[nodiscard]] bool isSeeThrough(const Window& window);

// The frame around the client area for these styles (classic metrics):
// left, top, right and bottom widths.
[[nodiscard]] RECT frameInsets(DWORD style, DWORD exStyle, bool menu);

class WindowTable
{
public:
    static WindowTable& instance();

    std::mutex& lock() { return lock_; }

    // Everything below needs the lock held.
    [[nodiscard]] HWND add(std::shared_ptr<Window> window);
    void remove(HWND handle);
    // Null for a handle that is not (or no longer) a window.
    [[nodiscard]] Window* find(HWND handle) const;
    // The top-level windows in z-order, the topmost first.
    std::vector<HWND>& topLevels() { return topLevels_; }
    // The windows in z-order among their siblings (the top level when parent is null).
    std::vector<HWND>& siblingsOf(const Window& window);
    [[nodiscard]] Window* topLevelOf(HWND handle) const;
    // The client rectangle relative to the window rectangle's top-left.
    [[nodiscard]] RECT clientInWindow(const Window& window) const;
    // The screen position of the window rectangle's and of the client area's top-left.
    [[nodiscard]] POINT windowOrigin(const Window& window) const;
    [[nodiscard]] POINT clientOrigin(const Window& window) const;
    [[nodiscard]] SIZE clientSize(const Window& window) const;
    // The window and all its ancestors are visible.
    [[nodiscard]] bool reallyVisible(const Window& window) const;
    // Depth first, parents before children, in z-order.
    void collectDescendants(const Window& window, std::vector<HWND>& out) const;
    // The window's client surface, made or resized to the client size (the
    // old pixels kept where they overlap); null while the client area is empty.
    std::shared_ptr<gdi::Surface> surfaceOf(Window& window);
    // The deepest visible window at a screen point among windows (in z-order)
    // and their descendants, passing over those in skip; a disabled child's
    // point belongs to its parent, and a point outside a window's region
    // belongs to what lies below.
    [[nodiscard]] HWND windowAt(const std::vector<HWND>& windows, POINT screen,
                                const std::vector<HWND>& skip = {}) const;
    // Marks the window's top-level window for presenting.
    void markForPresent(const Window& window);

    // The input state of the process (one desktop, one keyboard, one pointer).
    HWND focus = nullptr;
    HWND active = nullptr;
    // Where the keyboard's messages go: the focus window, else the active one.
    [[nodiscard]] HWND keyboardWindow() const { return focus ? focus : active; }
    HWND capture = nullptr;
    HWND underPointer = nullptr; // the window the last mouse message went to
    POINT cursor{};
    BYTE keys[256]{}; // 0x80 down, 0x01 toggled
    struct Click
    {
        HWND window = nullptr;
        UINT message = 0;
        DWORD time = 0;
        POINT point{};
    } lastClick;

private:
    WindowTable() = default;

    mutable std::mutex lock_;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows_;
    std::vector<HWND> topLevels_;
    std::vector<HWND> messageOnly_;
    std::uintptr_t lastHandle_ = 0x10000;
};

// A scope holding the table's lock.
class WindowLock
{
public:
    WindowLock() : guard(WindowTable::instance().lock()) {}
    WindowTable& table() { return WindowTable::instance(); }

private:
    std::unique_lock<std::mutex> guard;
};

} // namespace win32
