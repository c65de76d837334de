#include "platform/win32.h"

#include <gtest/gtest.h>

// The current cursor is a state: SetCursor answers the one before, refuses
// stale handles, and a destroyed current cursor stops being current.
TEST(User32CursorTest, CurrentCursor)
{
    const BYTE planes[2 * 32 * 4] = {};
    HCURSOR made = CreateCursor(nullptr, 1, 2, 32, 32, planes, planes + 128);
    ASSERT_NE(made, nullptr);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorW(nullptr, IDC_WAIT), arrow);

    HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(SetCursor(made), arrow);
    EXPECT_EQ(GetCursor(), made);
    EXPECT_TRUE(DestroyCursor(made));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SetCursor(made), nullptr); // stale
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(DestroyCursor(made));
    EXPECT_FALSE(DestroyCursor(arrow)); // shared
    SetCursor(before);
}

TEST(User32CursorTest, RefusedArguments)
{
    const BYTE planes[2 * 256 * 32] = {};
    const struct
    {
        int x, y, width, height;
        bool planes;
    } cases[] = {{0, 0, 0, 32, true},
                 {0, 0, 32, 257, true},
                 {32, 0, 32, 32, true},
                 {0, -1, 32, 32, true},
                 {0, 0, 32, 32, false}};
    for (const auto& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(CreateCursor(nullptr, c.x, c.y, c.width, c.height, c.planes ? planes : nullptr, planes),
                  nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    ICONINFO none{FALSE, 0, 0, nullptr, nullptr};
    EXPECT_EQ(CreateIconIndirect(&none), nullptr);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);

    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    ICONINFO info{FALSE, 1, 1, mask, nullptr};
    HICON icon = CreateIconIndirect(&info);
    EXPECT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    DeleteObject(mask);
}

TEST(User32CursorTest, ShowCounter)
{
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

namespace
{
// A memory context on a 32-bit bitmap of the size, filled with a colour.
struct Surface32
{
    Surface32(int width, int height, COLORREF fill)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(width, height, 1, 32, nullptr))
    {
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Surface32()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old = nullptr;
};
} // namespace

// An icon keeps copies of its bitmaps: it draws the same after the caller's
// bitmaps changed and went, its copies and its information are new
// bitmaps, and drawing takes the mask (1 keeps the target) and the colour.
TEST(User32IconTest, IconsKeepAndDrawCopiesOfTheirBitmaps)
{
    Surface32 color(4, 4, RGB(255, 0, 0));
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    {
        // The mask's left half 1 (transparent): colour 0 there.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, mask);
        PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
        PatBlt(dc, 0, 0, 2, 4, WHITENESS);
        SelectObject(dc, old);
        DeleteDC(dc);
        PatBlt(color.dc, 0, 0, 2, 4, BLACKNESS);
    }
    ICONINFO info{TRUE, 0, 0, mask, color.bitmap};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(mask);
    PatBlt(color.dc, 0, 0, 4, 4, WHITENESS);

    HICON copy = CopyIcon(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    ICONINFO read{};
    ASSERT_TRUE(GetIconInfo(copy, &read));
    EXPECT_TRUE(read.fIcon);
    BITMAP record{};
    ASSERT_TRUE(GetObjectW(read.hbmColor, sizeof record, &record));
    EXPECT_EQ(record.bmWidth, 4);
    DeleteObject(read.hbmColor);
    DeleteObject(read.hbmMask);

    Surface32 target(8, 8, RGB(0, 255, 0));
    // Twice the size at (1, 1).
    EXPECT_TRUE(DrawIconEx(target.dc, 1, 1, copy, 8, 8, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(target.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(target.at(2, 2), RGB(0, 255, 0)); // the transparent half
    EXPECT_EQ(target.at(6, 6), RGB(255, 0, 0));
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DrawIconEx(target.dc, 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(CopyIcon(copy), nullptr);
}

TEST(User32IconTest, StandardIcons)
{
    HICON shared =
        static_cast<HICON>(LoadImageW(nullptr, IDI_QUESTION, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(LoadImageW(nullptr, IDI_QUESTION, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE), shared);
    EXPECT_NE(LoadImageW(nullptr, IDI_QUESTION, IMAGE_ICON, 16, 16, LR_SHARED), shared);
    EXPECT_FALSE(DestroyIcon(shared));

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(shared, &info));
    BITMAP record{};
    GetObjectW(info.hbmColor, sizeof record, &record);
    EXPECT_EQ(record.bmWidth, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // The corners stay transparent, the middle takes the icon.
    Surface32 target(32, 32, RGB(0, 255, 0));
    EXPECT_TRUE(DrawIconEx(target.dc, 0, 0, shared, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(target.at(0, 0), RGB(0, 255, 0));
    EXPECT_NE(target.at(10, 16), RGB(0, 255, 0));

    // The question icon has a picture of its own: the hook of its question
    // mark where the information icon's disc is plain. The information icon
    // shows an i: a dot above a bar, where the question mark has its dot.
    HICON information = static_cast<HICON>(LoadImageW(nullptr, IDI_ASTERISK, IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(information, nullptr);
    Surface32 informationPicture(32, 32, RGB(0, 255, 0));
    EXPECT_TRUE(DrawIconEx(informationPicture.dc, 0, 0, information, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(DestroyIcon(information));
    struct Spot
    {
        int x, y;
        COLORREF question, information;
    };
    const COLORREF disc = RGB(0, 0, 255), mark = RGB(255, 255, 255);
    const Spot spots[] = {
        {20, 10, mark, disc}, // the hook's right side
        {11, 11, mark, disc}, // its left end
        {16, 8, mark, mark},  // its top; the i's dot
        {16, 12, disc, disc}, // below the hook's top; the gap under the i's dot
        {16, 23, mark, mark}, // the question mark's dot; the i's bar
        {16, 21, disc, mark}, // the gap above that dot; the i's bar
    };
    for (const Spot& spot : spots)
    {
        EXPECT_EQ(target.at(spot.x, spot.y), spot.question) << spot.x << "," << spot.y;
        EXPECT_EQ(informationPicture.at(spot.x, spot.y), spot.information) << spot.x << "," << spot.y;
    }

    HICON own = static_cast<HICON>(LoadImageW(nullptr, IDI_ASTERISK, IMAGE_ICON, 24, 24, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(DestroyIcon(own));

    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(7), IMAGE_ICON, 0, 0, LR_SHARED), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadImageW(nullptr, IDI_QUESTION, IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, IDI_QUESTION, IMAGE_ICON, 100000, 100000, 0), nullptr);
    HICON large = shared;
    EXPECT_EQ(ExtractIconExW(u"C:\\any.exe", 0, &large, nullptr, 1), 0u);
    EXPECT_EQ(large, nullptr);
}
