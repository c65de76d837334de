// A modal dialog built from a description with the common controls, in a
// native window of each scheme, operated as a user does: clicks, a drag,
// typing and keys injected through the platform while the dialog runs its
// own loop. The test writes "Controls in the default scheme.png" and
// "Controls in the system scheme.png" into its working folder (the build
// folder).

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "tests/ui_values/valuescontroller.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umodaldialog.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urationalvalue.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using dialogscript::Script;

namespace
{
// Set while the program starts, so the variable is in place before the test body creates a window.
// The last argument replaces a value that is already set.
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// Each name is the key under which DialogValues holds the value for that control, so a name
// changed here must change there too. The text view has no name and no value. The template's 380
// by 240 matches the dialog's rectangle, 580 - 200 by 390 - 150.
const char* const kDialog =
    "<template name=\"controls\" size=\"0,0,380,240\">"
    "<text name=\"version\" title=\"Firmware\" size=\"10,10,180,18\" style=\"border\"/>"
    "<edit name=\"name\" title=\"Name\" size=\"10,36,150,18\" style=\"border\"/>"
    "<control class=\"password\" name=\"code\" title=\"Code\" displaywidth=\"80\" size=\"10,62,150,18\"/>"
    "<checkbox name=\"verify\" title=\"Verify after upload\" size=\"10,92,170,18\"/>"
    "<radiogroup name=\"port\" align=\"vert\" spacing=\"2\" size=\"10,118,170,42\">"
    "<radiobutton name=\"portA\" title=\"Port A\" size=\"0,0,170,20\"/>"
    "<radiobutton name=\"portB\" title=\"Port B\" size=\"0,0,170,20\"/>"
    "</radiogroup>"
    "<slider name=\"level\" style=\"horizontal jump\" size=\"200,10,170,20\"/>"
    "<knob name=\"pan\" style=\"linear\" size=\"200,40,40,40\"/>"
    "<switch name=\"power\" style=\"onoff\" title=\"Power\" size=\"260,50,80,20\"/>"
    "<opttoggle name=\"speed\" title=\"Speed\" size=\"200,92,100,18\"/>"
    "<progressbar name=\"progress\" size=\"200,120,170,16\"/>"
    "<rationalbox name=\"ratio\" size=\"200,144,80,20\"/>"
    "<scrollbar name=\"scroll\" style=\"horizontal\" size=\"290,146,80,16\"/>"
    "<textview title=\"The device restarts when the upload is complete.\" size=\"10,172,260,40\"/>"
    "<button name=\"upload\" title=\"Upload\" size=\"290,200,80,0\"/>"
    "</template>";

// Supplies one value object per named control, with the state the script starts from. The expected
// results in the test are counted from these numbers: the knob goes from 30 to 40, the fraction
// from 3/4 to 4/4.
class DialogValues : public ValuesController
{
public:
    DialogValues()
    {
        // The null pointer ends the list, as no count is passed along.
        static const char16_t* const speeds[] = {u"Slow", u"Normal", u"Fast", nullptr};
        values["version"] = new UStringValue(u"2.14");
        values["name"] = new UStringValue(u"Studio A");
        values["code"] = new UStringValue(u"1234");
        values["verify"] = new UIntValue(0, 1);
        values["port"] = new UIntValue(0, 0);
        values["portA"] = new UIntValue(0, 1);
        values["portB"] = new UIntValue(0, 1);
        values["level"] = new UIntValue(0, 100);
        values["pan"] = new UIntValue(0, 100);
        values["power"] = new UIntValue(0, 1);
        values["speed"] = new UStringListValue(speeds);
        values["progress"] = new UIntValue(0, 100);
        values["upload"] = new UIntValue(0, 1);
        auto* ratio = new URationalValue;
        ratio->setString(u"3/4");
        values["ratio"] = ratio;
        values["scroll"] = new UIntValue(0, 50);
        // Port A starts as the chosen button, so the later click on port B has to clear it as well
        // as set its own value.
        values["portA"]->setValue(1);
        values["pan"]->setValue(30);
        values["progress"]->setValue(40);
    }
    // For the speed list the number is the position of the entry, so "Normal" reads as 1. The name
    // must be one the constructor has filled in, as the pointer is used unchecked.
    std::int32_t number(const char* name) { return values[name]->getValue(); }
    std::string text(const char* name)
    {
        String out;
        values[name]->toString(out);
        return out.text8();
    }
};

// A point of the view (its own coordinates) on the screen.
POINT onScreen(UView* view, std::int32_t x, std::int32_t y)
{
    // localToScreen changes the point in place, so the converted coordinates are read from the
    // same variable.
    Point p(x, y);
    view->localToScreen(p);
    return POINT{p.x, p.y};
}

POINT centreOf(UView* view)
{
    return onScreen(view, view->getWidth() / 2, view->getHeight() / 2);
}

// The first control of the dialog bound to the value.
UControl* controlOf(UView* view, UValue* value)
{
    // Matches by the address of the value, not by a name, so a control is found as long as its
    // value is not shared with an earlier one. The view itself is tested before its children,
    // depth first, and null means that no control in the tree has the value.
    if (auto* control = dynamic_cast<UControl*>(view); control && control->getValueObject() == value)
        return control;
    for (UView* sub : view->getSubViews())
        if (UControl* found = controlOf(sub, value))
            return found;
    return nullptr;
}
} // namespace

// The schemes, the window factory and the control service are installed for the whole program, so
// they must be in place before the first dialog is built and are taken back at the end. The
// description is parsed once and serves both rounds, while values and dialog are made anew so that
// the second scheme starts from the same state.
TEST(DescriptionDialogControls, EachControlByMouseAndKeyboardInBothSchemes)
{
    // The view makers and the shell's services install themselves at start-up.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    useScratchEnvironment();
    // Held in an optional so that the controller can be ended at a chosen point, after the schemes
    // are released, and not just at the end of the scope.
    std::optional<UController> controller;
    controller.emplace(1);
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kDialog)) << wizard.getErrorText().text8();

    const struct
    {
        const char16_t* title;
        UScheme* scheme;
    } cases[] = {{u"Controls in the default scheme", UScheme::getDefault()},
                 {u"Controls in the system scheme", UScheme::getSystem()}};
    for (const auto& c : cases)
    {
        // Copying each 16-bit unit into a char works because the titles are plain ASCII.
        SCOPED_TRACE(std::string(c.title, c.title + std::char_traits<char16_t>::length(c.title)));
        SharedRef<DialogValues> values(new DialogValues);
        auto* dialog = new UModalDialog(Rect(200, 150, 580, 390), 0, c.title);
        dialog->setScheme(c.scheme);
        {
            // The scheme is active just while the content is built. The block closes before the
            // dialog runs, and the dialog has been given its scheme separately.
            const ActiveSchemeScope active(c.scheme);
            UIViewBuilder builder(wizard);
            UView* content = builder.buildTemplate("controls", values.get());
            ASSERT_TRUE(content);
            dialog->addView(content);
        }
        // Searches the dialog's tree at each call, so it can be used once the content has been
        // added. The check that follows matters because the script's steps use the result without
        // testing for null.
        auto control = [&](const char* name) { return controlOf(dialog, values->values[name]); };
        for (const char* name : {"version", "name", "code", "verify", "portA", "portB", "level", "pan",
                                 "power", "speed", "progress", "upload", "ratio", "scroll"})
            ASSERT_TRUE(control(name)) << name;

        std::vector<std::int32_t> verify;
        std::string focusAfterTab;
        UControl* slider = control("level");
        // The script is prepared first because runModal does not return until the dialog closes.
        // Injected input takes effect when the dialog's loop handles it, so a step cannot see its
        // own result. That is why the check box is read at the start of the step after the click
        // or key.
        Script script({
            [&] { win32::injectClick(centreOf(control("verify"))); },
            [&]
            {
                verify.push_back(values->number("verify"));
                // Space in a dialog toggles the check box that has the focus.
                dialogscript::key(VK_SPACE)();
            },
            [&]
            {
                verify.push_back(values->number("verify"));
                win32::injectClick(centreOf(control("portB")));
            },
            [&] { win32::injectClick(centreOf(control("power"))); },
            [&] { win32::injectClick(centreOf(control("speed"))); },
            // A press three quarters along the slider, held for a turn:
            // the handle's centre jumps under the pointer.
            [&]
            {
                // With the slider 170 wide, the offset is 8 + 154 * 3 / 4 = 123 in whole numbers.
                // That is 115 of 154 pixels of travel, close to 74.7 of 100, hence the tolerance
                // when the level is checked.
                const Rect& bounds = slider->getBoundsRect();
                win32::injectMouseButton(onScreen(slider, bounds.left + 8 + (bounds.width() - 16) * 3 / 4,
                                                  slider->getHeight() / 2),
                                         win32::MouseButton::Left, true);
            },
            [&] { win32::injectMouseButton(onScreen(slider, 0, 0), win32::MouseButton::Left, false); },
            // The knob turns up by 20 pixels dragged upwards.
            [&] { win32::injectMouseButton(centreOf(control("pan")), win32::MouseButton::Left, true); },
            [&]
            {
                POINT above = centreOf(control("pan"));
                // Screen coordinates grow downwards, so subtracting moves the pointer up. The
                // release in the next step uses the same point, so it adds no further movement.
                above.y -= 20;
                win32::injectMouseMove(above);
            },
            [&]
            {
                POINT above = centreOf(control("pan"));
                above.y -= 20;
                win32::injectMouseButton(above, win32::MouseButton::Left, false);
            },
            // The left arrows of the fraction step its numerator up; the
            // scroll bar's right arrow steps it by a line.
            [&] { win32::injectClick(onScreen(control("ratio"), 4, 4)); },
            [&]
            {
                // Six pixels inside the right edge lies on the arrow: for a bar 80 wide that is x
                // = 74, at half its height.
                UControl* bar = control("scroll");
                win32::injectClick(onScreen(bar, bar->getWidth() - 6, bar->getHeight() / 2));
            },
            [&] { win32::injectClick(centreOf(control("name"))); },
            dialogscript::key(VK_END),
            dialogscript::type(u" B"),
            dialogscript::key(VK_RETURN),
            // Tab moves the focus on from the field.
            [&] { win32::injectClick(centreOf(control("name"))); },
            dialogscript::key(VK_TAB),
            [&]
            {
                // Read before the click on the upload button, which could move the focus again. A
                // missing focus view is recorded as "none", so the check afterwards fails instead
                // of the script crashing.
                UView* focus = ViewDesktop::get().getFocusView();
                focusAfterTab = focus ? focus->className() : "none";
                win32::injectClick(centreOf(control("upload")));
            },
            [&] { dialog->invalidateAll(); },
            dialogscript::key(VK_ESCAPE),
        });
        // The variable is set around runModal alone, so windows opened by other tests in the same
        // program are not affected.
        setenv("QF_SCREENSHOT_DIR", ".", 1);
        dialog->runModal();
        unsetenv("QF_SCREENSHOT_DIR");
        // Shows that the dialog did not close before the last step had run. The values below would
        // mean little otherwise.
        EXPECT_TRUE(script.finished());

        EXPECT_EQ(verify, (std::vector<std::int32_t>{1, 0})) << "a click, then Space";
        // The group's number and the two buttons' own values have to agree: second button chosen,
        // first one cleared.
        EXPECT_EQ(values->number("port"), 1);
        EXPECT_EQ(values->number("portB"), 1);
        EXPECT_EQ(values->number("portA"), 0);
        EXPECT_EQ(values->number("power"), 1);
        EXPECT_EQ(values->number("speed"), 1);
        // The button was released at the slider's corner, far from the handle. A level still near
        // 75 shows that the release point does not move the handle.
        EXPECT_NEAR(values->number("level"), 75, 2);
        EXPECT_EQ(values->number("pan"), 40) << "a tenth of the range per 20 pixels";
        EXPECT_EQ(values->text("name"), "Studio A B");
        EXPECT_NE(focusAfterTab, "none");
        EXPECT_EQ(values->number("upload"), 1);
        // The numerator goes from 3 to 4 and the fraction is not reduced to a whole number.
        EXPECT_EQ(values->text("ratio"), "4/4");
        EXPECT_EQ(values->number("scroll"), 1);
        // The dialog is a plain pointer and has to be released by hand. This happens while the
        // values its controls are bound to are still held by the loop.
        dialog->release();
    }
    // The control service and the previous window factory are put back before the schemes go, and
    // the controller ends last.
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
    controller.reset();
}
