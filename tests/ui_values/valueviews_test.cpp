// The views that show and edit values: list box, value box
// and path selector, on the view test host.

#include "base/programmingerror.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "scripteddialog.h"
#include "scriptedmousedesktop.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/inplacetexteditor.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/slidermode.h"
#include "ui/values/uvaluebox.h"
#include "valuerecorder.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace
{
const char16_t* const kLetters[] = {u"A", u"~-~", u"B", u"C", nullptr};

} // namespace

TEST(UValueBox, CallsFromAnotherThreadAreReported)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#endif
    ProgrammingErrorRecorder errors;
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    SharedRef<UValueBox> box(new UValueBox(Rect(0, 0, 60, 20), 0, value));
    std::thread([&] { box->step(1); }).join();
    EXPECT_GT(errors.count(), 0u);
    EXPECT_TRUE(errors.contains("main thread"));
}

// ---- List box ----

TEST(UListBox, RowsAreTheChoicesAndAClickSetsTheValue)
{
    ViewTestHost host(200, 120);
    SharedRef<UIntValue> value(new UIntValue(3, 7));
    value->setValue(5);
    auto* list = host.add(new UListBox(Rect(0, 0, 100, 100), value));
    EXPECT_EQ(list->countChoices(), 5);
    EXPECT_EQ(list->currentChoice(), 2);
    String text;
    list->choiceText(0, text);
    EXPECT_EQ(std::u16string(text.text16()), u"3");
    list->choiceText(4, text);
    EXPECT_EQ(std::u16string(text.text16()), u"7");

    host.click({20, list->rowHeight() / 2});
    EXPECT_EQ(value->getValue(), 3);
    host.click({20, list->rowHeight() * 6});
    EXPECT_EQ(value->getValue(), 3) << "a click below the last row chooses nothing";

    host.key(UKeyCode::kEnd);
    EXPECT_EQ(value->getValue(), 7);
    host.key(UKeyCode::kDown);
    EXPECT_EQ(value->getValue(), 7);
}

TEST(UListBox, EmptyListsAndValuesPastTheEndSelectNoRow)
{
    ViewTestHost host(200, 120);
    SharedRef<UStringListValue> empty(new UStringListValue);
    auto* list = host.add(new UListBox(Rect(0, 0, 100, 50), empty));
    EXPECT_EQ(list->countChoices(), 0);
    EXPECT_EQ(list->currentChoice(), -1);
    for (std::uint8_t key : {UKeyCode::kDown, UKeyCode::kUp, UKeyCode::kEnd, UKeyCode::kPageDown})
    {
        UKeyCode code = keyCode(key);
        list->onKeyDown(code);
    }
    host.click({10, 5});
    EXPECT_EQ(empty->getValue(), -1);
    host.runIdle();

    // A list that lost entries under its selection.
    SharedRef<UStringListValue> letters(new UStringListValue(kLetters));
    letters->setValue(3);
    auto* shrunk = host.add(new UListBox(Rect(100, 0, 200, 50), letters));
    letters->removeAt(3);
    letters->removeAt(2);
    host.runIdle();
    EXPECT_LT(shrunk->currentChoice(), 2);
    UKeyCode down = keyCode(UKeyCode::kDown);
    shrunk->onKeyDown(down);
    EXPECT_LE(letters->getValue(), 1);
}

TEST(UListBox, TheSeparatorRowIsALine)
{
    ViewTestHost host(100, 100);
    SharedRef<UStringListValue> value(new UStringListValue(kLetters));
    value->setValue(0);
    auto* list = host.add(new UListBox(Rect(0, 0, 100, 100), value));
    host.runIdle();
    const std::int32_t h = list->rowHeight();
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(host.row(h + h / 2, 10, 90, black), std::string(80, '#'));
}

// ---- Value box ----

TEST(UValueBox, WheelStepsByUnitsOrByAHundredthOfTheRange)
{
    struct Case
    {
        std::int32_t maximum;
        std::int32_t start;
        std::int32_t distance;
        std::int32_t unit;
        std::int32_t expected;
    };
    const Case cases[] = {{100, 50, 1, 0, 51},
                          {100, 50, -1, 0, 49},
                          {1000, 500, 1, 0, 510},
                          {1000, 500, -1, 0, 490},
                          {100, 50, 1, 4, 49}};
    for (const Case& c : cases)
    {
        SharedRef<UIntValue> value(new UIntValue(0, c.maximum));
        value->setValue(c.start);
        value->setUnit(c.unit);
        SharedRef<UValueBox> box(new UValueBox(Rect(0, 0, 60, 20), 0, value));
        EXPECT_EQ(wheelMessage(*box, c.distance), 1);
        EXPECT_EQ(value->getValue(), c.expected) << c.maximum << " " << c.distance << " " << c.unit;
    }
}

TEST(UValueBox, KeysAndArrowsStep)
{
    ViewTestHost host(100, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(50);
    auto* box = host.add(new UValueBox(Rect(0, 0, 60, 20), 0, value));
    struct Case
    {
        UKeyCode key;
        std::int32_t expected;
    };
    const Case cases[] = {{keyCode(UKeyCode::kUp), 51},
                          {keyCode(UKeyCode::kDown), 50},
                          {keyCode(UKeyCode::kPageUp), 60},
                          {keyCode(UKeyCode::kPageDown), 50},
                          {keyCode(0, u'+', UKeyCode::kControl), 51},
                          {keyCode(0, u'-', UKeyCode::kControl), 50}};
    for (Case c : cases)
    {
        EXPECT_TRUE(box->onKeyDown(c.key));
        EXPECT_EQ(value->getValue(), c.expected);
    }
    UKeyCode plain = keyCode(0, u'+');
    EXPECT_FALSE(box->onKeyDown(plain)) << "a plain '+' is text";

    // The arrows: upper half up, lower half down.
    host.click({55, 3});
    EXPECT_EQ(value->getValue(), 51);
    host.click({55, 17});
    EXPECT_EQ(value->getValue(), 50);

    // A disabled value ignores the arrows and the wheel; keys still step.
    value->setEnabled(false);
    EXPECT_TRUE(host.click({55, 3}));
    EXPECT_EQ(wheelMessage(*box, 1), 1);
    EXPECT_EQ(value->getValue(), 50);
    UKeyCode up = keyCode(UKeyCode::kUp);
    box->onKeyDown(up);
    EXPECT_EQ(value->getValue(), 51);
}

// A left click with Control (the reset-to-default click's keys) on the
// box's arrows resets the value instead of stepping it; other keys or
// buttons do not reset.
TEST(UValueBox, ControlClickResetsToTheDefault)
{
    const struct
    {
        const char* name;
        std::int32_t modifiers;
        std::int32_t button;
        bool resets;
    } cases[] = {
        {"Control, left", UKeyCode::kControl, UView::kLeftButton, true},
        {"Control and Shift, left", UKeyCode::kControl | UKeyCode::kShift, UView::kLeftButton, false},
        {"none, left", 0, UView::kLeftButton, false},
        {"Control, right", UKeyCode::kControl, UView::kRightButton, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewTestHost host(100, 40);
        SharedRef<UIntDefValue> value(new UIntDefValue(0, 100, 20));
        value->setValue(50);
        host.add(new UValueBox(Rect(0, 0, 60, 20), 0, value));
        host.click({55, 3}, c.button, c.modifiers);
        if (c.resets)
            EXPECT_EQ(value->getValue(), 20);
        else
            EXPECT_NE(value->getValue(), 20);
    }
}

namespace
{
// The mouse mode of all value boxes for one test.
class MouseMode
{
public:
    explicit MouseMode(std::int32_t mode) : before(UValueBox::getMouseMode())
    {
        UValueBox::setMouseMode(mode);
    }
    ~MouseMode() { UValueBox::setMouseMode(before); }

private:
    std::int32_t before;
};

// A text editor as the controls make one: a view on a text value whose
// target is the box; write is the user writing the text.
class FakeTextEditor : public UView
{
public:
    FakeTextEditor(const Rect& cell, const char16_t* text, CmObject* target)
        : UView(cell), value(new UStringValue(text))
    {
        value->setTarget(target, 0, false);
        setWantsFocus(true);
    }
    ~FakeTextEditor() override { value->release(); }
    void write(const char16_t* text) { value->editString(ConstString(text)); }
    std::u16string shown() const { return value->getTextString().text16(); }

private:
    UStringValue* value;
};

class FakeTextEditors
{
public:
    FakeTextEditors()
    {
        previous = setInPlaceTextEditorMaker(
            [](const Rect& cell, const char16_t* text, const UFont&, std::int32_t, CmObject* target) -> UView*
            { return new FakeTextEditor(cell, text, target); });
    }
    ~FakeTextEditors() { setInPlaceTextEditorMaker(previous); }

private:
    InPlaceTextEditorMaker previous;
};

// The popup slider, played: where and which way it was asked to open.
struct PlayedPopupSlider
{
    PlayedPopupSlider() : previous(setPopupSliderOpener(&open)) { current = this; }
    ~PlayedPopupSlider()
    {
        setPopupSliderOpener(previous);
        current = nullptr;
    }
    static void open(UView*, const Point& screen, UValue*, std::int32_t direction)
    {
        current->points.push_back(screen);
        current->directions.push_back(direction);
    }
    static inline PlayedPopupSlider* current = nullptr;
    PopupSliderOpener previous;
    std::vector<Point> points;
    std::vector<std::int32_t> directions;
};
} // namespace

// In the drag mode (the default) dragging up steps up: the first movement
// one step, then one step per 3 pixels, keeping the rest; with unit 4
// dragging up steps down.
TEST(UValueBox, DraggingStepsByThePixelsMoved)
{
    for (const bool reversedUnit : {false, true})
    {
        SCOPED_TRACE(reversedUnit);
        MouseMode mode(UValueBox::kDragStepMode);
        ViewTestHost host(100, 80);
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(50);
        if (reversedUnit)
            value->setUnit(UValueBox::kReversedUnit);
        host.add(new UValueBox(Rect(0, 30, 60, 50), 0, value));
        std::vector<std::int32_t> seen;
        ScriptedMouseDesktop desktop(host, {{20, 30}, {20, 29}, {20, 29}, {20, 25}});
        desktop.onStep = [&] { seen.push_back(value->getValue()); };
        host.mouseDown({20, 40});
        const std::int32_t s = reversedUnit ? -1 : 1;
        // 10 up: one step; 1 more (11): 3 steps, 2 kept; 4 more (6): 2 steps.
        EXPECT_EQ(seen, (std::vector<std::int32_t>{50, 50 + s, 50 + 4 * s, 50 + 4 * s, 50 + 6 * s}));
        EXPECT_EQ(value->getValue(), 50 + 6 * s);
    }
}

namespace
{
// A desktop that plays a mouse path and keeps an active window.
class ActivatingDesktop : public ScriptedMouseDesktop
{
public:
    using ScriptedMouseDesktop::ScriptedMouseDesktop;
    URootView* getActiveWindow() override { return active; }
    void activateWindow(URootView* window) override { active = window; }
    URootView* active = nullptr;
};
} // namespace

// A drag makes the box's window the active one and gives the activation
// back to the window that had it when the drag ends.
TEST(UValueBox, ADragActivatesTheBoxsWindowAndGivesTheActivationBack)
{
    MouseMode mode(UValueBox::kDragStepMode);
    ViewTestHost host(100, 80);
    SharedRef<URootView> other(new URootView(Rect(0, 0, 10, 10)));
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    host.add(new UValueBox(Rect(0, 30, 60, 50), 0, value));
    ActivatingDesktop desktop(host, {{20, 30}, {20, 20}});
    desktop.active = other;
    std::vector<URootView*> activeDuring;
    desktop.onStep = [&] { activeDuring.push_back(desktop.active); };
    host.mouseDown({20, 40});
    EXPECT_EQ(activeDuring, std::vector<URootView*>(activeDuring.size(), &host.window()));
    EXPECT_FALSE(activeDuring.empty());
    EXPECT_EQ(desktop.active, other.get());
    EXPECT_GT(value->getValue(), 0);
}

// In the click mode a left click steps down and a right click up, once for
// a short press; a double click only takes the focus.
TEST(UValueBox, InTheClickModeLeftStepsDownAndRightUp)
{
    MouseMode mode(UValueBox::kClickStepMode);
    ViewTestHost host(100, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    value->setValue(50);
    auto* box = host.add(new UValueBox(Rect(0, 0, 60, 20), 0, value));
    host.click({20, 10});
    EXPECT_EQ(value->getValue(), 49);
    host.click({20, 10}, UView::kRightButton);
    host.click({20, 10}, UView::kRightButton);
    EXPECT_EQ(value->getValue(), 51);
    EXPECT_EQ(host.focus(), box);
}

// Text input (a left click in the text mode, a right click in the drag
// mode) opens an editor over the display area with the value's text; the
// written text becomes the value as one edit and closes the editor, which
// also goes once the focus has left it.
TEST(UValueBox, TypedTextBecomesTheValue)
{
    FakeTextEditors editors;
    for (const std::int32_t modeValue : {UValueBox::kTextInputMode, UValueBox::kDragStepMode})
    {
        SCOPED_TRACE(modeValue);
        MouseMode mode(modeValue);
        ViewTestHost host(100, 40);
        SharedRef<UIntValue> value(new UIntValue(0, 100));
        value->setValue(50);
        ValueRecorder target;
        value->setTarget(&target, 3, false);
        auto* box = host.add(new UValueBox(Rect(0, 0, 60, 20), 0, value));
        host.click({20, 10},
                   modeValue == UValueBox::kTextInputMode ? UView::kLeftButton : UView::kRightButton);
        auto* editor = static_cast<FakeTextEditor*>(box->getTextEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->shown(), u"50");
        EXPECT_EQ(editor->getFrame(), box->getBoundsRect());
        EXPECT_EQ(host.focus(), editor);
        editor->write(u"42");
        EXPECT_EQ(value->getValue(), 42);
        EXPECT_EQ(target.messages.size(), 1u);
        EXPECT_EQ(box->getTextEditor(), nullptr);
        value->setTarget(nullptr, 0, false);

        ASSERT_TRUE(box->startTextInput());
        ViewDesktop::get().takeFocusView(nullptr);
        ViewDesktop::get().notifyListeners(0);
        EXPECT_EQ(box->getTextEditor(), nullptr) << "the editor goes with the focus";
        EXPECT_EQ(value->getValue(), 42);
    }
}

// The popup slider opens below the box from the value bar and, with Alt in
// the step modes, to its right; in the text mode "popup-verti-slider"
// opens the vertical one on a plain click.
TEST(UValueBox, PopupSliderOpensFromTheValueBarAndWithAlt)
{
    PlayedPopupSlider slider;
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    auto* bar = host.add(new UValueBox(Rect(0, 0, 60, 20), UValueBox::kHorizValueBar, value));
    EXPECT_EQ(bar->getBoundsRect().bottom, 20 - UValueBox::kValueBarHeight);
    host.click({20, 16});
    ASSERT_EQ(slider.directions.size(), 1u);
    EXPECT_EQ(slider.directions[0], 8) << "horizontal";
    Point below(bar->getFrame().width() / 2, bar->getBoundsRect().bottom + 5);
    bar->localToScreen(below);
    EXPECT_EQ(slider.points[0], below);

    auto* box = host.add(new UValueBox(Rect(100, 0, 160, 20), 0, value));
    host.click({120, 10}, UView::kLeftButton, UKeyCode::kAlt);
    ASSERT_EQ(slider.directions.size(), 2u);
    EXPECT_EQ(slider.directions[1], 1) << "vertical, to the right";
    (void)box;

    MouseMode mode(UValueBox::kTextInputMode);
    host.add(new UValueBox(Rect(0, 30, 60, 50), UValueBox::kPopupVertiSlider, value));
    host.click({20, 40});
    ASSERT_EQ(slider.directions.size(), 3u);
    EXPECT_EQ(slider.directions[2], 1);
}

// A titled box fits its frame to the title, the display area and the
// arrows (and the value bar's height), and fitting again changes nothing.
TEST(UValueBox, SizeToFitMakesRoomForTheTitle)
{
    ViewTestHost host(300, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    auto* box = host.add(new UValueBox(Rect(0, 0, 60, 20), UValueBox::kHorizValueBar, value, u"Channel"));
    UScheme* scheme = box->getScheme();
    const std::int32_t title = measureStringWidth(scheme->getFont(UScheme::kLabelFont), u"Channel");
    const std::int32_t border = scheme->getMetric(5);
    EXPECT_EQ(box->getFrame().width(), title + 50 + 6 + 2 * border + 10);
    EXPECT_EQ(box->getFrame().height(), 20 + UValueBox::kValueBarHeight);
    EXPECT_EQ(box->getBoundsRect().width(), 50);
    EXPECT_EQ(box->getBoundsRect().height(), 20) << "the bar goes below the display area";
    const Rect before = box->getFrame();
    box->sizeToFit(0, 0);
    EXPECT_EQ(box->getFrame(), URect(before));
}

// In the touch slider mode only the value bar's handle opens the popup
// slider; a press elsewhere on the bar does nothing.
TEST(UValueBox, InTheTouchModeOnlyTheHandleOpensTheSlider)
{
    PlayedPopupSlider slider;
    const std::int16_t previous = SliderMode::get();
    SliderMode::set(SliderMode::kTouch);
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 100));
    host.add(new UValueBox(Rect(0, 0, 60, 20), UValueBox::kHorizValueBar, value));
    host.click({40, 16});
    EXPECT_TRUE(slider.directions.empty());
    EXPECT_EQ(value->getValue(), 0);
    host.click({2, 16});
    EXPECT_EQ(slider.directions.size(), 1u);
    SliderMode::set(previous);
}
