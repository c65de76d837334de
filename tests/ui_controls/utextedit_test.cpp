/*
 * Drives a text edit inside a small test window with simulated clicks, keys and typing, and after
 * the steps compares the text in the open field, the text in the bound value and the number of
 * edits the value reported to its target. An edit is opened by a click or Tab, typed into, and
 * then ended by Return, Enter, Escape, a loss of focus or removal from the window. Typing changes
 * the field at once, while a change made to the value is looked for in the field only after an
 * idle pass. The focus belongs to a desktop object shared by all windows, so taking it away there
 * ends an edit as well.
 */
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringlist.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr std::uint8_t kBackspace = 1;
constexpr std::uint8_t kReturn = 4;
constexpr std::uint8_t kEscape = 6;

// The text is copied into a std::u16string, so the result stays valid after the local String is
// gone.
std::u16string textOf(UValue* value)
{
    String text;
    value->toString(text);
    return text.text16();
}

// A window with one text edit on a text value whose edits a recorder
// counts (the value's target hears of every edit).
struct EditFixture
{
    explicit EditFixture(const char16_t* initial, std::uint32_t style = 0)
        : value(new UStringValue(initial)), host(300, 60)
    {
        // The recorder is attached before the edit is made, so an edit reported while the control
        // is being built would be counted too.
        value->setTarget(&edits, 0, false);
        // The rectangle runs from 10 to 210 across and from 10 to 30 down, so the clicks at {50,
        // 20} land inside it.
        edit = host.add(new UTextEdit(Rect(10, 10, 210, 30), style, value, nullptr, -1));
    }
    // The body runs before the members are destroyed, so the window and its edit still exist here.
    // The target is detached first, so that nothing the edit does while the window goes down
    // reaches the recorder. The release gives up the reference that came from new.
    ~EditFixture()
    {
        value->setTarget(nullptr, 0, false);
        value->release();
    }
    // A copy would release the same value a second time in its destructor.
    EditFixture(const EditFixture&) = delete;
    EditFixture& operator=(const EditFixture&) = delete;

    // Reads the open field and not the value, without checking that a field is open, so use it
    // only while the edit is in progress.
    std::u16string field() const { return edit->getEditField()->getText(); }

    // The recorder outlives the window, whose edit holds the value.
    ValueRecorder edits;
    UStringValue* value;
    ViewTestHost host;
    UTextEdit* edit;
};
} // namespace

TEST(TextEdit, TypedTextIsWrittenOnReturnOrEnterAndTheFocusLeaves)
{
    for (const std::uint8_t endKey : {kReturn, UKeyCode::kEnter})
    {
        // Each key gets a fresh fixture, so the count of messages starts at zero in both passes.
        EditFixture f(u"");
        EXPECT_TRUE(f.host.click({50, 20}));
        ASSERT_TRUE(f.edit->isEditing());
        f.host.type(u"abc");
        EXPECT_EQ(textOf(f.value), u"");
        EXPECT_TRUE(f.host.key(endKey));
        EXPECT_FALSE(f.edit->isEditing());
        EXPECT_EQ(f.host.focus(), nullptr);
        EXPECT_EQ(textOf(f.value), u"abc");
        // Three characters were typed but one edit is reported: without the immediate style the
        // text is written once, when the edit ends.
        EXPECT_EQ(f.edits.messages.size(), 1u);
    }
}

// With "close-on-return-escape" Return and Escape also ask the window to
// close; without it nothing is posted.
TEST(TextEdit, CloseOnReturnEscapePostsCloseWindow)
{
    FMessenger* messenger = FMessenger::instance();
    ASSERT_TRUE(messenger);
    for (const std::uint32_t style : {0u, UTextEdit::kCloseOnReturnEscape})
        for (const std::uint8_t endKey : {kReturn, kEscape})
        {
            EditFixture f(u"", style);
            EXPECT_TRUE(f.host.click({50, 20}));
            f.host.type(u"x");
            EXPECT_TRUE(f.host.key(endKey));
            EXPECT_EQ(messenger->isPending(static_cast<UView*>(&f.host.window()), "closeWindow"), style != 0)
                << style << " " << int(endKey);
            // Withdraws a posted "closeWindow" before the fixture destroys its window at the end
            // of the pass. The window is named through the same UView pointer as in the check
            // above.
            messenger->cancel(static_cast<UView*>(&f.host.window()));
            // What happens to the text does not depend on the style: Return writes "x" in both
            // passes, Escape leaves the value empty in both.
            EXPECT_EQ(textOf(f.value), endKey == kReturn ? u"x" : u"");
        }
}

// A window that takes Return from its text edits (a modal dialog that asks
// for it, to press its default button) gets the key once the edit has
// written its text; the edit keeps the focus then.
TEST(TextEdit, ReturnGoesOnToAWindowThatTakesItFromTextEdits)
{
    struct DialogRoot : URootView
    {
        using URootView::URootView;
        bool takesReturnFromTextEdits() override { return takesReturn; }
        bool takesReturn = true;
    };
    for (const bool takesReturn : {true, false})
        for (const std::uint8_t endKey : {kReturn, UKeyCode::kEnter})
        {
            // This host only feeds in the keys. The edit sits in the dialog, and the typed text
            // reaches it because it has the focus.
            ViewTestHost host(10, 10);
            // The window holds its device, whose drawing needs the bitmap.
            SharedRef<UBitmap> bitmap(new UBitmap(Point(300, 60)));
            SharedRef<DialogRoot> dialog(new DialogRoot(Rect(0, 0, 300, 60)));
            dialog->takesReturn = takesReturn;
            SharedRef<UOffscreen> device(new UOffscreen(bitmap, dialog));
            dialog->setDrawDevice(device);
            dialog->open();
            SharedRef<UStringValue> value(new UStringValue(u""));
            auto* edit = new UTextEdit(Rect(10, 10, 210, 30), 0, value, nullptr, -1);
            dialog->addView(edit);
            edit->takeFocus();
            // Taking the focus may already have opened the edit; openEdit is called only if it has
            // not.
            ASSERT_TRUE(edit->isEditing() || edit->openEdit());
            host.type(u"ok");
            // When the dialog takes Return, the key is answered with false, as not used up,
            // although the edit has closed and written "ok". Otherwise the edit uses the key up
            // and loses the focus.
            EXPECT_EQ(host.key(endKey), !takesReturn) << takesReturn << " " << int(endKey);
            EXPECT_FALSE(edit->isEditing());
            EXPECT_EQ(textOf(value), u"ok");
            EXPECT_EQ(ViewDesktop::get().getFocusView() == edit, takesReturn);
            // The edit still has the focus when the dialog takes Return. It is dropped before the
            // dialog closes, so the next pass starts without a focus view.
            ViewDesktop::get().takeFocusView(nullptr);
            dialog->close();
        }
}

TEST(TextEdit, CaretKeysSelectionAndDeletion)
{
    EditFixture f(u"hello");
    f.host.tab();
    ASSERT_TRUE(f.edit->isEditing());
    EXPECT_EQ(f.edit->getEditField()->getCaret(), 5);
    // The caret goes from 5 to 3, so X lands between "hel" and "lo" and the caret stands at 4.
    f.host.key(UKeyCode::kLeft);
    f.host.key(UKeyCode::kLeft);
    f.host.type(u"X");
    EXPECT_EQ(f.field(), u"helXlo");
    // The first Backspace removes the X, the second the "l" before it, which leaves the caret at
    // 2. Delete then takes the "l" after the caret and does not move it, so Shift+Home selects
    // from 0 to 2.
    f.host.key(kBackspace);
    f.host.key(kBackspace);
    EXPECT_EQ(f.field(), u"helo");
    f.host.key(UKeyCode::kDelete);
    EXPECT_EQ(f.field(), u"heo");
    // Shift+Home selects back to the start; typing replaces the selection.
    f.host.key(UKeyCode::kHome, 0, UKeyCode::kShift);
    EXPECT_EQ(f.edit->getEditField()->getSelectionStart(), 0);
    EXPECT_EQ(f.edit->getEditField()->getSelectionEnd(), 2);
    f.host.type(u"y");
    EXPECT_EQ(f.field(), u"yo");
    // Control+A and Delete empty the field; the ends hold.
    f.host.key('A' + 80, 0, UKeyCode::kControl);
    f.host.key(UKeyCode::kDelete);
    EXPECT_EQ(f.field(), u"");
    // With nothing before or after the caret these keys must neither change the text nor move the
    // caret off 0.
    f.host.key(kBackspace);
    f.host.key(UKeyCode::kDelete);
    f.host.key(UKeyCode::kLeft);
    f.host.key(UKeyCode::kEnd);
    EXPECT_EQ(f.edit->getEditField()->getCaret(), 0);
    f.host.key(kReturn);
    EXPECT_EQ(textOf(f.value), u"");
}

TEST(TextEdit, MaximumLengthRefusesFurtherCharactersButKeepsLongerValues)
{
    EditFixture f(u"");
    f.edit->setMaxLength(4);
    f.host.tab();
    f.host.type(u"abcdef");
    EXPECT_EQ(f.field(), u"abcd");
    // A selection makes room for what replaces it.
    f.host.key(UKeyCode::kLeft, 0, UKeyCode::kShift);
    f.host.type(u"Z");
    EXPECT_EQ(f.field(), u"abcZ");
    f.host.key(kReturn);
    EXPECT_EQ(textOf(f.value), u"abcZ");

    // The limit of 4 holds for typing only: a value of 16 characters is shown uncut, but no
    // further character is accepted.
    f.value->setString(u"longer than four");
    f.host.tab();
    EXPECT_EQ(f.field(), u"longer than four");
    f.host.type(u"!");
    EXPECT_EQ(f.field(), u"longer than four");
}

TEST(TextEdit, FocusLossWritesOnlyAChangedTextAndReturnAlways)
{
    EditFixture f(u"same");
    f.host.tab();
    // Takes the last "e" away and types it again. The text is compared with the value by content,
    // so a field that was touched but ends up as "same" is not written when the focus goes.
    f.host.key(kBackspace);
    f.host.type(u"e");
    ViewDesktop::get().takeFocusView(nullptr);
    EXPECT_FALSE(f.edit->isEditing());
    EXPECT_TRUE(f.edits.messages.empty());

    f.host.tab();
    // Return writes even though nothing was typed, hence the first message.
    f.host.key(kReturn);
    EXPECT_EQ(f.edits.messages.size(), 1u);

    f.host.tab();
    f.host.type(u"!");
    ViewDesktop::get().takeFocusView(nullptr);
    EXPECT_EQ(textOf(f.value), u"same!");
    EXPECT_EQ(f.edits.messages.size(), 2u);
}

TEST(TextEdit, AlwaysNotifyWritesAnUnchangedTextOnFocusLoss)
{
    EditFixture f(u"same", UTextEdit::kAlwaysNotify);
    f.host.tab();
    ViewDesktop::get().takeFocusView(nullptr);
    EXPECT_EQ(f.edits.messages.size(), 1u);
}

TEST(TextEdit, EscapeDropsTheEditAndShowsTheValueAgain)
{
    EditFixture f(u"kept");
    f.host.tab();
    f.host.type(u"xyz");
    EXPECT_TRUE(f.host.key(kEscape));
    EXPECT_FALSE(f.edit->isEditing());
    EXPECT_EQ(f.host.focus(), nullptr);
    EXPECT_EQ(textOf(f.value), u"kept");
    EXPECT_TRUE(f.edits.messages.empty());
    EXPECT_TRUE(f.value->isEnabled());
    String shown;
    f.edit->getText(shown);
    EXPECT_TRUE(shown.equals16(u"kept"));
}

TEST(TextEdit, ImmediateWritesEveryKeystrokeAndReturnAddsNothing)
{
    EditFixture f(u"", UTextEdit::kImmediate);
    f.host.tab();
    f.host.type(u"ab");
    EXPECT_EQ(textOf(f.value), u"ab");
    EXPECT_EQ(f.edits.messages.size(), 2u);
    // The idle pass brings the field up to date with the value and must not disturb what was
    // typed.
    f.host.runIdle();
    EXPECT_EQ(f.field(), u"ab");
    // The value already holds "ab", so Return does not report it again, unlike Return in an edit
    // without this style.
    f.host.key(kReturn);
    EXPECT_EQ(f.edits.messages.size(), 2u);
}

TEST(TextEdit, ValueChangesShowInTheOpenFieldAndTheValueStaysBound)
{
    EditFixture f(u"one");
    f.host.tab();
    f.value->setString(u"two");
    f.host.runIdle();
    EXPECT_EQ(f.field(), u"two");
    auto* other = new UStringValue(u"other");
    // The edit keeps the value it was built with, and the test still has to release its own
    // reference to the refused one.
    f.edit->setValueObject(other);
    EXPECT_EQ(f.edit->getValueObject(), f.value);
    other->release();
}

TEST(TextEdit, UpAndDownStepNumbersWhileEditing)
{
    ViewTestHost host(300, 60);
    auto* value = new UIntValue(0, 10);
    value->setUnit(2);
    auto* edit = host.add(new UTextEdit(Rect(10, 10, 210, 30), 0, value, nullptr, -1));
    host.tab();
    ASSERT_TRUE(edit->isEditing());
    // Two steps up and one down leave the value one step above its start. The value moves with the
    // keys, and the field is compared after the idle pass.
    EXPECT_TRUE(host.key(UKeyCode::kUp));
    EXPECT_TRUE(host.key(UKeyCode::kUp));
    EXPECT_TRUE(host.key(UKeyCode::kDown));
    EXPECT_EQ(value->getValue(), 1);
    host.runIdle();
    EXPECT_EQ(edit->getEditField()->getText(), u"1");
    value->release();
}

TEST(TextEdit, DoubleClickEditsAreSkippedByTheKeyboardAndSingleClicks)
{
    EditFixture f(u"x", UTextDisplay::kDoubleClick);
    // A single click is not taken, and Tab finds no view to give the focus to, so the edit stays
    // closed.
    EXPECT_FALSE(f.host.click({50, 20}));
    EXPECT_EQ(f.host.tab(), nullptr);
    EXPECT_FALSE(f.edit->isEditing());
}

TEST(TextEdit, RemovingTheEditWhileEditingDropsTheText)
{
    EditFixture f(u"base");
    f.host.tab();
    f.host.type(u"zz");
    f.host.window().removeView(f.edit);
    EXPECT_FALSE(f.edit->isEditing());
    EXPECT_EQ(textOf(f.value), u"base");
    // Removing the view hands the window's reference to the caller, who has to release it. The
    // fixture's edit pointer must not be used after this.
    f.edit->release();
}

TEST(TextEdit, TypedTextIsDrawnInTheField)
{
    EditFixture f(u"");
    f.host.tab();
    f.host.runIdle();
    // Wipes what the empty open field has drawn, so that the dark pixels counted below come from
    // the typing.
    f.host.clear();
    f.host.type(u"WWWW");
    f.host.runIdle();
    std::int32_t ink = 0;
    // The scanned area starts two pixels inside the edit's left, top and bottom edges, which keeps
    // a border out of the count. A pixel counts as ink when all three colour parts are below 100.
    for (std::int32_t x = 12; x < 110; ++x)
        for (std::int32_t y = 12; y < 28; ++y)
        {
            const COLORREF c = f.host.pixel(x, y);
            ink += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    EXPECT_GT(ink, 20);
}

// String lists edit a row in a text edit over its cell: the typed text
// becomes the row's once written, and Escape leaves the row as it was.
TEST(TextEdit, EditsAStringListRowInPlace)
{
    ViewTestHost host(300, 200);
    auto* list = host.add(new UStringList(Rect(0, 0, 200, 150), UStringList::kEditable, nullptr));
    list->addItem(u"alpha");
    list->addItem(u"beta");
    // Two pixels below the end of the first row, so the point falls in the row with index 1.
    const Point second{20, list->rowHeight() + 2};
    // Two clicks on the row open its editor. After Return the row is still selected, and one click
    // is enough further down.
    host.click(second);
    host.click(second);
    auto* edit = dynamic_cast<UTextEdit*>(list->getRowEditor());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEditing());
    EXPECT_EQ(edit->getEditField()->getText(), u"beta");
    // Puts the caret behind "beta", so that the "s" is appended.
    host.key(UKeyCode::kEnd);
    host.type(u"s");
    EXPECT_TRUE(host.key(kReturn));
    String text;
    list->getItemText(1, text);
    EXPECT_EQ(std::u16string(text.text16()), u"betas");
    EXPECT_EQ(list->getRowEditor(), nullptr);
    EXPECT_EQ(list->getSelection(), 1);

    host.click(second);
    // The editor is fetched again because the earlier one went away with Return, when getRowEditor
    // became null.
    edit = dynamic_cast<UTextEdit*>(list->getRowEditor());
    ASSERT_NE(edit, nullptr);
    host.type(u"gone");
    host.key(kEscape);
    list->getItemText(1, text);
    EXPECT_EQ(std::u16string(text.text16()), u"betas");
}
