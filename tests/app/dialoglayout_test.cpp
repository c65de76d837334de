// Every dialog the program can open, as the user first sees it: the program
// runs as a user has it, and from its setup window each dialog is opened
// through the code that opens it, at its default size, and its views are
// checked as a reader would look at them.
// Two visible sibling views must not overlap, a text must fit its control
// in the font the control draws with, and no view may reach out of its
// window or of the view it sits in. No overlap is excused: the group boxes
// and frames of these dialogs hold what they frame as their own sub-views.
// Each dialog's picture is written to "dialogs/<title>.png" in the working
// folder (the build folder), to be looked at.

#include "base/fstring.h"
#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "editing/commands/gcommandeditcontroller.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "editing/commands/uorganizepresetsdialog.h"
#include "editing/trees/ucrosshairpreference.h"
#include "platform/win32.h"
#include "platform/win32/windowpresenter.h"
#include "programrun.h"
#include "tests/platform/dialogscript.h"
#include "tests/platform/tempfolder.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/uplatformcontrol.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextfindconroller.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/ufont.h"
#include "ui/shell/columndialog.h"
#include "ui/shell/gwindowsbrowser.h"
#include "ui/shell/uaboutdialog.h"
#include "ui/shell/ualertcontroller.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucolorselectordialog.h"
#include "ui/shell/ucolorthemepanel.h"
#include "ui/shell/ucommondialog.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/unewlayoutdialog.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/shell/utexteditordialog.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/shell/uwindowmanagercontroller.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::string describe(UView* view)
{
    std::string text = view->className();
    const String& title = view->getTitle();
    if (!title.isEmpty())
        text += " \"" + std::string(String(title).text8()) + "\"";
    const Rect& f = view->getFrame();
    text += " (" + std::to_string(f.left) + "," + std::to_string(f.top) + "," + std::to_string(f.right) +
            "," + std::to_string(f.bottom) + ")";
    return text;
}

// The text a view draws, the font it draws it with and the area it draws
// it in; false for views that draw no text of their own, and for edits,
// whose typed text scrolls in its field.
bool drawnText(UView* view, String& text, UFont& font, Rect& area)
{
    view->getSizeRect(area);
    if (auto* label = dynamic_cast<ULabel*>(view))
    {
        text = label->getTitle();
        font = label->getFont();
        return true;
    }
    if (auto* display = dynamic_cast<UTextDisplay*>(view); display && !view->isTypeOf("UTextEdit", true))
    {
        display->getText(text);
        font = display->getFont();
        return true;
    }
    return false;
}

// Where one view of a dialog is wrong, as the user would say it.
class LayoutCheck
{
public:
    explicit LayoutCheck(UWindow& window) : window(window) {}

    std::vector<std::string> run()
    {
        Rect windowBounds;
        window.getSizeRect(windowBounds);
        walk(&window, Point(0, 0), windowBounds);
        return findings;
    }

private:
    // Sub-view frames are in their parent's content coordinates, which a
    // border (a group box's title) moves in from the frame; origin is where
    // the parent's content starts in the window.
    void walk(UView* parent, Point origin, const Rect& windowBounds)
    {
        std::vector<UView*> shown;
        for (UView* child : parent->getSubViews())
            if (child->isVisible() && !child->getFrame().isEmpty())
                shown.push_back(child);
        Rect inside;
        parent->getSizeRect(inside);
        // Scrolled content is larger than its view on purpose.
        const bool scrolls = parent->isTypeOf("UScrollClient", true) || parent->isTypeOf("UScrollView", true);
        for (std::size_t i = 0; i < shown.size(); ++i)
        {
            UView* view = shown[i];
            const Rect frame = view->getFrame();
            if (!scrolls && !inside.rectInside(frame))
                findings.push_back(describe(view) + " reaches out of its " + describe(parent));
            Rect onWindow = frame;
            onWindow.offset(origin.x, origin.y);
            if (!scrolls && !windowBounds.rectInside(onWindow))
                findings.push_back(describe(view) + " reaches out of the window");
            for (std::size_t j = 0; j < i; ++j)
            {
                Rect common;
                if (frame.intersection(shown[j]->getFrame(), common) && !common.isEmpty())
                    findings.push_back(describe(view) + " overlaps " + describe(shown[j]));
            }
            checkText(view);
            const URect& content = view->getBoundsRect();
            walk(view, Point(onWindow.left + content.left, onWindow.top + content.top), windowBounds);
        }
    }

    void checkText(UView* view)
    {
        const Rect& frame = view->getFrame();
        if (auto* control = dynamic_cast<UPlatformControl*>(view); control && !control->getTitle().isEmpty())
        {
            Rect needed;
            if (PlatformControlService* service = PlatformControlService::get();
                service && service->measurePlatformButton(control, needed) &&
                (needed.width() > frame.width() || needed.height() > frame.height()))
                findings.push_back(describe(view) + " needs " + std::to_string(needed.width()) + " x " +
                                   std::to_string(needed.height()) + ", has " +
                                   std::to_string(frame.width()) + " x " + std::to_string(frame.height()));
            return;
        }
        String text;
        UFont font;
        Rect area;
        if (!drawnText(view, text, font, area) || text.isEmpty())
            return;
        Rect measured;
        measureString(font, text.text16(), measured);
        if (measured.width() > area.width() || measured.height() > area.height())
            findings.push_back(describe(view) + ": \"" + std::string(text.text8()) + "\" needs " +
                               std::to_string(measured.width()) + " x " + std::to_string(measured.height()) +
                               ", has " + std::to_string(area.width()) + " x " +
                               std::to_string(area.height()));
    }

    UWindow& window;
    std::vector<std::string> findings;
};

struct DialogCase
{
    // The window's title, which names its picture.
    const char* title;
    // Opens the dialog as the program does; a modal one runs here until the
    // check has cancelled it.
    std::function<void()> open;
};

// A title of nullptr stands for the alert, which carries the application's
// title like the setup window: it is found by its controller, and its
// picture is kept as "Alert.png".
UWindow* openWindowTitled(const char* title)
{
    if (!UDesktop::get())
        return nullptr;
    if (!title)
        return UDesktop::get()->findWindowByControllerClass("UAlertController");
    String wanted(title);
    return UDesktop::get()->findWindowByTitle(wanted.text16());
}

// Paints the window, which writes its picture, and checks it.
std::vector<std::string> check(UWindow& window)
{
    window.invalidateAll();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return LayoutCheck(window).run();
}

// The alert carries the application's title, which is the setup window's
// too; while the alert is open the setup window is named otherwise, and the
// alert's picture is kept as "Alert.png" before the setup window's takes
// its name again.
void keepAlertPicture(UWindow& alert)
{
    const std::u16string name = win32::screenshotFileName(String(alert.getTitle()).text16());
    std::error_code failed;
    std::filesystem::copy_file(std::filesystem::path("dialogs") / String(name.c_str()).text8(),
                               "dialogs/Alert.png", std::filesystem::copy_options::overwrite_existing,
                               failed);
    EXPECT_FALSE(failed) << failed.message();
}

void closeWindow(UWindow& window)
{
    if (auto* modal = dynamic_cast<UModalDialog*>(&window))
        modal->cancel();
    else
        window.closeNow();
}
} // namespace

TEST(DialogLayout, EveryDialogShowsItsViewsApartAndWhole)
{
    EnvironmentVariable headless{"QF_HEADLESS", std::string("1")};
    std::filesystem::create_directories("dialogs");
    EnvironmentVariable pictures{"QF_SCREENSHOT_DIR", std::string("dialogs")};
    ProgramRun program;
    ASSERT_EQ(program.kernelFailure(), "");

    SharedRef<UColumnList> columns(new UColumnList);
    columns->addColumn(120, u"Name");
    columns->addColumn(80, u"Size");
    SharedRef<FPresetList> presets(new FPresetList(u"Themes"));
    presets->addPreset(nullptr, u"Evening", true, -1);
    presets->addPreset(nullptr, u"Bright Morning", true, -1);
    std::uint8_t abortFlag = 0;
    SharedRef<GActionProcessor> history(new GActionProcessor);
    const DialogCase cases[] = {
        // The setup window, open from the start.
        {"Quellbridge Firmware Uploader", [] {}},
        {"Key Commands",
         [] { static_cast<void>(GCommandEditController::runEditor(GCommandManager::instance())); }},
        {"Color Theme", [] { UColorThemePanel::open(); }},
        {"Choose Columns", [&columns] { runColumnDialog(columns.get()); }},
        {"Organize Presets",
         [&presets]
         {
             auto* dialog = new UOrganizePresetsDialog(presets.get(), u"Organize Presets");
             dialog->runModal();
             dialog->release();
         }},
        {"Rename Port",
         []
         {
             String text;
             static_cast<void>(askText(u"Rename Port", u"Name", u"Port 1", text));
         }},
        {"Password",
         []
         {
             String text;
             static_cast<void>(askPassword(u"Password", u"Password", u"", text));
         }},
        {"Choose Port",
         []
         {
             SharedRef<UIntValue> options(new UIntValue(0, 2));
             String text;
             static_cast<void>(askTextWithOption(u"Choose Port", u"Port", u"Port A", text, options.get()));
         }},
        {"Channel", [] { static_cast<void>(askInteger(u"Channel", u"MIDI Channel", 1, nullptr, 0)); }},
        {"Tempo", [] { static_cast<void>(askFloat(u"Tempo", u"Beats per Minute", 120.0f, 20.0f, 300.0f)); }},
        {"Login",
         []
         {
             String name, password;
             static_cast<void>(askLogin(u"Login", u"Sign in to the update server", u"", u"", name, password));
         }},
        {nullptr,
         []
         {
             UWindow* setup = findSetupWindow();
             const String setupTitle(setup->getTitle());
             setup->setTitle(u"Setup behind the alert");
             bool notAgain = false;
             static_cast<void>(runAlert(u"The firmware file could not be read.", UAlertController::kWarning,
                                        u"Retry", u"Cancel", nullptr, &notAgain));
             setup->setTitle(setupTitle.text16());
         }},
        {"Color Selector",
         []
         {
             UColorSelector selector(false);
             static_cast<void>(runOwnColorDialog(selector));
         }},
        {"Layout Name",
         []
         {
             SharedRef<UWindowLayout> layout(new UWindowLayout);
             auto* dialog = new UNewLayoutDialog(*layout, u"Layout Name");
             dialog->runModal();
             dialog->release();
         }},
        {"Notes",
         []
         {
             auto* dialog = new UTextEditorDialog(Rect(100, 100, 400, 300), u"Notes", 0);
             dialog->setText(String(u"Firmware 03.10 for the second unit"));
             dialog->runModal();
             dialog->release();
         }},
        {"Uploading Firmware",
         [&abortFlag]
         {
             auto* dialog =
                 new UProgressDialog(u"Uploading Firmware", &abortFlag, UProgressDialog::kShowTime);
             dialog->setInfo(u"Sending block 12 of 96");
             dialog->show();
         }},
        {"Verifying Firmware",
         [&abortFlag]
         {
             auto* dialog = new UMultiStepProgressDialog(u"Verifying Firmware", &abortFlag, 0);
             dialog->setInfo(u"Reading the hardware image");
             dialog->setStepText(u"Step 2 of 3: comparing blocks");
             dialog->show();
         }},
        {"About Quellflash",
         []
         {
             auto* dialog =
                 new UAboutDialog(false, u"About Quellflash", static_cast<UBitmap*>(nullptr), true);
             dialog->open();
         }},
        {"Workspaces", [] { UWindowManagerController::open(); }},
        {"Find",
         []
         {
             auto* finder = new UTextFindConroller(nullptr, "LayoutFind");
             static_cast<void>(UTextFindConroller::openFindDialog(finder, nullptr));
             finder->release();
         }},
        {"Edit History", [&history] { static_cast<void>(showUndoHistory(history.get(), nullptr)); }},
        {"Windows", [] { openWindowsBrowser(); }},
        // The program keeps no preferences of its own; the editor runs on a
        // manager with a plain page and the cross-hair page's template.
        {"Preferences",
         []
         {
             SharedRef<GPreferenceManager> preferences(new GPreferenceManager);
             GPreferenceManager::setGlobal(preferences.get());
             const char16_t* general[] = {u"General", nullptr};
             preferences->addPreference(new GPreferenceValue(GPreferenceValue::kCheckBox, u"Show Tips"),
                                        general);
             const char16_t* editing[] = {u"Editing", nullptr};
             EXPECT_TRUE(registerCrossHairPreference(editing));
             static_cast<void>(preferences->openEditor(u"Cross Hair Cursor"));
             GPreferenceManager::setGlobal(nullptr);
         }},
    };
    std::vector<dialogscript::Script::Step> steps;
    std::vector<std::optional<std::vector<std::string>>> findings(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const DialogCase& c = cases[i];
        if (i > 0)
            steps.push_back([&c] { c.open(); });
        steps.push_back(dialogscript::waitFor([&c] { return openWindowTitled(c.title) != nullptr; }));
        steps.push_back(
            [&c, &findings, i]
            {
                UWindow* window = openWindowTitled(c.title);
                findings[i] = check(*window);
                if (!c.title)
                    keepAlertPicture(*window);
                if (i > 0)
                    closeWindow(*window);
            });
    }
    program.run(steps);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].title ? cases[i].title : "the alert");
        ASSERT_TRUE(findings[i].has_value()) << "the dialog did not open";
        for (const std::string& finding : *findings[i])
            ADD_FAILURE() << finding;
    }
}
