#include "ui/graphics/usprite.h"

#include "canvas.h"
#include "testview.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uoffscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int drawn = 0;

// The sprite's picture: a black square over its whole rectangle.
std::int32_t drawBlack(UDrawPort& port, USprite& sprite)
{
    ++drawn;
    port.setBrush(UBrush(RgbColor(0, 0, 0)));
    port.fillRect(sprite.getRect());
    return 0;
}

// A 40 by 12 canvas striped in grey and white columns, shown by a view.
struct SpriteFixture : ::testing::Test
{
    SpriteFixture()
    {
        view.setDevice(canvas.device);
        view.bounds = view.visible = view.visibleFrame = Rect(0, 0, 40, 12);
        HDC dc = canvas.device->getDC();
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        for (std::int32_t x = 0; x < 40; x += 2)
        {
            RECT column{x, 0, x + 1, 12};
            FillRect(dc, &column, grey);
        }
        DeleteObject(grey);
        drawn = 0;
    }
    std::vector<std::string> picture() const { return canvas.rows(); }

    Canvas canvas{40, 12};
    TestView view;
};
} // namespace

using SpriteTest = SpriteFixture;

// Shown, the sprite covers its rectangle; moved (plainly or smoothly, one
// pixel or far), the old place shows what was there; hidden, the screen is
// as before.
TEST_F(SpriteTest, MovesAndHidesPutTheScreenBack)
{
    const std::vector<std::string> before = picture();
    for (std::int32_t flags : {0, USprite::kSmoothMoves})
    {
        SCOPED_TRACE(flags);
        USprite* sprite = new USprite(nullptr, Rect(4, 2, 10, 8), flags, drawBlack, Point(5, 3), nullptr);
        UDrawPort port(&view);
        sprite->show(port, sprite->getRect());
        EXPECT_EQ(canvas.row(4).substr(0, 12), "?.?.######?.");
        for (const Point& to : {Point(6, 3), Point(7, 4), Point(30, 6), Point(29, 5)})
        {
            sprite->moveTo(port, to);
            const Rect& r = sprite->getRect();
            EXPECT_EQ(r.left, to.x - 1);
            EXPECT_EQ(r.top, to.y - 1);
            // Inside black, just outside the stripes again.
            EXPECT_EQ(canvas.at(r.left, r.top), RGB(0, 0, 0));
            EXPECT_EQ(canvas.at(r.right - 1, r.bottom - 1), RGB(0, 0, 0));
            EXPECT_NE(canvas.at(r.left - 1, r.top), RGB(0, 0, 0));
            EXPECT_NE(canvas.at(r.right, r.bottom - 1), RGB(0, 0, 0));
        }
        sprite->hide(port);
        EXPECT_EQ(picture(), before);
        sprite->release();
    }
}

// A move to where the sprite is does nothing, shown or hidden; a hidden
// sprite moves without drawing; one of an empty rectangle never draws.
TEST_F(SpriteTest, QuietMoves)
{
    const std::vector<std::string> before = picture();
    USprite* sprite = new USprite(nullptr, Rect(4, 2, 10, 8), USprite::kSmoothMoves, drawBlack, Point(4, 2), nullptr);
    UDrawPort port(&view);
    sprite->moveTo(port, Point(0, 0));
    EXPECT_EQ(drawn, 0);
    sprite->moveTo(port, Point(12, 2));
    EXPECT_EQ(drawn, 0) << "hidden sprites move without drawing";
    EXPECT_EQ(picture(), before);
    sprite->show(port, sprite->getRect());
    EXPECT_EQ(drawn, 1);
    sprite->moveTo(port, Point(12, 2));
    EXPECT_EQ(drawn, 1);
    sprite->hide(port);
    sprite->release();

    USprite* empty = new USprite(nullptr, Rect(4, 2, 4, 8), 0, drawBlack, Point(4, 2), nullptr);
    empty->show(port, Rect(0, 0, 40, 12));
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(empty->isShown());
    empty->hide(port);
    empty->release();
    EXPECT_EQ(picture(), before);
}

// Shown partly outside the clip, the sprite saves and draws only the part
// inside; hiding puts the whole rectangle back unchanged.
TEST_F(SpriteTest, APartlyClippedSpriteDrawsOnlyItsVisiblePart)
{
    const std::vector<std::string> before = picture();
    USprite* sprite = new USprite(nullptr, Rect(4, 2, 10, 8), 0, drawBlack, Point(4, 2), nullptr);
    UDrawPort port(&view);
    sprite->show(port, Rect(0, 0, 7, 12));
    EXPECT_EQ(canvas.row(4).substr(0, 12), "?.?.###.?.?.");
    sprite->hide(port);
    EXPECT_EQ(picture(), before);
    sprite->release();
}
