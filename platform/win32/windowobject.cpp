/*
 * Maps handles to windows and works out from styles and parent links where each window lies,
 * whether it shows, what a screen point hits and which pixels it holds. Frame widths give the
 * client rectangle, client rectangles chained up through the parents give screen positions, and
 * hit testing walks the other way, from a sibling list down. No function here takes the table's
 * lock, so a caller holds it across the call and while using a returned pointer or reference.
 */
#include "platform/win32/windowobject.h"

#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <cstring>

namespace win32
{

bool isSeeThrough(const Window& window)
{
    // The kind is a number in the low four bits, not a flag, so it is compared whole: 0xF also
    // contains the bits of 7.
    constexpr DWORD groupBox = 0x7; // BS_GROUPBOX among the kinds of buttons
    return (window.exStyle & WS_EX_TRANSPARENT) ||
           (window.windowClass->name == u"BUTTON" && (window.style & 0xF) == groupBox);
}

RECT frameInsets(DWORD style, DWORD exStyle, bool menu)
{
    // Only one of the three frames counts, the sizing frame first, while the client and static
    // edges add to it. WS_CAPTION includes the WS_DLGFRAME bit, so a captioned window without a
    // sizing frame gets the dialog frame's width.
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        edge = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        edge += GetSystemMetrics(SM_CXBORDER);
    RECT insets{edge, edge, edge, edge};
    // WS_CAPTION is two bits, so both are compared: WS_BORDER alone must not add a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top +=
            (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    if (menu && !(style & WS_CHILD))
        insets.top += GetSystemMetrics(SM_CYMENU);
    return insets;
}

WindowTable& WindowTable::instance()
{
    static WindowTable* table = new WindowTable; // never destroyed: threads may end while the process exits
    return *table;
}

HWND WindowTable::add(std::shared_ptr<Window> window)
{
    // Even values, never reused, far from the small values that mean something else.
    lastHandle_ += 2;
    // The first handle is 0x10002. The window joins no sibling list here.
    const HWND handle = reinterpret_cast<HWND>(lastHandle_);
    window->handle = handle;
    windows_[handle] = std::move(window);
    return handle;
}

void WindowTable::remove(HWND handle)
{
    // Sibling lists are not touched: a handle left in one finds null from now on.
    windows_.erase(handle);
}

Window* WindowTable::find(HWND handle) const
{
    if (!handle)
        return nullptr;
    auto found = windows_.find(handle);
    return found != windows_.end() ? found->second.get() : nullptr;
}

std::vector<HWND>& WindowTable::siblingsOf(const Window& window)
{
    // A parent that is gone counts as none here, whereas topLevelOf gives null for it.
    if (Window* parent = find(window.parent))
        return parent->children;
    return window.messageOnly ? messageOnly_ : topLevels_;
}

Window* WindowTable::topLevelOf(HWND handle) const
{
    Window* window = find(handle);
    while (window && window->parent)
        window = find(window->parent);
    return window;
}

RECT WindowTable::clientInWindow(const Window& window) const
{
    const RECT insets = frameInsets(window.style, window.exStyle, window.menu != nullptr);
    RECT client{insets.left, insets.top, window.rect.right - window.rect.left - insets.right,
                window.rect.bottom - window.rect.top - insets.bottom};
    if (window.style & WS_VSCROLL)
        client.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (window.style & WS_HSCROLL)
        client.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame gets an empty client area, not a negative one: width 0 with
    // insets of 4 gives left 4 and right -4, raised to 4.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

POINT WindowTable::windowOrigin(const Window& window) const
{
    POINT origin{window.rect.left, window.rect.top};
    // Recurses through clientOrigin up to the top level. A child at (10, 5) whose parent's client
    // area starts at (104, 123) lies at (114, 128).
    if (Window* parent = find(window.parent))
    {
        const POINT parentClient = clientOrigin(*parent);
        origin.x += parentClient.x;
        origin.y += parentClient.y;
    }
    return origin;
}

POINT WindowTable::clientOrigin(const Window& window) const
{
    const POINT origin = windowOrigin(window);
    const RECT client = clientInWindow(window);
    return POINT{origin.x + client.left, origin.y + client.top};
}

SIZE WindowTable::clientSize(const Window& window) const
{
    const RECT client = clientInWindow(window);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

bool WindowTable::reallyVisible(const Window& window) const
{
    for (const Window* w = &window; w; w = find(w->parent))
        if (!w->visible())
            return false;
    return true;
}

void WindowTable::collectDescendants(const Window& window, std::vector<HWND>& out) const
{
    for (HWND child : window.children)
    {
        out.push_back(child);
        if (const Window* c = find(child))
            collectDescendants(*c, out);
    }
}

std::shared_ptr<gdi::Surface> WindowTable::surfaceOf(Window& window)
{
    const SIZE size = clientSize(window);
    if (size.cx <= 0 || size.cy <= 0)
    {
        window.surface.reset();
        return nullptr;
    }
    // The surface is shared: after a resize, earlier holders keep the old one, and what they draw
    // there no longer reaches the window.
    if (window.surface && window.surface->width() == size.cx && window.surface->height() == size.cy)
        return window.surface;
    std::shared_ptr<gdi::Surface> resized = gdi::Surface::create(size.cx, size.cy, 32, true);
    // Marked before the old pixels are copied, so only newly gained area stays unpainted: growing
    // from 100 to 120 wide leaves columns 100 to 119 marked.
    if (resized && isSeeThrough(window))
        for (int y = 0; y < size.cy; ++y)
            resized->fillSpan(y, 0, size.cx, unpaintedPixel);
    if (resized && window.surface)
    {
        const int width = std::min(size.cx, static_cast<LONG>(window.surface->width()));
        const int height = std::min(size.cy, static_cast<LONG>(window.surface->height()));
        for (int y = 0; y < height; ++y)
            std::memcpy(resized->row(y), window.surface->row(y), static_cast<std::size_t>(width) * 4);
    }
    window.surface = resized;
    return resized;
}

HWND WindowTable::windowAt(const std::vector<HWND>& windows, POINT screen,
                           const std::vector<HWND>& skip) const
{
    // Right and bottom edges are outside, so adjoining windows never both claim a point.
    auto contains = [](POINT origin, LONG width, LONG height, POINT p)
    { return p.x >= origin.x && p.y >= origin.y && p.x < origin.x + width && p.y < origin.y + height; };
    for (HWND handle : windows)
    {
        const Window* window = find(handle);
        // Passing over a window passes over its descendants too.
        if (!window || !window->visible() || std::find(skip.begin(), skip.end(), handle) != skip.end() ||
            !contains(windowOrigin(*window), window->rect.right - window->rect.left,
                      window->rect.bottom - window->rect.top, screen))
            continue;
        if (window->shape)
        {
            const POINT origin = windowOrigin(*window);
            if (!pixman_region32_contains_point(window->shape.get(), screen.x - origin.x, screen.y - origin.y,
                                                nullptr))
                continue;
        }
        // The search goes on with the siblings below; if none takes the point, the caller's level
        // returns the parent. A disabled top-level window is still returned.
        if (window->parent && !window->enabled())
            continue;
        // Children are tried only inside the client area; a point on the frame belongs to the
        // window itself.
        const SIZE size = clientSize(*window);
        if (contains(clientOrigin(*window), size.cx, size.cy, screen))
            if (HWND child = windowAt(window->children, screen, skip))
                return child;
        return handle;
    }
    return nullptr;
}

void WindowTable::markForPresent(const Window& window)
{
    // The flag goes on the top-level window because its picture is composed from its descendants'
    // surfaces as well.
    if (Window* top = topLevelOf(window.handle))
        top->needsPresent = true;
}

} // namespace win32
