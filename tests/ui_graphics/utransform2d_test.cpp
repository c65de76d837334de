/*
 * Checks that UTransform2D maps by multiplying with the scale and then adding the offset, and that
 * the inverse subtracts and divides in integers.
 */
#include "ui/graphics/utransform2d.h"

#include <gtest/gtest.h>

TEST(UTransform2DTest, MapsRectanglesBothWays)
{
    struct Case
    {
        Point scale;
        Point offset;
        Rect in;
        Rect mapped;
        Rect back;
    };
    // In the first case x goes 1 * 2 + 10 = 12 and 4 * 2 + 10 = 18.
    const Case cases[] = {
        {{2, 3}, {10, 20}, {1, 1, 4, 5}, {12, 23, 18, 35}, {1, 1, 4, 5}},
        // Integer division truncates toward zero.
        {{2, 2}, {0, 0}, {3, 3, 5, 5}, {6, 6, 10, 10}, {3, 3, 5, 5}},
        {{1, 1}, {-5, 7}, {0, 0, 10, 10}, {-5, 7, 5, 17}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        UTransform2D transform(c.offset);
        transform.scaleBy(c.scale);
        Rect rect = c.in;
        transform.transformRect(rect);
        EXPECT_EQ(rect, c.mapped);
        transform.inverseTransformRect(rect);
        EXPECT_EQ(rect, c.back);
    }
    UTransform2D halving;
    halving.scaleBy({2, 2});
    // Odd values do not survive halving: 3 / 2 is 1 and 5 / 2 is 2.
    Rect odd(3, 3, 5, 5);
    halving.inverseTransformRect(odd);
    EXPECT_EQ(odd, Rect(1, 1, 2, 2));
    // -3 / 2 gives -1, not the -2 of rounding down.
    Rect negative(-3, -3, 0, 0);
    halving.inverseTransformRect(negative);
    EXPECT_EQ(negative, Rect(-1, -1, 0, 0));
}

TEST(UTransform2DTest, ResetAndPoints)
{
    // Offsets add up to (5, 6) and scales multiply to (6, 2), without scaling the offset, so (1,
    // 1) becomes (11, 8).
    UTransform2D transform({4, 5});
    transform.offsetBy({1, 1});
    transform.scaleBy({3, 2});
    transform.scaleBy({2, 1});
    Point p(1, 1);
    transform.transformPoint(p);
    EXPECT_EQ(p, Point(11, 8));
    transform.inverseTransformPoint(p);
    EXPECT_EQ(p, Point(1, 1));
    transform.reset();
    transform.transformPoint(p);
    EXPECT_EQ(p, Point(1, 1));
}
