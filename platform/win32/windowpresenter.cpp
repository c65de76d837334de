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
#include <cerrno> // program_invocation_short_name
#include <cstdio>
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
    if (headless && std::strcmp(headless, "1") == 0)
        return std::make_unique<HeadlessPresenter>();
    std::string failure;
    if (std::unique_ptr<WindowPresenter> x11 = X11Presenter::open(failure))
        return x11;
    // A program whose windows nobody can see would run on unseen for ever:
    // it says which display and why, and ends. At once (_Exit): the first
    // use may come on any thread while others run, whose statics exit()
    // would destroy under them.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.c_str());
    std::_Exit(1);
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

// Runs draw, then gives the pixels of clip that lie outside a window's
// region back what they showed before: what lies below the window. origin
// is where the window rectangle's top-left (the region's origin) lies in
// target.
template <typename Draw>
void drawInsideShape(const pixman_region32_t& shape, gdi::Surface& target, RECT clip, POINT origin, Draw draw)
{
    const LONG width = clip.right - clip.left, height = clip.bottom - clip.top;
    if (width <= 0 || height <= 0)
        return;
    std::vector<std::uint32_t> below(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (LONG y = 0; y < height; ++y)
        std::memcpy(&below[static_cast<std::size_t>(y * width)],
                    target.row(static_cast<int>(clip.top + y)) + clip.left * 4,
                    static_cast<std::size_t>(width) * 4);
    draw();
    for (LONG y = 0; y < height; ++y)
    {
        std::uint8_t* row = target.row(static_cast<int>(clip.top + y)) + clip.left * 4;
        for (LONG x = 0; x < width; ++x)
            if (!pixman_region32_contains_point(&shape, static_cast<int>(clip.left + x - origin.x),
                                                static_cast<int>(clip.top + y - origin.y), nullptr))
                std::memcpy(row + x * 4, &below[static_cast<std::size_t>(y * width + x)], 4);
    }
}

// Composes a child window with a region and its frame at outer: the pixels
// of clip that lie outside the region keep what was below the window.
void composeShaped(WindowTable& table, const Window& window, gdi::Surface& target, POINT at, RECT clip,
                   const RECT& outer)
{
    // The region is relative to the window rectangle, the client area lies inside it.
    const RECT inside = table.clientInWindow(window);
    drawInsideShape(*window.shape, target, clip, POINT{at.x - inside.left, at.y - inside.top},
                    [&]
                    {
                        drawChildFrame(target, window, outer, clip);
                        compose(table, window, target, at, clip);
                    });
}

// Copies a window's client pixels to target with its client top-left at
// (x, y), limited to clip, then its visible children over them, bottom first.
void compose(WindowTable& table, const Window& window, gdi::Surface& target, POINT at, RECT clip)
{
    at.x += window.animationShift.x;
    at.y += window.animationShift.y;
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
        // A sliding child's frame moves with its pixels.
        const POINT shift = child->animationShift;
        const RECT frame{outer.left + shift.x, outer.top + shift.y, outer.right + shift.x, outer.bottom + shift.y};
        if (child->shape)
        {
            composeShaped(table, *child, target, childAt, childClip, frame);
            continue;
        }
        drawChildFrame(target, *child, frame, childClip);
        compose(table, *child, target, childAt, childClip);
    }
}

// Copies a top-level window's menu bar (bar rows of strip) to the top of its
// picture, moved by shift while the window slides.
void copyMenuBar(gdi::Surface& strip, gdi::Surface& picture, LONG bar, POINT shift)
{
    const LONG rows = std::min<LONG>(strip.height(), bar);
    const LONG left = std::max<LONG>(0, shift.x), right = std::min<LONG>(picture.width(), strip.width() + shift.x);
    for (LONG y = std::max<LONG>(0, shift.y); y < std::min<LONG>(picture.height(), rows + shift.y); ++y)
        if (left < right)
            std::memcpy(picture.row(static_cast<int>(y)) + left * 4,
                        strip.row(static_cast<int>(y - shift.y)) + (left - shift.x) * 4,
                        static_cast<std::size_t>(right - left) * 4);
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
        state.caption = (window->style & WS_CAPTION) == WS_CAPTION;
        state.framed = (window->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) ||
                       (window->exStyle & WS_EX_DLGMODALFRAME);
        state.systemMenu = (window->style & WS_SYSMENU) != 0;
        state.minimizeBox = (window->style & WS_MINIMIZEBOX) != 0;
        state.maximizeBox = (window->style & WS_MAXIMIZEBOX) != 0;
        const Window* owner = window->owner ? table.find(window->owner) : nullptr;
        state.modal = owner && !owner->enabled();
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
            const RECT picture{0, 0, size.cx, size.cy + bar};
            auto draw = [&]
            {
                if (bar > 0 && window->menuBarPixels)
                    copyMenuBar(*window->menuBarPixels, *pixels, bar, window->animationShift);
                compose(table, *window, *pixels, POINT{0, bar}, picture);
            };
            // Outside a region the picture keeps the empty screen.
            if (window->shape)
            {
                const RECT inside = table.clientInWindow(*window);
                drawInsideShape(*window->shape, *pixels, picture, POINT{-inside.left, bar - inside.top}, draw);
            }
            else
                draw();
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
