/*
 * Checks integer points and rectangles as plain values, and the object forms UPoint and URect,
 * which derive from them and can be created by name. Rectangles are written left, top, right,
 * bottom, with the bottom as the larger y. Two edge rules stand side by side: pointInside leaves
 * the right and bottom edges out, while clamping, outCode, overlaps and intersection take them in.
 * Many operations change the rectangle in place, so several tests are chains in which each step
 * starts from the result before it.
 */
#include "base/classfactory.h"
#include "base/rect.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "base/urect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace
{

TEST(Rect, ContainmentExcludesRightAndBottomButClampIncludesThem)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.pointInside({0, 0}));
    EXPECT_TRUE(r.pointInside({9, 9}));
    EXPECT_FALSE(r.pointInside({10, 5}));
    EXPECT_FALSE(r.pointInside({5, 10}));
    EXPECT_FALSE(r.pointInside({-1, 5}));

    // 12 is pulled back to the right edge itself, 10 and not 9, so the clamped point still fails
    // pointInside.
    Point p(12, 5);
    r.clampPoint(p);
    EXPECT_EQ(p, Point(10, 5));
    EXPECT_FALSE(r.pointInside(p));

    Point q(-3, 40);
    // The point's side of the same clamp. It returns true although the point had to move.
    EXPECT_TRUE(q.constrain(r));
    EXPECT_EQ(q, Point(0, 10));
    EXPECT_TRUE(Point(3, 3).isInside(r));
    // Both ends have to pass the pointInside rule, so an end at x = 10 is enough to fail.
    EXPECT_TRUE(r.containsLine({1, 1}, {9, 9}));
    EXPECT_FALSE(r.containsLine({1, 1}, {10, 9}));
}

TEST(Rect, OutCodeTreatsEdgesAsInside)
{
    struct Case
    {
        Point p;
        // One bit for each side the point lies beyond: 1 below, 2 above, 4 right, 8 left. Corners
        // add up: (11, 11) gives 1 + 4 = 5, and (-1, -1) gives 2 + 8 = 10.
        std::uint32_t code;
    };
    const Rect r(0, 0, 10, 10);
    const Case cases[] = {
        {{5, 10}, 0}, {{10, 10}, 0}, {{0, 0}, 0},   {{5, 11}, 1},   {{5, -1}, 2},
        {{11, 5}, 4}, {{-1, 5}, 8},  {{11, 11}, 5}, {{-1, -1}, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.outCode(c.p), c.code) << c.p.x << "," << c.p.y;
}

TEST(Rect, MovingAndInsetting)
{
    Rect r(1, 2, 11, 22);
    // Moves the top-left corner and keeps the size, here 10 by 20.
    r.moveTo({5, 5});
    EXPECT_EQ(r, Rect(5, 5, 15, 25));
    r.offset(-5, 1);
    EXPECT_EQ(r, Rect(0, 6, 10, 26));
    r.offsetByPoint({1, -6});
    EXPECT_EQ(r, Rect(1, 0, 11, 20));
    // Each side moves in by the amount, so width and height shrink by twice as much; a negative
    // amount grows the rectangle.
    r.inset(1);
    EXPECT_EQ(r, Rect(2, 1, 10, 19));
    r.inset(-1);
    EXPECT_EQ(r, Rect(1, 0, 11, 20));
    r.insetXY(2, 3);
    EXPECT_EQ(r, Rect(3, 3, 9, 17));
    // The amounts go left, top, right, bottom: 3 + 1, 3 + 2, 9 - 3 and 17 - 4.
    r.insetEdges(1, 2, 3, 4);
    EXPECT_EQ(r, Rect(4, 5, 6, 13));

    Rect copy;
    r.copyTo(copy);
    EXPECT_EQ(copy, r);
    EXPECT_NE(copy, Rect(4, 5, 6, 14));
}

// A rectangle moved towards the ends of the coordinate range (a stored
// window position of +-2^31) stops there instead of overflowing and
// wrapping round to the other side.
TEST(Rect, MovingPastTheEndsOfTheRangeStopsThere)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* name;
        Rect start;
        bool moveTo;
        Point by; // the new top-left for moveTo, else the offset
        Rect expected;
    };
    const Rect r200x100(10, 20, 210, 120);
    const Rect lowest(kMin, kMin, kMin + 200, kMin + 100);
    // Each edge stops on its own, so the size can shrink. Moved to kMax - 50, the rectangle 200
    // wide keeps only 50 of its width. In the offset to the left, -10 + kMin stops at kMin while
    // 190 + kMin is still in range, so the width falls from 200 to 190.
    const Case cases[] = {
        {"moved to the largest point", r200x100, true, {kMax, kMax}, Rect(kMax, kMax, kMax, kMax)},
        {"moved to the smallest point", r200x100, true, {kMin, kMin}, lowest},
        {"from the smallest to the largest", lowest, true, {kMax - 50, 0}, Rect(kMax - 50, 0, kMax, 100)},
        {"offset far right and down", r200x100, false, {kMax, kMax}, Rect(kMax, kMax, kMax, kMax)},
        {"offset far left and up", Rect(-10, -20, 190, 80), false, {kMin, kMin},
         Rect(kMin, kMin, kMin + 190, kMin + 80)},
        {"an ordinary move", Rect(1, 2, 11, 22), true, {-5, 5}, Rect(-5, 5, 5, 25)},
    };
    for (const Case& c : cases)
    {
        Rect r = c.start;
        if (c.moveTo)
            r.moveTo(c.by);
        else
            r.offsetByPoint(c.by);
        EXPECT_EQ(r, c.expected) << c.name;
        // The edges keep their order even where the size is lost; a sum that wrapped round would
        // break it.
        EXPECT_LE(r.left, r.right) << c.name;
        EXPECT_LE(r.top, r.bottom) << c.name;
    }
}

TEST(Rect, OverlapAndInside)
{
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.overlaps(Rect(10, 0, 20, 10))); // touching counts
    // This rectangle shares x from 5 to 10 with a but no y, and overlaps needs both directions.
    EXPECT_TRUE(a.overlapsHorizontally(Rect(5, 50, 15, 60)));
    EXPECT_FALSE(a.overlapsVertically(Rect(5, 50, 15, 60)));
    EXPECT_FALSE(a.overlaps(Rect(5, 50, 15, 60)));
    EXPECT_FALSE(a.overlaps(Rect(11, 0, 20, 10)));
    // Asks whether the argument lies within a. Equal edges count, and one edge further out is
    // enough to fail.
    EXPECT_TRUE(a.rectInside(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(a.rectInside(Rect(0, 0, 11, 10)));
    // Zero width counts as empty, and so does a bottom above the top.
    EXPECT_TRUE(Rect(5, 5, 5, 9).isEmpty());
    EXPECT_TRUE(Rect(5, 9, 6, 8).isEmpty());
    EXPECT_FALSE(Rect(5, 5, 6, 6).isEmpty());
}

TEST(Rect, BoundJoinAndIntersection)
{
    Rect r(0, 0, 10, 10);
    // Without a common area r is not left as it was: it collapses to a point at the larger left
    // and top, here (20, 20).
    EXPECT_FALSE(r.bound(Rect(20, 20, 30, 30)));
    EXPECT_EQ(r, Rect(20, 20, 20, 20));

    r = Rect(0, 0, 10, 10);
    // Takes the larger left and top and the smaller right and bottom: max(0, 5), max(0, -5),
    // min(10, 20), min(10, 8).
    EXPECT_TRUE(r.bound(Rect(5, -5, 20, 8)));
    EXPECT_EQ(r, Rect(5, 0, 10, 8));

    r = Rect(0, 0, 10, 10);
    EXPECT_TRUE(r.join(Rect(30, 30, 30, 30))); // an empty rectangle counts by its edges
    EXPECT_EQ(r, Rect(0, 0, 30, 30));

    Rect out(1, 1, 1, 1);
    // Rectangles that touch at x = 10 give a result of zero width and still true, which keeps
    // intersection in step with overlaps.
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(10, 0, 20, 10), out));
    EXPECT_EQ(out, Rect(10, 0, 10, 10));
    EXPECT_TRUE(Rect(0, 0, 10, 10).overlaps(Rect(10, 0, 20, 10)));

    // A failed intersection overwrites out with the default rectangle, so the earlier result does
    // not survive in it.
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersection(Rect(11, 0, 20, 10), out));
    EXPECT_EQ(out, Rect());
}

TEST(Rect, Subtract)
{
    struct Case
    {
        Rect cut;
        Rect expected;
        bool result;
    };
    // The result has to be a single rectangle. In these rows a cut takes effect only if it spans
    // the full width or height and reaches an edge, and the one false result is for a rectangle
    // that is covered completely.
    const Case cases[] = {
        {{0, 0, 10, 4}, {0, 4, 10, 10}, true},    // top band
        {{0, 6, 10, 12}, {0, 0, 10, 6}, true},    // bottom band
        {{-1, -1, 3, 11}, {3, 0, 10, 10}, true},  // left band
        {{8, 0, 10, 10}, {0, 0, 8, 10}, true},    // right band
        {{2, 2, 4, 4}, {0, 0, 10, 10}, true},     // a hole leaves it unchanged
        {{-5, -5, 20, 20}, {0, 0, 0, 0}, false},  // covered completely
        {{20, 20, 30, 30}, {0, 0, 10, 10}, true}, // disjoint
    };
    for (const Case& c : cases)
    {
        Rect r(0, 0, 10, 10);
        EXPECT_EQ(r.subtract(c.cut), c.result);
        EXPECT_EQ(r, c.expected) << c.cut.left << "," << c.cut.top << "," << c.cut.right << ","
                                 << c.cut.bottom;
    }
}

TEST(Rect, MoveInsideAndCenter)
{
    Rect r(95, 0, 105, 10);
    // The right edge passes 100 by 5, so the rectangle shifts left by 5 and keeps its size.
    EXPECT_TRUE(r.moveInside(Rect(0, 0, 100, 100)));
    EXPECT_EQ(r, Rect(90, 0, 100, 10));

    r = Rect(-5, -7, 5, 3);
    EXPECT_TRUE(r.moveInside(Rect(0, 0, 100, 100)));
    EXPECT_EQ(r, Rect(0, 0, 10, 10));

    r = Rect(0, 0, 120, 10);
    // A width of 120 cannot fit into 100: the call returns false and moves nothing.
    EXPECT_FALSE(r.moveInside(Rect(0, 0, 100, 100)));
    EXPECT_EQ(r, Rect(0, 0, 120, 10));

    r = Rect(0, 0, 5, 3);
    // Half of the free space, rounded down: (10 - 5) / 2 = 2 across, and (10 - 3) / 2 = 3 down in
    // the next step.
    r.centerHorizontally(Rect(0, 0, 10, 10));
    EXPECT_EQ(r, Rect(2, 0, 7, 3));
    r.centerVertically(Rect(0, 0, 10, 10));
    EXPECT_EQ(r, Rect(2, 3, 7, 6));

    r = Rect(0, 0, 13, 13); // larger than the target: division truncates towards zero
    // (10 - 13) / 2 gives -1; halving with a shift would give -2.
    r.center(Rect(0, 0, 10, 10));
    EXPECT_EQ(r, Rect(-1, -1, 12, 12));
}

TEST(Rect, ClipLine)
{
    struct Case
    {
        Point a, b;
        bool visible;
        Point clippedA, clippedB;
    };
    const Rect r(0, 0, 100, 100);
    // The edge at 100 belongs to the visible area, as in outCode. In the last two rows both ends
    // lie beyond the same side, so no part can be visible.
    const Case cases[] = {
        {{10, 10}, {90, 90}, true, {10, 10}, {90, 90}},        // inside: unchanged
        {{-50, 50}, {150, 50}, true, {0, 50}, {100, 50}},      // horizontal through
        {{-10, -10}, {50, 50}, true, {0, 0}, {50, 50}},        // diagonal from outside
        {{50, 50}, {50, 200}, true, {50, 50}, {50, 100}},      // vertical, clipped at the bottom
        {{30, -20}, {30, 120}, true, {30, 0}, {30, 100}},      // vertical through
        {{-10, -10}, {-5, 200}, false, {-10, -10}, {-5, 200}}, // both left
        {{0, 150}, {100, 150}, false, {0, 150}, {100, 150}},   // both below
    };
    for (const Case& c : cases)
    {
        // clipLine writes the clipped ends back into its arguments, so it works on copies and the
        // row stays intact for the call below.
        Point a = c.a, b = c.b;
        EXPECT_EQ(r.clipLine(a, b), c.visible);
        if (c.visible)
        {
            EXPECT_EQ(a, c.clippedA) << a.x << "," << a.y;
            EXPECT_EQ(b, c.clippedB) << b.x << "," << b.y;
        }
        EXPECT_EQ(r.clipLine(Rect::Line{c.a, c.b}), c.visible);
    }
}

TEST(Point, DistanceLengthAngle)
{
    EXPECT_DOUBLE_EQ(Point(1, 1).distance({4, 5}), 5.0);
    EXPECT_DOUBLE_EQ(Point(3, 4).length(), 5.0);
    // Squares in floating point: no 32-bit overflow for far-apart points.
    EXPECT_DOUBLE_EQ(Point(-2000000000, 0).distance({2000000000, 0}), 4e9);
    // The angle is that of the slope, so it stays between -pi/2 and pi/2: (-1, 1) gives -pi/4 and
    // not 3 pi/4. A vertical line takes the sign of its y difference, and two equal points have no
    // slope, which gives NaN.
    EXPECT_DOUBLE_EQ(Point(0, 0).angleTo({1, 1}), std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(Point(0, 0).angleTo({-1, 1}), -std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(Point(2, 0).angleTo({2, 5}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Point(2, 0).angleTo({2, -5}), -std::numbers::pi / 2);
    EXPECT_TRUE(std::isnan(Point(2, 2).angleTo({2, 2})));
}

TEST(Point, Project)
{
    struct Case
    {
        Point p, d, expected;
    };
    // t is the dot product of p and d over that of d with itself, and the result is t times d. For
    // (-7, 0) on (2, 0), t = -14 / 4 = -3.5 and the result is -7; cutting t to -3 first would give
    // -6.
    const Case cases[] = {
        {{3, 4}, {0, 0}, {0, 0}},                             // zero direction: divisor 1
        {{3, 4}, {1, 0}, {3, 0}},   {{3, 4}, {2, 0}, {3, 0}}, // t = 6 / 4 = 1.5 is kept fractional
        {{3, 4}, {1, 1}, {3, 3}},                             // t = 3.5, truncated after scaling
        {{-3, 4}, {1, 1}, {0, 0}},                            // t = 0.5 truncates towards zero
        {{-7, 0}, {2, 0}, {-7, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.p.project(c.d), c.expected) << c.p.x << "," << c.p.y << " on " << c.d.x << "," << c.d.y;
}

TEST(GeometryObjects, AreCreatedByNameEmptyWithOneReference)
{
    SharedRef<FUnknown> point(ClassFactory::instance()->createByName("UPoint"));
    SharedRef<FUnknown> rect(ClassFactory::instance()->createByName("URect"));
    // The QueryPtr ends with this statement, so p stays valid only because point holds the object;
    // the same goes for r and rect.
    auto* p = static_cast<UPoint*>(castToCmObject(QueryPtr<FObject>(point)));
    auto* r = static_cast<URect*>(castToCmObject(QueryPtr<FObject>(rect)));
    // The static casts above are unchecked, so the class names are confirmed before the pointers
    // are used as these types.
    ASSERT_TRUE(p && p->isA("UPoint"));
    ASSERT_TRUE(r && r->isA("URect"));
    EXPECT_EQ(static_cast<Point&>(*p), Point(0, 0));
    EXPECT_EQ(static_cast<Rect&>(*r), Rect());
    // A count of 2 after one more reference shows that point holds the only other one. The release
    // that follows restores that state, so point can free the object.
    EXPECT_EQ(p->addRef(), 2u);
    p->release();
    EXPECT_EQ(ClassFactory::instance()->findByName("URect")->parent, &CmObject::metaClassRecord);
}

TEST(GeometryObjects, NameChainAndClone)
{
    UPoint point(3, -4);
    URect rect(1, 2, 3, 4);
    for (const CmObject* object : {static_cast<const CmObject*>(&point), static_cast<const CmObject*>(&rect)})
    {
        // True extends the question to base classes; false accepts only the object's own class, so
        // "CmObject" then fails.
        EXPECT_TRUE(object->isTypeOf("CmObject", true));
        EXPECT_TRUE(object->isTypeOf("FObject", true));
        EXPECT_FALSE(object->isTypeOf("CmObject", false));
        EXPECT_EQ(object->metaClass()->className, std::string(object->className()));
    }

    SharedRef<CmObject> pointCopy(point.clone());
    SharedRef<CmObject> rectCopy(rect.clone());
    // The cast goes down to the concrete class first and from there to its plain base, whose
    // equality compares the coordinates.
    EXPECT_EQ(static_cast<Point&>(*static_cast<UPoint*>(pointCopy.get())), Point(3, -4));
    EXPECT_EQ(static_cast<Rect&>(*static_cast<URect*>(rectCopy.get())), Rect(1, 2, 3, 4));
    // The object forms use the plain operations they derive.
    EXPECT_TRUE(point.isInside(Rect(0, -5, 4, 0)));
    rect.offset(1, 1);
    EXPECT_EQ(static_cast<Rect&>(rect), Rect(2, 3, 4, 5));
}

} // namespace
