// The views that show and edit values: option menu, list box, value box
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
#include "ui/values/uoptionmenu.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/slidermode.h"
#include "ui/values/uvaluebox.h"
#include "ui/values/optionmenumenus.h"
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

TEST(UOptionMenu, WithPopupSelectAClickOpensAListAndTheKeysChooseInOneEditGesture)
{
    ViewTestHost host(200, 160);
    SharedRef<UStringListValue> value(new UStringListValue(kLetters));
    value->setValue(0);
    value->setEditGestures(true);
    ValueRecorder target;
    value->setTarget(&target, 7, false);
    auto* menu =
        host.add(new UOptionMenu(Rect(10, 10, 110, 30), UOptionMenu::kPopupSelect, value, u"Letter"));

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

namespace
{
// The shell's menu of a value's entries, played: it notes how it was asked
// and whether the control looked open meanwhile, and chooses an entry (by
// index from the minimum; -1 none) as the shell's menu does.
struct PlayedValueMenu
{
    PlayedValueMenu() : previous(OptionMenuMenus::set(&menus)) { current = this; }
    ~PlayedValueMenu()
    {
        OptionMenuMenus::set(previous);
        current = nullptr;
    }
    PlayedValueMenu(const PlayedValueMenu&) = delete;
    PlayedValueMenu& operator=(const PlayedValueMenu&) = delete;

    static std::int32_t popup(const Point& screen, UValue& value, bool noChecks)
    {
        PlayedValueMenu& self = *current;
        self.screens.push_back(screen);
        self.noChecks.push_back(noChecks);
        self.openMeanwhile = self.menu && self.menu->isOpen();
        if (self.choice < 0)
            return -1;
        if (!noChecks && value.getMin() + self.choice == value.getValue())
            return self.choice;
        value.beginEdit();
        value.editIntValue(value.getMin() + self.choice);
        value.endEdit(true);
        return self.choice;
    }

    static inline PlayedValueMenu* current = nullptr;
    const OptionMenuMenus menus{nullptr, &popup, nullptr, nullptr, nullptr};
    const OptionMenuMenus* previous;
    UOptionMenu* menu = nullptr;
    std::int32_t choice = -1;
    std::vector<Point> screens;
    std::vector<bool> noChecks;
    bool openMeanwhile = false;
};
} // namespace

// A click (or Space on a titled control) pops up the menu of the choices
// under the control, the current choice marked as checked and default; the
// arrow looks pressed while it is shown. A command menu marks nothing and
// sets every choice, the current one too.
TEST(UOptionMenu, AClickPopsUpTheMenuOfTheChoicesUnderTheControl)
{
    ViewTestHost host(200, 160);
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    value->setValue(1);
    ValueRecorder target;
    value->setTarget(&target, 7, false);
    PlayedValueMenu played;
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, value, u"Letter"));
    played.menu = menu;
    played.choice = 3;
    EXPECT_TRUE(host.click({40, 20}));
    ASSERT_EQ(played.screens.size(), 1u);
    Point under(0, 20);
    menu->localToScreen(under);
    EXPECT_EQ(played.screens[0], under) << "the menu opens under the control";
    EXPECT_FALSE(played.noChecks[0]) << "the current choice is checked";
    EXPECT_TRUE(played.openMeanwhile);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(value->getValue(), 3);
    EXPECT_EQ(target.messages.size(), 1u);

    menu->takeFocus();
    played.choice = -1;
    EXPECT_TRUE(host.key(UKeyCode::kSpace, u' '));
    EXPECT_EQ(played.screens.size(), 2u);
    EXPECT_EQ(value->getValue(), 3) << "a dismissed menu changes nothing";

    auto* command = host.add(new UOptionMenu(Rect(10, 50, 110, 70), UOptionMenu::kCommandMenu, value, u"Do"));
    played.choice = 3;
    EXPECT_TRUE(host.click({20, 60}));
    EXPECT_TRUE(played.noChecks.back());
    EXPECT_EQ(target.messages.size(), 2u) << "the current choice fires again";
    value->setTarget(nullptr, 0, false);
    (void)command;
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
    auto* titled =
        host.add(new UOptionMenu(Rect(10, 10, 110, 30), UOptionMenu::kPopupSelect, value, u"Letter"));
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
    auto* menu =
        host.add(new UOptionMenu(Rect(10, 10, 60, 30), UOptionMenu::kPopupSelect, value, u"Letter", 80));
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
    auto* low = host.add(new UOptionMenu(Rect(10, 95, 60, 115), UOptionMenu::kPopupSelect, value, u"Low"));
    host.click({20, 105});
    ASSERT_TRUE(low->isOpen());
    EXPECT_LE(low->getPopup()->getFrame().bottom, 120);
}

TEST(UOptionMenu, WithMenuBreakThePopupListShowsEveryChoiceInColumns)
{
    ViewTestHost host(400, 100);
    SharedRef<UIntValue> value(new UIntValue(0, 11));
    auto* menu = host.add(new UOptionMenu(
        Rect(10, 10, 70, 30), UOptionMenu::kMenuBreak | UOptionMenu::kSizeDisplay | UOptionMenu::kPopupSelect,
        value, u"N", 50));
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
    auto* small = host.add(
        new UOptionMenu(Rect(200, 10, 260, 30), UOptionMenu::kMenuBreak | UOptionMenu::kPopupSelect, few));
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
