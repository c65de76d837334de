#include "base/fmessage.h"
#include "base/sharedref.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ubitmapscrollbar.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/udibitmap.h"
#include "ui/values/uscrollvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Colours of the skin's parts, told apart by their red level. Each arrow's
// pressed picture has a green level of its own.
constexpr std::uint8_t kArrowRed = 200;
constexpr std::uint8_t kTrackRed = 60;
constexpr std::uint8_t kThumbRed = 120;
constexpr std::uint8_t kCapRed = 160;
constexpr std::uint8_t kPressedGreen = 180;

// A 24-bit bitmap whose first half along the bar is one colour and second
// half another.
UDIBitmap* twoHalves(std::int32_t width, std::int32_t height, bool vertical, COLORREF first, COLORREF second)
{
    auto* bitmap = new UDIBitmap(Point(width, height), 24, nullptr);
    for (std::int32_t y = 0; y < height; ++y)
    {
        std::uint8_t* row = bitmap->getRow(y);
        for (std::int32_t x = 0; x < width; ++x)
        {
            const bool inFirst = vertical ? y < height / 2 : x < width / 2;
            const COLORREF c = inFirst ? first : second;
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    return bitmap;
}

UDIBitmap* solid(std::int32_t width, std::int32_t height, COLORREF c)
{
    return twoHalves(width, height, true, c, c);
}

// A skin for both orientations, 12 pixels thick: arrows 12 long (24 in
// the bitmap, normal and pressed), thumb caps 3 long, track caps 2 long.
UBitmapCollection* skin()
{
    auto* bitmaps = new UBitmapCollection;
    const COLORREF arrow = RGB(kArrowRed, 0, 0);
    const COLORREF pressed = RGB(kArrowRed, kPressedGreen, 0);
    for (bool vertical : {true, false})
    {
        const auto piece = [vertical](std::int32_t length, COLORREF c)
        { return vertical ? solid(12, length, c) : solid(length, 12, c); };
        const std::int32_t w = vertical ? 12 : 24;
        const std::int32_t h = vertical ? 24 : 12;
        bitmaps->add(twoHalves(w, h, vertical, arrow, pressed));
        bitmaps->add(twoHalves(w, h, vertical, RGB(kArrowRed, 0, 40), pressed));
        bitmaps->add(piece(8, RGB(kTrackRed, 0, 0)));
        bitmaps->add(piece(4, RGB(kThumbRed, 0, 0)));
        bitmaps->add(piece(3, RGB(kCapRed, 0, 0)));
        bitmaps->add(piece(3, RGB(kCapRed, 0, 80)));
    }
    for (bool vertical : {true, false})
        for (int end = 0; end < 2; ++end)
            bitmaps->add(vertical ? solid(12, 2, RGB(kCapRed, 90, 0)) : solid(2, 12, RGB(kCapRed, 90, 0)));
    // Collection order: 12, 13 vertical track caps, 14, 15 horizontal.
    return bitmaps;
}

std::uint8_t redAt(ViewTestHost& host, std::int32_t x, std::int32_t y) { return host.pixel(x, y) & 0xFF; }

UScrollValue* scrollValue(std::int32_t max, std::int32_t visible, std::int32_t at)
{
    auto* value = new UScrollValue;
    value->setMax(max);
    value->setVisibleSize(visible);
    value->setValue(at);
    return value;
}
} // namespace

// The bar takes its thickness from the arrows, its thumb is as long as the
// visible part is of the whole, and the thumb moves over the track between
// the arrows with the value.
TEST(BitmapScrollBar, TheThumbIsSizedAndPlacedFromTheValue)
{
    SharedRef<UBitmapCollection> bitmaps(skin());
    struct Case
    {
        std::uint32_t style;
        std::int32_t visible;
        std::int32_t at;
        std::int32_t thumbStart, thumbEnd; // along the bar, bar coordinates
    };
    // A bar 120 long: arrows of 12, track 96.
    const Case cases[] = {
        {UBitmapScrollBar::kVertical, 100, 0, 12, 60},   // visible = range: half the track
        {UBitmapScrollBar::kVertical, 100, 100, 60, 108}, // at the end it meets the second arrow
        {UBitmapScrollBar::kVertical, 1, 50, 12 + 44, 12 + 52}, // never shorter than caps + 2
        {0, 100, 50, 36, 84},
    };
    for (const Case& c : cases)
    {
        SharedRef<UScrollValue> value(scrollValue(100, c.visible, c.at));
        SharedRef<UBitmapScrollBar> bar(
            new UBitmapScrollBar(Rect(0, 0, 120, 120), bitmaps.get(), c.style, value.get(), 1, 2, kBitmapNormal));
        const bool vertical = (c.style & UBitmapScrollBar::kVertical) != 0;
        EXPECT_EQ(vertical ? bar->getWidth() : bar->getHeight(), 12);
        const Rect thumb = bar->computeThumbRect();
        EXPECT_FALSE(bar->hasNoThumb());
        EXPECT_EQ(vertical ? thumb.top : thumb.left, c.thumbStart) << c.at;
        EXPECT_EQ(vertical ? thumb.bottom : thumb.right, c.thumbEnd) << c.at;
        // Range 100 over a track of 96: a line is 1, a page 5.
        EXPECT_EQ(bar->getLineStep(), 1);
        EXPECT_EQ(bar->getPageStep(), 5);
    }
}

// Without a range, or a thumb longer than the track, only the arrows work.
TEST(BitmapScrollBar, AThumbThatDoesNotFitLeavesOnlyTheArrows)
{
    SharedRef<UBitmapCollection> bitmaps(skin());
    SharedRef<UScrollValue> empty(scrollValue(0, 10, 0));
    SharedRef<UBitmapScrollBar> bar(new UBitmapScrollBar(Rect(0, 0, 12, 120), bitmaps.get(),
                                                         UBitmapScrollBar::kVertical, empty.get(), 1, 2,
                                                         kBitmapNormal));
    EXPECT_EQ(bar->computeThumbRect(), Rect(0, 0, 12, 120));
    EXPECT_TRUE(bar->hasNoThumb());
    // A track of 96 cannot hold a thumb of 8 + 90.
    SharedRef<UScrollValue> wide(scrollValue(100, 10, 0));
    SharedRef<UBitmapScrollBar> crowded(new UBitmapScrollBar(Rect(0, 0, 12, 120), bitmaps.get(),
                                                             UBitmapScrollBar::kVertical, wide.get(), 1, 90,
                                                             kBitmapNormal));
    crowded->computeThumbRect();
    EXPECT_TRUE(crowded->hasNoThumb());
}

// The picture: arrows at both ends (the held one pressed), the track
// either side of the thumb, the thumb with its caps; a bar shorter than its
// two arrows shows each arrow over half of it. Written as
// bitmap_scrollbars.png into the test's working folder.
TEST(BitmapScrollBar, DrawsArrowsTrackAndThumbFromTheSkin)
{
    SharedRef<UBitmapCollection> bitmaps(skin());
    ViewTestHost host(200, 160);
    SharedRef<UScrollValue> value(scrollValue(100, 100, 100));
    auto* vertical = host.add(new UBitmapScrollBar(Rect(10, 10, 40, 130), bitmaps.get(),
                                                   UBitmapScrollBar::kVertical, value.get(), 0, 2, kBitmapNormal));
    vertical->setPressedPart(UBitmapScrollBar::Part::SecondArrow);
    SharedRef<UScrollValue> across(scrollValue(100, 50, 0));
    host.add(new UBitmapScrollBar(Rect(40, 10, 190, 30), bitmaps.get(), UBitmapScrollBar::kTrackCaps, across.get(),
                                  1, 2, kBitmapNormal));
    SharedRef<UScrollValue> shortValue(scrollValue(100, 10, 0));
    host.add(new UBitmapScrollBar(Rect(40, 50, 60, 70), bitmaps.get(), UBitmapScrollBar::kVertical,
                                  shortValue.get(), 1, 2, kBitmapNormal));
    host.window().invalidate();
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"bitmap_scrollbars.png"));

    // The vertical bar was narrowed to 12 and shows, top to bottom: arrow,
    // track (12..60), thumb (60..108: caps of 3), the pressed second arrow.
    EXPECT_EQ(vertical->getWidth(), 12);
    EXPECT_EQ(redAt(host, 15, 15), kArrowRed);
    EXPECT_EQ(redAt(host, 15, 40), kTrackRed);
    EXPECT_EQ(redAt(host, 15, 71), kCapRed);
    EXPECT_EQ(redAt(host, 15, 90), kThumbRed);
    EXPECT_EQ(redAt(host, 15, 116), kCapRed);
    EXPECT_EQ(host.pixel(15, 125), RGB(kArrowRed, kPressedGreen, 0));
    EXPECT_EQ(redAt(host, 25, 60), 0xFF); // nothing beside the narrowed bar

    // The horizontal bar (150 long): a thumb of a third of the track
    // (52..94) at its start, the track's end cap before the second arrow,
    // which is not pressed.
    EXPECT_EQ(host.pixel(45, 15), RGB(kArrowRed, 0, 0));
    EXPECT_EQ(host.pixel(53, 15), RGB(kCapRed, 0, 0));
    EXPECT_EQ(redAt(host, 80, 15), kThumbRed);
    EXPECT_EQ(host.pixel(92, 15), RGB(kCapRed, 0, 80));
    EXPECT_EQ(redAt(host, 150, 15), kTrackRed);
    EXPECT_EQ(host.pixel(177, 15), RGB(kCapRed, 90, 0));
    EXPECT_EQ(host.pixel(185, 15), RGB(kArrowRed, 0, 40));
    EXPECT_EQ(redAt(host, 100, 25), 0xFF); // lowered to 12

    // 20 long with arrows of 12: each arrow over half, no track.
    EXPECT_EQ(host.pixel(45, 55), RGB(kArrowRed, 0, 0));
    EXPECT_EQ(host.pixel(45, 65), RGB(kArrowRed, 0, 40));
}

// The wheel steps a short range by one and moves a long one by a share of
// it; a vertical bar goes down for a wheel turned towards the user.
TEST(BitmapScrollBar, TheWheelMovesTheValue)
{
    SharedRef<UBitmapCollection> bitmaps(skin());
    struct Case
    {
        std::uint32_t style;
        std::int32_t max;
        std::int64_t distance;
        std::int32_t expected; // from 50
    };
    const Case cases[] = {
        {UBitmapScrollBar::kVertical, 100, -1, 51},
        {UBitmapScrollBar::kVertical, 100, 1, 49},
        {0, 100, 1, 51},
        {0, 1000, 2, 70},
    };
    for (const Case& c : cases)
    {
        SharedRef<UScrollValue> value(scrollValue(c.max, 10, 50));
        SharedRef<UBitmapScrollBar> bar(
            new UBitmapScrollBar(Rect(0, 0, 120, 120), bitmaps.get(), c.style, value.get(), 1, 2, kBitmapNormal));
        FMessage wheel("Wheel");
        wheel.setInt("Distance", c.distance);
        EXPECT_EQ(bar->receiveMessage(&wheel), 1);
        EXPECT_EQ(value->getValue(), c.expected) << c.max << " " << c.distance;
    }
}

// A press on an arrow steps by a line at once and waits before repeating;
// one beside the thumb steps by a page; the thumb follows the pointer from
// where it was grabbed. Each gesture ends with nothing pressed.
TEST(BitmapScrollBar, PressesStepOrDragTheValue)
{
    SharedRef<UBitmapCollection> bitmaps(skin());
    struct Case
    {
        std::int32_t start;       // value before the press
        std::int32_t press;       // y in the bar
        std::vector<Point> path;  // window points while held
        std::int32_t expected;
    };
    // The bar lies at (10, 10), 120 long: arrows 0..12 and 108..120, track
    // of 96, thumb of 48 (visible = range 100): a pixel is 100/48 of value.
    const Case cases[] = {
        {50, 115, {{15, 125}, {15, 125}}, 51},       // second arrow: one line, then the wait
        {50, 5, {{15, 15}}, 49},                     // first arrow
        {0, 100, {{15, 110}}, 7},                    // a page forward; the thumb is not reached
        {0, 20, {{15, 54}}, 50},                     // thumb grabbed 8 in, dragged down 24
        {0, 20, {{15, 200}}, 100},                   // dragged past the end
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(60, 160);
        SharedRef<UScrollValue> value(scrollValue(100, 100, c.start));
        value->setLineStep(1);
        value->setPageStep(7); // the bar takes its steps from the value
        auto* bar = host.add(new UBitmapScrollBar(Rect(10, 10, 22, 130), bitmaps.get(),
                                                  UBitmapScrollBar::kVertical, value.get(), 1, 2, kBitmapNormal));
        bar->updateFrom(value.get(), 1);
        ScriptedMouseDesktop desktop(host, c.path);
        host.click({15, 10 + c.press});
        EXPECT_EQ(value->getValue(), c.expected) << c.press;
    }
}

namespace
{
// A clock of the test's own for the bar's repeats: every pass of the
// bar's mouse loop moves it on by kStepMs, and the value seen at each pass
// is recorded with the time.
constexpr std::uint32_t kStepMs = 5;
std::uint32_t fakeNow = 0;

class HeldScrollBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeNow = 0;
        UBitmapScrollBar::setTickSource([] { return fakeNow; });
    }
    void TearDown() override { UBitmapScrollBar::setTickSource(nullptr); }

    // Presses the bar at y (bar coordinates) with the value at start and
    // holds the button along the path (window points), one point per pass.
    void hold(std::int32_t start, std::int32_t y, const std::vector<Point>& path)
    {
        ViewTestHost host(60, 160);
        SharedRef<UScrollValue> value(scrollValue(100, 100, start));
        value->setLineStep(1);
        value->setPageStep(7);
        auto* bar = host.add(new UBitmapScrollBar(Rect(10, 10, 22, 130), bitmaps.get(), UBitmapScrollBar::kVertical,
                                                  value.get(), 1, 2, kBitmapNormal));
        bar->updateFrom(value.get(), 1);
        ScriptedMouseDesktop desktop(host, path);
        desktop.onStep = [&]
        {
            fakeNow += kStepMs;
            const std::int32_t now = value->getValue();
            if (seen.empty() || seen.back() != now)
            {
                seen.push_back(now);
                changedAt.push_back(fakeNow);
            }
        };
        host.click({15, 10 + y});
        final = value->getValue();
    }
    // The time between each change of the value and the next.
    std::vector<std::uint32_t> gaps() const
    {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 1; i < changedAt.size(); ++i)
            out.push_back(changedAt[i] - changedAt[i - 1]);
        return out;
    }

    SharedRef<UBitmapCollection> bitmaps{skin()};
    std::vector<std::int32_t> seen;
    std::vector<std::uint32_t> changedAt;
    std::int32_t final = -1;
};

std::vector<Point> heldAt(Point where, std::size_t passes)
{
    return std::vector<Point>(passes, where);
}
} // namespace

// A held arrow steps once, waits half a second, then steps every 20 ms
// until it is released; a page area does the same by pages.
TEST_F(HeldScrollBar, ArrowsAndPagesRepeatAfterAPauseEvery20Ms)
{
    // Held for 600 ms: the step at once, then one at 500, 520, 540, 560,
    // 580 (and the one due at 600 as the button comes up).
    hold(10, 115, heldAt({15, 125}, 600 / kStepMs));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(gaps(), (std::vector<std::uint32_t>{500, 20, 20, 20, 20, 20}));

    // Released before the pause ends: one step only.
    seen.clear();
    changedAt.clear();
    hold(10, 5, heldAt({15, 15}, 400 / kStepMs));
    EXPECT_EQ(seen, std::vector<std::int32_t>{9});
    EXPECT_EQ(final, 9);

    // Below the thumb for 560 ms: a page (7) at once, at 500, 520, 540
    // and, as the button comes up, at 560; the thumb (ending at 77) never
    // reaches the pointer at 105.
    seen.clear();
    changedAt.clear();
    hold(0, 105, heldAt({15, 115}, 560 / kStepMs));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{7, 14, 21, 28, 35}));
    EXPECT_EQ(gaps(), (std::vector<std::uint32_t>{500, 20, 20, 20}));
}

// Paging stops where the thumb meets the pointer: held there the value
// stays, and from then on the thumb follows the pointer as if grabbed.
TEST_F(HeldScrollBar, PagingTurnsIntoDraggingWhereTheThumbMeetsThePointer)
{
    // The thumb (48 long, a pixel is 100/48 of value) ends at 60 + 0.48 *
    // value: paging by 7 from 0 meets the pointer at 100 with 84.
    std::vector<Point> path = heldAt({15, 110}, 1000 / kStepMs);
    path.push_back({15, 86}); // then 24 up
    path.push_back({15, 86});
    hold(0, 100, path);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 84) << "no page past the pointer";
    // Grabbed 48 in; dragged up 24 pixels: 50 less.
    EXPECT_EQ(final, 33);
}
