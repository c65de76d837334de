#include "ui/graphics/uiconbitmap.h"

#include "base/sharedref.h"
#include "canvas.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

namespace
{
// An icon of 8 by 8: blue, with its top-left quarter transparent and a red
// pixel at (5, 5).
HICON testIcon()
{
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(8, 8, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    PatBlt(dc, 0, 0, 8, 8, BLACKNESS);
    PatBlt(dc, 0, 0, 4, 4, WHITENESS);
    SelectObject(dc, color);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all{0, 0, 8, 8};
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
    SetPixel(dc, 5, 5, RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}
} // namespace

// The icon is rendered over the key colour; the bitmap keeps its own copy.
TEST(UIconBitmapTest, RendersItsOwnCopyOverTheKeyColour)
{
    HICON given = testIcon();
    ASSERT_NE(given, nullptr);
    SharedRef<UIconBitmap> bitmap(new UIconBitmap(given));
    EXPECT_NE(bitmap->getIcon(), given);
    EXPECT_TRUE(DestroyIcon(given));
    EXPECT_EQ(bitmap->getWidth(), 8);
    ASSERT_NE(bitmap->getTransparentColor(), nullptr);
    EXPECT_EQ(bitmap->getTransparentColor()->toColorRef(), UColor::standard(15).toColorRef());

    // The rendered pixels: the key where the icon is transparent.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->getHandle());
    EXPECT_EQ(GetPixel(dc, 1, 1), UColor::standard(15).toColorRef());
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 6, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    SharedRef<UIconBitmap> copy(static_cast<UIconBitmap*>(bitmap->clone()));
    EXPECT_NE(copy->getIcon(), bitmap->getIcon());
    EXPECT_NE(copy->getIcon(), nullptr);
}

// Drawn with a source that does not start at the origin, the icon moves so
// that the source's origin lands on the target's, clipped to the target;
// transparent parts leave the device as it was.
TEST(UIconBitmapTest, DrawsTheIconShiftedAndClipped)
{
    HICON given = testIcon();
    SharedRef<UIconBitmap> bitmap(new UIconBitmap(given));
    DestroyIcon(given);
    Canvas canvas(12, 12);
    EXPECT_TRUE(bitmap->draw(*canvas.device, Rect(2, 2, 8, 8), Rect(4, 4, 10, 10), kBitmapNormal));
    // Icon pixel (5, 5) at (7, 7); its transparent corner (2..3) at (4..5).
    EXPECT_EQ(canvas.at(7, 7), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(8, 8), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(4, 4), RGB(255, 255, 255));
    // The icon's pixels left of and above the target are clipped.
    EXPECT_EQ(canvas.at(3, 6), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(6, 3), RGB(255, 255, 255));
    // The device's clip is as it was.
    Rect clip;
    canvas.device->getClipRect(clip);
    EXPECT_EQ(clip, UPhysicalDrawDevice::kUnclipped);
}

TEST(UIconBitmapTest, SystemIconsAndMissingOnes)
{
    UIconBitmap question(0);
    EXPECT_NE(question.getIcon(), nullptr);
    EXPECT_EQ(question.getWidth(), 32);
    UIconBitmap small(Point(16, 16), 2);
    EXPECT_EQ(small.getWidth(), 16);
    EXPECT_NE(small.getIcon(), nullptr);

    // Index 3 has no icon and no key colour: a plain bitmap of its size.
    UIconBitmap none(Point(10, 6), 3);
    EXPECT_EQ(none.getIcon(), nullptr);
    EXPECT_EQ(none.getTransparentColor(), nullptr);
    EXPECT_EQ(none.getWidth(), 10);
    // Files carry no icons here.
    UIconBitmap fromFile(Point(10, 6), nullptr, 0);
    EXPECT_EQ(fromFile.getIcon(), nullptr);
    EXPECT_EQ(fromFile.getWidth(), 10);
    UIconBitmap sized(nullptr, 0);
    EXPECT_EQ(sized.getWidth(), 0);
}
