/*
 * Checks how check boxes, radio buttons and push boxes turn clicks and the space bar into value
 * changes, and how they size and draw themselves. The interaction tests put a box over an integer
 * value, drive it with scripted mouse moves or direct key calls, then read the value back. Drawing
 * tests run the host's idle step first and then probe single pixels of its window. Values are
 * created with new, shared with the boxes and released by the test itself at the end of each case.
 */
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ubitmapcheckbox.h"
#include "ui/controls/ucustomcheckbox.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The value's target: keeps the value at every reported edit.
class EditLog : public CmObject
{
public:
    void updateFrom(CmObject* changed, std::int32_t) override
    {
        // The cast is unchecked, so this log may only be set as the target of a UValue.
        edits.push_back(static_cast<UValue*>(changed)->getValue());
    }
    std::vector<std::int32_t> edits;
};

// A window root of the class the space bar needs.
class ModalDialogRoot : public URootView
{
public:
    // The class name declared here is UModalDialog, although the C++ type is called
    // ModalDialogRoot.
    DECLARE_CLASS_NAMES(UModalDialog, URootView)
    explicit ModalDialogRoot(const Rect& frame) : URootView(frame) {}
};

enum class Kind
{
    Check,
    Radio,
    Push
};

UCheckBoxBase* makeBox(Kind kind, UValue* value)
{
    if (kind == Kind::Radio)
        return new UCustomRadioButton(Rect(10, 10, 100, 30), value, u"Radio");
    auto* box = new UCustomCheckBox(Rect(10, 10, 100, 30), value, u"Check");
    // A push box is an ordinary check box with one more flag, so it needs no class of its own
    // here.
    if (kind == Kind::Push)
        box->addCheckFlags(UCheckBoxBase::kPush);
    return box;
}
} // namespace

TEST(CheckBox, PressToggles_ReleaseOutsideKeeps_RadioStaysOn_PushPulses)
{
    const Point inside(15, 20);
    const Point outside(300, 20);
    struct Case
    {
        Kind kind;
        std::int32_t start;
        std::vector<Point> path; // moves with the button held; released at the last
        std::int32_t expected;
        std::vector<std::int32_t> edits;
    };
    // A push box reports 1 and then 0, so its value ends where it began while the edits still show
    // the pulse. A radio button that is already on reports nothing. With {outside, inside} the
    // button comes up over the box again, so the toggle counts: 0 becomes 1 with a single edit.
    const Case cases[] = {
        {Kind::Check, 0, {}, 1, {1}},
        {Kind::Check, 1, {}, 0, {0}},
        {Kind::Radio, 0, {}, 1, {1}},
        {Kind::Radio, 1, {}, 1, {}},
        {Kind::Push, 0, {}, 0, {1, 0}},
        {Kind::Check, 0, {outside}, 0, {}},
        {Kind::Check, 0, {outside, inside}, 1, {1}},
        {Kind::Radio, 0, {outside}, 0, {}},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(400, 60);
        ScriptedMouseDesktop desktop(host, c.path);
        auto* value = new UIntValue(0, 1);
        // Set before the log is attached, so the starting value cannot appear among the expected
        // edits.
        value->setValue(c.start);
        EditLog log;
        value->setTarget(&log, 0, false);
        auto* box = host.add(makeBox(c.kind, value));
        std::vector<bool> pressed;
        // Samples the pressed look while the click is still running. The first sample precedes the
        // moves, so an empty path also yields one; for {outside, inside} the second is taken with
        // the mouse outside.
        desktop.onStep = [&] { pressed.push_back(box->isPressed()); };
        EXPECT_TRUE(host.click(inside));
        EXPECT_EQ(value->getValue(), c.expected) << "case " << (&c - cases);
        EXPECT_EQ(log.edits, c.edits) << "case " << (&c - cases);
        EXPECT_FALSE(box->isPressed());
        // Pressed at first, then while the mouse is over the box.
        ASSERT_FALSE(pressed.empty());
        EXPECT_TRUE(pressed[0]);
        if (c.path.size() == 2)
        {
            EXPECT_FALSE(pressed[1]) << "case " << (&c - cases);
        }
        // The log is a local declared after the host, so it is destroyed first. Detaching it keeps
        // the value from pointing at a dead target.
        value->setTarget(nullptr, 0, false);
        value->release();
    }
}

TEST(CheckBox, DisabledValueSwallowsClicksAndSpace)
{
    ViewTestHost host(200, 60);
    auto* value = new UIntValue(0, 1);
    auto* box = host.add(new UCustomCheckBox(Rect(10, 10, 100, 30), value, u"Check"));
    value->setEnabled(false);
    host.runIdle();
    Point p(5, 5);
    // True means the click was consumed, even though the disabled value stays at 0.
    EXPECT_TRUE(box->onMouseDown(p));
    UKeyCode space;
    space.virtualKey = UKeyCode::kSpace;
    // Consumed even without a modal dialog around the box; with an enabled value the same key is
    // refused there, as the next test shows.
    EXPECT_TRUE(box->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 0);
    value->release();
}

TEST(CheckBox, SpaceTogglesOnlyInsideAModalDialog)
{
    UKeyCode space;
    space.virtualKey = UKeyCode::kSpace;
    UKeyCode other;
    other.virtualKey = UKeyCode::kReturn;
    {
        ViewTestHost host(200, 60);
        auto* value = new UIntValue(0, 1);
        auto* box = host.add(new UCustomCheckBox(Rect(10, 10, 100, 30), value, u"Check"));
        EXPECT_FALSE(box->onKeyDown(space));
        EXPECT_EQ(value->getValue(), 0);
        value->release();
    }
    auto* dialog = new ModalDialogRoot(Rect(0, 0, 200, 60));
    dialog->open();
    auto* value = new UIntValue(0, 1);
    auto* check = new UCustomCheckBox(Rect(10, 10, 100, 30), value, u"Check");
    // Both boxes share one value. Two spaces on the check box take it from 0 to 1 and back to 0,
    // so the radio button starts from off.
    auto* radio = new UCustomRadioButton(Rect(10, 30, 100, 50), value, u"Radio");
    dialog->addView(check);
    dialog->addView(radio);
    EXPECT_FALSE(check->onKeyDown(other));
    EXPECT_TRUE(check->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_TRUE(check->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(radio->onKeyDown(space));
    EXPECT_TRUE(radio->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 1) << "a radio button that is on stays on";
    dialog->close();
    dialog->release();
    value->release();
}

TEST(CheckBox, WidthFollowsTheTitleAndTheBox)
{
    // No view is added to this host; it is needed for the schemes that supply the label font.
    ViewTestHost host(300, 60);
    const std::int32_t titleWidth =
        measureStringWidth(UScheme::getDefault()->getFont(UScheme::kLabelFont), u"Send again");
    auto* check = new UCustomCheckBox(Rect(10, 10, 20, 30), nullptr, u"Send again");
    auto* radio = new UCustomRadioButton(Rect(10, 10, 20, 30), nullptr, u"Send again");
    auto* untitled = new UCustomCheckBox(Rect(10, 10, 20, 30), nullptr, nullptr);
    // The 10-pixel width passed in is replaced: title, 13 pixels of box and another 26.
    EXPECT_EQ(check->getFrame().width(), titleWidth + 13 + 26);
    // The radio button keeps the width measured without its box...
    EXPECT_EQ(radio->getFrame().width(), titleWidth + 26);
    radio->sizeToFit(0, 0);
    EXPECT_EQ(radio->getFrame().width(), titleWidth + 13 + 26);
    // Without a title the sum above does not apply: the width is 14, not 0 + 13 + 26 = 39.
    EXPECT_EQ(untitled->getFrame().width(), 14);
    // ...and a new title fits it again, keeping left, top and bottom.
    check->setTitle(u"Go");
    EXPECT_EQ(
        check->getFrame(),
        Rect(10, 10,
             10 + measureStringWidth(UScheme::getDefault()->getFont(UScheme::kLabelFont), u"Go") + 13 + 26,
             30));
    // These boxes never joined a view, so the test has to release them itself.
    for (UCheckBoxBase* box : {static_cast<UCheckBoxBase*>(check), static_cast<UCheckBoxBase*>(radio),
                               static_cast<UCheckBoxBase*>(untitled)})
        box->release();
}

TEST(CheckBox, CustomBoxShowsItsMarkOnlyWhenOn)
{
    ViewTestHost host(200, 40);
    auto* value = new UIntValue(0, 1);
    host.add(new UCustomCheckBox(Rect(10, 10, 120, 30), value, u"Check"));
    const COLORREF mark = UScheme::getCurrent()->getColor(UScheme::kDataFieldFore).toColorRef();
    auto markPixels = [&]
    {
        int count = 0;
        // The box: 13 pixels at the left, centred in the 20-pixel height.
        for (std::int32_t y = 13; y < 26; ++y)
            for (std::int32_t x = 10; x < 23; ++x)
                count += host.pixel(x, y) == mark;
        return count;
    };
    host.runIdle();
    // Counted as a baseline, because an empty box may already contain pixels of the mark's colour.
    const int off = markPixels();
    value->setValue(1);
    host.runIdle();
    EXPECT_GT(markPixels(), off + 10);
    value->release();
}

TEST(CheckBox, BitmapBoxDrawsTheFrameOfItsState)
{
    // Six frames 16 high, each filled with its own grey.
    auto* strip = new UBitmap(Point(16, 96));
    {
        auto* painter = new UOffscreen(strip, nullptr);
        for (int k = 0; k < 6; ++k)
        {
            // Band k covers rows 16k to 16k + 15 in grey 10k, so frame 4 is rows 64 to 79 in grey
            // 40. One pixel is then enough to tell which frame was drawn.
            HBRUSH brush = CreateSolidBrush(RGB(10 * k, 10 * k, 10 * k));
            RECT band{0, 16 * k, 16, 16 * k + 16};
            FillRect(painter->getDC(), &band, brush);
            DeleteObject(brush);
        }
        painter->release();
    }
    struct Case
    {
        std::int32_t value;
        bool enabled;
        bool pressed;
        std::int32_t frame;
    };
    // The frame is 3 for a value that is on, plus 1 when pressed or 2 when disabled. Disabled wins
    // over pressed: the last case is both and gives 3 + 2 = 5.
    const Case cases[] = {
        {0, true, false, 0}, {0, true, true, 1}, {0, false, false, 2},
        {1, true, false, 3}, {1, true, true, 4}, {1, false, true, 5},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(200, 40);
        auto* value = new UIntValue(0, 1);
        value->setValue(c.value);
        value->setEnabled(c.enabled);
        auto* box = host.add(new UBitmapCheckBox(Rect(10, 10, 120, 30), value, u"Bitmap", strip));
        EXPECT_EQ(box->getBoxSize(), 16);
        // Sets the pressed look directly, without a mouse, so it can also be combined with a
        // disabled value.
        box->setHighlight(c.pressed);
        host.runIdle();
        EXPECT_EQ(box->currentFrame(), c.frame) << "case " << (&c - cases);
        // The 16-high frame lies 2 pixels down in the 20-high view.
        const COLORREF shade = RGB(10 * c.frame, 10 * c.frame, 10 * c.frame);
        // The view starts at 10 and the frame at 12, so rows 12 and 27 are its first and last, and
        // row 11 must not show its shade.
        EXPECT_EQ(host.pixel(15, 12), shade) << "case " << (&c - cases);
        EXPECT_EQ(host.pixel(15, 27), shade) << "case " << (&c - cases);
        EXPECT_NE(host.pixel(15, 11), shade) << "case " << (&c - cases);
        value->release();
    }
    // One strip serves all the cases, so it is released only after the loop.
    strip->release();
}
