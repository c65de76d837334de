// The option menu on the view test host: stepping, the menu and the popup
// list, the arrow and the title, the flat look.

#include "base/programmingerror.h"
#include "base/sharedref.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/optionmenumenus.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/imenupopupselector.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Four choices, numbered 0 to 3; the null ends the list. Entry 1 is the separator, and it keeps
// its number, so B is 2 and C is 3.
const char16_t* const kLetters[] = {u"A", u"~-~", u"B", u"C", nullptr};
} // namespace

// ---- Option menu ----

TEST(UOptionMenu, WheelStepsOverSeparatorsAndKeysStayInRange)
{
    ViewTestHost host(200, 100);
    SharedRef<UStringListValue> value(new UStringListValue(kLetters));
    value->setValue(0);
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, value, u"Letter"));

    // A negative wheel step raises the value. From 0 the next entry is the separator at 1, so the
    // step lands on 2, and the positive step below comes back over it to 0.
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
    // Keys clamp at the ends: Up at 0 and Down at 3 change nothing, and PageDown from 2 stops at
    // 3. Unlike the wheel, the pad keys do land on the separator, from 2 down to 1 and from 0 up
    // to 1. The key counts as handled even when the value stays.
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
    // End with Shift held is refused, although plain End is taken, so the modifiers are part of
    // the match.
    UKeyCode shifted = keyCode(UKeyCode::kEnd, 0, UKeyCode::kShift);
    EXPECT_FALSE(menu->onKeyDown(shifted));
}

namespace
{
// A value that shows its choices in a popup of its own and steps through
// them (as a port chooser does), one edit a step.
class OwnChoicesValue : public UIntValue, public IMenuPopupSelector
{
public:
    OwnChoicesValue() : UIntValue(0, 5) {}
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // A null obj skips this branch and goes to the base class, so the write below has a valid
        // target.
        if (obj && iid == IMenuPopupSelector::iid)
        {
            // The reference is taken before the pointer is handed out; whoever asked for the
            // interface owes one release. The cast matters because the object has two bases: the
            // selector part can lie at another address than the object itself, and a void pointer
            // cannot be adjusted afterwards.
            addRef();
            *obj = static_cast<IMenuPopupSelector*>(this);
            return 0;
        }
        return UIntValue::queryInterface(iid, obj);
    }
    // Both calls forward to UIntValue, so a reference taken through queryInterface and one held by
    // a SharedRef end up in the same count.
    std::uint32_t addRef() override { return UIntValue::addRef(); }
    std::uint32_t release() override { return UIntValue::release(); }
    // Claims success without showing a list or touching the value. The test that uses this class
    // sends keys to the closed control, so a value change there comes from the key handling and
    // not from a popup.
    bool runPopup(const Point&, UView*) override { return true; }
    void closePopup() override {}
};
} // namespace

// Closed, its menu steps with the arrow keys and goes to its first and last
// choice with Home and End.
TEST(UOptionMenu, AValueWithItsOwnPopupGoesToItsEndsWithHomeAndEnd)
{
    ViewTestHost host(200, 100);
    SharedRef<OwnChoicesValue> value(new OwnChoicesValue);
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 110, 30), 0, value, u"Port"));
    const struct
    {
        std::uint8_t key;
        std::int32_t from;
        std::int32_t to;
    } cases[] = {
        {UKeyCode::kEnd, 2, 5}, {UKeyCode::kHome, 3, 0}, {UKeyCode::kDown, 2, 3}, {UKeyCode::kUp, 2, 1}};
    for (const auto& c : cases)
    {
        // Each case sets its own start, so no case depends on the result of the one before.
        value->setValue(c.from);
        UKeyCode code = keyCode(c.key);
        EXPECT_TRUE(menu->onKeyDown(code)) << int(c.key);
        EXPECT_EQ(value->getValue(), c.to) << int(c.key);
    }
}

// The list works on a selection of its own: the keys move that selection, Enter copies it to the
// value and Escape drops it. The focus moves to the list on opening, which is why the keys sent
// through the host reach it.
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
    // The control's frame ends at 30 in window coordinates, and the list's top edge starts exactly
    // there.
    EXPECT_EQ(popup->getFrame().top, 30) << "the list opens under the control";
    EXPECT_EQ(value->getValue(), 0) << "moving in the list does not touch the value";

    // The list starts on row 0 and two Downs reach row 2, so here the separator row counts as one
    // stop, unlike with the wheel.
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
    // Escape goes in as a character with no virtual key, which is how the list recognises it. The
    // Down before it moved the selection off row 2, so an unchanged value of 2 shows that the move
    // was dropped.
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
    // Members are initialised in the order of their declaration, so menus is complete before its
    // address is installed here. set returns the table that was in force, which the destructor
    // puts back.
    PlayedValueMenu() : previous(OptionMenuMenus::set(&menus)) { current = this; }
    ~PlayedValueMenu()
    {
        OptionMenuMenus::set(previous);
        current = nullptr;
    }
    // A copy would run the destructor a second time, restoring the old table and clearing current
    // while the first object is still playing. The installed table also points into this very
    // object.
    PlayedValueMenu(const PlayedValueMenu&) = delete;
    PlayedValueMenu& operator=(const PlayedValueMenu&) = delete;

    // The table holds plain function pointers, so this must be static and finds its object through
    // current. That allows one living instance at a time, and it has to outlive every menu that is
    // opened.
    static std::int32_t popup(const Point& screen, UValue& value, bool withBreaks, bool noChecks)
    {
        PlayedValueMenu& self = *current;
        self.screens.push_back(screen);
        self.withBreaks.push_back(withBreaks);
        self.noChecks.push_back(noChecks);
        // Read during the call, because the control counts as open just while the menu is up.
        // Without a menu set, this records false.
        self.openMeanwhile = self.menu && self.menu->isOpen();
        if (self.choice < 0)
            return -1;
        // A checked menu treats picking the current entry as no change and skips the edit. With
        // noChecks the edit runs regardless, which lets a command fire again.
        if (!noChecks && value.getMin() + self.choice == value.getValue())
            return self.choice;
        // The begin and end calls bracket the change as one edit. The index counts from the
        // minimum: with a range of 0 to 3, choice 3 writes 0 + 3 = 3.
        value.beginEdit();
        value.editIntValue(value.getMin() + self.choice);
        value.endEdit(true);
        return self.choice;
    }

    static inline PlayedValueMenu* current = nullptr;
    // Entries go by position: the second is the popup function and the other seven are null.
    const OptionMenuMenus menus{nullptr, &popup, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    const OptionMenuMenus* previous;
    UOptionMenu* menu = nullptr;
    std::int32_t choice = -1;
    std::vector<Point> screens;
    std::vector<bool> noChecks;
    std::vector<bool> withBreaks;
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
    // The control is 20 high, so (0, 20) in its own coordinates is its lower left corner. It is
    // converted because the menu receives screen coordinates.
    Point under(0, 20);
    menu->localToScreen(under);
    EXPECT_EQ(played.screens[0], under) << "the menu opens under the control";
    EXPECT_FALSE(played.noChecks[0]) << "the current choice is checked";
    EXPECT_TRUE(played.openMeanwhile);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(value->getValue(), 3);
    EXPECT_EQ(target.messages.size(), 1u);

    // The host sends keys to the focused view, so the control needs the focus before Space is
    // sent.
    menu->takeFocus();
    played.choice = -1;
    EXPECT_TRUE(host.key(UKeyCode::kSpace, u' '));
    EXPECT_EQ(played.screens.size(), 2u);
    EXPECT_EQ(value->getValue(), 3) << "a dismissed menu changes nothing";

    auto* command = host.add(new UOptionMenu(Rect(10, 50, 110, 70), UOptionMenu::kCommandMenu, value, u"Do"));
    // The value is already 3, so a checked menu would return without an edit. The command menu
    // edits anyway and the message count goes from 1 to 2, which also shows that the dismissed
    // menu sent nothing.
    played.choice = 3;
    EXPECT_TRUE(host.click({20, 60}));
    EXPECT_TRUE(played.noChecks.back());
    EXPECT_EQ(target.messages.size(), 2u) << "the current choice fires again";
    // The recorder is declared after the value and so is destroyed before it; detaching it keeps
    // the value from holding a dangling target.
    value->setTarget(nullptr, 0, false);
    (void)command;
}

// In each case the control takes a click without opening. What differs is the reason: no entries,
// a disabled value, or no value given at all.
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
    // A string list without entries stands at -1, and End leaves it there instead of moving to an
    // index that does not exist.
    EXPECT_EQ(empty->getValue(), -1);
    host.runIdle();

    SharedRef<UIntValue> disabled(new UIntValue(0, 3));
    disabled->setEnabled(false);
    auto* off = host.add(new UOptionMenu(Rect(10, 40, 110, 60), 0, disabled, u"Off"));
    EXPECT_FALSE(off->isEnabled()) << "a control is enabled as its value is";
    // onMouseDown is called directly and takes the control's own coordinates, whereas host.click
    // takes window coordinates.
    Point inside(5, 5);
    EXPECT_TRUE(off->onMouseDown(inside));
    EXPECT_FALSE(off->isOpen());
    // A disabled control takes the mouse press but declines the key, so the two return values
    // differ on purpose.
    EXPECT_FALSE(off->onKeyDown(end));
    EXPECT_EQ(disabled->getValue(), 0);

    // Without a value the control holds an empty text value of its own.
    auto* none = host.add(new UOptionMenu(Rect(10, 70, 110, 90), 0, nullptr, u"Nothing"));
    String shown;
    none->getText(shown);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(host.click({40, 80}));
    EXPECT_FALSE(none->isOpen());
    EXPECT_EQ(wheelMessage(*none, 1), 1);
    host.runIdle();
}

// The bounds are what remains of the frame for the value's text. Of 100 pixels the plain arrow
// takes 12 and leaves 88, the kLed style takes 7 and leaves 93, and without a drop-down nothing is
// taken.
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

// From left to right the frame holds the display, the arrow, a gap of 6 and the title. Normally
// the display width is fixed and the frame grows or shrinks to the sum; with kSizeDisplay the
// frame is fixed and the display takes the rest.
TEST(UOptionMenu, ATitleStandsRightOfTheArrowAndTheControlFitsIt)
{
    ViewTestHost host(400, 100);
    // The title is measured rather than written as a number, so the expected widths follow the
    // font of the current scheme.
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
    // A display width of -1 gives 100, so the first frame is 100 + arrow + 6 + title. With
    // kSizeDisplay the same parts are subtracted from 300. kNoTitle drops title and gap even
    // though a text is passed, and the control then does not want the focus, just like an untitled
    // one.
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
        // An empty rectangle stands for "no title shown", so the position is checked just for the
        // cases that have one.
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
    // After the fit the four parts must still add up to the frame exactly, with no pixels left
    // over.
    EXPECT_EQ(menu->getFrame().width(), menu->getBoundsRect().width() + arrow + 6 + title);
}

// Space needs a shown title: the untitled control refuses the key, the titled one opens on it.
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
    // The title rectangle is in the control's coordinates. Adding the frame's origin of (10, 10)
    // turns it into the window coordinates that host.pixel reads.
    titleRect.offset(10, 10);
    auto coloursOnTop = [&]
    {
        // Counts the distinct colours along the title's top row. One colour means the frame blends
        // into the background; a dotted focus rectangle leaves at least two.
        std::set<COLORREF> colours;
        for (std::int32_t x = titleRect.left; x < titleRect.right; ++x)
            colours.insert(host.pixel(x, titleRect.top));
        return colours.size();
    };
    EXPECT_EQ(coloursOnTop(), 1u);
    titled->takeFocus();
    ASSERT_EQ(host.focus(), titled);
    // Focus changes show up in the pixels after the idle run has painted, so each count follows
    // one.
    host.runIdle();
    EXPECT_GE(coloursOnTop(), 2u);
    ViewDesktop::get().takeFocusView(nullptr);
    host.runIdle();
    EXPECT_EQ(coloursOnTop(), 1u);

    // The focus was cleared above, but this call goes straight to the control and does not depend
    // on it.
    EXPECT_TRUE(titled->onKeyDown(space));
    EXPECT_TRUE(titled->isOpen());
}

// The kSelected flag follows the mouse in and out of the frame, and the arrow is drawn while it is
// set.
TEST(UOptionMenu, RolloverShowsItsArrowOnlyUnderTheMouse)
{
    ViewTestHost host(200, 60);
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    auto* menu = host.add(new UOptionMenu(Rect(0, 0, 100, 20), UOptionMenu::kRollover, value));
    auto arrowInk = [&]
    {
        int count = 0;
        // Scans x from 87 to 98 and y from 2 to 18, the right end of the control where the arrow
        // is drawn, and counts the pure black pixels.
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

    // On a plain control of this width x = 95 would lie in the arrow's 12 pixels, which begin at
    // 88.
    Point inFrame(95, 10);
    EXPECT_FALSE(menu->trackMouse(inFrame)) << "a flat control has no arrow area of its own";
}

// The list takes its width from the display width of 80, not from the frame passed in, and adds
// room for the scroll bar.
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
    // The thin border takes one pixel, so the content starts at 1.
    EXPECT_EQ(popup->getBoundsRect().left, 1);
    host.runIdle();
    // Samples the left and right edges at half height, away from the corners; both must have the
    // same colour, and not white.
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

// The choices are split into as many columns as the window height demands, each as wide as the
// display width of 50.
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
    // The border takes one pixel at the top and one at the bottom, hence the 2. With a row height
    // of 16, for example, 98 / 16 gives 6 rows, the rounded-up division below gives (12 + 5) / 6 =
    // 2 columns, and the list is 2 * 50 + 2 = 102 wide.
    const std::int32_t perColumn = (100 - 2) / h;
    ASSERT_LT(perColumn, 12) << "the window is too low for one column";
    const std::int32_t columns = (12 + perColumn - 1) / perColumn;
    EXPECT_EQ(popup->getRowsPerColumn(), perColumn);
    EXPECT_EQ(popup->getFrame().width(), columns * 50 + 2);
    EXPECT_LE(popup->getFrame().bottom, 100);

    // The first row of the second column, and Right moves by a column.
    const Rect frame = popup->getFrame();
    // Right moves from row 0 to the top of the second column, which is row perColumn. The minimum
    // is 0, so the row number is also the value.
    host.key(UKeyCode::kRight);
    host.key(UKeyCode::kEnter);
    EXPECT_EQ(value->getValue(), perColumn);
    host.click({20, 20});
    ASSERT_TRUE(menu->isOpen());
    // One border pixel, one whole column of 50 and 10 more pixels reach into the second column;
    // half a row down hits its first row. That is the choice already set, so the value stays.
    host.click({frame.left + 1 + 50 + 10, frame.top + 1 + h / 2});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(value->getValue(), perColumn);
    host.click({20, 20});
    // One and a half rows below the border is the second row of the first column, so the value
    // becomes 1.
    host.click({menu->getPopup()->getFrame().left + 10, frame.top + 1 + h + h / 2});
    EXPECT_EQ(value->getValue(), 1);

    // Few choices: one column, every row shown without scrolling.
    SharedRef<UIntValue> few(new UIntValue(0, 2));
    auto* small = host.add(
        new UOptionMenu(Rect(200, 10, 260, 30), UOptionMenu::kMenuBreak | UOptionMenu::kPopupSelect, few));
    host.click({210, 20});
    ASSERT_TRUE(small->isOpen());
    // Zero rows per column means a single unbroken column. Its height is three rows plus the two
    // border pixels, using the row height measured on the first list.
    EXPECT_EQ(small->getPopup()->getRowsPerColumn(), 0);
    EXPECT_EQ(small->getPopup()->getFrame().height(), 3 * h + 2);
}

TEST(UOptionMenu, HideFirstShowsOnlyTheBackgroundAtTheMinimum)
{
    ViewTestHost host(120, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    host.add(new UOptionMenu(Rect(0, 0, 100, 20), UOptionMenu::kHideFirst, value));
    host.runIdle();
    // Sampled near the corner while the value is at its minimum, as the reference for the counts
    // below.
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

// An "invisible" control repaints nothing when asked to redraw, not even
// what lies beneath it; any other control paints at once.
TEST(UOptionMenu, AnInvisibleControlDoesNotRedraw)
{
    struct Case
    {
        std::uint32_t style;
        bool paints;
    };
    const Case cases[] = {{UOptionMenu::kInvisible, false}, {0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        ViewTestHost host(120, 40);
        auto* beneath = host.add(new ProbeView(Rect(0, 0, 120, 40), 0xFF0000));
        SharedRef<UIntValue> value(new UIntValue(0, 3));
        auto* menu = host.add(new UOptionMenu(Rect(0, 0, 100, 20), c.style, value));
        // Lets the first painting finish, so that the draws counted below come from redrawRect.
        // The clear then leaves the surface white, and a pixel that is no longer white has been
        // painted since.
        host.runIdle();
        host.clear();
        const int drawsBefore = beneath->draws;
        Rect all;
        menu->getSizeRect(all);
        // Returns true in both cases, so the result does not tell whether anything was painted;
        // the draw count and the pixel do.
        EXPECT_TRUE(menu->redrawRect(all));
        EXPECT_EQ(beneath->draws > drawsBefore, c.paints);
        EXPECT_EQ(host.pixel(95, 10) != RGB(255, 255, 255), c.paints) << "the arrow's room";
        // Nothing is left waiting for a later paint: the redraw was either done at once or
        // dropped.
        EXPECT_FALSE(host.window().hasInvalidArea());
    }
}

TEST(UOptionMenu, CallsFromAnotherThreadAreReported)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#endif
    // Must exist before the call it is to record.
    ProgrammingErrorRecorder errors;
    SharedRef<UIntValue> value(new UIntValue(0, 3));
    SharedRef<UOptionMenu> menu(new UOptionMenu(Rect(0, 0, 100, 20), 0, value));
    // The control is created on the test's thread and called from a second one. The immediate join
    // keeps the captured references valid and makes sure the call has ended before the errors are
    // read.
    std::thread(
        [&]
        {
            UKeyCode end = keyCode(UKeyCode::kEnd);
            menu->onKeyDown(end);
        })
        .join();
    EXPECT_GT(errors.count(), 0u);
    EXPECT_TRUE(errors.contains("main thread"));
}

