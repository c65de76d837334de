/*
 * Checks which frame a bitmap display takes from its strip, and how a bitmap scale turns its value
 * into a lit area and mouse drags into a value. The display is judged by pixels, so each check
 * first invalidates the window and runs idle to have it painted. The scale's areas are read from
 * its computed rectangles without a window, and its drags run on scripted pointer positions.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "tests/ui_controls/framestrip.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ubitmapdisplay.h"
#include "ui/controls/ubitmapscale.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

TEST(BitmapDisplay, TheValuePicksTheFrameOfTheStrip)
{
    ViewTestHost host(100, 60);
    SharedRef<UDIBitmap> strip(frameStrip(30, 20, 4));
    auto* value = new UIntValue(0, 3);
    auto* display = host.add(new UBitmapDisplay(Rect(10, 10, 40, 30), value, strip.get(), 0));
    for (std::int32_t v = 0; v <= 3; ++v)
    {
        value->setValue(v);
        host.window().invalidate();
        host.runIdle();
        // Frames are stacked downwards, 20 high: value 2 takes rows 40 to 60.
        EXPECT_EQ(display->getSourceRect(), Rect(0, 20 * v, 30, 20 * v + 20));
        EXPECT_EQ(frameShown(host, 20, 20), v);
    }
    // "inactive-nodraw": a disabled value draws nothing.
    auto* hidden = host.add(
        new UBitmapDisplay(Rect(50, 10, 80, 30), value, strip.get(), UBitmapDisplay::kInactiveNoDraw));
    // Both displays share this value, but the pixel read next lies only inside the second one.
    value->setEnabled(false);
    host.window().invalidate();
    host.runIdle();
    EXPECT_EQ(host.pixel(60, 20), RGB(0xFF, 0xFF, 0xFF));
    FMessage wheel("Wheel");
    EXPECT_EQ(hidden->receiveMessage(&wheel), 1);
    EXPECT_FALSE(hidden->isEditable());
    value->release();
}

TEST(BitmapScale, TheLitPartGrowsInWholeSegmentsAndThePeakLightsOne)
{
    SharedRef<UDIBitmap> lit(frameStrip(20, 100, 1));
    SharedRef<UDIBitmap> unlit(frameStrip(20, 100, 1));
    struct Case
    {
        std::uint32_t style;
        std::int32_t value; // of 0..100
        std::int32_t peak;
        Rect litPart;
        Rect peakPart;
    };
    // Lengths round down to whole segments of 10. Upright, 55 of 100 pixels lights 50, measured
    // from the bottom; across, 55% of 20 is 11 and lights 10. The peak's segment starts at its
    // rounded length and runs right or down: 73 gives 100 - 70 = 30 to 40, and 50 across gives 10
    // to 20. A peak of 0 lights nothing.
    const Case cases[] = {
        {UBitmapScale::kVertical, 55, 0, Rect(0, 50, 20, 100), Rect()},
        {UBitmapScale::kVertical, 100, 0, Rect(0, 0, 20, 100), Rect()},
        {UBitmapScale::kVertical, 0, 73, Rect(0, 100, 20, 100), Rect(0, 30, 20, 40)},
        {0, 55, 0, Rect(0, 0, 10, 100), Rect()},
        {0, 100, 50, Rect(0, 0, 20, 100), Rect(10, 0, 20, 100)},
    };
    for (const Case& c : cases)
    {
        auto* value = new UIntValue(0, 100);
        value->setValue(c.value);
        auto* peak = new UIntValue(0, 100);
        peak->setValue(c.peak);
        UBitmapScale scale(Rect(0, 0, 20, 100), value, c.style, lit.get(), unlit.get(), Point(0, 0), peak);
        scale.setSegmentSize(10);
        EXPECT_EQ(scale.getLitRect(), c.litPart) << c.style << " " << c.value;
        EXPECT_EQ(scale.getPeakRect(), c.peakPart) << c.style << " " << c.peak;
        value->release();
        peak->release();
    }
}

TEST(BitmapScale, DraggingSetsTheValueAndShiftMovesItATenthAsFast)
{
    ViewTestHost host(100, 140);
    SharedRef<UDIBitmap> lit(frameStrip(20, 100, 1));
    auto* value = new UIntValue(0, 100);
    auto* scale = host.add(new UBitmapScale(Rect(10, 10, 30, 110), value,
                                            UBitmapScale::kVertical | UBitmapScale::kManipulate, lit.get(),
                                            lit.get(), Point(0, 0)));
    EXPECT_TRUE(scale->isEditable());
    {
        // The script must be in place before mouseDown, which follows it while the button is held.
        // The block ends it before the next one is set up.
        ScriptedMouseDesktop mouse(host, {Point(20, 60), Point(20, 30)});
        host.mouseDown(Point(20, 90));
        host.mouseUp(Point(20, 30));
    }
    // The scale spans y 10 to 110 with 0 at the bottom, so releasing at 30 gives 110 - 30 = 80.
    EXPECT_EQ(value->getValue(), 80);
    {
        ScriptedMouseDesktop mouse(host, {Point(20, 10)});
        // With shift the value moves a tenth of the way from where it stood at the press towards
        // the pointer's value: 80 + (100 - 80) / 10 = 82. Starting near the bottom leaves no trace
        // in the result.
        host.mouseDown(Point(20, 109), UView::kLeftButton, UKeyCode::kShift);
        host.mouseUp(Point(20, 10));
    }
    // From 80 the bottom (0) is 8 down and the top (100) 2 up.
    EXPECT_EQ(value->getValue(), 82);
    value->release();
}
