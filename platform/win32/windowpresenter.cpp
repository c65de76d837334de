#include "platform/win32/windowpresenter.h"

#include "platform/win32/headlesspresenter.h"
#include "platform/win32/menubar.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/pngfile.h"
#include "platform/win32/user32layered.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/utf16.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"
#include "platform/win32/x11presenter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace win32
{

namespace
{

constexpr std::size_t maximumScreenshotName = 64;

std::unique_ptr<WindowPresenter> choosePresenter()
{
    const char* headless = std::getenv("QF_HEADLESS");
    const char* display = std::getenv("DISPLAY");
    if (!(headless && std::strcmp(headless, "1") == 0) && display && *display)
        if (std::unique_ptr<WindowPresenter> x11 = X11Presenter::open())
            return x11;
    return std::make_unique<HeadlessPresenter>();
}

std::uint32_t rawColor(int index)
{
    const COLORREF c = GetSysColor(index);
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

void fillClipped(gdi::Surface& target, RECT r, const RECT& clip, std::uint32_t value)
{
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
    for (LONG y = r.top; y < r.bottom; ++y)
        if (r.left < r.right)
            target.fillSpan(static_cast<int>(y), static_cast<int>(r.left), static_cast<int>(r.right), value);
}

// The frame of a child: a black line for WS_BORDER, the sunken classic edge for WS_EX_CLIENTEDGE.
void drawChildFrame(gdi::Surface& target, const Window& child, RECT outer, const RECT& clip)
{
    auto frame = [&](const RECT& r, std::uint32_t topLeft, std::uint32_t bottomRight)
    {
        fillClipped(target, RECT{r.left, r.top, r.right, r.top + 1}, clip, topLeft);
        fillClipped(target, RECT{r.left, r.top, r.left + 1, r.bottom}, clip, topLeft);
        fillClipped(target, RECT{r.left, r.bottom - 1, r.right, r.bottom}, clip, bottomRight);
        fillClipped(target, RECT{r.right - 1, r.top, r.right, r.bottom}, clip, bottomRight);
    };
    auto inset = [](RECT r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; };
    if (child.style & WS_BORDER)
    {
        frame(outer, rawColor(COLOR_WINDOWFRAME), rawColor(COLOR_WINDOWFRAME));
        outer = inset(outer);
    }
    if (child.exStyle & WS_EX_CLIENTEDGE)
    {
        frame(outer, rawColor(COLOR_BTNSHADOW), rawColor(COLOR_BTNHIGHLIGHT));
        outer = inset(outer);
        frame(outer, rawColor(COLOR_3DDKSHADOW), rawColor(COLOR_3DLIGHT));
    }
}

void compose(WindowTable& table, const Window& window, gdi::Surface& target, POINT at, RECT clip);

// Composes a window with a region (a child with its frame at outer): the
// pixels of clip that lie outside the region keep what was below the window.
void composeShaped(WindowTable& table, const Window& window, gdi::Surface& target, POINT at, RECT clip,
                   const RECT* outer)
{
    const LONG width = clip.right - clip.left, height = clip.bottom - clip.top;
    if (width <= 0 || height <= 0)
        return;
    std::vector<std::uint32_t> below(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (LONG y = 0; y < height; ++y)
        std::memcpy(&below[static_cast<std::size_t>(y * width)],
                    target.row(static_cast<int>(clip.top + y)) + clip.left * 4,
                    static_cast<std::size_t>(width) * 4);
    if (outer)
        drawChildFrame(target, window, *outer, clip);
    compose(table, window, target, at, clip);
    // The region is relative to the window rectangle, the client area lies inside it.
    const RECT inside = table.clientInWindow(window);
    const LONG originX = at.x - inside.left, originY = at.y - inside.top;
    for (LONG y = 0; y < height; ++y)
    {
        std::uint8_t* row = target.row(static_cast<int>(clip.top + y)) + clip.left * 4;
        for (LONG x = 0; x < width; ++x)
            if (!pixman_region32_contains_point(window.shape.get(), static_cast<int>(clip.left + x - originX),
                                                static_cast<int>(clip.top + y - originY), nullptr))
                std::memcpy(row + x * 4, &below[static_cast<std::size_t>(y * width + x)], 4);
    }
}

// Copies a window's client pixels to target with its client top-left at
// (x, y), limited to clip, then its visible children over them, bottom first.
void compose(WindowTable& table, const Window& window, gdi::Surface& target, POINT at, RECT clip)
{
    if (window.surface)
    {
        gdi::Surface& source = *window.surface;
        const LONG left = std::max(clip.left, at.x), right = std::min(clip.right, at.x + source.width());
        const LONG top = std::max(clip.top, at.y), bottom = std::min(clip.bottom, at.y + source.height());
        const bool seeThrough = isSeeThrough(window);
        for (LONG y = top; y < bottom; ++y)
        {
            if (left >= right)
                break;
            std::uint8_t* to = target.row(static_cast<int>(y)) + left * 4;
            const std::uint8_t* from = source.row(static_cast<int>(y - at.y)) + (left - at.x) * 4;
            if (!seeThrough)
            {
                std::memcpy(to, from, static_cast<std::size_t>(right - left) * 4);
                continue;
            }
            for (LONG x = left; x < right; ++x, to += 4, from += 4)
            {
                std::uint32_t value = 0;
                std::memcpy(&value, from, 4);
                if (value != unpaintedPixel)
                    std::memcpy(to, from, 4);
            }
        }
    }
    const SIZE size = table.clientSize(window);
    clip = RECT{std::max(clip.left, at.x), std::max(clip.top, at.y), std::min(clip.right, at.x + size.cx),
                std::min(clip.bottom, at.y + size.cy)};
    for (auto c = window.children.rbegin(); c != window.children.rend(); ++c)
    {
        const Window* child = table.find(*c);
        if (!child || !child->visible())
            continue;
        const RECT outer{at.x + child->rect.left, at.y + child->rect.top, at.x + child->rect.right,
                         at.y + child->rect.bottom};
        const RECT childClip{std::max(clip.left, outer.left), std::max(clip.top, outer.top),
                             std::min(clip.right, outer.right), std::min(clip.bottom, outer.bottom)};
        if (childClip.left >= childClip.right || childClip.top >= childClip.bottom)
            continue;
        const RECT inside = table.clientInWindow(*child);
        const POINT childAt{outer.left + inside.left, outer.top + inside.top};
        if (child->shape)
        {
            composeShaped(table, *child, target, childAt, childClip, &outer);
            continue;
        }
        drawChildFrame(target, *child, outer, childClip);
        compose(table, *child, target, childAt, childClip);
    }
}

void writeScreenshot(gdi::Surface& pixels, const std::u16string& title)
{
    const char* folder = std::getenv("QF_SCREENSHOT_DIR");
    if (!folder || !*folder)
        return;
    std::u16string path = utf8ToUtf16(folder);
    if (path.back() != u'/' && path.back() != u'\\')
        path.push_back(u'/');
    path += screenshotFileName(title);
    // A failed screenshot must not disturb the program: it is a look at it, no part of it.
    (void)saveSurfaceAsPng(pixels, path.c_str());
}

} // namespace

namespace
{
std::atomic<WindowPresenter*> chosenPresenter{nullptr};
}

WindowPresenter& windowPresenter()
{
    // Never destroyed: windows may outlive the statics.
    static WindowPresenter* presenter = []
    {
        WindowPresenter* made = choosePresenter().release();
        chosenPresenter = made;
        return made;
    }();
    return *presenter;
}

std::u16string screenshotFileName(const std::u16string& title)
{
    std::u16string name;
    for (char16_t c : title)
    {
        if (name.size() == maximumScreenshotName)
            break;
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u' ' || c == u'-' || c == u'_' || c == u'.';
        name.push_back(plain && !(c == u'.' && name.empty()) ? c : u'_');
    }
    if (name.empty())
        name = u"window";
    return name + u".png";
}

void updatePresenter(HWND topLevel)
{
    TopLevelState state;
    DWORD thread = 0;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(topLevel);
        if (!window || window->parent || window->messageOnly)
            return;
        const POINT origin = table.clientOrigin(*window);
        const SIZE size = table.clientSize(*window);
        // A menu bar is shown with the client area, above it.
        const LONG bar = menuBarHeightLocked(*window);
        state.window = topLevel;
        state.client = RECT{origin.x, origin.y - bar, origin.x + size.cx, origin.y + size.cy};
        state.title = window->text;
        state.owner = window->owner;
        state.visible = window->visible();
        state.iconic = window->iconic;
        state.active = table.active == topLevel;
        state.popup = (window->style & WS_POPUP) && (window->style & WS_CAPTION) != WS_CAPTION;
        state.fixedSize = !(window->style & WS_THICKFRAME);
        if (window->exStyle & WS_EX_LAYERED)
        {
            if (window->layeredFlags & LWA_ALPHA)
                state.opacity = window->layeredAlpha;
            state.colorKeyed = (window->layeredFlags & LWA_COLORKEY) != 0;
            state.colorKey = window->layeredKey;
        }
        if (window->shape)
        {
            // The presenters show the client area: the region moves to its coordinates.
            const RECT inside = table.clientInWindow(*window);
            state.shaped = true;
            int count = 0;
            const pixman_box32_t* boxes = pixman_region32_rectangles(window->shape.get(), &count);
            for (int i = 0; i < count; ++i)
                state.shape.push_back(RECT{boxes[i].x1 - inside.left, boxes[i].y1 - inside.top + bar,
                                           boxes[i].x2 - inside.left, boxes[i].y2 - inside.top + bar});
        }
        thread = window->threadId;
        window->needsPresent = true;
    }
    windowPresenter().watchForThread(thread);
    windowPresenter().update(state);
}

void forgetPresenterWindow(HWND topLevel)
{
    windowPresenter().forget(topLevel);
}

void presentPendingWindows(DWORD threadId)
{
    struct Pending
    {
        HWND window;
        std::shared_ptr<gdi::Surface> pixels;
        std::u16string title;
    };
    std::vector<Pending> pending;
    // Menu bars are painted first, without the lock (their texts are drawn).
    std::vector<HWND> withBars;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        for (HWND top : table.topLevels())
            if (Window* window = table.find(top); window && window->threadId == threadId && window->needsPresent &&
                                                  menuBarHeightLocked(*window) > 0)
                withBars.push_back(top);
    }
    for (HWND top : withBars)
        paintMenuBarIfStale(top);
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        for (HWND top : table.topLevels())
        {
            Window* window = table.find(top);
            if (!window || window->threadId != threadId || !window->needsPresent || !window->visible() ||
                window->iconic)
                continue;
            window->needsPresent = false;
            const SIZE size = table.clientSize(*window);
            const LONG bar = menuBarHeightLocked(*window);
            std::shared_ptr<gdi::Surface> pixels = gdi::Surface::create(size.cx, size.cy + bar, 32, true);
            if (!pixels)
                continue;
            if (bar > 0 && window->menuBarPixels)
            {
                gdi::Surface& strip = *window->menuBarPixels;
                const int width = std::min(strip.width(), pixels->width());
                for (int y = 0; y < std::min<int>(strip.height(), bar); ++y)
                    std::memcpy(pixels->row(y), strip.row(y), static_cast<std::size_t>(width) * 4);
            }
            // Outside a region the picture keeps the empty screen.
            const RECT client{0, bar, size.cx, size.cy + bar};
            if (window->shape)
                composeShaped(table, *window, *pixels, POINT{0, bar}, client, nullptr);
            else
                compose(table, *window, *pixels, POINT{0, bar}, client);
            pending.push_back(Pending{top, pixels, window->text});
        }
    }
    for (Pending& p : pending)
    {
        windowPresenter().present(p.window, *p.pixels);
        writeScreenshot(*p.pixels, p.title);
    }
}

void readDisplayEvents()
{
    // Reading a queue does not choose a presenter: threads without windows never need one.
    if (WindowPresenter* presenter = chosenPresenter.load())
        presenter->readEvents();
}

} // namespace win32
