// Window animations as a private Xvfb shows them (see with-xvfb.sh): while
// a window slides, rolls or unfolds, another thread photographs the screen
// where the window lies, and a frame caught in the middle is written as a
// PNG and judged as read back from it.

#include "platform/win32.h"
#include "platform/win32/gdisurface.h"
#include "platform/win32/pngfile.h"
#include "platform/win32/utf16.h"
#include "platform/win32/windowpresenter.h"
#include "platform/win32/x11presenter.h"
#include "tests/platform/x11/messagepump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

constexpr int kWidth = 120;
constexpr int kHeight = 80;
// Long enough for many frames: on a busy machine the display takes the
// frames in bursts, and the camera sees only some of them.
constexpr DWORD kTime = 1200;
// How often an animation runs at most until a frame between its ends was
// photographed (see the test).
constexpr int kRuns = 5;

// The window's picture: a colour per quadrant, none of them the empty
// screen's black or white, so that each pixel tells which part of the
// window it shows.
constexpr COLORREF kTopLeft = RGB(230, 30, 30);
constexpr COLORREF kTopRight = RGB(30, 200, 30);
constexpr COLORREF kBottomLeft = RGB(40, 40, 220);
constexpr COLORREF kBottomRight = RGB(220, 200, 20);

COLORREF pictureAt(int x, int y)
{
    if (y < kHeight / 2)
        return x < kWidth / 2 ? kTopLeft : kTopRight;
    return x < kWidth / 2 ? kBottomLeft : kBottomRight;
}

bool isWindowColour(COLORREF c)
{
    return c == kTopLeft || c == kTopRight || c == kBottomLeft || c == kBottomRight;
}

LRESULT quadrantProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(w, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(w, &paint);
    for (COLORREF c : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
    {
        const bool right = c == kTopRight || c == kBottomRight, bottom = c == kBottomLeft || c == kBottomRight;
        const RECT quadrant{right ? kWidth / 2 : 0, bottom ? kHeight / 2 : 0, right ? kWidth : kWidth / 2,
                            bottom ? kHeight : kHeight / 2};
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dc, &quadrant, brush);
        DeleteObject(brush);
    }
    EndPaint(w, &paint);
    return 0;
}

// What the screen shows where the window's client area lies, row by row.
using Frame = std::vector<COLORREF>;

// Photographs the screen at the window's place through a connection of its own.
class ScreenCamera
{
public:
    explicit ScreenCamera(unsigned long native) : display(XOpenDisplay(nullptr)), native(native) {}
    ~ScreenCamera()
    {
        if (display)
            XCloseDisplay(display);
    }
    ScreenCamera(const ScreenCamera&) = delete;
    ScreenCamera& operator=(const ScreenCamera&) = delete;

    std::optional<Frame> take()
    {
        if (!display)
            return std::nullopt;
        const ::Window root = DefaultRootWindow(display);
        int x = 0, y = 0;
        ::Window child = 0;
        if (!XTranslateCoordinates(display, native, root, 0, 0, &x, &y, &child))
            return std::nullopt;
        XImage* image = XGetImage(display, root, x, y, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        Frame frame;
        frame.reserve(static_cast<std::size_t>(kWidth * kHeight));
        for (int row = 0; row < kHeight; ++row)
            for (int column = 0; column < kWidth; ++column)
            {
                const unsigned long pixel = XGetPixel(image, column, row);
                frame.push_back(RGB(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                    channel(pixel, image->blue_mask)));
            }
        XDestroyImage(image);
        return frame;
    }

private:
    static BYTE channel(unsigned long pixel, unsigned long mask)
    {
        if (!mask)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long top = mask >> shift;
        return static_cast<BYTE>(((pixel & mask) >> shift) * 255 / top);
    }

    Display* display;
    unsigned long native;
};

// The box of a frame that shows the window (right and bottom exclusive).
RECT shownBox(const Frame& frame)
{
    RECT box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (isWindowColour(frame[static_cast<std::size_t>(y * kWidth + x)]))
            {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

LONG shownArea(const RECT& box)
{
    return box.right > box.left && box.bottom > box.top ? (box.right - box.left) * (box.bottom - box.top) : 0;
}

// Writes a frame as a PNG and reads it back.
Frame throughPng(const Frame& frame, const std::filesystem::path& file)
{
    std::shared_ptr<win32::gdi::Surface> surface = win32::gdi::Surface::create(kWidth, kHeight, 32, true);
    if (!surface)
        return {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            surface->setPixel(x, y, surface->valueOf(frame[static_cast<std::size_t>(y * kWidth + x)]));
    const std::u16string path = file.u16string();
    if (!win32::saveSurfaceAsPng(*surface, reinterpret_cast<LPCWSTR>(path.c_str())))
        return {};
    HBITMAP bitmap = win32::loadPngAsBitmap(reinterpret_cast<LPCWSTR>(path.c_str()));
    if (!bitmap)
        return {};
    Frame read;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            read.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return read;
}

// Runs the messages until the display shows the window's picture.
bool showsItsPicture(win32::X11Presenter& display, HWND w, COLORREF bottomRight)
{
    return x11test::pumpUntil(
        [&]
        {
            COLORREF c = 0;
            return display.displayedPixel(w, kWidth - 1, kHeight - 1, c) && c == bottomRight;
        });
}

class X11Animation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "Xvfb is not installed";
        display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
        ASSERT_NE(display, nullptr) << "the display did not open";
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = quadrantProcedure;
        info.lpszClassName = u"X11 Animated";
        ASSERT_TRUE(RegisterClassExW(&info));
        // A host that paints nothing: black, as the empty screen is.
        info.lpfnWndProc = DefWindowProcW;
        info.lpszClassName = u"X11 Animation Host";
        ASSERT_TRUE(RegisterClassExW(&info));
    }
    void TearDown() override
    {
        UnregisterClassW(u"X11 Animated", nullptr);
        UnregisterClassW(u"X11 Animation Host", nullptr);
    }

    win32::X11Presenter* display = nullptr;
};

// Each kind of animation, shown or hidden, as the screen shows it in the
// middle: which edges of the window's place the part shown keeps, and
// whether the picture moves with the moving edge (a slide) or stays (a
// roll, the centre).
TEST_F(X11Animation, AMidwayFrameShowsThePartOfTheWindowTheKindOfAnimationSays)
{
    enum Anchor
    {
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8,
        Centred = 16
    };
    struct Case
    {
        const char* what;
        DWORD flags;
        int anchors; // the edges of the window's place the part shown keeps
        bool moves;  // the picture moves with the part shown
        bool child;  // a child window filling a host's client area
    };
    const Case cases[] = {
        {"slide in to the right", AW_SLIDE | AW_HOR_POSITIVE, Left | Top | Bottom, true, false},
        {"slide out upwards", AW_SLIDE | AW_VER_NEGATIVE | AW_HIDE, Left | Top | Right, true, false},
        {"roll in to the left", AW_HOR_NEGATIVE, Top | Right | Bottom, false, false},
        {"roll out downwards", AW_VER_POSITIVE | AW_HIDE, Left | Right | Bottom, false, false},
        {"slide in diagonally", AW_SLIDE | AW_HOR_NEGATIVE | AW_VER_POSITIVE, Right | Top, true, false},
        {"unfold from the centre", AW_CENTER, Centred, false, false},
        {"a child slides in to the left", AW_SLIDE | AW_HOR_NEGATIVE, Top | Right | Bottom, true, true},
        {"a child slides out downwards", AW_SLIDE | AW_VER_POSITIVE | AW_HIDE, Left | Right | Bottom, true, true},
    };
    const char* folder = std::getenv("QF_SCREENSHOT_DIR");
    ASSERT_TRUE(folder);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const bool hide = (test.flags & AW_HIDE) != 0;
        const DWORD shown = hide ? WS_VISIBLE : 0;
        // On a busy machine the program or the camera may wait for the
        // processor while the animation's time passes, and no frame between
        // its ends is shown or photographed: the animation then runs again,
        // a few times at most, until one is.
        const LONG whole = kWidth * kHeight;
        const auto showsPart = [&](const std::vector<std::pair<Frame, int>>& frames)
        {
            return std::any_of(frames.begin(), frames.end(),
                               [&](const auto& seenFrame)
                               {
                                   const LONG area = shownArea(shownBox(seenFrame.first));
                                   return area > 0 && area < whole;
                               });
        };
        std::vector<std::pair<Frame, int>> seen;
        for (int run = 0; run < kRuns && !showsPart(seen); ++run)
        {
            HWND top = test.child
                           ? CreateWindowExW(0, u"X11 Animation Host", u"Host", WS_POPUP | WS_VISIBLE, 200,
                                             150, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr)
                           : CreateWindowExW(0, u"X11 Animated", u"Animated", WS_POPUP | shown, 200, 150,
                                             kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(top);
            HWND w = test.child ? CreateWindowExW(0, u"X11 Animated", u"", WS_CHILD | shown, 0, 0, kWidth,
                                                  kHeight, top, nullptr, nullptr, nullptr)
                                : top;
            ASSERT_TRUE(w);
            const unsigned long native = display->nativeWindow(top);
            ASSERT_NE(native, 0u);
            if (hide || test.child)
            {
                ASSERT_TRUE(showsItsPicture(*display, top, hide ? kBottomRight : RGB(0, 0, 0)))
                    << "the window did not come up";
            }

            // The camera keeps each picture the screen shows with the number
            // of photographs in a row it was seen in: a picture that stays is a
            // frame, one seen once may be the moment between a new outline and
            // its pixels.
            std::atomic<bool> done{false};
            seen.clear();
            std::thread camera(
                [&]
                {
                    ScreenCamera eye(native);
                    while (!done)
                        if (std::optional<Frame> now = eye.take())
                        {
                            if (!seen.empty() && seen.back().first == *now)
                                ++seen.back().second;
                            else
                                seen.emplace_back(std::move(*now), 1);
                        }
                });
            EXPECT_TRUE(AnimateWindow(w, kTime, test.flags));
            done = true;
            camera.join();
            EXPECT_EQ(IsWindowVisible(w) != FALSE, !hide);
            DestroyWindow(top);
        }

        // The frames of the animation's middle half; the one nearest to half
        // the window shown when none lies there. Whether the part shown
        // grows or shrinks is judged only by frames that surely stayed.
        const Frame* middle = nullptr;
        LONG nearest = whole;
        std::vector<const Frame*> midway;
        std::vector<LONG> areas;
        for (const auto& [frame, times] : seen)
        {
            const LONG area = shownArea(shownBox(frame));
            if (times >= 2)
                areas.push_back(area);
            if (area <= 0 || area >= whole)
                continue;
            if (std::abs(area - whole / 2) <= whole / 4)
                midway.push_back(&frame);
            if (std::abs(area - whole / 2) < nearest)
            {
                nearest = std::abs(area - whole / 2);
                middle = &frame;
            }
        }
        ASSERT_NE(middle, nullptr) << "no frame showed part of the window";
        if (midway.empty())
            midway.push_back(middle);
        // Shown, the part grows from frame to frame; hidden, it shrinks.
        for (std::size_t i = 1; i < areas.size(); ++i)
            EXPECT_TRUE(hide ? areas[i] <= areas[i - 1] : areas[i] >= areas[i - 1]) << "frame " << i;

        // A slide shows the picture's far side at its moving edge: the
        // picture lies against the part's edges away from the window's.
        const auto offsetOf = [&](const RECT& box)
        {
            const LONG dx = !test.moves ? 0 : box.left > 0 ? box.left : box.right - kWidth;
            const LONG dy = !test.moves ? 0 : box.top > 0 ? box.top : box.bottom - kHeight;
            return std::pair<LONG, LONG>(dx, dy);
        };
        const auto wrongPixels = [&](const Frame& frame)
        {
            const RECT box = shownBox(frame);
            const auto [dx, dy] = offsetOf(box);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    const COLORREF seen = frame[static_cast<std::size_t>(y * kWidth + x)];
                    const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                    if (inside ? seen != pictureAt(x - dx, y - dy) : isWindowColour(seen))
                        ++wrong;
                }
            return wrong;
        };
        // On a busy machine the camera sees a frame only once or twice, and
        // can catch the moment between a new outline and its pixels: the
        // animation is judged by the midway frame that shows the moved
        // window best, so a picture that does not move, or moves wrongly,
        // still fails every frame.
        const Frame* judged = midway.front();
        for (const Frame* frame : midway)
            if (wrongPixels(*frame) < wrongPixels(*judged))
                judged = frame;

        const std::string name = std::string("animation ") + test.what + ".png";
        const Frame read = throughPng(*judged, std::filesystem::path(folder) / name);
        ASSERT_EQ(read.size(), judged->size()) << "the frame did not go through a PNG";
        const RECT box = shownBox(read);
        if (test.anchors & Centred)
        {
            EXPECT_LE(std::abs(box.left - (kWidth - box.right)), 1);
            EXPECT_LE(std::abs(box.top - (kHeight - box.bottom)), 1);
        }
        EXPECT_EQ(box.left == 0, (test.anchors & Left) != 0);
        EXPECT_EQ(box.top == 0, (test.anchors & Top) != 0);
        EXPECT_EQ(box.right == kWidth, (test.anchors & Right) != 0);
        EXPECT_EQ(box.bottom == kHeight, (test.anchors & Bottom) != 0);
        const auto [dx, dy] = offsetOf(box);
        EXPECT_EQ(wrongPixels(read), 0) << "pixels unlike the window moved by (" << dx << ", " << dy << ")";
    }
}

} // namespace
