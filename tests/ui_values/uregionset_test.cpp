#include "ui/values/uregionset.h"

#include "platform/win32.h"
#include "tests/ui_graphics/recordingshapedwindow.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uregion.h"
#include "ui/values/uregionview.h"
#include "ui/values/uview.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
const UColor kMask(0, 0xFFFF, 0);

// The region of a white bitmap of that size whose listed pixels are the
// mask colour.
URegion* areaRegion(Point size, const std::vector<Point>& maskPixels)
{
    UDIBitmap bitmap(size, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap.getHandle());
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, size.x, size.y};
    FillRect(dc, &all, white);
    DeleteObject(white);
    for (const Point& p : maskPixels)
        SetPixel(dc, p.x, p.y, kMask.toColorRef());
    SelectObject(dc, old);
    DeleteDC(dc);
    auto* region = new URegion(bitmap, kMask);
    return region;
}
} // namespace

// A 4 by 4 area whose top-left pixel is cut, placed by its attachment and
// offset in the 100 by 100 room of a new set, then laid out for the
// window: the cut pixel follows the edges the area is attached to.
TEST(URegionSetTest, AreasKeepTheirPlaceRelativeToTheEdgesTheyAreAttachedTo)
{
    struct Case
    {
        const char* what;
        std::uint32_t flags;
        std::optional<Point> offset;
        Point window;
        Point cut;
    };
    const Case cases[] = {
        {"no attachment", 0, std::nullopt, Point(200, 150), Point(0, 0)},
        {"no attachment, offset", 0, Point(10, 5), Point(200, 150), Point(10, 5)},
        {"right edge, window wider", UView::kAttachRight, std::nullopt, Point(200, 150), Point(196, 0)},
        {"right edge, window narrower", UView::kAttachRight, std::nullopt, Point(60, 150), Point(56, 0)},
        {"bottom edge", UView::kAttachBottom, std::nullopt, Point(200, 80), Point(0, 76)},
        {"both edges and an offset", UView::kAttachRight | UView::kAttachBottom, Point(-2, -3),
         Point(200, 150), Point(194, 143)},
    };
    for (const Case& c : cases)
    {
        auto* set = new URegionSet;
        set->addArea(areaRegion(Point(4, 4), {Point(0, 0)}), c.flags, c.offset ? &*c.offset : nullptr);
        RecordingShapedWindow window(c.window);
        set->applyToWindow(&window);
        EXPECT_FALSE(window.shows(c.cut.x, c.cut.y)) << c.what;
        EXPECT_TRUE(window.shows(c.cut.x + 1, c.cut.y)) << c.what;
        EXPECT_TRUE(window.shows(c.cut.x, c.cut.y + 1)) << c.what;
        // Everything else of the window is in its outline.
        EXPECT_TRUE(window.shows(c.window.x / 2, c.window.y / 2)) << c.what;
        EXPECT_FALSE(window.shows(c.window.x, 0)) << c.what;
        set->release();
    }
}

// Each application lays the areas out for the window's current size.
TEST(URegionSetTest, TheOutlineFollowsTheWindowWhenItIsResized)
{
    auto* set = new URegionSet;
    set->addArea(areaRegion(Point(4, 4), {Point(3, 0)}), UView::kAttachRight, nullptr);
    set->addArea(areaRegion(Point(4, 4), {Point(0, 0)}), 0, nullptr);
    RecordingShapedWindow window(Point(300, 100));
    set->applyToWindow(&window);
    EXPECT_FALSE(window.shows(299, 0));
    EXPECT_FALSE(window.shows(0, 0));
    window.size = Point(120, 100);
    set->windowResized(&window);
    EXPECT_FALSE(window.shows(119, 0));
    EXPECT_TRUE(window.shows(116, 0));
    EXPECT_FALSE(window.shows(0, 0)) << "the unattached area stays";
    EXPECT_EQ(window.applied, 2);
    set->release();
}

// Only mask pixels are cut: an area without any cuts nothing, and neither
// does one that is all mask (its region is empty and has no place). An
// area whose pixels begin right of its bitmap's left edge cuts its mask
// pixels where they are, its all-mask left column included.
TEST(URegionSetTest, OnlyTheMaskPixelsOfAnAreaAreCut)
{
    std::vector<Point> all;
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            all.emplace_back(x, y);
    auto* set = new URegionSet;
    set->addArea(areaRegion(Point(4, 4), {}), 0, nullptr);
    set->addArea(areaRegion(Point(4, 4), all), 0, nullptr);
    RecordingShapedWindow window(Point(40, 30));
    set->applyToWindow(&window);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_TRUE(window.shows(x, y)) << x << "," << y;

    const Point offset(20, 10);
    set->addArea(areaRegion(Point(4, 4), {Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), Point(2, 2)}),
                 0, &offset);
    set->applyToWindow(&window);
    EXPECT_FALSE(window.shows(22, 12));
    // The bitmap's left column is all mask: it is cut too, where it lies.
    for (std::int32_t y = 10; y < 14; ++y)
        EXPECT_FALSE(window.shows(20, y)) << "20," << y;
    for (const Point& kept : {Point(21, 10), Point(23, 12), Point(21, 12), Point(24, 12)})
        EXPECT_TRUE(window.shows(kept.x, kept.y)) << kept.x << "," << kept.y;
    set->release();
}

// The areas are views of the set's container, framed by their regions'
// bounds; a window without native window gets nothing.
TEST(URegionSetTest, AreasAreViewsAndAWindowWithoutNativeWindowIsLeftAlone)
{
    auto* set = new URegionSet;
    set->addArea(new URegion(Rect(2, 3, 12, 8)), 0, nullptr);
    ASSERT_EQ(set->getContainer().countSubViews(), 1);
    UView* area = set->getContainer().getFirstSubView();
    ASSERT_TRUE(area->isTypeOf("URegionView", false));
    EXPECT_EQ(static_cast<const Rect&>(area->getFrame()), Rect(2, 3, 12, 8));
    EXPECT_EQ(static_cast<const Rect&>(set->getContainer().getFrame()), Rect(0, 0, 100, 100));

    RecordingShapedWindow withoutNative(Point(50, 50), false);
    set->applyToWindow(&withoutNative);
    EXPECT_EQ(withoutNative.applied, 0);

    void* found = nullptr;
    ASSERT_EQ(set->queryInterface(IWindowShape::iid, &found), S_OK);
    EXPECT_EQ(found, static_cast<IWindowShape*>(set));
    set->release();
    EXPECT_EQ(set->release(), 0u);
}
