/*
 * Checks bitmaps built on other bitmaps: one that passes calls on, one cut into nine parts, a
 * strip of frames, a section and a collection. In the drawing tests the device and the recording
 * bitmaps write into one list, so the order between them is checked too. A "draw" entry means the
 * source bitmap drew a piece itself, a "drawBitmap" entry that the device did it, as for stretched
 * parts. The wrappers hold a reference to their source, so the tests release their own right after
 * construction.
 */
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/ubitmapsection.h"
#include "ui/graphics/udelegatedbitmap.h"
#include "ui/graphics/udynamicbitmap.h"
#include "ui/graphics/ufilmstrip.h"

#include "recordingdrawdevice.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A bitmap of a fixed size that records its draws into a list of calls.
class RecordingBitmap : public UBitmap
{
public:
    // Refers to the caller's list without copying it, so the list must outlive this bitmap and
    // whatever holds it.
    RecordingBitmap(std::int32_t width, std::int32_t height, std::vector<std::string>& calls)
        : UBitmap(Point(width, height)), calls(calls)
    {
    }
    std::int32_t getWidth() override { return size.x; }
    std::int32_t getHeight() override { return size.y; }
    void getRect(Rect& out) override { out = Rect(0, 0, size.x, size.y); }
    bool draw(UPhysicalDrawDevice&, const Rect& source, const Rect& target, BitmapDrawMode mode) override
    {
        calls.push_back("draw " + RecordingDrawDevice::text(source) + " " +
                        RecordingDrawDevice::text(target) + " " + std::to_string(mode));
        return true;
    }

private:
    std::vector<std::string>& calls;
};

struct Variants : ::testing::Test
{
    // Runs after the locals of the test body are gone, so the list inside the device outlives the
    // wrappers that record into it.
    ~Variants() override { device->release(); }
    std::vector<std::string>& calls() { return device->calls; }

    RecordingDrawDevice* device = new RecordingDrawDevice;
};
} // namespace

TEST_F(Variants, DelegatedBitmapPassesOnAndCopesWithoutDelegate)
{
    auto* source = new UDIBitmap(Point(5, 3), 32, nullptr);
    UDelegatedBitmap delegated(source);
    source->release();
    EXPECT_EQ(delegated.getWidth(), 5);
    // The source is still valid after its release because the wrapper holds a reference; the
    // pointer is good only while the wrapper lives.
    EXPECT_EQ(delegated.getHandle(), source->getHandle());
    EXPECT_EQ(delegated.getBitmap(), &delegated);
    EXPECT_FALSE(delegated.resize(Point(9, 9)));
    delegated.setTransparentColor(RgbColor::fromPacked(0x010203));
    EXPECT_NE(source->getTransparentColor(), nullptr);

    PixelInfo info;
    ASSERT_EQ(delegated.getInfo(&info), 0);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.depth, 32);
    EXPECT_EQ(info.handle, source->getHandle());
    EXPECT_EQ(info.pixels, nullptr); // no direct access, never a handle
    EXPECT_EQ(info.bytesPerRow, -1);
    EXPECT_EQ(delegated.getRow(0), nullptr);

    // Without a delegate the answers are empty: no size, no handle, nothing drawn. A colour set
    // here has nowhere to go and is dropped.
    UDelegatedBitmap empty(nullptr);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getHandle(), nullptr);
    EXPECT_FALSE(empty.draw(*device, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), kBitmapNormal));
    EXPECT_EQ(empty.copyRect(Rect(0, 0, 1, 1)), nullptr);
    empty.setTransparentColor(RgbColor());
    EXPECT_FALSE(empty.hasTransparency());
}

TEST_F(Variants, NineSliceStretchesEdgesAndKeepsCorners)
{
    // A 9 by 9 delegate with a 3-pixel border, drawn into 20 by 15.
    auto* pixels = new RecordingBitmap(9, 9, calls());
    // The rectangle is the middle part in bitmap coordinates, not four margin widths: both
    // directions are cut at 3 and 6.
    UDynamicBitmap nine(pixels, 0, Rect(3, 3, 6, 6));
    pixels->release();
    // A copy draws the same.
    std::unique_ptr<UDynamicBitmap> copy(static_cast<UDynamicBitmap*>(nine.clone()));
    // The corners stay 3 by 3, so the middle gets 20 - 6 = 14 across (3 to 17) and 15 - 6 = 9 down
    // (3 to 12).
    EXPECT_TRUE(copy->draw(*device, Rect(0, 0, 9, 9), Rect(0, 0, 20, 15), kBitmapTransparent));
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "draw 0,0,3,3 0,0,3,3 3",
                           "drawBitmap 3,0,6,3 3,0,17,3 3",
                           "draw 6,0,9,3 17,0,20,3 3",
                           "drawBitmap 0,3,3,6 0,3,3,12 3",
                           "drawBitmap 3,3,6,6 3,3,17,12 3",
                           "drawBitmap 6,3,9,6 17,3,20,12 3",
                           "draw 0,6,3,9 0,12,3,15 3",
                           "drawBitmap 3,6,6,9 3,12,17,15 3",
                           "draw 6,6,9,9 17,12,20,15 3",
                       }));
}

TEST_F(Variants, NineSliceSmallerThanItsBands)
{
    auto* pixels = new RecordingBitmap(9, 9, calls());
    UDynamicBitmap nine(pixels, 0, Rect(3, 3, 6, 6));
    pixels->release();
    // 4 high: the bottom row keeps its 3 pixels and ends at the bottom; the
    // top row keeps only what lies above it.
    nine.draw(*device, Rect(0, 0, 9, 9), Rect(0, 0, 9, 4), kBitmapNormal);
    // Six calls, not nine: the top and bottom rows use up the height, so the middle row is left
    // out.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "draw 0,0,3,1 0,0,3,1 4",
                           "drawBitmap 3,0,6,1 3,0,6,3 4",
                           "draw 6,0,9,1 6,0,9,1 4",
                           "draw 0,6,3,9 0,1,3,4 4",
                           "drawBitmap 3,6,6,9 3,1,6,4 4",
                           "draw 6,6,9,9 6,1,9,4 4",
                       }));
}

TEST_F(Variants, NineSliceRepeatsWithPhase)
{
    auto* pixels = new RecordingBitmap(8, 6, calls());
    // Columns of 2, 4 and 2 pixels. With kRepeatX the middle column is tiled at its own size
    // instead of stretched.
    UDynamicBitmap nine(pixels, UDynamicBitmap::kRepeatX, Rect(2, 2, 6, 4));
    pixels->release();
    // The source starts one pixel into the edges: their first tiles are cut.
    nine.draw(*device, Rect(3, 0, 8, 6), Rect(0, 0, 12, 6), kBitmapNormal);
    // Starting at 3 passes the left column and one pixel of the middle one: the first tile is 3 to
    // 6, the next the whole 2 to 6, then the right column follows.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "draw 3,0,6,2 3,0,6,2 4",
                           "draw 2,0,6,2 6,0,10,2 4",
                           "draw 6,0,8,2 10,0,12,2 4",
                           "draw 3,2,6,4 3,2,6,4 4",
                           "draw 2,2,6,4 6,2,10,4 4",
                           "drawBitmap 6,2,8,4 10,2,12,4 4",
                           "draw 3,4,6,6 3,4,6,6 4",
                           "draw 2,4,6,6 6,4,10,6 4",
                           "draw 6,4,8,6 10,4,12,6 4",
                       }));
}

TEST(UBitmapCollectionTest, SelectsAndOwns)
{
    std::vector<std::string> calls;
    auto* first = new RecordingBitmap(1, 1, calls);
    auto* second = new RecordingBitmap(2, 2, calls);
    UBitmapCollection collection(first);
    // Neither bitmap is released here, unlike with the wrappers: the collection takes over the
    // reference that came from new.
    collection.add(second);
    EXPECT_EQ(collection.count(), 2);
    EXPECT_EQ(collection.getCurrent(), first);
    collection.select(1);
    EXPECT_EQ(collection.getCurrent(), second);
    std::unique_ptr<UBitmapCollection> copy(static_cast<UBitmapCollection*>(collection.clone()));
    EXPECT_EQ(copy->getCurrent(), second);
    // One past the last index leaves nothing selected, so callers must expect a null current
    // bitmap.
    collection.select(2);
    EXPECT_EQ(collection.getCurrent(), nullptr);
    EXPECT_EQ(collection.at(-1), nullptr);
}

TEST_F(Variants, FilmStripGeometry)
{
    auto* vertical = new RecordingBitmap(20, 90, calls());
    UFilmStrip strip(vertical, 3, UFilmStrip::kVertical, 40, 0);
    vertical->release();
    EXPECT_EQ(strip.getWidth(), 20);
    EXPECT_EQ(strip.getHeight(), 30);
    EXPECT_EQ(strip.getFrameRect(2), Rect(0, 60, 20, 90));
    EXPECT_FALSE(strip.resize(Point(5, 5)));
    EXPECT_EQ(strip.getHeight(), 30);

    auto* horizontal = new RecordingBitmap(100, 10, calls());
    // 100 / 7 is rounded down to 14, so the frames fill 98 columns and the last 2 belong to none.
    UFilmStrip wide(horizontal, 7, UFilmStrip::kHorizontal, 0, 0);
    horizontal->release();
    EXPECT_EQ(wide.getWidth(), 14);
    EXPECT_EQ(wide.getFrameRect(6), Rect(84, 0, 98, 10));
    // Ends on a whole frame, 6 * 14 = 84; the seventh is not shown in part.
    EXPECT_EQ(wide.getPartialRect(0.99f), Rect(0, 0, 84, 10));

    auto* four = new RecordingBitmap(10, 40, calls());
    UFilmStrip positions(four, 4, UFilmStrip::kVertical, 0, 0);
    four->release();
    struct Case
    {
        // The type chooses the overload: a float is a position along the strip, an integer a frame
        // index. Positions outside 0 to 1 end at the last or first frame.
        float position;
        std::int32_t frame;
    };
    for (const Case& c : {Case{0.5f, 2}, Case{1.7f, 3}, Case{-1.0f, 0}})
        EXPECT_EQ(positions.getFrameRect(c.position), positions.getFrameRect(c.frame)) << c.position;

    // The first strip still keeps this source alive. A count of 0 becomes 1, so the strip has a
    // frame to show.
    UFilmStrip zero(four, 0, UFilmStrip::kVertical, 0, 0);
    EXPECT_EQ(zero.getFrameCount(), 1);
}

TEST_F(Variants, FilmStripDrawsItsCurrentFrameOnly)
{
    auto* source = new RecordingBitmap(10, 30, calls());
    // The last argument is the frame shown at first, so the first draw takes rows 10 to 20.
    UFilmStrip strip(source, 3, UFilmStrip::kVertical, 0, 1);
    source->release();
    strip.draw(*device, Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), kBitmapNormal);
    // Beyond the last frame the strip shows the last one.
    strip.setFrame(7);
    // The number is kept as set and limited only for drawing, so it can exceed the last index.
    EXPECT_EQ(strip.getFrame(), 7);
    strip.draw(*device, Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), kBitmapNormal);
    // A negative frame falls back to frame 0. Only a point is given, so the target takes the
    // frame's size, 10 by 10.
    strip.drawFrame(*device, Point(1, 2), -4, kBitmapTransparent);
    EXPECT_EQ(calls(), (std::vector<std::string>{"draw 0,10,10,20 5,5,15,15 4", "draw 0,20,10,30 5,5,15,15 4",
                                                 "drawBitmap 0,0,10,10 1,2,11,12 3"}));
}

TEST_F(Variants, SectionShowsItsRectangle)
{
    auto* source = new RecordingBitmap(40, 40, calls());
    UBitmapSection section(source, Rect(10, 20, 30, 25));
    source->release();
    EXPECT_EQ(section.getWidth(), 20);
    EXPECT_EQ(section.getHeight(), 5);
    // Source coordinates count from the section's corner: (0, 0) here is (10, 20) in the bitmap
    // below it.
    section.draw(*device, Rect(0, 0, 20, 5), Rect(0, 0, 20, 5), kBitmapNormal);
    EXPECT_EQ(calls(), std::vector<std::string>{"draw 10,20,30,25 0,0,20,5 4"});
}
