// The size grip: which edges a drag moves, within the window's limits.

#include "ui/shell/usizegrip.h"

#include <gtest/gtest.h>

namespace
{
TEST(SizeGrip, DraggingMovesTheGripsEdgesWithinTheLimits)
{
    const Rect start(100, 100, 300, 250);
    const Rect limits(80, 60, 400, 300); // minimum width, height; maximum width, height
    struct Case
    {
        const char* name;
        std::int32_t dx, dy;
        Point to;
        Rect expected;
    };
    const Case cases[] = {
        {"corner grows", 1, 1, Point(50, 20), Rect(100, 100, 350, 270)},
        {"held at the maximum width", 1, 1, Point(500, 0), Rect(100, 100, 500, 250)},
        {"left edge shrinks to the minimum", -1, 0, Point(190, 0), Rect(220, 100, 300, 250)},
        {"top edge", 0, -1, Point(0, -30), Rect(100, 70, 300, 250)},
        {"no direction", 0, 0, Point(50, 50), Rect(100, 100, 300, 250)},
    };
    for (const Case& c : cases)
    {
        USizeGrip grip(Rect(0, 0, 10, 10), c.dx, c.dy);
        EXPECT_EQ(grip.dragFrame(start, limits, Point(0, 0), c.to), c.expected) << c.name;
    }
    USizeGrip none(Rect(0, 0, 10, 10), 0, 0);
    Point at(1, 1);
    EXPECT_FALSE(none.onMouseEnter(at));
    EXPECT_FALSE(none.onMouseDown(at));
}
} // namespace
