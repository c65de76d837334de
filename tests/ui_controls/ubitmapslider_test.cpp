// Skinned sliders and knobs: the handle's size from its bitmap or the
// value's text, the light strip, the split background, the ribbon's
// position and the film-strip frame a knob shows.

#include "base/sharedref.h"
#include "tests/ui_controls/framestrip.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uanimatedknob.h"
#include "ui/controls/ubitmapknob.h"
#include "ui/controls/ubitmapslider.h"
#include "ui/controls/uribbonslider.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

TEST(BitmapSlider, TheHandleSizeComesFromTheHandleOrTheValuesText)
{
    ViewTestHost host(300, 60); // the schemes
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UDIBitmap> handle(new UDIBitmap(Point(12, 20), 24, nullptr));
    SharedRef<UDIBitmap> background(new UDIBitmap(Point(200, 20), 24, nullptr));
    SharedRef<UBitmapSlider> horizontal(
        new UBitmapSlider(Rect(0, 0, 112, 20), USlider::kHorizontal, value, handle, background, Point()));
    EXPECT_EQ(horizontal->getHandleSize(), 12);
    SharedRef<UBitmapSlider> vertical(
        new UBitmapSlider(Rect(0, 0, 12, 120), USlider::kVertical, value, handle, background, Point()));
    EXPECT_EQ(vertical->getHandleSize(), 20);
    SharedRef<UBitmapSlider> bare(
        new UBitmapSlider(Rect(0, 0, 112, 20), USlider::kHorizontal, value, nullptr, background, Point()));
    EXPECT_EQ(bare->getHandleSize(), 1);

    // Wide enough for the wider of "0" and "100" and 12 pixels, plus that
    // sum modulo 8.
    SharedRef<UBitmapSlider> showing(new UBitmapSlider(Rect(0, 0, 200, 20),
                                                       USlider::kHorizontal | UBitmapSlider::kShowValue,
                                                       value, handle, background, Point()));
    const UFont font = UScheme::getDefault()->getFont(UScheme::kSmallDataFont);
    const std::int32_t b = 12 + measureStringWidth(font, u"100");
    EXPECT_EQ(showing->getHandleSize(), b + b % 8);
}

TEST(BitmapSlider, ABackgroundAloneStillDrags)
{
    ViewTestHost host(300, 60);
    ScriptedMouseDesktop desktop(host, {{60, 20}, {110, 20}});
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UDIBitmap> background(new UDIBitmap(Point(101, 20), 24, nullptr));
    host.add(new UBitmapSlider(Rect(10, 10, 111, 30), USlider::kHorizontal | USlider::kJump, value, nullptr,
                               background, Point()));
    host.click({60, 20});
    // Travel 100: the pointer's place is the value.
    EXPECT_EQ(value->getValue(), 100);
}

TEST(BitmapSlider, LightStripsLieBesideTheHandle)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UDIBitmap> handle(new UDIBitmap(Point(10, 20), 24, nullptr));
    struct Case
    {
        std::uint32_t strip;
        Rect handleRect;
        Rect expected;
    };
    const Case cases[] = {
        {UBitmapSlider::kLightStripLinear, Rect(40, 0, 50, 20), Rect(0, 2, 40, 18)},
        {UBitmapSlider::kLightStripLinearMax, Rect(40, 0, 50, 20), Rect(50, 2, 110, 18)},
        // From the middle (55) to the handle, on either side.
        {UBitmapSlider::kLightStripBilinear, Rect(20, 0, 30, 20), Rect(30, 2, 55, 18)},
        {UBitmapSlider::kLightStripBilinear, Rect(80, 0, 90, 20), Rect(55, 2, 80, 18)},
        {0, Rect(40, 0, 50, 20), Rect()},
    };
    for (const Case& c : cases)
    {
        SharedRef<UBitmapSlider> slider(new UBitmapSlider(Rect(0, 0, 110, 20), USlider::kHorizontal | c.strip,
                                                          value, handle, nullptr, Point()));
        EXPECT_EQ(slider->getLightStripRect(c.handleRect), c.expected) << c.strip;
    }
}

// A split background shows its "on" image up to the handle and its "off"
// image beyond.
TEST(BitmapSlider, ASplitBackgroundChangesImagesAtTheHandle)
{
    // 100 x 20: "off" (frame 0) above, "on" (frame 1) below.
    SharedRef<UDIBitmap> background(frameStrip(100, 10, 2));
    struct Case
    {
        std::uint32_t split;
        std::vector<std::int32_t> expected; // at x 10, 45, 55, 90
    };
    const Case cases[] = {
        {UBitmapSlider::kSplit, {1, 1, 0, 0}},
        {UBitmapSlider::kSplitReversed, {0, 0, 1, 1}},
        {UBitmapSlider::kSplitCentered, {0, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 40);
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(c.split == UBitmapSlider::kSplitCentered ? 30 : 50);
        host.add(new UBitmapSlider(Rect(0, 0, 100, 10), USlider::kHorizontal | c.split, value, nullptr,
                                   background, Point()));
        host.runIdle();
        std::vector<std::int32_t> shown;
        for (std::int32_t x : {10, 45, 55, 90})
            shown.push_back(frameShown(host, x, 5));
        if (c.split == UBitmapSlider::kSplitCentered)
        {
            // The band runs from 30 to the middle, 3 pixels wider each side.
            shown = {frameShown(host, 10, 5), frameShown(host, 29, 5), frameShown(host, 52, 5),
                     frameShown(host, 90, 5)};
        }
        EXPECT_EQ(shown, c.expected) << c.split;
    }
}

namespace
{
// A parent filled red that may hold the updates of the views inside it
// while its window paints as usual.
class HoldingView : public ProbeView
{
public:
    HoldingView(const Rect& frame, bool holds) : ProbeView(frame, 0xFF0000), holds(holds) {}
    bool isUpdateDeferred() override { return holds || ProbeView::isUpdateDeferred(); }

    bool holds;
};
} // namespace

// A redraw paints the slider at once with what lies under it: where the
// handle was, a slider without an opaque look shows its parent, one with a
// background shows the background. A slider its parent can be seen through
// is painted at once even inside a view that holds its updates, so that no
// old handle stays on screen; an opaque one waits like any view.
TEST(BitmapSlider, ARedrawShowsWhatLiesUnderTheOldHandle)
{
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF green = RGB(0, 255, 0);
    const COLORREF blue = RGB(0, 0, 255);
    const struct
    {
        const char* what;
        bool keyedHandle;
        bool background;
        bool parentHolds;
        COLORREF left;
        COLORREF right;
    } cases[] = {
        {"a handle with a key colour and no background", true, false, false, red, green},
        {"an opaque background", false, true, false, blue, green},
        {"a handle with a key colour in a holding parent", true, false, true, red, green},
        {"an opaque background in a holding parent", false, true, true, green, blue},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViewTestHost host(200, 40);
        auto* parent = host.add(new HoldingView(Rect(0, 0, 200, 40), false));
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        SharedRef<UDIBitmap> handle(new UDIBitmap(Point(10, 20), 24, nullptr));
        handle->fill(RgbColor::fromPacked(0x00FF00));
        if (c.keyedHandle)
            handle->setTransparentColor(RgbColor::fromPacked(0xFF00FF));
        SharedRef<UDIBitmap> background(c.background ? new UDIBitmap(Point(100, 20), 24, nullptr) : nullptr);
        if (c.background)
        {
            background->fill(RgbColor::fromPacked(0x0000FF));
        }
        auto* slider = new UBitmapSlider(Rect(10, 10, 110, 30), USlider::kHorizontal, value, handle,
                                         background.get(), Point());
        parent->addView(slider);
        host.runIdle();
        ASSERT_EQ(host.pixel(15, 20), green);
        parent->holds = c.parentHolds;
        value->setValue(100);
        slider->redraw();
        EXPECT_EQ(host.pixel(15, 20), c.left);
        EXPECT_EQ(host.pixel(105, 20), c.right);
    }
}

TEST(RibbonSlider, AMultiplierRunsTheRibbonSeveralTimes)
{
    SharedRef<UDIBitmap> source(frameStrip(20, 10, 8));
    SharedRef<UFilmStrip> ribbon(new UFilmStrip(source, 8, UFilmStrip::kVertical, 0, 0));
    struct Case
    {
        std::int32_t multiplier;
        std::int32_t value;
        float position;
    };
    const Case cases[] = {{3, 50, 0.5f}, {3, 100, 0.0f}, {0, 100, 1.0f}, {0, 25, 0.25f}};
    for (const Case& c : cases)
    {
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(c.value);
        SharedRef<URibbonSlider> slider(new URibbonSlider(Rect(0, 0, 20, 10), USlider::kHorizontal, value,
                                                          ribbon, c.multiplier, nullptr));
        EXPECT_NEAR(slider->getRibbonPosition(), c.position, 0.001f) << c.multiplier << " " << c.value;
    }
    // The frame drawn is the ribbon's frame of that position.
    ViewTestHost host(100, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(100);
    host.add(new URibbonSlider(Rect(0, 0, 20, 10), USlider::kHorizontal, value, ribbon, 0, nullptr));
    host.runIdle();
    EXPECT_EQ(frameShown(host, 5, 5), 7);
}

TEST(AnimatedKnob, ShowsTheFrameOfItsValue)
{
    SharedRef<UDIBitmap> source(frameStrip(20, 20, 5));
    SharedRef<UFilmStrip> strip(new UFilmStrip(source, 5, UFilmStrip::kVertical, 0, 0));
    for (const std::int32_t at : {0, 50, 100})
    {
        ViewTestHost host(100, 40);
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(at);
        host.add(new UAnimatedKnob(Rect(0, 0, 20, 20), 0, value, strip));
        host.runIdle();
        EXPECT_EQ(frameShown(host, 10, 10), at * 4 / 100) << at;
    }
}

TEST(BitmapKnob, TheHandleTravelsInsideTheFrame)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UDIBitmap> handle(new UDIBitmap(Point(10, 10), 24, nullptr));
    SharedRef<UDIBitmap> background(new UDIBitmap(Point(60, 60), 24, nullptr));
    SharedRef<UBitmapKnob> knob(new UBitmapKnob(Rect(0, 0, 60, 60), 0, value, handle, background, Point()));
    // The circle's radius leaves room for the handle: the top at 0.5.
    value->setValue(50);
    EXPECT_EQ(knob->valueToPoint(), Point(25, 0));
    value->setValue(100);
    const Point end = knob->valueToPoint();
    EXPECT_LE(end.x + 10, 60);
    EXPECT_LE(end.y + 10, 60);
}

// A knob with "rotate-handle" turns its handle with the value and shows the
// knob where the turned handle leaves its square; so does a copy of it. A
// solid red handle turned by an eighth leaves its corners to the blue knob.
// The knobs are written as bitmap_knob_turned.png beside the test program.
TEST(BitmapKnob, ATurnedHandleLeavesTheKnobVisibleAroundIt)
{
    ViewTestHost host(140, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    SharedRef<UDIBitmap> handle(new UDIBitmap(Point(20, 20), 24, nullptr));
    handle->fill(RgbColor::fromPacked(0xFF0000));
    SharedRef<UDIBitmap> background(new UDIBitmap(Point(60, 60), 24, nullptr));
    background->fill(RgbColor::fromPacked(0x0000FF));
    auto* knob = host.add(
        new UBitmapKnob(Rect(0, 0, 60, 60), UBitmapKnob::kRotateHandle, value, handle, background, Point()));
    auto* copy = host.add(static_cast<UBitmapKnob*>(knob->clone()));
    copy->setFrame(Rect(80, 0, 140, 60), true);
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"bitmap_knob_turned.png"));

    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    for (UBitmapKnob* shown : {knob, copy})
    {
        SCOPED_TRACE(shown == knob ? "the knob" : "its copy");
        const Point at = shown->valueToPoint();
        const std::int32_t x = shown->getFrame().left + at.x;
        const std::int32_t y = at.y;
        EXPECT_EQ(host.pixel(x + 10, y + 10), red) << "the handle's middle";
        for (const Point corner :
             {Point(x + 1, y + 1), Point(x + 18, y + 1), Point(x + 1, y + 18), Point(x + 18, y + 18)})
            EXPECT_EQ(host.pixel(corner.x, corner.y), blue) << corner.x << ", " << corner.y;
    }
}
