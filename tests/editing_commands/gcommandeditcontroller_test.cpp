#include "editing/commands/gcommandeditcontroller.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gmacrocommand.h"
#include "editing/commands/ukeycodeedit.h"
#include "editing/commands/upresetlistvalue.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"
#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/values/uvalue.h"
#include "tests/ui_values/viewtesthost.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Parses a key written as text, such as "Ctrl+Shift+S", into the form the manager and the
// controller take. The result of the parse is not checked, so a misspelt text would show up as a
// failing binding later on.
UKeyCode keyOf(const char16_t* text)
{
    UKeyCode key;
    key.parse(text, false);
    return key;
}

// Answers every alert with the given button and records the texts.
class Answering : public ShellDialogs
{
public:
    // Installs itself as the shell's dialogs for as long as it lives. The destructor installs null
    // and not the dialogs that were there before, so two of these must not be nested: the end of
    // the inner one would leave the outer one uninstalled.
    explicit Answering(std::int32_t button) : button(button) { ShellDialogs::install(this); }
    ~Answering() { ShellDialogs::install(nullptr); }
    std::int32_t runAlert(const char16_t* text, std::int32_t, const char16_t*, const char16_t*, const char16_t*,
                          bool*) override
    {
        // The text is copied, since the test reads it after the alert has returned.
        texts.push_back(String(text).text8());
        return button;
    }
    void runModal(CmObject*) override {}
    std::int32_t button;
    std::vector<std::string> texts;
};

// Gives each test three commands in "Test File" and one in "Test Tools", with a fresh controller
// over the global manager. Save has Ctrl+S and Save As has Ctrl+Shift+S as default keys; Open and
// Autosave Now start without a key.
class GCommandEditControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        save = manager->registerCommandWithKey("Test File", "Save", keyOf(u"Ctrl+S"));
        saveAs = manager->registerCommandWithKey("Test File", "Save As", keyOf(u"Ctrl+Shift+S"));
        open = manager->getCommand("Test File", "Open", nullptr);
        autosave = manager->getCommand("Test Tools", "Autosave Now", nullptr);
        // Made after the commands are registered, so they are in the manager from the controller's
        // start.
        controller = new GCommandEditController(manager);
    }
    void TearDown() override
    {
        controller->release();
        // Keys are removed before their category. The loop tries every name in every category;
        // pairs that do not exist, such as "Test Tools" with "Open", simply have no keys to
        // remove. "Macro" is in the list for the tests that create macros.
        for (const char* category : {"Test File", "Test Tools", "Macro"})
        {
            if (GCommandCategory* found = manager->findCategory(category))
            {
                (void)found;
                for (const char* name : {"Save", "Save As", "Open", "Autosave Now"})
                    manager->removeKeysOfCommand(category, name);
                manager->removeCategory(category);
            }
        }
        // Macros are a switch of the shared manager, so it is put back for tests that expect them
        // off.
        manager->setMacrosEnabled(false);
    }

    GCommandManager* manager = GCommandManager::instance();
    GCommand* save = nullptr;
    GCommand* saveAs = nullptr;
    GCommand* open = nullptr;
    GCommand* autosave = nullptr;
    GCommandEditController* controller = nullptr;
};

// Ctrl+S belongs to Save while Open is focused. Button 2 leaves everything as it was, including
// the modified state; button 1 moves the key, so Save loses it and Open has exactly one.
TEST_F(GCommandEditControllerTest, AssigningATakenKeyAsksAndCancelKeepsBothBindings)
{
    controller->focusCommand(open);
    controller->setInputKey(keyOf(u"Ctrl+S"));
    {
        // The block ends this object, and with it its installation, before the next one with the
        // other answer is installed.
        Answering cancel(2);
        controller->assignKey();
        ASSERT_EQ(cancel.texts.size(), 1u);
        EXPECT_NE(cancel.texts.front().find("\"Ctrl+S\" is already used as key command by \"Test File->Save\""),
                  std::string::npos);
    }
    EXPECT_TRUE(manager->hasKeyForCommand("Test File", "Save"));
    EXPECT_FALSE(manager->hasKeyForCommand("Test File", "Open"));
    EXPECT_FALSE(controller->isModified());

    Answering assign(1);
    controller->assignKey();
    EXPECT_FALSE(manager->hasKeyForCommand("Test File", "Save"));
    EXPECT_EQ(controller->getKeyTexts().size(), 1u);
    EXPECT_TRUE(controller->isModified());

    // The command has the key already: nothing is asked.
    assign.texts.clear();
    controller->assignKey();
    EXPECT_TRUE(assign.texts.empty());

    // Resetting Save has to take Ctrl+S back from Open, because a key belongs to one command at a
    // time.
    controller->focusCommand(save);
    controller->resetCurrent();
    EXPECT_TRUE(manager->hasKeyForCommand("Test File", "Save")) << "its default key is back";
    EXPECT_FALSE(manager->hasKeyForCommand("Test File", "Open"));
}

// Names the preset to store without asking.
class PresetName : public IPresetNameCallback
{
public:
    // Returning true tells the caller that a name was given; the object passed in plays no part in
    // it.
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(u"Mine");
        return true;
    }
};

// The editor's "Preset" stores the bindings as a preset of "KeyCommands";
// choosing it brings them back, and only a set of bindings is applied.
TEST_F(GCommandEditControllerTest, KeyCommandPresetsStoreAndRecallTheBindings)
{
    auto* presets = dynamic_cast<UPresetListValue*>(controller->findValue("Preset"));
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(controller->findValue("Preset"), presets) << "made once";
    EXPECT_NE(controller->findValue("storeremovemenu"), nullptr);
    PresetName name;
    presets->setNameCallback(&name);
    ASSERT_TRUE(presets->storePreset(nullptr));
    // Kept because choosing this same value later is what recalls the preset.
    const std::int32_t stored = presets->getValue();
    ASSERT_GE(stored, 0);

    manager->removeKeysOfCommand("Test File", "Save");
    ASSERT_FALSE(manager->hasKeyForCommand("Test File", "Save"));
    // Any object can arrive as a preset, so one of the wrong type must be ignored. Save stays
    // without its key, which shows that nothing was applied.
    SharedRef<CmString> other(new CmString("not a set"));
    controller->applyPresetObject(controller, other);
    EXPECT_FALSE(manager->hasKeyForCommand("Test File", "Save"));

    // Setting the value is enough: the change reaches the controller, which applies the stored
    // bindings and counts as modified.
    presets->setValue(stored);
    EXPECT_TRUE(manager->hasKeyForCommand("Test File", "Save"));
    EXPECT_TRUE(controller->isModified());
    // The list value lives on with the controller until TearDown, but the callback is a local of
    // this test, so it is detached first. The stored preset is removed to leave none behind.
    presets->setNameCallback(nullptr);
    EXPECT_TRUE(presets->removeCurrentPreset());
}

// The search starts behind the focused command and matches parts of a name. "save" leads from Save
// to Save As, then to Autosave Now, then around to Save. Any other registered command with "save"
// in its name would change this sequence.
TEST_F(GCommandEditControllerTest, SearchFindsTheNextMatchInAnyCaseAndWrapsAround)
{
    controller->focusCommand(save);
    controller->search(u"save");
    EXPECT_EQ(controller->getFocusedCommand(), saveAs);
    controller->search(u"save");
    EXPECT_EQ(controller->getFocusedCommand(), autosave);
    controller->search(u"SAVE");
    EXPECT_EQ(controller->getFocusedCommand(), save) << "from the top again";
    // Without a match the focus stays where it was.
    controller->search(u"nothing like it");
    EXPECT_EQ(controller->getFocusedCommand(), save);

    // The way back from a key to its command: the key is looked up in the bindings and its owner
    // gets the focus.
    controller->setInputKey(keyOf(u"Ctrl+Shift+S"));
    controller->findCommandFromKey();
    EXPECT_EQ(controller->getFocusedCommand(), saveAs);
}

TEST_F(GCommandEditControllerTest, MacrosAreMadeOneAtATimeAndRefuseUndo)
{
    EXPECT_FALSE(controller->supports("macroCommands"));
    manager->setMacrosEnabled(true);
    EXPECT_TRUE(controller->supports("macroCommands")) << "the dialog shows its macro part";
    // A button press is imitated by setting the value to 1, reporting the edit and setting it back
    // to 0. It makes the first macro, so the direct call below is the second request.
    UValue* newMacro = controller->getValueByTag(GCommandEditController::kNewMacro);
    newMacro->setValue(1);
    newMacro->valueEdited();
    newMacro->setValue(0);
    controller->newMacro();
    ASSERT_NE(manager->findCategory("Macro"), nullptr);
    EXPECT_EQ(manager->findCategory("Macro")->getCommands().size(), 1u) << "the first has no step yet";

    GMacroCommand* macro = controller->getFocusedMacro();
    ASSERT_NE(macro, nullptr);
    // Makes the command if it is not registered yet. "Edit" is not among the categories TearDown
    // clears, so the test removes it itself at the end.
    GCommand* undo = manager->getCommand("Edit", "Undo", nullptr);
    controller->focusCommand(undo);
    {
        Answering alerts(1);
        controller->addToMacro();
        EXPECT_EQ(alerts.texts, std::vector<std::string>{"This command is not allowed to be used in a macro!"});
    }
    EXPECT_TRUE(macro->getSteps().empty());
    // Focusing an ordinary command leaves the macro as the target: Save becomes a step of the
    // macro made above.
    controller->focusCommand(save);
    controller->addToMacro();
    EXPECT_EQ(macro->getSteps().size(), 1u);

    // Deleting goes in two stages. With its one step present, the first call empties the macro;
    // the second finds no step and removes the macro itself, so its pointer is not used after
    // that.
    controller->deleteMacro();
    EXPECT_TRUE(macro->getSteps().empty());
    controller->deleteMacro();
    EXPECT_TRUE(manager->findCategory("Macro")->getCommands().empty());
    manager->removeCommand("Edit", "Undo");
}

TEST_F(GCommandEditControllerTest, AlternateSetsAreStoredLoadedAndNamedSafely)
{
    HomeEnvironment environment;
    // The sets are stored as files, so the standard folders have to be set up first. They are torn
    // down again while the environment object still exists.
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    ASSERT_TRUE(controller->storeAlternateSet(u"Mine"));
    // A name that leads out of the folder is refused, and the list still holds one set.
    EXPECT_FALSE(controller->storeAlternateSet(u"../Outside"));
    EXPECT_EQ(controller->listAlternateSets().size(), 1u);

    manager->removeKeysOfCommand("Test File", "Save");
    ASSERT_TRUE(controller->loadAlternateSet(u"Mine"));
    EXPECT_TRUE(manager->hasKeyForCommand("Test File", "Save"));

    Answering remove(1);
    EXPECT_TRUE(controller->deleteAlternateSet(u"Mine"));
    EXPECT_TRUE(controller->listAlternateSets().empty());
    tearDownStandardFolders();
}

// Tab, Shift+Tab, F1 and Ctrl by itself are left to the dialog, whereas Ctrl+Tab and Ctrl+K are
// captured. A key that is not taken must leave the field's key unchanged.
TEST(UKeyCodeEditTest, TakesKeysButLeavesTheDialogItsOwn)
{
    UKeyCodeEdit field(Rect(0, 0, 100, 20), 0);
    struct Case
    {
        UKeyCode pressed;
        bool taken;
    };
    const Case cases[] = {
        {UKeyCode(0, UKeyCode::kCtrlKey, UKeyCode::kControl), false},
        {UKeyCode(0, UKeyCode::kTab, UKeyCode::kShift), false},
        {UKeyCode(0, UKeyCode::kTab, 0), false},
        {UKeyCode(0, UKeyCode::kF1, 0), false},
        {UKeyCode(0, UKeyCode::kTab, UKeyCode::kControl), true},
        {UKeyCode(u'k', 0, UKeyCode::kControl), true},
    };
    for (const Case& c : cases)
    {
        // Passed as a copy, so the table entry stays as written.
        UKeyCode pressed = c.pressed;
        const UKeyCode before = field.getKey();
        EXPECT_EQ(field.onKeyDown(pressed), c.taken);
        if (!c.taken)
        {
            EXPECT_EQ(field.getKey().toInt(), before.toInt());
        }
    }
    // The last case replaced Ctrl+Tab. The field keeps the letter in upper case although 'k' was
    // pressed; the manager's table keeps lower case.
    EXPECT_EQ(field.getKey().character, u'K');
    String shown;
    field.getText(shown);
    EXPECT_EQ(std::string(shown.text8()), "Ctrl+K");
}

// In a window the key field takes the focus by a click and then shows the
// selection colour; a key with Ctrl is captured, Tab is left to the dialog,
// and the field looks as before once the focus moves on.
TEST(UKeyCodeEditTest, AClickGivesItTheKeysAndTabMovesOn)
{
    ViewTestHost host(200, 70);
    auto* field = host.add(new UKeyCodeEdit(Rect(10, 10, 150, 30), 0));
    auto* next = host.add(new UKeyCodeEdit(Rect(10, 40, 150, 60), 0));
    host.runIdle();
    // This point lies inside the first field, 5 pixels from its right edge and 3 below its top. It
    // has to stay clear of the text, because the last check compares it again with "Ctrl+K" in the
    // field.
    const COLORREF before = host.pixel(145, 13);
    host.click(Point(40, 20));
    host.runIdle();
    EXPECT_EQ(host.focus(), field);
    const COLORREF focused = host.pixel(145, 13);
    EXPECT_NE(focused, before);

    EXPECT_TRUE(host.key(0, u'k', UKeyCode::kControl));
    String shown;
    field->getText(shown);
    EXPECT_EQ(std::string(shown.text8()), "Ctrl+K");
    EXPECT_FALSE(host.key(UKeyCode::kTab));
    field->getText(shown);
    EXPECT_EQ(std::string(shown.text8()), "Ctrl+K") << "Tab is not captured";

    // The host moves the focus itself, as a dialog would with the Tab the field declined.
    EXPECT_EQ(host.tab(), next);
    host.runIdle();
    EXPECT_EQ(host.pixel(145, 13), before);
}

// The editor's dialog built from its template: choosing a command in the
// list shows its keys, a key typed into the key field shows the command it
// belongs to, and Assign binds it. Written as the user sees it ("Key
// Commands.png", in the working folder).
class KeyCommandDialogTest : public WindowTest
{
protected:
    // The schemes come after the base set-up and are released before the base tear-down, in
    // reverse order.
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
};

// Ctrl+P belongs to Print while Close is focused. Typing it names Print as the owner, and Assign
// then moves it to Close.
TEST_F(KeyCommandDialogTest, TheListsAndTheKeyFieldWorkTogether)
{
    GCommandManager* manager = GCommandManager::instance();
    GCommand* print = manager->registerCommandWithKey("Dialog File", "Print", keyOf(u"Ctrl+P"));
    GCommand* close = manager->getCommand("Dialog File", "Close", nullptr);
    // The earlier factory is kept and put back at the end; the platform controls are reset to
    // null.
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* controller = new GCommandEditController(manager);
    auto* wizard = new UIWizard;
    ASSERT_TRUE(wizard->loadDescriptionText(GCommandEditController::kTemplateText));
    UIViewBuilder builder(*wizard);
    UView* content = builder.buildTemplate("KeyCommands", controller);
    ASSERT_NE(content, nullptr);
    // The panel starts at (50, 50) and is 20 larger than its content both ways: a content 300 wide
    // gives a right edge of 370.
    auto* panel = new UPanel(Rect(50, 50, 50 + content->getFrame().width() + 20,
                                  50 + content->getFrame().height() + 20),
                             0, u"Key Commands");
    panel->addView(content);

    controller->focusCommand(print);
    EXPECT_EQ(controller->getKeyTexts().size(), 1u);
    controller->focusCommand(close);
    UKeyCode typed = keyOf(u"Ctrl+P");
    controller->setInputKey(typed);
    String assigned;
    controller->getValueByTag(GCommandEditController::kAssignedCommand)->toString(assigned);
    EXPECT_EQ(std::string(assigned.text8()), "Dialog File - Print");
    {
        // The key is taken, so Assign asks first; button 1 agrees. The value goes to 1 and back to
        // 0, like a press of the button in the dialog.
        Answering assign(1);
        UValue* button = controller->getValueByTag(GCommandEditController::kAssignKeyCommand);
        button->setValue(1);
        button->valueEdited();
        button->setValue(0);
    }
    EXPECT_TRUE(manager->hasKeyForCommand("Dialog File", "Close"));
    EXPECT_FALSE(manager->hasKeyForCommand("Dialog File", "Print"));

    setenv("QF_SCREENSHOT_DIR", ".", 1);
    panel->show();
    idle();
    panel->invalidateAll();
    MSG message{};
    // Handles the messages that are queued now and ends when there are none, without waiting for
    // more.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Unset before the panel closes, so the variable does not reach other tests in the process.
    unsetenv("QF_SCREENSHOT_DIR");
    // The panel goes first, since its views were built with the controller; only then are the
    // wizard and the controller released.
    panel->closeNow();
    idle();
    wizard->release();
    controller->release();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    manager->removeKeysOfCommand("Dialog File", "Close");
    manager->removeCategory("Dialog File");
}
} // namespace
