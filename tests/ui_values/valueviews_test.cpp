// The views that show and edit values: option menu, list box, value box
// and path selector, on the view test host.

#include "base/programmingerror.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "scripteddialog.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/values/uoptionmenu.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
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

std::int32_t wheelMessage(UView& view, std::int32_t distance, std::int32_t axis = 1)
{
    FMessage message("Wheel");
    message.setInt("Axis", axis);
    message.setInt("Distance", distance);
    return view.receiveMessage(&message);
}

UKeyCode keyCode(std::uint8_t virtualKey, char16_t character = 0, std::uint8_t modifiers = 0)
{
    UKeyCode code;
    code.virtualKey = virtualKey;
    code.character = character;
    code.modifiers = modifiers;
    return code;
}
} // namespace

// ---- Option menu ----

TEST(UOptionMenu, WheelStepsOverSeparatorsAndKeysStayInRange)
{
    ViewTestHost host(200, 100);
    SharedRef<UStringListValue> value(new UStringListValue(kLetters));
    value->setValue(0);
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, value, u"Letter"));

    EXPECT_EQ(wheelMessage(*menu, -1), 1);
    EXPECT_EQ(value->getValue(), 2) << "the separator at 1 is stepped over";
    EXPECT_EQ(wheelMessage(*menu, 1), 1);
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(wheelMessage(*menu, -1, 2), 1) << "the horizontal axis is taken and ignored";
    EXPECT_EQ(value->getValue(), 0);

    struct Case
    {
        std::uint8_t key;
        std::int32_t from;
        std::int32_t to;
    };
    const Case cases[] = {{UKeyCode::kEnd, 0, 3},       {UKeyCode::kHome, 3, 0},
                          {UKeyCode::kUp, 0, 0},        {UKeyCode::kDown, 3, 3},
                          {UKeyCode::kPageDown, 2, 3},  {UOptionMenu::kPadMinus, 2, 1},
                          {UOptionMenu::kPadPlus, 0, 1}};
    for (const Case& c : cases)
    {
        value->setValue(c.from);
        UKeyCode code = keyCode(c.key);
        EXPECT_TRUE(menu->onKeyDown(code)) << int(c.key);
        EXPECT_EQ(value->getValue(), c.to) << int(c.key);
    }
    UKeyCode shifted = keyCode(UKeyCode::kEnd, 0, UKeyCode::kShift);
    EXPECT_FALSE(menu->onKeyDown(shifted));
}

TEST(UOptionMenu, ClickOpensThePopupAndTheKeysChooseInOneEditGesture)
{
    ViewTestHost host(200, 160);
    SharedRef<UStringListValue> value(new UStringListValue(kLetters));
    value->setValue(0);
    value->setEditGestures(true);
    ValueRecorder target;
    value->setTarget(&target, 7, false);
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, value, u"Letter"));

    host.click({40, 20});
    ASSERT_TRUE(menu->isOpen());
    UListBox* popup = menu->getPopup();
    EXPECT_EQ(host.focus(), popup);
    EXPECT_EQ(popup->getFrame().top, 30) << "the list opens under the control";
    EXPECT_EQ(value->getValue(), 0) << "moving in the list does not touch the value";

    host.key(UKeyCode::kDown);
    host.key(UKeyCode::kDown);
    EXPECT_EQ(value->getValue(), 0);
    host.key(UKeyCode::kEnter);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(value->getValue(), 2);
    EXPECT_EQ(host.focus(), menu) << "the focus returns to the control";

    // Escape closes without a choice.
    host.click({40, 20});
    ASSERT_TRUE(menu->isOpen());
    host.key(UKeyCode::kDown);
    host.key(0, UListBox::kEscape);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(value->getValue(), 2);
}

TEST(UOptionMenu, EmptyAndDisabledValuesOfferNothing)
{
    ViewTestHost host(200, 160);
    SharedRef<UStringListValue> empty(new UStringListValue);
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, empty, u"None"));
    EXPECT_TRUE(host.click({40, 20}));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(wheelMessage(*menu, -1), 1);
    UKeyCode end = keyCode(UKeyCode::kEnd);
    menu->onKeyDown(end);
    EXPECT_EQ(empty->getValue(), -1);
    host.runIdle();

    SharedRef<UIntValue> disabled(new UIntValue(0, 3));
    disabled->setEnabled(false);
    auto* off = host.add(new UOptionMenu(Rect(10, 40, 110, 60), 0, disabled, u"Off"));
    EXPECT_TRUE(host.click({40, 50}));
    EXPECT_FALSE(off->isOpen());
    EXPECT_FALSE(off->onKeyDown(end));
    EXPECT_EQ(disabled->getValue(), 0);

    auto* none = host.add(new UOptionMenu(Rect(10, 70, 110, 90), 0, nullptr, u"Nothing"));
    EXPECT_TRUE(host.click({40, 80}));
    EXPECT_EQ(wheelMessage(*none, 1), 1);
    host.runIdle();
}

TEST(UOptionMenu, ArrowRoomByStyle)
{
    struct Case
    {
        std::uint32_t style;
        std::int32_t boundsWidth;
    };
    const Case cases[] = {{0, 88}, {UOptionMenu::kLed, 93}, {UOptionMenu::kNoDropDown, 100}};
    for (const Case& c : cases)
    {
        SharedRef<UIntValue> value(new UIntValue(0, 3));
        SharedRef<UOptionMenu> menu(new UOptionMenu(Rect(0, 0, 100, 20), c.style, value));
        EXPECT_EQ(menu->getBoundsRect().width(), c.boundsWidth) << c.style;
    }
}

TEST(UOptionMenu, ATitleStandsRightOfTheArrowAndTheControlFitsIt)
{
    ViewTestHost host(400, 100);
    const std::int32_t title =
        measureStringWidth(UScheme::getCurrent()->getFont(UScheme::kLabelFont), u"Letter");
    const std::int32_t arrow = UOptionMenu::kArrowWidth;
    struct Case
    {
        const char* label;
        std::uint32_t style;
        const char16_t* title;
        std::int32_t displayWidth;
        std::int32_t frameWidth;
        std::int32_t boundsWidth;
        bool wantsFocus;
    };
    const Case cases[] = {
        {"automatic width", 0, u"Letter", -1, title + 100 + 6 + arrow, 100, true},
        {"given width", 0, u"Letter", 40, title + 40 + 6 + arrow, 40, true},
        {"size-display keeps the frame", UOptionMenu::kSizeDisplay, u"Letter", -1, 300,
         300 - arrow - 6 - title, true},
        {"no-title", UOptionMenu::kNoTitle, u"Letter", -1, 300, 300 - arrow, false},
        {"untitled", 0, nullptr, -1, 300, 300 - arrow, false},
        {"rollover takes the whole frame", UOptionMenu::kRollover, nullptr, -1, 300, 300, false},
    };
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<UOptionMenu> menu(
            new UOptionMenu(Rect(0, 0, 300, 20), c.style, value, c.title, c.displayWidth));
        EXPECT_EQ(menu->getFrame().width(), c.frameWidth);
        EXPECT_EQ(menu->getBoundsRect().width(), c.boundsWidth);
        EXPECT_EQ(menu->wantsFocus(), c.wantsFocus);
        Rect titleRect;
        menu->getTitleRect(titleRect);
        EXPECT_EQ(titleRect.isEmpty(), !menu->showsTitle());
        if (!titleRect.isEmpty())
        {
            EXPECT_EQ(titleRect.left, c.boundsWidth + arrow);
        }
    }

    // Inside a column the frame fits through the parent.
    auto* holder = host.add(new UView(Rect(0, 0, 400, 100)));
    auto* menu = new UOptionMenu(Rect(0, 0, 300, 20), UOptionMenu::kSizeDisplay, value, u"Letter");
    holder->addView(menu);
    menu->sizeToFit(0, 0);
    EXPECT_EQ(menu->getFrame().width(), menu->getBoundsRect().width() + arrow + 6 + title);
}

TEST(UOptionMenu, SpaceOpensATitledControlAndTheFocusMarksItsTitle)
{
    ViewTestHost host(300, 160);
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    auto* titled = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, value, u"Letter"));
    auto* untitled = host.add(new UOptionMenu(Rect(10, 120, 110, 140), 0, value));
    UKeyCode space = keyCode(UKeyCode::kSpace, u' ');
    EXPECT_FALSE(untitled->onKeyDown(space));
    EXPECT_FALSE(untitled->isOpen());

    // Unfocused, the title's frame is drawn in the background colour; the
    // focus rectangle is dotted.
    host.runIdle();
    Rect titleRect;
    titled->getTitleRect(titleRect);
    titleRect.offset(10, 10);
    auto coloursOnTop = [&]
    {
        std::set<COLORREF> colours;
        for (std::int32_t x = titleRect.left; x < titleRect.right; ++x)
            colours.insert(host.pixel(x, titleRect.top));
        return colours.size();
    };
    EXPECT_EQ(coloursOnTop(), 1u);
    titled->takeFocus();
    ASSERT_EQ(host.focus(), titled);
    host.runIdle();
    EXPECT_GE(coloursOnTop(), 2u);
    ViewDesktop::get().takeFocusView(nullptr);
    host.runIdle();
    EXPECT_EQ(coloursOnTop(), 1u);

    EXPECT_TRUE(titled->onKeyDown(space));
    EXPECT_TRUE(titled->isOpen());
}

TEST(UOptionMenu, RolloverShowsItsArrowOnlyUnderTheMouse)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    auto* menu = host.add(new UOptionMenu(Rect(0, 0, 100, 20), UOptionMenu::kRollover, value));
    auto arrowInk = [&]
    {
        int count = 0;
        for (std::int32_t y = 2; y < 19; ++y)
            for (std::int32_t x = 100 - 13; x < 99; ++x)
                count += host.pixel(x, y) == RGB(0, 0, 0);
        return count;
    };
    host.runIdle();
    EXPECT_EQ(arrowInk(), 0);
    host.moveMouse({50, 10});
    EXPECT_TRUE(menu->hasFlag(UView::kSelected));
    host.runIdle();
    EXPECT_GT(arrowInk(), 0);
    host.moveMouse({150, 40});
    EXPECT_FALSE(menu->hasFlag(UView::kSelected));
    host.runIdle();
    EXPECT_EQ(arrowInk(), 0);

    Point inFrame(95, 10);
    EXPECT_FALSE(menu->trackMouse(inFrame)) << "a flat control has no arrow area of its own";
}

TEST(UOptionMenu, ThePopupListHasAThinBorderAndStaysInTheWindow)
{
    ViewTestHost host(300, 120);
    SharedRef<UStringListValue> value(new UStringListValue(kLetters));
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 60, 30), 0, value, u"Letter", 80));
    host.click({20, 20});
    ASSERT_TRUE(menu->isOpen());
    UListBox* popup = menu->getPopup();
    EXPECT_TRUE(popup->hasThinBorder());
    const Rect frame = popup->getFrame();
    EXPECT_EQ(frame.width(), 80 + UScheme::getCurrent()->getMetric(UScheme::kScrollBarWidth))
        << "as wide as the display width and the scroll bar";
    EXPECT_EQ(popup->getBoundsRect().left, 1);
    host.runIdle();
    const COLORREF border = host.pixel(frame.left, frame.top + frame.height() / 2);
    EXPECT_NE(border, RGB(255, 255, 255));
    EXPECT_EQ(border, host.pixel(frame.right - 1, frame.top + frame.height() / 2));
    menu->closePopup();

    // Near the window's bottom the list moves up to fit.
    auto* low = host.add(new UOptionMenu(Rect(10, 95, 60, 115), 0, value, u"Low"));
    host.click({20, 105});
    ASSERT_TRUE(low->isOpen());
    EXPECT_LE(low->getPopup()->getFrame().bottom, 120);
}

TEST(UOptionMenu, WithMenuBreakThePopupShowsEveryChoiceInColumns)
{
    ViewTestHost host(400, 100);
    SharedRef<UIntValue> value(new UIntValue(0, 11));
    auto* menu = host.add(new UOptionMenu(
        Rect(10, 10, 70, 30), UOptionMenu::kMenuBreak | UOptionMenu::kSizeDisplay, value, u"N", 50));
    host.click({20, 20});
    ASSERT_TRUE(menu->isOpen());
    UListBox* popup = menu->getPopup();
    const std::int32_t h = popup->rowHeight();
    const std::int32_t perColumn = (100 - 2) / h;
    ASSERT_LT(perColumn, 12) << "the window is too low for one column";
    const std::int32_t columns = (12 + perColumn - 1) / perColumn;
    EXPECT_EQ(popup->getRowsPerColumn(), perColumn);
    EXPECT_EQ(popup->getFrame().width(), columns * 50 + 2);
    EXPECT_LE(popup->getFrame().bottom, 100);

    // The first row of the second column, and Right moves by a column.
    const Rect frame = popup->getFrame();
    host.key(UKeyCode::kRight);
    host.key(UKeyCode::kEnter);
    EXPECT_EQ(value->getValue(), perColumn);
    host.click({20, 20});
    ASSERT_TRUE(menu->isOpen());
    host.click({frame.left + 1 + 50 + 10, frame.top + 1 + h / 2});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(value->getValue(), perColumn);
    host.click({20, 20});
    host.click({menu->getPopup()->getFrame().left + 10, frame.top + 1 + h + h / 2});
    EXPECT_EQ(value->getValue(), 1);

    // Few choices: one column, every row shown without scrolling.
    SharedRef<UIntValue> few(new UIntValue(0, 2));
    auto* small = host.add(new UOptionMenu(Rect(200, 10, 260, 30), UOptionMenu::kMenuBreak, few));
    host.click({210, 20});
    ASSERT_TRUE(small->isOpen());
    EXPECT_EQ(small->getPopup()->getRowsPerColumn(), 0);
    EXPECT_EQ(small->getPopup()->getFrame().height(), 3 * h + 2);
}

TEST(UOptionMenu, HideFirstShowsOnlyTheBackgroundAtTheMinimum)
{
    ViewTestHost host(120, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    host.add(new UOptionMenu(Rect(0, 0, 100, 20), UOptionMenu::kHideFirst, value));
    host.runIdle();
    const COLORREF background = host.pixel(2, 2);
    auto inked = [&]
    {
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 88; ++x)
                count += host.pixel(x, y) != background;
        return count;
    };
    EXPECT_EQ(inked(), 0);
    value->setValue(2);
    host.runIdle();
    EXPECT_GT(inked(), 0) << "the text of 2 is drawn";
}

TEST(UOptionMenu, CallsFromAnotherThreadAreReported)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#endif
    ProgrammingErrorRecorder errors;
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    SharedRef<UOptionMenu> menu(new UOptionMenu(Rect(0, 0, 100, 20), 0, value));
    SharedRef<UValueBox> box(new UValueBox(Rect(0, 0, 60, 20), 0, value));
    std::thread(
        [&]
        {
            UKeyCode end = keyCode(UKeyCode::kEnd);
            menu->onKeyDown(end);
        })
        .join();
    const std::size_t afterMenu = errors.count();
    EXPECT_GT(afterMenu, 0u);
    EXPECT_TRUE(errors.contains("main thread"));
    std::thread([&] { box->step(1); }).join();
    EXPECT_GT(errors.count(), afterMenu);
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
