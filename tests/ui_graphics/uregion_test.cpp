#include "ui/graphics/uregion.h"

#include "platform/win32.h"
#include "recordingshapedwindow.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const UColor kMagenta(0xFFFF, 0, 0xFFFF);

// A white bitmap whose rectangles are painted in the mask colour.
UDIBitmap* maskedBitmap(Point size, const std::vector<Rect>& maskRects)
{
    auto* bitmap = new UDIBitmap(size, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->getHandle());
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH mask = CreateSolidBrush(kMagenta.toColorRef());
    const RECT all{0, 0, size.x, size.y};
    FillRect(dc, &all, white);
    for (const Rect& r : maskRects)
    {
        const RECT cut{r.left, r.top, r.right, r.bottom};
        FillRect(dc, &cut, mask);
    }
    DeleteObject(white);
    DeleteObject(mask);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

std::uint32_t countOf(URegion* region)
{
    region->addRef();
    return region->release();
}
} // namespace

// Two overlapping squares, (0, 0, 10, 10) and (5, 5, 15, 15), combined each
// way: which of four points are in the result, and its bounds.
TEST(URegionTest, CombiningTwoRegions)
{
    struct Case
    {
        std::int32_t operation;
        bool onlyFirst, both, onlySecond, neither;
        Rect bounds;
    };
    const Case cases[] = {
        {URegion::kOr, true, true, true, false, Rect(0, 0, 15, 15)},
        {URegion::kAnd, false, true, false, false, Rect(5, 5, 10, 10)},
        {URegion::kXor, true, false, true, false, Rect(0, 0, 15, 15)},
        {URegion::kDiff, true, false, false, false, Rect(0, 0, 10, 10)},
        // Unknown operations leave the region as it was.
        {4, true, true, false, false, Rect(0, 0, 10, 10)},
        {-1, true, true, false, false, Rect(0, 0, 10, 10)},
    };
    for (const Case& c : cases)
    {
        auto* first = new URegion(Rect(0, 0, 10, 10));
        auto* second = new URegion(Rect(5, 5, 15, 15));
        first->combine(*second, c.operation);
        EXPECT_EQ(first->contains(Point(2, 2)), c.onlyFirst) << c.operation;
        EXPECT_EQ(first->contains(Point(7, 7)), c.both) << c.operation;
        EXPECT_EQ(first->contains(Point(12, 12)), c.onlySecond) << c.operation;
        EXPECT_EQ(first->contains(Point(20, 2)), c.neither) << c.operation;
        EXPECT_EQ(first->getBounds(), c.bounds) << c.operation;
        // The other region is not changed.
        EXPECT_EQ(second->getBounds(), Rect(5, 5, 15, 15)) << c.operation;
        first->release();
        second->release();
    }
}

// A region object without a platform region is empty in every respect.
TEST(URegionTest, ARegionObjectWithoutRegionIsEmpty)
{
    auto* none = new URegion;
    auto* square = new URegion(Rect(0, 0, 10, 10));
    EXPECT_EQ(none->getHandle(false), nullptr);
    EXPECT_EQ(none->getHandle(true), nullptr);
    EXPECT_EQ(none->getBounds(), Rect(0, 0, 0, 0));
    EXPECT_FALSE(none->contains(Point(0, 0)));
    none->offset(5, 5);
    EXPECT_EQ(none->getBounds(), Rect(0, 0, 0, 0));

    // Combined with an empty one, a square keeps or loses everything.
    square->combine(*none, URegion::kOr);
    EXPECT_EQ(square->getBounds(), Rect(0, 0, 10, 10));
    square->combine(*none, URegion::kAnd);
    EXPECT_EQ(square->getBounds(), Rect(0, 0, 0, 0));
    // And an empty one takes the other's pixels.
    auto* other = new URegion(Rect(2, 3, 4, 5));
    none->combine(*other, URegion::kOr);
    EXPECT_EQ(none->getBounds(), Rect(2, 3, 4, 5));
    other->release();
    square->release();
    none->release();
}

TEST(URegionTest, OffsetCopyAndEdges)
{
    auto* region = new URegion(Rect(0, 0, 10, 20));
    // Right and bottom edges are outside.
    EXPECT_TRUE(region->contains(Point(9, 19)));
    EXPECT_FALSE(region->contains(Point(10, 5)));
    EXPECT_FALSE(region->contains(Point(5, 20)));
    region->offset(3, -4);
    EXPECT_EQ(region->getBounds(), Rect(3, -4, 13, 16));

    // A copy is the caller's and does not follow the region.
    HRGN copy = region->getHandle(true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, region->getHandle(false));
    region->offset(100, 0);
    EXPECT_TRUE(PtInRegion(copy, 3, -4));
    EXPECT_FALSE(region->contains(Point(3, -4)));
    DeleteObject(copy);
    region->release();
}

// The region of a bitmap holds its pixels of every colour but the mask
// colour, in bitmap coordinates.
TEST(URegionTest, ABitmapGivesItsPixelsOtherThanTheMaskColour)
{
    struct Case
    {
        const char* what;
        std::vector<Rect> mask;
        Rect bounds;
        std::vector<Point> in, out;
    };
    const Case cases[] = {
        {"no mask pixel", {}, Rect(0, 0, 8, 6), {{0, 0}, {7, 5}}, {{8, 0}, {0, 6}}},
        {"all mask", {Rect(0, 0, 8, 6)}, Rect(0, 0, 0, 0), {}, {{0, 0}, {4, 3}}},
        {"rounded corners",
         {Rect(0, 0, 1, 1), Rect(7, 0, 8, 1), Rect(0, 5, 1, 6), Rect(7, 5, 8, 6)},
         Rect(0, 0, 8, 6),
         {{1, 0}, {0, 1}, {6, 5}, {7, 4}},
         {{0, 0}, {7, 0}, {0, 5}, {7, 5}}},
        {"a hole and a masked first column",
         {Rect(0, 0, 1, 6), Rect(3, 2, 5, 4)},
         Rect(1, 0, 8, 6),
         {{1, 0}, {2, 2}, {5, 3}},
         {{0, 3}, {3, 2}, {4, 3}}},
    };
    for (const Case& c : cases)
    {
        UDIBitmap* bitmap = maskedBitmap(Point(8, 6), c.mask);
        auto* region = new URegion(*bitmap, kMagenta);
        EXPECT_EQ(region->getBounds(), c.bounds) << c.what;
        for (const Point& p : c.in)
            EXPECT_TRUE(region->contains(p)) << c.what << " " << p.x << "," << p.y;
        for (const Point& p : c.out)
            EXPECT_FALSE(region->contains(p)) << c.what << " " << p.x << "," << p.y;
        region->release();
        bitmap->release();
    }
}

// A window with a native window gets its own copy of the region; one
// without is left alone. A region object without region gives the window
// its whole rectangle back.
TEST(URegionTest, AppliedToAWindowTheRegionBecomesItsOutline)
{
    auto* region = new URegion(Rect(0, 0, 50, 40));
    RecordingShapedWindow window(Point(100, 80));
    region->applyToWindow(&window);
    EXPECT_TRUE(window.shows(49, 39));
    EXPECT_FALSE(window.shows(50, 10));
    region->offset(10, 0);
    EXPECT_FALSE(window.shows(55, 10)) << "the window holds a copy";

    RecordingShapedWindow withoutNative(Point(100, 80), false);
    region->applyToWindow(&withoutNative);
    EXPECT_EQ(withoutNative.applied, 0);

    auto* rectangular = new URegion;
    rectangular->applyToWindow(&window);
    EXPECT_FALSE(window.hasOutline());
    EXPECT_TRUE(window.shows(90, 70));
    region->windowResized(&window);
    EXPECT_EQ(window.applied, 2) << "a region does not follow the window's size";
    rectangular->release();
    region->release();
}

TEST(URegionTest, CountedAndAnsweringItsInterfaces)
{
    auto* region = new URegion(Rect(0, 0, 1, 1));
    EXPECT_EQ(countOf(region), 1u);
    void* found = nullptr;
    ASSERT_EQ(region->queryInterface(IWindowShape::iid, &found), S_OK);
    EXPECT_EQ(found, static_cast<IWindowShape*>(region));
    EXPECT_EQ(countOf(region), 2u);
    region->release();
    ASSERT_EQ(region->queryInterface(FUnknown::iid, &found), S_OK);
    region->release();
    EXPECT_EQ(region->queryInterface(IDependent::iid, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(region->release(), 0u);
}
