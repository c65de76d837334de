/*
 * Lays out, draws and hit-tests the menu strip directly above a window's client area. The strip is
 * drawn into a surface of its own, kept with the window: changes only mark it stale and ask for a
 * present, and paintMenuBarIfStale later draws it anew. Hit-testing and drawing share layOut, so a
 * click finds the item that is seen there. The window's fields are touched only under WindowLock,
 * which is let go while items are measured and drawn, so the window must be looked up again
 * afterwards.
 */
#include "platform/win32/menubar.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/menuobject.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

namespace win32
{

namespace
{
// Room on either side of an item's text.
constexpr int kItemMargin = 7;

HFONT barFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The bar shows only what stands before a tab: "Open\tCtrl+O" gives "Open". Without a tab, find
// returns npos and substr takes the whole text.
std::u16string labelOf(const MenuItemData& item)
{
    return item.text.substr(0, item.text.find(u'\t'));
}

// The items of the bar from (left, top), each as wide as its text.
std::vector<RECT> layOut(const std::vector<MenuItemData>& items, int left, int top)
{
    std::vector<RECT> rects;
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, barFont());
    const int height = GetSystemMetrics(SM_CYMENU);
    int x = left;
    for (const MenuItemData& item : items)
    {
        RECT text{0, 0, 0, 0};
        const std::u16string label = labelOf(item);
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_CALCRECT | DT_SINGLELINE);
        // A text 30 wide makes an item of 30 + 2 * 7 = 44; a separator is just a gap of 7.
        const int width = (item.type & MFT_SEPARATOR) ? kItemMargin : text.right + 2 * kItemMargin;
        rects.push_back(RECT{x, top, x + width, top + height});
        x += width;
    }
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return rects;
}

// Null for a child window or one without a menu, and strip is then left as it was. Otherwise strip
// is in window coordinates and ends where the client area begins: a client top of 42 and a bar of
// 20 give 22 to 42.
HMENU menuOf(HWND window, RECT* strip = nullptr)
{
    WindowLock lock;
    Window* found = lock.table().find(window);
    if (!found || !found->menu || found->isChild())
        return nullptr;
    if (strip)
    {
        const RECT inside = lock.table().clientInWindow(*found);
        *strip = RECT{inside.left, inside.top - GetSystemMetrics(SM_CYMENU), inside.right, inside.top};
    }
    return found->menu;
}

void paint(HDC dc, const std::vector<MenuItemData>& items, const std::vector<RECT>& rects, const RECT& strip,
           int pressed)
{
    fillWithColor(dc, strip, COLOR_MENU);
    HGDIOBJ previous = SelectObject(dc, barFont());
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const MenuItemData& item = items[i];
        if (item.type & MFT_SEPARATOR)
            continue;
        RECT r = rects[i];
        // A pressed of -1 matches no item.
        const bool down = static_cast<int>(i) == pressed;
        if (down)
        {
            // The classic pressed look: a thin sunken edge, the text moved by a pixel.
            fillWithColor(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNSHADOW);
            fillWithColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNSHADOW);
            fillWithColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
            fillWithColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
            // Both edges move by one, so the centred text shifts without changing its room.
            r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        }
        const std::u16string label = labelOf(item);
        const bool grey = (item.state & MFS_GRAYED) != 0;
        const auto write = [&](int color, int offset)
        {
            SetTextColor(dc, GetSysColor(color));
            RECT at{r.left + offset, r.top + offset, r.right + offset, r.bottom + offset};
            DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &at, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        };
        // Greyed text is etched, as in the menus.
        if (grey)
            write(COLOR_BTNHIGHLIGHT, 1);
        // Drawn last, so that it lies over the highlight copy of a greyed text.
        write(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT, 0);
    }
    SelectObject(dc, previous);
}
} // namespace

// Takes no lock itself; the caller must hold WindowLock while it uses the Window.
int menuBarHeightLocked(const Window& window)
{
    return window.menu && !window.isChild() ? GetSystemMetrics(SM_CYMENU) : 0;
}

// In coordinates relative to the window's upper left corner; empty when there is no bar.
RECT menuBarRect(HWND window)
{
    RECT strip{};
    return menuOf(window, &strip) ? strip : RECT{};
}

// One rectangle for each menu item, separators included, so an index here is also the index in the
// menu. Empty when the items cannot be had.
std::vector<RECT> menuBarItemRects(HWND window)
{
    RECT strip{};
    HMENU menu = menuOf(window, &strip);
    std::optional<std::vector<MenuItemData>> items = menu ? menuItems(menu) : std::nullopt;
    return items ? layOut(*items, strip.left, strip.top) : std::vector<RECT>();
}

int menuBarItemAt(HWND window, POINT screen)
{
    RECT outer{};
    if (!GetWindowRect(window, &outer))
        return -1;
    // The rectangles count from the window's corner: for a window at (100, 50), the screen point
    // (130, 75) becomes (30, 25).
    const POINT local{screen.x - outer.left, screen.y - outer.top};
    const std::vector<RECT> rects = menuBarItemRects(window);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (local.x >= rects[i].left && local.x < rects[i].right && local.y >= rects[i].top &&
            local.y < rects[i].bottom)
            return static_cast<int>(i);
    return -1;
}

void setMenuBarPressed(HWND window, int item)
{
    WindowLock lock;
    // Setting the same item again costs no redraw.
    if (Window* found = lock.table().find(window); found && found->menuBarHot != item)
    {
        found->menuBarHot = item;
        found->menuBarStale = true;
        lock.table().markForPresent(*found);
    }
}

void invalidateMenuBar(HWND window)
{
    WindowLock lock;
    if (Window* found = lock.table().find(window))
    {
        found->menuBarStale = true;
        lock.table().markForPresent(*found);
    }
}

void paintMenuBarIfStale(HWND window)
{
    RECT strip{};
    HMENU menu = menuOf(window, &strip);
    if (!menu)
        return;
    const int width = strip.right - strip.left, height = strip.bottom - strip.top;
    int pressed = -1;
    {
        WindowLock lock;
        Window* found = lock.table().find(window);
        // A changed width needs a new surface even when nothing was marked stale. The height is
        // not compared, since it comes from SM_CYMENU and not from the window's size.
        if (!found || (!found->menuBarStale && found->menuBarPixels && found->menuBarPixels->width() == width))
            return;
        pressed = found->menuBarHot;
    }
    std::shared_ptr<gdi::Surface> pixels = width > 0 ? gdi::Surface::create(width, height, 32, true) : nullptr;
    std::optional<std::vector<MenuItemData>> items = menuItems(menu);
    if (pixels && items)
    {
        HDC dc = gdi::createWindowContext();
        if (std::shared_ptr<gdi::DeviceContext> context = gdi::contextOf(dc))
        {
            context->attachSurface(pixels);
            // The surface holds the strip alone, so the items are laid out from (0, 0) and not
            // from the strip's place in the window.
            paint(dc, *items, layOut(*items, 0, 0), RECT{0, 0, width, height}, pressed);
        }
        DeleteDC(dc);
    }
    WindowLock lock;
    // While the lock was free the window may have gone or been given another menu; the finished
    // pixels are then dropped.
    if (Window* found = lock.table().find(window); found && found->menu == menu)
    {
        found->menuBarPixels = pixels;
        found->menuBarStale = false;
    }
}

} // namespace win32
