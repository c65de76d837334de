#include "pngpixel.h"
#include "tempfolder.h"
#include "windowtesting.h"

#include "platform/win32/user32windowregion.h"
#include "platform/win32/windowpresenter.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace windowtesting;

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A class whose windows paint themselves in the colour of their window bytes.
struct SolidClass : RecordingClass
{
    explicit SolidClass(std::u16string name, HBRUSH background = nullptr)
        : RecordingClass(std::move(name), 0, background, 8)
    {
        handler = [this](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (m != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(w, &paint);
            painted.push_back(paint.rcPaint);
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(w, 0)));
            RECT client{};
            GetClientRect(w, &client);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(w, &paint);
            return 0;
        };
    }
    HWND make(LPCWSTR title, DWORD style, RECT r, COLORREF color, HWND parent = nullptr)
    {
        HWND w = create(title, style, r, parent);
        SetWindowLongPtrW(w, 0, static_cast<LONG_PTR>(color));
        return w;
    }
    std::vector<RECT> painted;
};

} // namespace

using User32Paint = WindowTest;

TEST_F(User32Paint, TheDefaultPaintErasesWithTheClassBackground)
{
    RecordingClass c(u"Background", 0,
                     reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
    HWND w = c.create(u"W", WS_POPUP | WS_VISIBLE, {0, 0, 40, 30});
    pump();
    EXPECT_EQ(c.messagesOf(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(pixelOf(w, 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixelOf(w, 39, 29), GetSysColor(COLOR_BTNFACE));
    // Painted once: the window is valid until something invalidates it.
    pump();
    EXPECT_EQ(c.messagesOf(w, {WM_PAINT}).size(), 1u);
}

TEST_F(User32Paint, PaintingReachesOnlyTheInvalidPart)
{
    SolidClass c(u"Partial");
    HWND w = c.make(u"W", WS_POPUP | WS_VISIBLE, {0, 0, 40, 40}, kRed);
    pump();
    ASSERT_EQ(pixelOf(w, 15, 15), kRed);

    SetWindowLongPtrW(w, 0, kBlue);
    const RECT part{10, 10, 20, 20};
    c.painted.clear();
    c.log.clear();
    InvalidateRect(w, &part, FALSE);
    pump();
    ASSERT_EQ(c.painted.size(), 1u);
    EXPECT_EQ(c.painted[0].left, 10);
    EXPECT_EQ(c.painted[0].bottom, 20);
    EXPECT_TRUE(c.messagesOf(w, {WM_ERASEBKGND}).empty());
    EXPECT_EQ(pixelOf(w, 15, 15), kBlue);
    EXPECT_EQ(pixelOf(w, 5, 5), kRed);
    EXPECT_EQ(pixelOf(w, 20, 20), kRed);

    // Validated parts are not painted; what is left still is.
    RECT update{};
    InvalidateRect(w, nullptr, TRUE);
    const RECT left{0, 0, 20, 40};
    ValidateRect(w, &left);
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 20);
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    c.painted.clear();
    pump();
    EXPECT_TRUE(c.painted.empty());

    // UpdateWindow paints at once, without the queue.
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(c.painted.size(), 1u);
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(User32Paint, HiddenWindowsArePaintedWhenShown)
{
    SolidClass c(u"Hidden");
    HWND w = c.make(u"W", WS_POPUP, {0, 0, 10, 10}, kRed);
    pump();
    EXPECT_TRUE(c.painted.empty());
    ShowWindow(w, SW_SHOW);
    pump();
    EXPECT_EQ(c.painted.size(), 1u);
    // Growing uncovers a part, which alone is painted.
    c.painted.clear();
    SetWindowPos(w, nullptr, 0, 0, 30, 10, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    ASSERT_EQ(c.painted.size(), 1u);
    EXPECT_EQ(c.painted[0].left, 10);
    EXPECT_EQ(c.painted[0].right, 30);
}

TEST_F(User32Paint, ScreenshotsComposeChildrenOverTheirParent)
{
    TempFolder folder;
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    SolidClass c(u"Shots");
    HWND top = c.make(u"Setup: a/b", WS_POPUP | WS_VISIBLE, {0, 0, 60, 40}, kGreen);
    HWND child = c.make(u"", WS_CHILD | WS_VISIBLE | WS_BORDER, {10, 10, 30, 30}, kBlue, top);
    pump();
    unsetenv("QF_SCREENSHOT_DIR");

    const std::filesystem::path shot = folder.host("Setup_ a_b.png");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(pngPixel(shot, 5, 5), kGreen);
    EXPECT_EQ(pngPixel(shot, 10, 10), GetSysColor(COLOR_WINDOWFRAME)); // the child's border
    EXPECT_EQ(pngPixel(shot, 20, 20), kBlue);
    EXPECT_EQ(pngPixel(shot, 35, 35), kGreen);
    // The parent painting again does not cover its child.
    InvalidateRect(top, nullptr, FALSE);
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    pump();
    unsetenv("QF_SCREENSHOT_DIR");
    EXPECT_EQ(pngPixel(shot, 20, 20), kBlue);
    (void)child;
}

TEST(User32Screenshots, FileNamesAreSafe)
{
    struct Case
    {
        std::u16string title;
        std::u16string file;
    };
    const Case cases[] = {
        {u"Quellflash Setup", u"Quellflash Setup.png"},
        {u"", u"window.png"},
        {u"../../etc/passwd", u"_._.._etc_passwd.png"},
        {u"a\\b:c*d", u"a_b_c_d.png"},
        {u".hidden", u"_hidden.png"},
        {u"Gr\u00fc\u00dfe", u"Gr__e.png"},
        {std::u16string(100, u'x'), std::u16string(64, u'x') + u".png"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(win32::screenshotFileName(test.title), test.file);
}

// A layered window is shown over the empty screen with its opacity, and
// its colour-keyed pixels let the screen through; without the layered
// style it is opaque again.
TEST_F(User32Paint, LayeredWindowsAreShownWithTheirOpacityAndColourKey)
{
    TempFolder folder;
    SolidClass c(u"Layered");
    HWND w = c.make(u"Layered", WS_POPUP | WS_VISIBLE, {0, 0, 40, 30}, kRed, nullptr);
    HWND keyed = c.make(u"", WS_CHILD | WS_VISIBLE, {20, 0, 40, 30}, kBlue, w);
    // Only layered top-level windows take the attributes.
    EXPECT_FALSE(SetLayeredWindowAttributes(w, 0, 127, LWA_ALPHA));
    EXPECT_FALSE(SetLayeredWindowAttributes(keyed, 0, 127, LWA_ALPHA));
    SetWindowLongW(w, GWL_EXSTYLE, GetWindowLongW(w, GWL_EXSTYLE) | WS_EX_LAYERED);

    const std::filesystem::path shot = folder.host("Layered.png");
    auto present = [&]
    {
        setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
        InvalidateRect(w, nullptr, FALSE);
        pump();
        unsetenv("QF_SCREENSHOT_DIR");
    };
    struct Case
    {
        const char* what;
        DWORD flags;
        COLORREF left, right;
    };
    const Case cases[] = {
        {"half opaque", LWA_ALPHA, RGB(127, 0, 0), RGB(0, 0, 127)},
        {"keyed", LWA_COLORKEY, kRed, RGB(0, 0, 0)},
        {"both", LWA_ALPHA | LWA_COLORKEY, RGB(127, 0, 0), RGB(0, 0, 0)},
        {"neither", 0, kRed, kBlue},
    };
    for (const Case& test : cases)
    {
        ASSERT_TRUE(SetLayeredWindowAttributes(w, kBlue, 127, test.flags)) << test.what;
        present();
        EXPECT_EQ(pngPixel(shot, 5, 5), test.left) << test.what;
        EXPECT_EQ(pngPixel(shot, 30, 5), test.right) << test.what;
    }
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(SetLayeredWindowAttributes(w, kBlue, 127, LWA_ALPHA));
    ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
    EXPECT_EQ(key, kBlue);
    EXPECT_EQ(alpha, 127);
    EXPECT_EQ(flags, LWA_ALPHA);

    SetWindowLongW(w, GWL_EXSTYLE, GetWindowLongW(w, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    present();
    EXPECT_EQ(pngPixel(shot, 5, 5), kRed);
    EXPECT_FALSE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));

    // The functions are there for a program that looks them up.
    HMODULE user32 = GetModuleHandleW(u"USER32");
    ASSERT_NE(user32, nullptr);
    EXPECT_NE(GetProcAddress(user32, "SetLayeredWindowAttributes"), nullptr);
    EXPECT_NE(GetProcAddress(user32, "UpdateLayeredWindow"), nullptr);
}

// A window with a region is shown only inside it: outside, what lies below
// shows (the empty screen, or the parent under a child). The window owns
// the region it was given; removing the region shows the whole window.
TEST_F(User32Paint, AWindowIsShownOnlyInsideItsRegion)
{
    TempFolder folder;
    SolidClass c(u"Shaped");
    HWND w = c.make(u"Shaped", WS_POPUP | WS_VISIBLE, {0, 0, 40, 30}, kRed);
    HWND child = c.make(u"", WS_CHILD | WS_VISIBLE, {20, 0, 40, 30}, kBlue, w);
    const std::filesystem::path shot = folder.host("Shaped.png");
    auto present = [&]
    {
        setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
        InvalidateRect(w, nullptr, FALSE);
        pump();
        unsetenv("QF_SCREENSHOT_DIR");
    };

    // The window keeps its left 30 columns but for a hole at (5, 5)-(10, 10);
    // the child keeps its left 5 columns.
    HRGN outline = CreateRectRgn(0, 0, 30, 30);
    HRGN hole = CreateRectRgn(5, 5, 10, 10);
    CombineRgn(outline, outline, hole, RGN_DIFF);
    DeleteObject(hole);
    ASSERT_TRUE(SetWindowRgn(w, outline, TRUE));
    EXPECT_EQ(GetObjectType(outline), 0u) << "the window took the region over";
    ASSERT_TRUE(SetWindowRgn(child, CreateRectRgn(0, 0, 5, 30), TRUE));

    struct Case
    {
        const char* what;
        int x, y;
        COLORREF shaped, whole;
    };
    const Case cases[] = {
        {"inside the window", 2, 2, kRed, kRed},
        {"in the hole", 7, 7, RGB(0, 0, 0), kRed},
        {"inside the child", 22, 5, kBlue, kBlue},
        {"beside the child's region", 27, 5, kRed, kBlue},
        {"outside the window's region", 35, 5, RGB(0, 0, 0), kBlue},
    };
    present();
    for (const Case& test : cases)
        EXPECT_EQ(pngPixel(shot, test.x, test.y), test.shaped) << test.what;

    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(w, copy), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(copy, 2, 2));
    EXPECT_FALSE(PtInRegion(copy, 7, 7));

    ASSERT_TRUE(SetWindowRgn(w, nullptr, TRUE));
    ASSERT_TRUE(SetWindowRgn(child, nullptr, TRUE));
    EXPECT_EQ(GetWindowRgn(w, copy), ERROR);
    present();
    for (const Case& test : cases)
        EXPECT_EQ(pngPixel(shot, test.x, test.y), test.whole) << test.what;
    DeleteObject(copy);

    // A region for a window that does not exist stays with the caller.
    HRGN kept = CreateRectRgn(0, 0, 1, 1);
    EXPECT_FALSE(SetWindowRgn(reinterpret_cast<HWND>(std::uintptr_t{0x7FFFFFF0}), kept, TRUE));
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_REGION));
    DeleteObject(kept);
}

// A class's background can be replaced; every window of the class erases
// with the new one.
TEST_F(User32Paint, AClassBackgroundCanBeReplaced)
{
    RecordingClass c(u"NewBackground", 0,
                     reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
    HWND w = c.create(u"W", WS_POPUP | WS_VISIBLE, {0, 0, 40, 30});
    pump();
    HBRUSH green = CreateSolidBrush(kGreen);
    const ULONG_PTR previous = SetClassLongPtrW(w, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(green));
    EXPECT_EQ(previous, static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(green));
    InvalidateRect(w, nullptr, TRUE);
    pump();
    EXPECT_EQ(pixelOf(w, 10, 10), kGreen);
    EXPECT_EQ(SetClassLongPtrW(w, -12, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    DestroyWindow(w);
    DeleteObject(green);
}

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A class whose 40 by 40 windows paint four quadrants: red, green above,
// blue, white below.
struct QuadrantClass : RecordingClass
{
    QuadrantClass() : RecordingClass(u"Quadrants")
    {
        handler = [](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (m != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(w, &paint);
            const std::pair<RECT, COLORREF> quadrants[] = {{{0, 0, 20, 20}, kRed},
                                                           {{20, 0, 40, 20}, kGreen},
                                                           {{0, 20, 20, 40}, kBlue},
                                                           {{20, 20, 40, 40}, kWhite}};
            for (const auto& [r, color] : quadrants)
            {
                HBRUSH brush = CreateSolidBrush(color);
                FillRect(dc, &r, brush);
                DeleteObject(brush);
            }
            EndPaint(w, &paint);
            return 0;
        };
    }
};

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

TEST_F(User32Paint, ScrollingMovesThePixelsAndLeavesWhatTheyUncoveredToPaint)
{
    QuadrantClass c;
    HWND w = c.create(u"Scrolled", WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
    struct Case
    {
        const char* what;
        int dx, dy;
        RECT scroll;
        POINT probe;
        COLORREF now;    // at the probe after the move
        POINT untouched; // outside the scrolled part
        COLORREF stays;
        RECT uncovered;
    };
    const Case cases[] = {
        {"down", 0, 10, {0, 0, 40, 40}, {25, 35}, kWhite, {5, 5}, kRed, {0, 0, 40, 10}},
        {"down, onto another colour", 0, 10, {0, 0, 40, 40}, {5, 25}, kRed, {5, 5}, kRed, {0, 0, 40, 10}},
        {"up", 0, -10, {0, 0, 40, 40}, {5, 15}, kBlue, {5, 35}, kBlue, {0, 30, 40, 40}},
        {"right", 10, 0, {0, 0, 40, 40}, {25, 5}, kRed, {5, 5}, kRed, {0, 0, 10, 40}},
        {"left, the top half only", -10, 0, {0, 0, 40, 20}, {15, 5}, kGreen, {15, 25}, kBlue, {30, 0, 40, 20}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        InvalidateRect(w, nullptr, FALSE);
        pump();
        HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
        RECT bounds{};
        EXPECT_EQ(ScrollWindowEx(w, test.dx, test.dy, &test.scroll, &test.scroll, uncovered, &bounds,
                                 SW_INVALIDATE),
                  SIMPLEREGION);
        // The pixels moved at once; the uncovered part waits to be painted.
        EXPECT_EQ(pixelOf(w, test.probe.x, test.probe.y), test.now);
        EXPECT_EQ(pixelOf(w, test.untouched.x, test.untouched.y), test.stays);
        EXPECT_TRUE(sameRect(bounds, test.uncovered));
        RECT box{};
        GetRgnBox(uncovered, &box);
        EXPECT_TRUE(sameRect(box, test.uncovered));
        RECT waiting{};
        EXPECT_TRUE(GetUpdateRect(w, &waiting, FALSE));
        EXPECT_TRUE(sameRect(waiting, test.uncovered));
        DeleteObject(uncovered);
    }

    // A part still waiting to be painted moves with the pixels; without
    // SW_INVALIDATE nothing new is added to it.
    InvalidateRect(w, nullptr, FALSE);
    pump();
    const RECT stale{0, 20, 40, 25};
    InvalidateRect(w, &stale, FALSE);
    EXPECT_EQ(ScrollWindowEx(w, 0, 10, nullptr, nullptr, nullptr, nullptr, 0), SIMPLEREGION);
    RECT waiting{};
    ASSERT_TRUE(GetUpdateRect(w, &waiting, FALSE));
    EXPECT_TRUE(sameRect(waiting, RECT{0, 30, 40, 35}));

    // Painting what was uncovered leaves the moved pixels alone: the top
    // half grows by the strip, the bottom half keeps what moved into it.
    InvalidateRect(w, nullptr, FALSE);
    pump();
    ScrollWindowEx(w, 0, 10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    pump();
    EXPECT_EQ(pixelOf(w, 5, 5), kRed);
    EXPECT_EQ(pixelOf(w, 5, 25), kRed);
    EXPECT_EQ(pixelOf(w, 25, 35), kWhite);

    // Nothing uncovered, and a window that is not there.
    EXPECT_EQ(ScrollWindowEx(w, 0, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE), NULLREGION);
    EXPECT_EQ(ScrollWindowEx(reinterpret_cast<HWND>(0x7777), 0, 1, nullptr, nullptr, nullptr, nullptr, 0),
              ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(User32Paint, AFadeShowsAWindowWithGrowingOpacityAndGivesItsLayeringBack)
{
    SolidClass c(u"Fading");
    HWND w = c.make(u"Fading", WS_POPUP, {0, 0, 40, 30}, kRed);
    // Another thread watches the opacity the window is shown with.
    std::atomic<bool> done{false};
    std::vector<int> seen;
    std::thread watcher(
        [&]
        {
            while (!done)
            {
                BYTE alpha = 0;
                DWORD flags = 0;
                if (GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) &&
                    (seen.empty() || seen.back() != alpha))
                    seen.push_back(alpha);
                Sleep(1);
            }
        });
    EXPECT_TRUE(AnimateWindow(w, 200, AW_BLEND | AW_ACTIVATE));
    done = true;
    watcher.join();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(pixelOf(w, 5, 5), kRed); // painted before it was shown
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int a) { return a > 0 && a < 255; }));
    EXPECT_FALSE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED);

    // Fading out a layered window leaves it hidden with its own opacity.
    SetWindowLongW(w, GWL_EXSTYLE, GetWindowLongW(w, GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(w, kBlue, 200, LWA_ALPHA));
    EXPECT_TRUE(AnimateWindow(w, 60, AW_BLEND | AW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 200);
    EXPECT_EQ(flags, LWA_ALPHA);
    EXPECT_EQ(key, kBlue);

    // Hiding a hidden window is nothing to do; a child cannot fade, but slides in.
    EXPECT_FALSE(AnimateWindow(w, 60, AW_BLEND | AW_HIDE));
    HWND child = c.make(u"", WS_CHILD, {0, 0, 10, 10}, kBlue, w);
    EXPECT_FALSE(AnimateWindow(child, 60, AW_BLEND));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_TRUE(AnimateWindow(child, 60, AW_SLIDE | AW_VER_POSITIVE));
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
}

namespace
{

// The boxes of a window's region, each time it changes while another
// thread runs an animation.
class RegionWatcher
{
public:
    explicit RegionWatcher(HWND w)
        : thread(
              [this, w]
              {
                  HRGN region = CreateRectRgn(0, 0, 0, 0);
                  while (!done)
                  {
                      RECT box{};
                      if (GetWindowRgn(w, region) != ERROR)
                          GetRgnBox(region, &box);
                      if (boxes.empty() || !sameRect(boxes.back(), box))
                          boxes.push_back(box);
                      Sleep(1);
                  }
                  DeleteObject(region);
              })
    {
    }
    std::vector<RECT> stop()
    {
        done = true;
        thread.join();
        return boxes;
    }

private:
    std::atomic<bool> done{false};
    std::vector<RECT> boxes;
    std::thread thread;
};

// An animation's frames follow the clock: on a busy machine the animating
// thread and the watcher may each miss a tenth of a second or more, so a
// watched animation lasts long enough for midway frames to be made and seen.
constexpr DWORD kWatchedAnimationTime = 1200;

LONG areaOf(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top ? (r.right - r.left) * (r.bottom - r.top) : 0;
}

} // namespace

// A roll, a slide or an unfolding shows a part of the window that grows
// from the edge its motion starts at (or shrinks towards the edge it ends
// at), through the window's region over its client area, which it has no
// more afterwards.
TEST_F(User32Paint, AnAnimationShowsAGrowingPartOfTheWindowFromWhereItsMotionStarts)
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
        int anchors;
    };
    const Case cases[] = {
        {"roll in to the right", AW_HOR_POSITIVE, Left | Top | Bottom},
        {"roll out to the right", AW_HOR_POSITIVE | AW_HIDE, Right | Top | Bottom},
        {"slide in upwards", AW_SLIDE | AW_VER_NEGATIVE, Left | Right | Bottom},
        {"slide out upwards", AW_SLIDE | AW_VER_NEGATIVE | AW_HIDE, Left | Right | Top},
        {"roll in diagonally, right and up", AW_HOR_POSITIVE | AW_VER_NEGATIVE, Left | Bottom},
        {"both ways at once is no way", AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE, Left | Right | Top},
        {"unfold from the centre", AW_CENTER | AW_HOR_POSITIVE, Centred},
        {"fold into the centre", AW_CENTER | AW_HIDE, Centred},
    };
    SolidClass c(u"Unfolding");
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const bool hide = (test.flags & AW_HIDE) != 0;
        // A caption: the region is in window coordinates, the animated area the client area.
        HWND w = c.make(u"Unfolding", WS_POPUP | WS_CAPTION | (hide ? WS_VISIBLE : 0), {50, 50, 150, 110}, kRed);
        pump();
        RECT outer{};
        GetWindowRect(w, &outer);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        RECT area{};
        GetClientRect(w, &area);
        area = RECT{area.left + origin.x - outer.left, area.top + origin.y - outer.top,
                    area.right + origin.x - outer.left, area.bottom + origin.y - outer.top};
        ASSERT_GT(area.top, 0);

        RegionWatcher watcher(w);
        EXPECT_TRUE(AnimateWindow(w, kWatchedAnimationTime, test.flags));
        const std::vector<RECT> boxes = watcher.stop();
        EXPECT_EQ(IsWindowVisible(w) != FALSE, !hide);
        HRGN left = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetWindowRgn(w, left), ERROR) << "the animation's region stays";
        DeleteObject(left);

        int partial = 0;
        LONG previous = hide ? areaOf(area) : 0;
        for (const RECT& box : boxes)
        {
            if (areaOf(box) == 0)
                continue;
            EXPECT_TRUE(hide ? areaOf(box) <= previous : areaOf(box) >= previous);
            previous = areaOf(box);
            EXPECT_TRUE(box.left >= area.left && box.top >= area.top && box.right <= area.right &&
                        box.bottom <= area.bottom)
                << "beyond the client area";
            if (sameRect(box, area))
                continue;
            ++partial;
            if (test.anchors & Centred)
            {
                EXPECT_LE(std::abs((box.left - area.left) - (area.right - box.right)), 1);
                EXPECT_LE(std::abs((box.top - area.top) - (area.bottom - box.bottom)), 1);
                continue;
            }
            EXPECT_EQ(box.left == area.left, (test.anchors & Left) != 0);
            EXPECT_EQ(box.top == area.top, (test.anchors & Top) != 0);
            EXPECT_EQ(box.right == area.right, (test.anchors & Right) != 0);
            EXPECT_EQ(box.bottom == area.bottom, (test.anchors & Bottom) != 0);
        }
        EXPECT_GT(partial, 0) << "no frame showed part of the window";
        DestroyWindow(w);
    }
}

// The window's own region limits every frame and is its region again afterwards.
TEST_F(User32Paint, AnAnimationKeepsToTheWindowsOwnRegionAndGivesItBack)
{
    SolidClass c(u"Shaped");
    HWND w = c.make(u"Shaped", WS_POPUP, {0, 0, 100, 60}, kRed);
    ASSERT_TRUE(SetWindowRgn(w, CreateRectRgn(10, 0, 50, 60), FALSE));
    RegionWatcher watcher(w);
    EXPECT_TRUE(AnimateWindow(w, kWatchedAnimationTime, AW_SLIDE | AW_HOR_POSITIVE | AW_ACTIVATE));
    const std::vector<RECT> boxes = watcher.stop();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    for (const RECT& box : boxes)
        if (areaOf(box) > 0)
        {
            EXPECT_GE(box.left, 10);
            EXPECT_LE(box.right, 50);
        }
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [](const RECT& box) { return box.right > 10 && box.right < 50; }));
    HRGN own = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(w, own), SIMPLEREGION);
    RECT box{};
    GetRgnBox(own, &box);
    EXPECT_TRUE(sameRect(box, RECT{10, 0, 50, 60}));
    DeleteObject(own);
    // The pixels are where they belong again.
    EXPECT_EQ(pixelOf(w, 20, 30), kRed);
    DestroyWindow(w);
}
