/*
 * Checks how bitmaps are cut and repeated to fill a rectangle, by comparing the calls that reach a
 * recording device with the exact list expected. A drawBitmap entry holds source, target and mode,
 * so a wrong cut or order shows as a different string. The list grows with each call, so steps
 * that expect a list of their own clear it first.
 */
#include "ui/graphics/bitmaptiling.h"

#include "recordingdrawdevice.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Tiling : ::testing::Test
{
    std::vector<std::string>& calls() { return device->calls; }

    RecordingDrawDevice* device = new RecordingDrawDevice;
    ~Tiling() override { device->release(); }
};

// Reaches past every target used here, so this clip leaves out no tile.
const Rect kEverything(-1000, -1000, 1000, 1000);
} // namespace

TEST_F(Tiling, RepeatAcross)
{
    UDIBitmap bitmap(Point(10, 4), 32, nullptr);
    // 25 is 10 + 10 + 5: the last tile cuts its source to 5 as well, so the pixels are not
    // squeezed.
    drawBitmapRepeatX(*device, bitmap, Rect(0, 0, 25, 4), kEverything);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"drawBitmap 0,0,10,4 0,0,10,4 4", "drawBitmap 0,0,10,4 10,0,20,4 4",
                                        "drawBitmap 0,0,5,4 20,0,25,4 4"}));
    calls().clear();
    // Narrower than one tile: one partial tile.
    drawBitmapRepeatX(*device, bitmap, Rect(3, 0, 9, 6), kEverything);
    EXPECT_EQ(calls(), std::vector<std::string>{"drawBitmap 0,0,6,6 3,0,9,6 4"});
    calls().clear();
    // Tiles left of the clip are skipped.
    drawBitmapRepeatX(*device, bitmap, Rect(0, 0, 30, 4), Rect(21, 0, 30, 4));
    // The tile at 20 is drawn whole although the clip starts at 21: the clip picks tiles, it does
    // not trim them.
    EXPECT_EQ(calls(), std::vector<std::string>{"drawBitmap 0,0,10,4 20,0,30,4 4"});
}

TEST_F(Tiling, RepeatBothWays)
{
    UDIBitmap bitmap(Point(4, 3), 32, nullptr);
    drawBitmapRepeatXY(*device, bitmap, Rect(0, 0, 6, 5), kEverything);
    // Rows run from the top, each from left to right. 6 is 4 + 2 and 5 is 3 + 2, so the last tile
    // is 2 by 2.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"drawBitmap 0,0,4,3 0,0,4,3 4", "drawBitmap 0,0,2,3 4,0,6,3 4",
                                        "drawBitmap 0,0,4,2 0,3,4,5 4", "drawBitmap 0,0,2,2 4,3,6,5 4"}));
    calls().clear();
    drawBitmapRepeatY(*device, bitmap, Rect(0, 0, 4, 5), kEverything);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"drawBitmap 0,0,4,3 0,0,4,3 4", "drawBitmap 0,0,4,2 0,3,4,5 4"}));
}

TEST_F(Tiling, EmptyBitmapsAndMiddlesDrawNothing)
{
    // One empty side is enough to draw nothing: steps of width 0 would never reach the right edge.
    auto* empty = new UBitmap(Point(0, 4));
    drawBitmapRepeatX(*device, *empty, Rect(0, 0, 50, 4), kEverything);
    drawBitmapRepeatXY(*device, *empty, Rect(0, 0, 50, 4), kEverything);
    drawBitmapFitted(*device, *empty, Rect(0, 0, 50, 4), true);
    empty->release();
    UDIBitmap bitmap(Point(6, 6), 32, nullptr);
    // Margins that leave no middle would never advance.
    drawTiledMargins(*device, Rect(0, 0, 50, 50), nullptr, bitmap, Rect(3, 1, 3, 1));
    drawTiledBorder(*device, Rect(0, 0, 50, 50), nullptr, bitmap, Rect(1, 3, 1, 3));
    drawTiledHorizontal(*device, Rect(0, 0, 50, 50), kEverything, bitmap, Rect(4, 0, 2, 0));
    EXPECT_TRUE(calls().empty());
}

TEST_F(Tiling, FittedKeepsTheAspect)
{
    UDIBitmap wide(Point(100, 50), 32, nullptr);
    // Scaled by 40 / 100 to 40 by 20, then centred with (40 - 20) / 2 = 10 above.
    drawBitmapFitted(*device, wide, Rect(0, 0, 40, 40), false);
    UDIBitmap small(Point(10, 10), 32, nullptr);
    // With false a smaller bitmap keeps its size and is only centred, at (30 - 10) / 2 = 10.
    drawBitmapFitted(*device, small, Rect(0, 0, 30, 30), false);
    // With true it grows by the tighter side, 20 / 10 = 2, to 20 by 20 at x = (30 - 20) / 2 = 5.
    drawBitmapFitted(*device, small, Rect(0, 0, 30, 20), true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"drawBitmap 0,0,100,50 0,10,40,30 4", "drawBitmapAt 10,10 3",
                                                 "drawBitmap 0,0,10,10 5,0,25,20 4"}));
}

TEST_F(Tiling, SlicedForms)
{
    // A 6 by 6 bitmap with 2-pixel margins: a 2 by 2 middle.
    UDIBitmap bitmap(Point(6, 6), 32, nullptr);
    const Rect margins(2, 2, 2, 2);
    // The margins leave a middle of 5 by 3, filled as 2 + 2 + 1 across and 2 + 1 down: five
    // columns by four rows.
    drawTiledMargins(*device, Rect(0, 0, 9, 7), nullptr, bitmap, margins);
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           // top band: corner, edge tiles (the last cut), corner
                           "drawBitmap 0,0,2,2 0,0,2,2 3",
                           "drawBitmap 2,0,4,2 2,0,4,2 3",
                           "drawBitmap 2,0,4,2 4,0,6,2 3",
                           "drawBitmap 2,0,3,2 6,0,7,2 3",
                           "drawBitmap 4,0,6,2 7,0,9,2 3",
                           // one middle row of 2, then one cut to 1
                           "drawBitmap 0,2,2,4 0,2,2,4 3",
                           "drawBitmap 2,2,4,4 2,2,4,4 3",
                           "drawBitmap 2,2,4,4 4,2,6,4 3",
                           "drawBitmap 2,2,3,4 6,2,7,4 3",
                           "drawBitmap 4,2,6,4 7,2,9,4 3",
                           "drawBitmap 0,2,2,3 0,4,2,5 3",
                           "drawBitmap 2,2,4,3 2,4,4,5 3",
                           "drawBitmap 2,2,4,3 4,4,6,5 3",
                           "drawBitmap 2,2,3,3 6,4,7,5 3",
                           "drawBitmap 4,2,6,3 7,4,9,5 3",
                           // bottom band
                           "drawBitmap 0,4,2,6 0,5,2,7 3",
                           "drawBitmap 2,4,4,6 2,5,4,7 3",
                           "drawBitmap 2,4,4,6 4,5,6,7 3",
                           "drawBitmap 2,4,3,6 6,5,7,7 3",
                           "drawBitmap 4,4,6,6 7,5,9,7 3",
                       }));

    // The border form leaves the centre out.
    calls().clear();
    drawTiledBorder(*device, Rect(0, 0, 9, 7), nullptr, bitmap, margins);
    const Rect centre(2, 2, 7, 5);
    for (const std::string& call : calls())
    {
        // The name and its blank take 11 characters, so this search finds the blank after the
        // source.
        const auto target = call.substr(call.find(' ', 11) + 1);
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_EQ(std::sscanf(target.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b), 4);
        EXPECT_FALSE(l < centre.right && centre.left < r && t < centre.bottom && centre.top < b) << call;
    }
    // Five calls for each of the two bands, and two sides in each of the two middle rows.
    EXPECT_EQ(calls().size(), 14u);

    // A clip below the top band skips it whole.
    calls().clear();
    const Rect lower(0, 5, 9, 7);
    drawTiledMargins(*device, Rect(0, 0, 9, 7), &lower, bitmap, margins);
    // The middle rows end at y = 5, where the clip begins, so they are skipped too.
    EXPECT_EQ(calls().front(), "drawBitmap 0,4,2,6 0,5,2,7 3");

    calls().clear();
    // Only the left and right margins matter: 7 - 2 - 2 leaves 3, drawn as 2 + 1, at the bitmap's
    // own height of 6.
    drawTiledHorizontal(*device, Rect(0, 0, 7, 9), kEverything, bitmap, margins);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"drawBitmap 0,0,2,6 0,0,2,6 3", "drawBitmap 2,0,4,6 2,0,4,6 3",
                                        "drawBitmap 2,0,3,6 4,0,5,6 3", "drawBitmap 4,0,6,6 5,0,7,6 3"}));
}
