/*
 * Drives a modal dialog through its choice of default button, its handing out of access keys, its
 * key handling and its placement. The buttons used here simply store what the dialog tells them,
 * and a recorder set as their target collects the edits. Tests of keys and focus show the dialog
 * and call it directly, while those of closing and placement run it modally and act from a step
 * called inside the modal run. Default button and access keys are settled when the dialog is
 * shown, so buttons and marks have to be in place before that.
 */
#include "ui/controls/ucontrol.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{
// A button: it can be the default, keeps its default flag and the access
// key it accepts (unless told to refuse), and tells its target of edits.
class TestButton : public UControl
{
public:
    TestButton(const Rect& frame, const char16_t* title, bool refusesKeys = false)
        : UControl(frame, title, new UIntValue(0, 1), 0), refusesKeys(refusesKeys)
    {
        // The control keeps its own reference to the value, so the one from creation is dropped
        // here.
        getValueObject()->release();
    }
    bool canBeDefault() override { return true; }
    void setDefaultFlag(bool on) override { isDefault = on; }
    bool getDefaultFlag() override { return isDefault; }
    bool setAccessKey(const UKeyCode& key) override
    {
        // A refusal leaves the stored key untouched, and the false result tells the caller that
        // the character was not used.
        if (refusesKeys)
            return false;
        accessKey = key;
        return true;
    }
    bool getAccessKey(UKeyCode& key) override
    {
        key = accessKey;
        // A zero character means that no key has been accepted yet.
        return accessKey.character != 0;
    }

    bool refusesKeys;
    bool isDefault = false;
    UKeyCode accessKey;
};

// Records the values a button's value had when it reported an edit.
class EditRecorder : public CmObject
{
public:
    // The value is read at the moment of the call, so the list shows the state at each reported
    // edit and not the final one. The cast is unchecked: this recorder may only be the target of
    // something that passes a UValue.
    void updateFrom(CmObject* changed, std::int32_t) override
    {
        edits.push_back(static_cast<UValue*>(changed)->getValue());
    }
    std::vector<std::int32_t> edits;
};

UKeyCode key(std::uint8_t code, char16_t character = 0)
{
    UKeyCode k;
    k.virtualKey = code;
    k.character = character;
    return k;
}

using ModalDialogTest = WindowTest;

TEST_F(ModalDialogTest, TheDefaultButtonIsTheMarkedOneElseTheLowestThenLeftMostAndItTakesTheFocus)
{
    struct Case
    {
        const char* name;
        Rect frames[3];
        int marked;
        int expected;
    };
    // Lower means a larger vertical coordinate. In the first case the bottoms are 30, 100 and 60,
    // so button 1 wins; in the second, buttons 0 and 1 both end at 100 and the left edge 10 beats
    // 100. In the third, the mark on button 2 outweighs the lower button 1.
    const Case cases[] = {
        {"the lowest", {Rect(10, 10, 60, 30), Rect(10, 80, 60, 100), Rect(100, 40, 160, 60)}, -1, 1},
        {"of two as low the left one",
         {Rect(100, 80, 160, 100), Rect(10, 80, 60, 100), Rect(10, 10, 60, 30)},
         -1,
         1},
        {"the marked one wins", {Rect(10, 10, 60, 30), Rect(10, 80, 60, 100), Rect(100, 40, 160, 60)}, 2, 2},
    };
    for (const Case& c : cases)
    {
        auto* dialog = new UModalDialog(Rect(0, 0, 200, 120), 0, nullptr);
        TestButton* buttons[3];
        for (int i = 0; i < 3; ++i)
        {
            buttons[i] = new TestButton(c.frames[i], u"B");
            dialog->addView(buttons[i]);
        }
        // The mark must be set before show, which picks the default and clears the mark.
        if (c.marked >= 0)
            buttons[c.marked]->setStdDefControl(true);
        dialog->show();
        EXPECT_EQ(dialog->getDefaultButton(), buttons[c.expected]) << c.name;
        EXPECT_TRUE(buttons[c.expected]->isDefault) << c.name;
        EXPECT_EQ(dialog->getFocusView(), buttons[c.expected]) << c.name;
        if (c.marked >= 0)
        {
            EXPECT_FALSE(buttons[c.marked]->isStdDefControl()) << c.name << ": the mark is used up";
        }
        dialog->closeNow();
    }
}

TEST_F(ModalDialogTest, ButtonsGetTheFirstFreeCharacterOfTheirTitleAsAccessKey)
{
    struct Case
    {
        const char* name;
        std::vector<std::u16string> titles;
        std::u16string expected;
    };
    // Save takes s, so Settings moves on to e. In "#1a" the sign is skipped and 1 is already
    // taken, which leaves a. AB finds both its letters used and keeps a zero character, appended
    // separately because a zero inside the literal would end the string.
    const Case cases[] = {
        {"Save and Settings", {u"Save", u"Settings"}, u"se"},
        {"case does not matter", {u"OK", u"ok"}, u"ok"},
        {"only letters and digits", {u"- 1 -", u"#1a"}, u"1a"},
        {"no free character", {u"ab", u"ba", u"AB"}, std::u16string(u"ab") + char16_t(0)},
    };
    for (const Case& c : cases)
    {
        auto* dialog = new UModalDialog(Rect(0, 0, 300, 120), 0, nullptr);
        std::vector<TestButton*> buttons;
        for (std::size_t i = 0; i < c.titles.size(); ++i)
        {
            buttons.push_back(new TestButton(
                Rect(10 + 60 * std::int32_t(i), 10, 60 + 60 * std::int32_t(i), 30), c.titles[i].c_str()));
            dialog->addView(buttons.back());
        }
        dialog->show();
        std::u16string keys;
        // One character is added per button, zero included, so positions in the result match the
        // order of the titles.
        for (TestButton* button : buttons)
            keys += button->accessKey.character;
        EXPECT_EQ(keys, c.expected) << c.name;
        dialog->closeNow();
    }
}

TEST_F(ModalDialogTest, AButtonThatRefusesItsKeyLeavesTheCharacterFree)
{
    auto* dialog = new UModalDialog(Rect(0, 0, 300, 120), 0, nullptr);
    auto* refusing = new TestButton(Rect(10, 10, 60, 30), u"Save", true);
    auto* next = new TestButton(Rect(70, 10, 120, 30), u"Show");
    dialog->addView(refusing);
    dialog->addView(next);
    dialog->show();
    // Save was offered s first and refused it; had the character been counted as used, Show would
    // have got h.
    EXPECT_EQ(next->accessKey.character, u's');
    dialog->closeNow();
}

TEST_F(ModalDialogTest, EnterPressesTheDefaultButtonAndAnAccessKeyPressesAndReleasesItsButton)
{
    // The buttons report to this object, so it is declared first and the dialog is closed before
    // it goes out of scope.
    EditRecorder target;
    auto* dialog = new UModalDialog(Rect(0, 0, 300, 120), 0, nullptr);
    auto* ok = new TestButton(Rect(10, 80, 60, 100), u"OK");
    auto* help = new TestButton(Rect(70, 10, 120, 30), u"Help");
    ok->setTarget(&target, 1);
    help->setTarget(&target, 2);
    dialog->addView(ok);
    dialog->addView(help);
    dialog->show();

    UKeyCode enter = key(UKeyCode::kEnter);
    EXPECT_TRUE(dialog->onKeyDown(enter));
    EXPECT_EQ(ok->getValue(), 1);

    // The H key: the letter's key code is its virtual key plus 80.
    UKeyCode h = key(static_cast<std::uint8_t>('H' + 80), u'h');
    EXPECT_TRUE(dialog->onKeyDown(h));
    // The first 1 is the default button's edit, the second is Help going down. Help's return to 0
    // is not reported as an edit.
    EXPECT_EQ(target.edits, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(help->getValue(), 0) << "an access key presses and releases";

    // The titles OK and Help gave out o and h, so z belongs to no button and the key is left
    // unhandled.
    UKeyCode other = key(static_cast<std::uint8_t>('Z' + 80), u'z');
    EXPECT_FALSE(dialog->onKeyDown(other));
    dialog->closeNow();
}

// A default button whose value is disabled (Upload before a file is chosen)
// is not pressed by Return or Enter; once enabled again it is.
TEST_F(ModalDialogTest, ReturnAndEnterDoNotPressADisabledDefaultButton)
{
    EditRecorder target;
    auto* dialog = new UModalDialog(Rect(0, 0, 300, 120), 0, nullptr);
    auto* upload = new TestButton(Rect(10, 80, 60, 100), u"Upload");
    upload->setTarget(&target, 1);
    dialog->addView(upload);
    dialog->show();
    ASSERT_TRUE(upload->getDefaultFlag());

    upload->setValueEnabled(false);
    // The change of the enabled state reaches the control during idle, so idle has to run before
    // the control is asked or keys are sent.
    idle();
    ASSERT_FALSE(upload->isEnabled());
    for (const std::uint8_t code : {UKeyCode::kReturn, UKeyCode::kEnter})
    {
        UKeyCode pressed = key(code);
        // Whether the dialog counts the key as handled is left open; only the unchanged value and
        // the missing edit matter.
        static_cast<void>(dialog->onKeyDown(pressed));
        EXPECT_EQ(upload->getValue(), 0) << int(code);
    }
    EXPECT_TRUE(target.edits.empty());

    upload->setValueEnabled(true);
    idle();
    UKeyCode enter = key(UKeyCode::kEnter);
    EXPECT_TRUE(dialog->onKeyDown(enter));
    EXPECT_EQ(target.edits, std::vector<std::int32_t>{1});
    dialog->closeNow();
}

TEST_F(ModalDialogTest, EscapeClosesTheDialogUnlessItsControllerRefuses)
{
    // The answer 0 lets Escape close the dialog, while -1 refuses and leaves it open.
    for (const std::int32_t answer : {0, -1})
    {
        RecordingController dialogController;
        dialogController.answers["MsgCloseRequest"] = answer;
        auto* dialog = new UModalDialog(Rect(0, 0, 300, 120), 0, nullptr);
        dialog->setController(&dialogController);
        TestPlatformWindow::setModalStep(
            [&]
            {
                UKeyCode escape = key(UKeyCode::kEscape);
                dialog->onKeyDown(escape);
                // After a refusal the dialog is still open, so the step closes it itself to end
                // the modal run. With the answer 0 nothing but Escape closes it, which is what the
                // check on the desktop below relies on.
                if (answer == -1)
                    dialog->closeNow();
            });
        // The extra reference keeps the pointer usable after the dialog has closed; it and the one
        // from creation are released at the end.
        dialog->addRef();
        dialog->runModal();
        EXPECT_TRUE(dialogController.got("Window beginModal"));
        EXPECT_TRUE(dialogController.got("MsgCloseRequest"));
        EXPECT_FALSE(desktop().containsWindow(dialog));
        dialog->release();
        dialog->release();
    }
}

TEST_F(ModalDialogTest, TheDefaultHighlightFollowsTheFocusAmongButtons)
{
    auto* dialog = new UModalDialog(Rect(0, 0, 300, 120), 0, nullptr);
    auto* ok = new TestButton(Rect(10, 80, 60, 100), u"OK");
    auto* other = new TestButton(Rect(70, 10, 120, 30), u"Other");
    auto* plain = new UView(Rect(150, 10, 200, 30));
    // This view can take the focus but is no button, which is the case where the highlight has to
    // go back.
    plain->setWantsFocus(true);
    dialog->addView(ok);
    dialog->addView(other);
    dialog->addView(plain);
    dialog->show();
    dialog->toFront();

    // The lower button, OK, is the default at first. Focus on another button moves the flag there,
    // and focus on something that is no button returns it to OK.
    other->takeFocus();
    EXPECT_TRUE(other->isDefault);
    EXPECT_FALSE(ok->isDefault);
    plain->takeFocus();
    EXPECT_FALSE(other->isDefault);
    EXPECT_TRUE(ok->isDefault);
    dialog->closeNow();
}
} // namespace

// A dialog without a place of its own opens centred over the active window,
// else over the screen, and stays on the screen; one with a place keeps it.
TEST_F(ModalDialogTest, ADialogWithoutAPlaceOpensCentredOverTheActiveWindow)
{
    struct Case
    {
        const char* what;
        Rect active; // empty: no active window
        Rect dialog;
        Rect placed;
    };
    // The screen is 1024 by 768, so a 200 by 100 dialog starts at (824 / 2, 668 / 2) = (412, 334).
    // The second owner has its centre at (300, 250), giving (200, 200). Centred at (912, 684) the
    // third dialog would reach (1112, 834), so it is moved back by 88 and 66 to (624, 468). The
    // last one does not start at (0, 0) and therefore keeps its place.
    const Case cases[] = {
        {"no active window: the screen", Rect(), Rect(0, 0, 200, 100), Rect(412, 334, 612, 434)},
        {"over the active window", Rect(100, 100, 500, 400), Rect(0, 0, 200, 100), Rect(200, 200, 400, 300)},
        {"kept on the screen", Rect(800, 600, 1024, 768), Rect(0, 0, 400, 300), Rect(624, 468, 1024, 768)},
        {"a place of its own", Rect(100, 100, 500, 400), Rect(50, 60, 250, 160), Rect(50, 60, 250, 160)},
    };
    for (const Case& c : cases)
    {
        UPanel* owner = nullptr;
        if (!c.active.isEmpty())
        {
            owner = new UPanel(c.active, 0, u"Owner");
            owner->show();
            // The desktop is told directly which window is active, since the placement depends on
            // it.
            desktop().onWindowActivated(owner, true);
        }
        auto* dialog = new UModalDialog(c.dialog, 0, nullptr);
        Rect seen;
        TestPlatformWindow::setModalStep(
            [&]
            {
                // The frame is read inside the modal run, when the dialog has been placed and is
                // not yet closed.
                seen = dialog->getFrame();
                dialog->closeNow();
            });
        dialog->addRef();
        dialog->runModal();
        EXPECT_EQ(seen, c.placed) << c.what;
        dialog->release();
        dialog->release();
        if (owner)
        {
            // The owner is deactivated before it closes, so that the next case does not start with
            // this window still active.
            desktop().onWindowActivated(owner, false);
            owner->closeNow();
        }
    }
}
