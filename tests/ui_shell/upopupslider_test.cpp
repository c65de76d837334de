/*
 * Checks how the popup slider lays itself out, where it opens, where the pointer goes and how a
 * drag ends. The first three tests build the popup or call its placement directly, without an
 * event loop. The tests that open it go through openPopupSlider, which returns once the gesture is
 * over, so what happens meanwhile is driven by the fake event handler's button and Escape state
 * and by a view that listens to the desktop's idle ticks. The template test swaps the current
 * description for one of its own.
 */
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/controls/uslider.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupslider.h"
#include "ui/shell/uwindow.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// The member order matters on destruction: the controller holds a pointer to the handler, so the
// handler is declared before it and outlives it. The controller sits in an optional because it can
// only be built once SetUp has installed the fake platform window.
class PopupSliderTest : public ::testing::Test
{
protected:
    // The environment and the fake platform window come before the controller, and the schemes
    // come last.
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
        UScheme::createApplicationSchemes();
    }
    // Undoes SetUp backwards: the schemes go while the controller still exists, and the fake
    // platform window is removed only after the controller is gone.
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        controller.reset();
        TestPlatformWindow::uninstall();
    }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UController> controller;
};
} // namespace

// The inset applies to all four sides: a 150 by 20 popup leaves the slider 3 to 147 across and 3
// to 17 down, so 144 by 14. The vertical case is the same with the axes swapped.
TEST_F(PopupSliderTest, HoldsTheStandardSliderThreePixelsInside)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    struct Case
    {
        std::int32_t direction;
        Rect window;
        Rect slider;
        std::uint32_t style;
    };
    const Case cases[] = {
        {UPopupSlider::kHorizontal, Rect(0, 0, 150, 20), Rect(3, 3, 147, 17),
         USlider::kHorizontal | USlider::kNoReverse},
        {UPopupSlider::kVertical, Rect(0, 0, 20, 150), Rect(3, 3, 17, 147), USlider::kVertical},
    };
    for (const Case& c : cases)
    {
        auto* popup = new UPopupSlider(value, c.direction);
        EXPECT_EQ(popup->getFrame().width(), c.window.width());
        EXPECT_EQ(popup->getFrame().height(), c.window.height());
        // An assertion, not an expectation, because the following lines dereference the slider.
        ASSERT_NE(popup->getSlider(), nullptr);
        EXPECT_EQ(popup->getSlider()->getFrame(), c.slider);
        auto* slider = static_cast<USlider*>(popup->getSlider());
        EXPECT_EQ(slider->getStyleFlags(), c.style);
        EXPECT_EQ(slider->getValueObject(), value.get());
        // The popup was never shown or run, so the test gives back the reference it got from new.
        popup->release();
    }
}

TEST_F(PopupSliderTest, OpensCentredOnThePointAndStaysOnTheScreen)
{
    const Rect screen(0, 0, 1024, 768);
    struct Case
    {
        Point point;
        std::int32_t direction;
        Point expected;
    };
    // Only the axis along the slider is centred; the other coordinate is taken from the point.
    // Horizontally 500 - 75 gives 425. From 1000 the popup would span 925 to 1075, past the 1024
    // edge, so it moves back to 1024 - 150 = 874, and from 30 it would start at -45, so it starts
    // at 0. Vertically 300 - 75 gives 225, 10 is held at 0, and 760 would end at 835, so it
    // becomes 768 - 150 = 618.
    const Case cases[] = {
        {{500, 300}, UPopupSlider::kHorizontal, {425, 300}},
        {{1000, 300}, UPopupSlider::kHorizontal, {874, 300}},
        {{30, 300}, UPopupSlider::kHorizontal, {0, 300}},
        {{500, 300}, UPopupSlider::kVertical, {500, 225}},
        {{500, 10}, UPopupSlider::kVertical, {500, 0}},
        {{500, 760}, UPopupSlider::kVertical, {500, 618}},
    };
    for (const Case& c : cases)
    {
        // The size has to match the direction, since placeOnScreen takes it from the caller. The
        // direction is tested as a bit, not by equality.
        const Point size = (c.direction & UPopupSlider::kVertical) ? Point(20, 150) : Point(150, 20);
        EXPECT_EQ(UPopupSlider::placeOnScreen(c.point, size, c.direction, screen), c.expected)
            << c.point.x << "," << c.point.y;
    }
}

TEST_F(PopupSliderTest, ThePointerGoesOnTheHandle)
{
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(50);
    auto* popup = new UPopupSlider(value, UPopupSlider::kHorizontal);
    // 144 wide, handle 16: travel 128, half of it 64, the handle's centre
    // 8 - 1 further.
    Point expected(71, 7);
    // localToScreen changes the point in place, so from here on it is in screen coordinates, as
    // handlePoint's result is. The 7 in y is half of the slider's height of 14.
    popup->getSlider()->localToScreen(expected);
    EXPECT_EQ(popup->handlePoint(), expected);
    popup->release();
}

// The controls' seam opens it; with no button held the drag ends at once,
// the popup closes and the value stays.
TEST_F(PopupSliderTest, TheControlsOpenItAndReleasingClosesIt)
{
    // The setter returns the opener it replaces, so a null is put in for a moment to read the
    // installed one. It has to go back before openPopupSlider is called below.
    const PopupSliderOpener installed = setPopupSliderOpener(nullptr);
    EXPECT_EQ(installed, &UPopupSlider::open);
    setPopupSliderOpener(installed);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(30);
    // Counted before opening, so the same count afterwards shows that the popup is gone by the
    // time the call returns.
    const std::int32_t windows = UDesktop::get()->getWindowCount();
    EXPECT_TRUE(openPopupSlider(nullptr, Point(300, 300), value, UPopupSlider::kHorizontal));
    EXPECT_EQ(value->getValue(), 30);
    EXPECT_EQ(UDesktop::get()->getWindowCount(), windows);
}

// The description's template for the direction gives the popup its size and
// the slider named "popupSlider" on the popup's value; a template without
// that view leaves the standard slider.
TEST_F(PopupSliderTest, TheDescriptionsTemplateTakesThePlaceOfTheStandardSlider)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"PopupSliderHorizontal\" size=\"0,0,200,30\">"
                                           "<slider name=\"popupSlider\" size=\"5,5,190,20\"/>"
                                           "</template>"
                                           "<template name=\"PopupSliderVertical\" size=\"0,0,30,200\">"
                                           "<slider name=\"other\" size=\"5,5,20,190\"/>"
                                           "</template>"))
        << wizard.getErrorText().text8();
    // The current description is shared state, so the earlier one is kept here for the last line
    // to put back. The popups look for their template while they are constructed, hence the switch
    // before the first new.
    UIWizard* before = UIWizard::current();
    UIWizard::setCurrent(&wizard);
    SharedRef<UIntValue> value(new UIntValue(0, 100));

    auto* horizontal = new UPopupSlider(value, UPopupSlider::kHorizontal);
    EXPECT_EQ(horizontal->getFrame().width(), 200);
    EXPECT_EQ(horizontal->getFrame().height(), 30);
    auto* slider = dynamic_cast<USlider*>(horizontal->getSlider());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getValueObject(), value.get());
    // The template gives left, top, width and height, while Rect takes edges: 5 + 190 is the right
    // edge 195 and 5 + 20 the bottom edge 25.
    EXPECT_EQ(slider->getFrame(), Rect(5, 5, 195, 25));
    horizontal->release();

    auto* vertical = new UPopupSlider(value, UPopupSlider::kVertical);
    // Without a view of the expected name the template's size is dropped too: the height is the
    // standard length, not the 200 of the template.
    EXPECT_EQ(vertical->getFrame().height(), UPopupSlider::kLength);
    ASSERT_TRUE(vertical->getSlider());
    EXPECT_EQ(vertical->getSlider()->getFrame(), Rect(3, 3, 17, 147));
    vertical->release();
    UIWizard::setCurrent(before);
}

namespace
{
// Runs a step on every idle tick of the desktop, as the slider's drag loop
// gives them, with the count so far.
class TickScript : public UView
{
public:
    // Listening starts in the constructor, so whoever makes a script has to call
    // listenToDesktop(false) before letting it go.
    explicit TickScript(std::function<void(int)> step) : UView(Rect()), step(std::move(step))
    {
        listenToDesktop(true);
    }
    // The count goes up before the call, so the first step sees 1.
    void notifyHook(std::uint32_t) override { step(++ticks); }
    std::function<void(int)> step;
    int ticks = 0;
};

// Keeps the value after every edit its target hears.
class EditLog : public CmObject
{
public:
    // The cast is unchecked: this object may only be set as the target of a UValue.
    void updateFrom(CmObject* changed, std::int32_t) override
    {
        values.push_back(static_cast<UValue*>(changed)->getValue());
    }
    std::vector<std::int32_t> values;
};
} // namespace

// With the button held, the pointer drags the popup's slider; Escape puts
// the value back where it was (as an edit its target hears) and closes the
// popup, which ends the drag although the button is still down. Without
// Escape the release keeps what was dragged.
TEST_F(PopupSliderTest, EscapeDuringTheDragPutsTheValueBackAndCloses)
{
    // Both endings run through the same script, so the only difference is whether tick 3 presses
    // Escape or lets the button go.
    for (const bool escape : {true, false})
    {
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(30);
        EditLog log;
        value->setTarget(&log, 7, false);
        const std::int32_t windows = UDesktop::get()->getWindowCount();
        // Set before opening: with no button held the drag would end before the script could move
        // anything.
        handler.buttons = UView::kLeftButton;
        handler.escapePressed = false;
        // Stays at -1 if the script never gets to tick 3, which the check for more than 90 then
        // catches.
        std::int32_t dragged = -1;
        // The step captures locals by reference and runs inside openPopupSlider, so it has to stop
        // listening before this pass of the loop ends.
        SharedRef<TickScript> script(new TickScript(
            [&](int tick)
            {
                UWindow* popup = UDesktop::get()->findWindowByType(UWindow::kPopup);
                if (tick == 1 && popup)
                {
                    WindowMouseEvent move;
                    // The popup is 150 wide, so 140 is close to the right end of the handle's
                    // travel and the value should land near its maximum of 100.
                    move.point = Point(140, 10);
                    popup->dispatchMouseEvent(move);
                }
                // Reads the value two ticks after the move was sent, before either ending can
                // change it.
                if (tick == 3)
                {
                    dragged = value->getValue();
                    if (escape)
                        handler.escapePressed = true;
                    else
                        handler.buttons = 0;
                }
                // Ends the gesture should the popup not.
                if (tick == 10)
                    handler.buttons = 0;
            }));
        EXPECT_TRUE(openPopupSlider(nullptr, Point(300, 300), value, UPopupSlider::kHorizontal));
        EXPECT_GT(dragged, 90) << "the pointer dragged the handle";
        // Tick 10 is the fallback that lets the button go. Fewer ticks mean that Escape or the
        // release at tick 3 ended the gesture.
        EXPECT_LT(script->ticks, 10) << "the gesture ended by itself";
        EXPECT_EQ(UDesktop::get()->getWindowCount(), windows);
        ASSERT_FALSE(log.values.empty());
        if (escape)
        {
            EXPECT_EQ(value->getValue(), 30);
            EXPECT_EQ(log.values.back(), 30);
        }
        else
            EXPECT_EQ(value->getValue(), dragged);
        // The log is a local, so the value must drop its pointer to it before the log is
        // destroyed.
        value->setTarget(nullptr, 0, false);
        script->listenToDesktop(false);
    }
    handler.buttons = 0;
    handler.escapePressed = false;
}
