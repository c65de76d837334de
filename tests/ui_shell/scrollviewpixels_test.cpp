// Scrolling as the user sees it, in a native window: the pixels already on
// screen move with the content and only the strip they uncover is painted;
// the whole client is painted with "noscreencopy", for a transparent
// client, after a jump past the client and while the window defers
// painting. Every case reads the window's pixels back. The test writes
// "Scroll view after a small scroll.png" into its working folder (the build
// folder).

#include "base/sharedref.h"
#include "platform/win32.h"
#include "tests/ui_values/probeview.h" // how rectangles print
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/values/uscrollview.h"
#include "windowtest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// A content whose every row has a colour of its own, crossed by a column
// every 8 pixels with a colour of its own, so that a pixel shows which
// point of the content it is. It records what it was asked to paint.
class Pattern : public UView
{
public:
    explicit Pattern(const Rect& frame) : UView(frame) {}

    static COLORREF colourAt(std::int32_t x, std::int32_t y)
    {
        if (x % 8 == 0)
            return RGB(0, 0, (x / 8 * 5) & 0xFF);
        return RGB(y & 0xFF, 0x40 + ((y >> 8) & 3) * 0x50, 0x90);
    }

    bool drawContent(Rect& update) override
    {
        drawn.push_back(update);
        UDrawPort port(this);
        for (std::int32_t y = update.top; y < update.bottom; ++y)
        {
            port.setBrush(UBrush(colourOf(colourAt(1, y))));
            port.fillRect(Rect(update.left, y, update.right, y + 1));
        }
        for (std::int32_t x = (update.left + 7) / 8 * 8; x < update.right; x += 8)
        {
            port.setBrush(UBrush(colourOf(colourAt(x, 0))));
            port.fillRect(Rect(x, update.top, x + 1, update.bottom));
        }
        return UView::drawContent(update);
    }

    // What was painted since the last call, as one rectangle.
    Rect takeDrawn()
    {
        Rect all;
        for (const Rect& r : drawn)
        {
            if (all.isEmpty())
                all = r;
            else
                all.join(r);
        }
        drawn.clear();
        return all;
    }

private:
    static UColor colourOf(COLORREF c)
    {
        return UColor(static_cast<std::uint16_t>(GetRValue(c) << 8),
                      static_cast<std::uint16_t>(GetGValue(c) << 8),
                      static_cast<std::uint16_t>(GetBValue(c) << 8));
    }

    std::vector<Rect> drawn;
};

void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pixels of the client (window coordinates at origin, size) that do not
// show the content at the offset; the first one is described in where.
std::int32_t countWrongPixels(HWND window, const Point& origin, const Point& size, const Point& offset,
                              std::string& where)
{
    HDC dc = GetDC(window);
    std::int32_t wrong = 0;
    for (std::int32_t y = 0; y < size.y; ++y)
        for (std::int32_t x = 0; x < size.x; ++x)
        {
            const COLORREF expected = Pattern::colourAt(x + offset.x, y + offset.y);
            const COLORREF shown = GetPixel(dc, origin.x + x, origin.y + y);
            if (shown != expected && wrong++ == 0)
                where = "client (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    ReleaseDC(window, dc);
    return wrong;
}

bool writeWindow(HWND window, const char16_t* path)
{
    RECT client{};
    GetClientRect(window, &client);
    SharedRef<UDIBitmap> picture(new UDIBitmap(Point(client.right, client.bottom), 24, nullptr));
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(target, picture->getHandle());
    HDC source = GetDC(window);
    BitBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    SelectObject(target, old);
    DeleteDC(target);
    return win32::saveBitmapAsPng(picture->getHandle(), reinterpret_cast<LPCWSTR>(path));
}
} // namespace

TEST_F(WindowTest, ScrollingMovesThePixelsOnScreenAndPaintsOnlyTheUncoveredStrip)
{
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    // The scroll view lies at (10, 10) with a 2-pixel border: its client
    // starts at (12, 12) of the window and is 196 by 156 pixels.
    const Point clientOrigin(12, 12);
    const Point clientSize(196, 156);
    const struct
    {
        const char* what;
        std::uint64_t style;
        Point scroll;
        bool deferred;
        bool wholeClient;
    } cases[] = {
        {"down a little", 0, Point(0, 10), false, false},
        {"right a little", 0, Point(7, 0), false, false},
        {"noscreencopy", UScrollView::kNoScreenCopy, Point(0, 10), false, true},
        {"a transparent client", UScrollView::kTransparent, Point(0, 10), false, true},
        {"a jump past the client", 0, Point(0, 200), false, true},
        {"while painting is deferred", 0, Point(0, 10), true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = new UPanel(Rect(100, 100, 340, 300), 0, u"Scrolling");
        auto* content = new Pattern(Rect(0, 0, 400, 600));
        auto* view = new UScrollView(Rect(10, 10, 210, 170), UScrollView::kBorder | c.style, content, 0);
        window->addView(view);
        window->show();
        idle();
        window->invalidateAll();
        pump();
        ASSERT_EQ(view->getClientWidth(), clientSize.x);
        ASSERT_EQ(view->getClientHeight(), clientSize.y);
        HWND handle = window->getPlatformHandle();
        std::string where;
        ASSERT_EQ(countWrongPixels(handle, clientOrigin, clientSize, Point(), where), 0) << where;
        content->takeDrawn();

        if (c.deferred)
            window->setRedrawSuspended(true);
        view->scrollToX(c.scroll.x);
        view->scrollToY(c.scroll.y);
        idle();
        if (c.deferred)
        {
            EXPECT_TRUE(content->takeDrawn().isEmpty()) << "nothing paints while painting is deferred";
            window->setRedrawSuspended(false);
            window->invalidateAll();
        }
        pump();
        ASSERT_EQ(content->getFrame().left, -c.scroll.x);
        ASSERT_EQ(content->getFrame().top, -c.scroll.y);

        // What the content painted, in its own coordinates.
        Rect strip(0, 0, clientSize.x, clientSize.y);
        if (!c.wholeClient && c.scroll.y)
            strip.top = clientSize.y - c.scroll.y;
        if (!c.wholeClient && c.scroll.x)
            strip.left = clientSize.x - c.scroll.x;
        strip.offset(c.scroll.x, c.scroll.y);
        EXPECT_EQ(content->takeDrawn(), strip);
        EXPECT_EQ(countWrongPixels(handle, clientOrigin, clientSize, c.scroll, where), 0) << where;
        if (&c == &cases[0])
        {
            EXPECT_TRUE(writeWindow(handle, u"Scroll view after a small scroll.png"));
        }
        window->cancel();
        idle();
    }
    setPlatformWindowFactory(previous);
}
