// The prompts: each runs modally in a real native window, driven by injected
// keys and clicks, and answers only what was accepted.

#include "base/cmlinkedlist.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/controls/upassworddisplay.h"
#include "ui/controls/uplatformcontrol.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/standardbutton.h"
#include "ui/shell/ucommondialog.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvaluebox.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using dialogscript::Script;

namespace
{
// Finds the prompt through the desktop, because the ask functions block and hand out no pointer to
// their dialog. Null when no modal dialog is up or it is of another type.
UCommonDialog* runningPrompt()
{
    UWindow* window = UDesktop::get()->findWindowByType(UWindow::kModalDialog);
    return window && window->isTypeOf("UCommonDialog", true) ? static_cast<UCommonDialog*>(window) : nullptr;
}

// Goes from the tag to the control and on to its native window. The first cast is unchecked, so
// the tag has to belong to a platform control; a native control of another kind gives null.
HWND buttonOfRunningPrompt(std::int32_t tag)
{
    auto* control = static_cast<UPlatformControl*>(UModalDialog::findControlByTag(runningPrompt(), tag));
    auto* native = control ? dynamic_cast<MsControl*>(control->getNativeControl()) : nullptr;
    return native ? native->getHandle() : nullptr;
}

// Only the tag is captured. The button is looked up when the step runs, since the dialog does not
// exist yet while the script is being put together.
Script::Step click(std::int32_t buttonTag)
{
    return [buttonTag]
    {
        HWND button = buttonOfRunningPrompt(buttonTag);
        RECT r{};
        GetClientRect(button, &r);
        // A client rectangle starts at 0, 0, so half of right and bottom is its centre: a button
        // of 80 by 24 is hit at 40, 12, which is then turned into screen coordinates for the
        // injected click.
        POINT centre{r.right / 2, r.bottom / 2};
        ClientToScreen(button, &centre);
        win32::injectClick(centre);
    };
}

// The edit with the keyboard focus once its field is open.
UTextEdit* focusedEdit()
{
    // The view focus is asked, not the native one. Null when nothing has the focus or the view is
    // no text edit.
    UView* focus = ViewDesktop::get().getFocusView();
    return focus && focus->isTypeOf("UTextEdit", true) ? static_cast<UTextEdit*>(focus) : nullptr;
}

// Having the focus is not enough: typed text needs the edit's field to be open, so the script
// holds here until isEditing() is true as well.
Script::Step waitForOpenField()
{
    return dialogscript::waitFor(
        []
        {
            UTextEdit* edit = focusedEdit();
            return edit && edit->isEditing();
        });
}

// The name is captured as a pointer and read when the step runs, so it has to live that long; the
// callers pass literals.
Script::Step waitForFocusOn(const char* className)
{
    return dialogscript::waitFor(
        [className]
        {
            UView* focus = ViewDesktop::get().getFocusView();
            return focus && focus->isTypeOf(className, true);
        });
}

// Sends full presses, down and up. With 0 times the step does nothing, which suits a case that
// needs a step but no input.
Script::Step repeatKey(int key, int times)
{
    return [key, times]
    {
        for (int i = 0; i < times; ++i)
        {
            win32::injectKey(key, true);
            win32::injectKey(key, false);
        }
    };
}

// Sets up what a prompt needs to run without the whole application: scratch environment,
// controller, schemes and the maker of the standard buttons. TearDown undoes these in the opposite
// order.
class PromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        controller.emplace(1);
        UScheme::createApplicationSchemes();
        // The setter returns the maker in use before, which TearDown installs again.
        previousMaker = UModalDialog::setStandardButtonMaker(makeStandardButton);
    }
    void TearDown() override
    {
        UModalDialog::setStandardButtonMaker(previousMaker);
        // The active scheme is cleared before the schemes are released, so that it does not refer
        // to one that is gone.
        UScheme::setActive(nullptr);
        UScheme::releaseApplicationSchemes();
        controller.reset();
    }

    // Built with the fixture and so before the controller, which is created only in SetUp.
    OneTimeProcedure::IsolatedLists procedures;
    // Optional, so that SetUp can create the controller after the scratch environment and TearDown
    // can destroy it at a chosen point.
    std::optional<UController> controller;
    UModalDialog::ButtonMaker previousMaker = nullptr;
};
} // namespace

// The first run leaves the prompt's picture, "Rename Port.png", in the
// test's working folder (the build folder).
TEST_F(PromptTest, ATextPromptAnswersTheTypedTextOnOkAndNothingOnCancel)
{
    struct Case
    {
        const char* what;
        bool password;
        std::int32_t button;
        bool accepted;
        std::u16string expected;
    };
    const Case cases[] = {
        {"text, OK", false, UModalDialog::kOkTag, true, u"Studio B"},
        {"text, Cancel", false, UModalDialog::kCancelTag, false, u"unchanged"},
        {"password, OK", true, UModalDialog::kOkTag, true, u"Studio B"},
        {"password, Cancel", true, UModalDialog::kCancelTag, false, u"unchanged"},
    };
    for (const Case& c : cases)
    {
        // The starting text shows whether a cancelled prompt wrote to its result.
        String text(u"unchanged");
        std::string fieldClass;
        bool fieldHidesText = false;
        // The script is set up first and carried out while the ask function below runs its modal
        // loop. Its last step clicks the button that ends the prompt and lets the call return.
        Script script({waitForOpenField(),
                       [&]
                       {
                           // Class and style are noted while the prompt is up, as the edit belongs
                           // to the dialog and cannot be asked after the call.
                           fieldClass = focusedEdit()->className();
                           // The open native field has the keyboard focus.
                           HWND native = focusedEdit()->getNativeField() ? GetFocus() : nullptr;
                           // ES_PASSWORD is the style with which a native edit control masks its
                           // characters.
                           fieldHidesText = native && (GetWindowLongW(native, GWL_STYLE) & ES_PASSWORD) != 0;
                       },
                       dialogscript::type(u"Studio B"), click(c.button)});
        // Comparing addresses picks out the first case; this works because the loop variable is a
        // reference into the array.
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        const bool accepted = c.password ? askPassword(u"Rename Port", u"Name", u"Port 1", text)
                                         : askText(u"Rename Port", u"Name", u"Port 1", text);
        // Unset right after the call, so that the other cases take no picture.
        unsetenv("QF_SCREENSHOT_DIR");
        // An unfinished script would mean that the prompt ended in some other way than by the
        // planned click.
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(accepted, c.accepted) << c.what;
        // The default "Port 1" is not part of the answer: the typed text takes its place.
        EXPECT_EQ(std::u16string(text.text16()), c.expected) << c.what;
        EXPECT_EQ(fieldClass, c.password ? "UPasswordDisplay" : "UTextEdit") << c.what;
        EXPECT_EQ(fieldHidesText, c.password) << c.what;
    }
}

TEST_F(PromptTest, AnIntegerPromptStaysInItsRangeAndAnswersZeroWhenCancelled)
{
    struct Case
    {
        const char* what;
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t start;
        Script::Step keys;
        std::int32_t button;
        std::int32_t expected;
    };
    // The keys move the value by one and stop at the limits: 9 with three steps up would be 12 and
    // stays at 10, 6 with four steps down would be 2 and stays at 5. A cancelled prompt answers 0
    // even where the range of 5 to 10 does not contain it.
    const Case cases[] = {
        {"one step up", 0, 10, 4, repeatKey(VK_UP, 1), UModalDialog::kOkTag, 5},
        {"up past the maximum", 0, 10, 9, repeatKey(VK_UP, 3), UModalDialog::kOkTag, 10},
        {"down past the minimum", 5, 10, 6, repeatKey(VK_DOWN, 4), UModalDialog::kOkTag, 5},
        {"cancelled outside a range without 0", 5, 10, 7, repeatKey(VK_UP, 1), UModalDialog::kCancelTag, 0},
    };
    for (const Case& c : cases)
    {
        // Handed to the prompt by address, so it is declared outside the call and outlives the
        // modal loop.
        UIntValue range(c.minimum, c.maximum);
        // Waits for the value box before sending keys, as keys injected earlier could go to
        // another view.
        Script script({waitForFocusOn("UValueBox"), c.keys, click(c.button)});
        const std::int32_t answer = askInteger(u"Channel", u"MIDI channel", c.start, &range, 0);
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(answer, c.expected) << c.what;
    }
}

TEST_F(PromptTest, ANumberPromptStaysInItsRangeAndAnswersZeroWhenCancelled)
{
    struct Case
    {
        const char* what;
        float start;
        Script::Step keys;
        std::int32_t button;
        float expected;
    };
    // All cases share the range 0.5 to 2.0. The first sends no key at all, so its answer is the
    // start value taken through the box and back; 200 presses are meant to run well past either
    // limit.
    const Case cases[] = {
        {"unchanged", 1.25f, repeatKey(VK_SHIFT, 0), UModalDialog::kOkTag, 1.25f},
        {"up past the maximum", 1.9f, repeatKey(VK_UP, 200), UModalDialog::kOkTag, 2.0f},
        {"down past the minimum", 0.6f, repeatKey(VK_DOWN, 200), UModalDialog::kOkTag, 0.5f},
        {"cancelled", 1.25f, repeatKey(VK_UP, 1), UModalDialog::kCancelTag, 0.0f},
    };
    for (const Case& c : cases)
    {
        Script script({waitForFocusOn("UValueBox"), c.keys, click(c.button)});
        const float answer = askFloat(u"Tempo", u"Factor", c.start, 0.5f, 2.0f);
        EXPECT_TRUE(script.finished()) << c.what;
        // Allows for the small rounding differences of float steps, which an exact comparison
        // would reject.
        EXPECT_FLOAT_EQ(answer, c.expected) << c.what;
    }
}

namespace
{
// Where the running prompt shows its number box, in the prompt's
// coordinates, and how it is laid out around it.
struct NumberPromptLayout
{
    // All the rectangles below are in the prompt's window coordinates, so they can be compared
    // with each other and with this size.
    Point dialogSize;
    std::int32_t margin = 0;
    std::int32_t buttonRowHeight = 0;
    // The box's display area, its frame and the frame view around it, the
    // frame's inside within its border.
    std::int32_t displayWidth = 0;
    Rect box;
    Rect frame;
    Rect frameInside;
    // The standard buttons.
    Rect buttons;
};

// The view's frame in its window's coordinates.
Rect inWindow(UView* view)
{
    // The view's own origin is converted in place, which takes in the offsets of all the parents.
    // Only width and height are then needed from the frame, whose position is relative to the
    // parent.
    Point origin(0, 0);
    view->frameToWindow(origin);
    const Rect& frame = view->getFrame();
    return Rect(origin.x, origin.y, origin.x + frame.width(), origin.y + frame.height());
}

// What the view holds its sub-views in (its bounds), in its window's
// coordinates.
Rect insideInWindow(UView* view)
{
    // The bounds are relative to the view's frame and are moved by its corner: a frame at 20, 30
    // with bounds from 2, 2 to 98, 38 gives 22, 32 to 118, 68.
    const Rect frame = inWindow(view);
    const URect& inside = view->getBoundsRect();
    return Rect(frame.left + inside.left, frame.top + inside.top, frame.left + inside.right,
                frame.top + inside.bottom);
}

// Makes a step that copies the layout out of the running prompt, so the tests can compare numbers
// after the dialog is gone. The result is captured by reference and has to outlive the script.
Script::Step measureNumberPrompt(NumberPromptLayout& out)
{
    return [&out]
    {
        UCommonDialog* prompt = runningPrompt();
        CmLinkedList boxes;
        prompt->collectSubViewsOfClass("UValueBox", boxes, true);
        // Takes the first value box found. The call relies on there being one, so this step
        // belongs after the wait for the box's focus.
        auto* box = static_cast<UValueBox*>(asView(boxes.at(0)));
        prompt->getSize(out.dialogSize);
        out.margin = prompt->margin();
        out.buttonRowHeight = prompt->buttonRowHeight();
        out.displayWidth = box->getBoundsRect().width();
        out.box = inWindow(box);
        // The box's direct parent is taken as the frame view around it.
        out.frame = inWindow(box->getParent());
        out.frameInside = insideInWindow(box->getParent());
        out.buttons = inWindow(UModalDialog::findControlByTag(prompt, UModalDialog::kOkTag));
        // Widens the OK button's rectangle to take in Cancel, so one rectangle stands for both
        // buttons.
        out.buttons.join(inWindow(UModalDialog::findControlByTag(prompt, UModalDialog::kCancelTag)));
    };
}
} // namespace

// The integer prompt keeps its size with a box of 45 pixels for the number.
// The number prompt gives it 60 and closes around the box: the frame one
// margin beyond it, the dialog one margin beyond the frame and the button
// row below; where the button row needs more width the dialog keeps it.
// The first run leaves the number prompt's picture, "Tempo.png".
TEST_F(PromptTest, TheNumberPromptsShowTheirNumberInABoxOfItsOwnWidth)
{
    NumberPromptLayout integer;
    {
        UIntValue range(1, 16);
        Script script(
            {waitForFocusOn("UValueBox"), measureNumberPrompt(integer), click(UModalDialog::kCancelTag)});
        // The answer does not matter here, as the prompt is opened only to be measured and then
        // cancelled.
        static_cast<void>(askInteger(u"Channel", u"MIDI Channel", 1, &range, 0));
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(integer.displayWidth, 45);
    EXPECT_EQ(integer.dialogSize, Point(250, 100));

    struct Case
    {
        const char16_t* prompt;
        // Whether the box, not the button row, is what needs the width.
        bool widerThanTheButtons;
    };
    const Case cases[] = {
        {u"Beats per Minute", false},
        {u"Beats per Minute at the Start of the Song", true},
    };
    for (const Case& c : cases)
    {
        // Copied into a std::string at once, because text8() points into a temporary that is gone
        // after this line.
        const std::string what(String(c.prompt).text8());
        NumberPromptLayout number;
        Script script(
            {waitForFocusOn("UValueBox"), measureNumberPrompt(number), click(UModalDialog::kCancelTag)});
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        static_cast<void>(askFloat(u"Tempo", c.prompt, 120.0f, 20.0f, 300.0f));
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << what;
        const std::int32_t m = number.margin;
        EXPECT_EQ(number.displayWidth, 60) << what;
        // Measured from the inside of the frame's border, so the border's thickness does not count
        // as margin.
        EXPECT_EQ(number.frameInside.bottom, number.box.bottom + m) << what;
        // One margin lies above the button row and one below it: with a margin of 10, a frame
        // ending at 90 and a row of 24 the dialog is 134 high.
        EXPECT_EQ(number.dialogSize.y, number.frame.bottom + number.buttonRowHeight + 2 * m) << what;
        EXPECT_EQ(number.dialogSize.x, number.frame.right + m) << what;
        EXPECT_TRUE(number.frameInside.rectInside(number.box)) << what;
        if (c.widerThanTheButtons)
        {
            // Checked only for the long prompt. With the short one the button row sets the width,
            // and the frame may reach further than one margin beyond the box.
            EXPECT_EQ(number.frameInside.right, number.box.right + m) << what;
        }
        // The buttons below the frame, inside the dialog.
        EXPECT_GE(number.buttons.top, number.frame.bottom) << what;
        EXPECT_TRUE(Rect(0, 0, number.dialogSize.x, number.dialogSize.y).rectInside(number.buttons)) << what;
    }
}

// The first run leaves the prompt's picture, "Sign in.png", in the test's
// working folder.
TEST_F(PromptTest, ALoginPromptAnswersNameAndPasswordOnOkAndNothingOnCancel)
{
    // Both rounds enter the same name and password and differ only in the last click.
    for (const std::int32_t button : {UModalDialog::kOkTag, UModalDialog::kCancelTag})
    {
        String name(u"old name");
        String password(u"old password");
        std::string firstFocus;
        // After the tab the script waits twice: first for the focus to reach the password view,
        // then for its field to open. Typing between the two could lose characters.
        Script script({waitForOpenField(), [&] { firstFocus = focusedEdit()->className(); },
                       dialogscript::type(u"midi"), dialogscript::key(VK_TAB), waitForFocusOn("UPasswordDisplay"),
                       waitForOpenField(), dialogscript::type(u"s3cret"), click(button)});
        if (button == UModalDialog::kOkTag)
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        const bool accepted = askLogin(u"Sign in", u"The studio server asks for a login.", u"guest", nullptr,
                                       name, password);
        unsetenv("QF_SCREENSHOT_DIR");
        const bool ok = button == UModalDialog::kOkTag;
        EXPECT_TRUE(script.finished()) << ok;
        EXPECT_EQ(firstFocus, "UTextEdit") << ok;
        EXPECT_EQ(accepted, ok);
        // The typed name replaces the default "guest" instead of being added to it.
        EXPECT_EQ(std::u16string(name.text16()), ok ? u"midi" : u"old name");
        EXPECT_EQ(std::u16string(password.text16()), ok ? u"s3cret" : u"old password");
    }
}

namespace
{
// Clicks the drop-down arrow of the running prompt's combo box.
Script::Step clickArrow()
{
    return []
    {
        CmLinkedList arrows;
        // The arrow is a view without a native window of its own to ask, so it is found by class
        // and its centre is converted from view to screen coordinates.
        runningPrompt()->collectSubViewsOfClass("UUpDownBox", arrows, true);
        auto* arrow = asView(arrows.at(0));
        Point centre(arrow->getWidth() / 2, arrow->getHeight() / 2);
        arrow->localToScreen(centre);
        win32::injectClick(POINT{centre.x, centre.y});
    };
}
} // namespace

// The first run leaves the prompt's picture, "Choose Port.png", in the
// test's working folder.
TEST_F(PromptTest, ATextPromptWithChoicesTakesAChosenEntryOrTypedText)
{
    // The null pointer marks the end of the list, as no count is passed along.
    const char16_t* const entries[] = {u"Port A", u"Port B", u"Port C", nullptr};
    struct Case
    {
        const char* what;
        std::vector<Script::Step> choose;
        std::int32_t button;
        bool accepted;
        std::u16string expected;
    };
    using dialogscript::key;
    // The first press of Down picks "Port A" and the second "Port B". Return closes only the
    // drop-down and not the prompt, which is why each case still needs its button. The last case
    // chooses an entry first, to show that Cancel drops even that.
    const Case cases[] = {
        {"an entry from the drop-down", {clickArrow(), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)},
         UModalDialog::kOkTag, true, u"Port B"},
        {"typed text", {dialogscript::type(u"Port Z")}, UModalDialog::kOkTag, true, u"Port Z"},
        {"cancelled", {clickArrow(), key(VK_DOWN), key(VK_RETURN)}, UModalDialog::kCancelTag, false,
         u"unchanged"},
    };
    for (const Case& c : cases)
    {
        // The reference is held here for the whole modal call, which gets only a plain pointer.
        SharedRef<UStringListValue> options(new UStringListValue(entries));
        String text(u"unchanged");
        // Every case begins with the open field and ends with a click on its button; only the
        // steps in between differ.
        std::vector<Script::Step> steps{waitForOpenField()};
        steps.insert(steps.end(), c.choose.begin(), c.choose.end());
        steps.push_back(click(c.button));
        Script script(steps);
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        const bool accepted = askTextWithOption(u"Choose Port", u"Port", u"Port A", text, options.get());
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(std::u16string(text.text16()), c.expected) << c.what;
    }
}
