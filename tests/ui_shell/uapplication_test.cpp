/*
 * Runs a UApplication inside the test process and checks the order of its start, its standard
 * menus, its answers to keys and messages, and how the language reaches the templates.
 * StepApplication overrides the hooks so that each appends a word to one shared log, and three
 * registered procedures write to the same log, so a single vector comparison proves both what ran
 * and in which order. The fixture clears that log and turns translation off before a test. The
 * language test runs each case in a child process and reads the result from its exit code.
 */
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/uwindowmenu.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Shared by the whole file because the procedures are plain functions without an object to write
// to. A test that compares only a later part of the log has to clear it first.
std::vector<std::string> steps;

bool procedureAt0()
{
    steps.emplace_back("procedure 0");
    return true;
}
bool procedureAt99()
{
    steps.emplace_back("procedure 99");
    return true;
}
bool procedureAt100()
{
    steps.emplace_back("procedure 100");
    return true;
}

class StepApplication : public UApplication
{
public:
    explicit StepApplication(IPlatformEventHandler* handler) : UApplication(1, u"ShellTest", handler) {}

    bool startApplication() override
    {
        // Logged before the base call, so whatever the base start logs comes after it.
        steps.emplace_back("start hook");
        const bool started = UApplication::startApplication();
        // Asked for after the base start, and the base's answer is still returned, so the quit
        // request is the only thing this flag changes.
        if (quitInStartHook)
            getController()->requestQuit(0);
        return started;
    }
    void runMain() override
    {
        steps.emplace_back("main hook");
        // Quitting from here lets run() come back to the test, and is what isQuitting() reports
        // afterwards.
        getController()->requestQuit(0);
    }
    void showAbout(bool splash) override { steps.push_back(splash ? "splash" : "about"); }
    void closeAbout() override { steps.emplace_back("close splash"); }

    bool quitInStartHook = false;
};

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        steps.clear();
        // The setting is static and outlives the test, so TearDown turns it on again. With it off,
        // menu titles can be compared with fixed English text whatever the user's language is.
        UApplication::setTranslationEnabled(false);
    }
    void TearDown() override { UApplication::setTranslationEnabled(true); }

    // Must stay above the procedures: members are built in the order of declaration and destroyed
    // in reverse, so this one exists before the first procedure is constructed and goes after the
    // last.
    OneTimeProcedure::IsolatedLists isolated;
    OneTimeProcedure at0{true, &procedureAt0, "at 0", 0};
    OneTimeProcedure at99{true, &procedureAt99, "at 99", 99};
    OneTimeProcedure at100{true, &procedureAt100, "at 100", 100};
    FakeEventHandler handler;
};

// Runs the application with translation in the user's language lang, the
// program's document offering Japanese and German: 0 when the templates got
// the symbol of the Asian languages, 1 when not.
int runWithLanguage(const char* lang)
{
    // By POSIX rules LC_ALL overrides LC_MESSAGES, which overrides LANG. The first two get no
    // value so that lang decides.
    EnvironmentVariable all("LC_ALL", std::nullopt);
    EnvironmentVariable messages("LC_MESSAGES", std::nullopt);
    EnvironmentVariable language("LANG", lang);
    // Static, so the bytes stay valid after this function returns, for as long as the process
    // holds the registered resource.
    static const char document[] = "<Translation><LanguageTable>"
                                   "<language key=\"jp\">Japanese</language>"
                                   "<language key=\"de\">Deutsch</language>"
                                   "</LanguageTable><StringTable></StringTable></Translation>";
    // sizeof counts the terminating zero, so one is subtracted to register the text alone.
    win32::registerResource(nullptr, RT_RCDATA, u"translation.xml", document, sizeof document - 1);
    // Undoes what SetUp switched off, before the application is constructed and run.
    UApplication::setTranslationEnabled(true);
    FakeEventHandler handler;
    StepApplication application(&handler);
    application.run();
    const UIWizard* wizard = UIWizard::existingInstance();
    // A wizard that was never created counts as having no symbol and also gives 1.
    return wizard && wizard->hasSymbol("Language:Asia") ? 0 : 1;
}
} // namespace

TEST_F(ApplicationTest, RunStartsInStepsThenCallsTheMainHook)
{
    StepApplication application(&handler);
    EXPECT_EQ(UApplication::get(), &application);
    application.run();
    EXPECT_EQ(steps, (std::vector<std::string>{"splash", "start hook", "procedure 0", "procedure 99",
                                               "procedure 100", "close splash", "main hook"}));
    EXPECT_FALSE(application.hasStartFailed());
    EXPECT_TRUE(application.getController()->isQuitting());
}

// Procedure 0 still runs after the quit request, while 99, 100 and the main hook do not. The
// splash is closed on this path too, and the start counts as failed.
TEST_F(ApplicationTest, AStartHookThatQuitsEndsTheStart)
{
    StepApplication application(&handler);
    application.quitInStartHook = true;
    application.run();
    EXPECT_EQ(steps, (std::vector<std::string>{"splash", "start hook", "procedure 0", "close splash"}));
    EXPECT_TRUE(application.hasStartFailed());
}

TEST_F(ApplicationTest, NamesDocumentsAndUniqueTimes)
{
    UApplication application(1, nullptr, &handler);
    EXPECT_EQ(application.getName(), u"Application");
    EXPECT_EQ(application.getVersionText(), u"Uninitialized");
    EXPECT_EQ(application.getCreatorCode(), 0x3F3F3F3Fu);
    EXPECT_FALSE(application.openDocuments({}));
    EXPECT_FALSE(application.openDocuments({u"a.syx"}));

    const std::uint32_t first = UApplication::nextUniqueTime();
    // Strictly greater: two calls in direct succession must not give the same time, even within
    // one clock tick.
    EXPECT_GT(UApplication::nextUniqueTime(), first);
}

// The start hands the standard menu bar to the controller; its items are
// the standard items by tag, with their shortcuts, and send to the
// application.
TEST_F(ApplicationTest, TheStandardMenuBarCarriesTheStandardItems)
{
    StepApplication application(&handler);
    application.run();
    UMenuBar* bar = application.getController()->getMainMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->countMenus(), 2);
    EXPECT_EQ(bar->getMenuAt(0), application.getFileMenu());
    EXPECT_EQ(bar->getMenuAt(1), application.getEditMenu());
    EXPECT_EQ(std::u16string(application.getFileMenu()->getTitle().text16()), u"File");
    EXPECT_EQ(std::u16string(application.getEditMenu()->getTitle().text16()), u"Edit");
    EXPECT_TRUE(application.getEditMenu()->hasFlag(UMenuItem::kKeepEnabled));
    // The main loop showed the bar and took it down again.
    EXPECT_FALSE(bar->hasFlag(UMenuBar::kAttachedToWindow));

    constexpr std::uint8_t ctrl = UKeyCode::kControl;
    // A shortcut is listed as character, virtual key, modifiers. Delete has a virtual key and no
    // character, and empty braces mean the item has no shortcut.
    const struct
    {
        std::int32_t tag;
        const char16_t* title;
        UKeyCode shortcut;
    } items[] = {
        {1, u"New", {u'N', 0, ctrl}},       {2, u"Open...", {u'O', 0, ctrl}},   {3, u"Close", {u'W', 0, ctrl}},
        {4, u"Save", {u'S', 0, ctrl}},      {5, u"Save As...", {}},             {6, u"Revert", {}},
        {7, u"Quit", {u'Q', 0, ctrl}},      {8, u"Undo", {u'Z', 0, ctrl}},      {9, u"Redo", {u'Y', 0, ctrl}},
        {10, u"Cut", {u'X', 0, ctrl}},      {11, u"Copy", {u'C', 0, ctrl}},     {12, u"Paste", {u'V', 0, ctrl}},
        {13, u"Delete", {0, UKeyCode::kDelete, 0}}, {14, u"Select All", {u'A', 0, ctrl}},
        {15, u"Select None", {}},
    };
    for (const auto& c : items)
    {
        UMenuItem* item = application.getStandardMenuItem(c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        // Tags 1 to 7 belong to the File menu, the rest of the table to Edit.
        EXPECT_EQ(item->getParentMenu(), c.tag <= 7 ? application.getFileMenu() : application.getEditMenu());
        EXPECT_EQ(std::u16string(item->getTitle().text16()), c.title) << c.tag;
        EXPECT_EQ(item->getCommand(), &application) << c.tag;
        UKeyCode shortcut;
        // True is expected if either key part is set: Delete has character 0 but a virtual key, so
        // true; Save As has neither, so false.
        EXPECT_EQ(item->getShortcut(shortcut), c.shortcut.character || c.shortcut.virtualKey) << c.tag;
        EXPECT_TRUE(shortcut.equals(c.shortcut)) << c.tag;
    }
    // Separators after Close and Revert, after Redo and Delete.
    EXPECT_TRUE(application.getFileMenu()->getItemAt(3)->isSeparator());
    // Separators take up an index: New, Open and Close are 0 to 2, the separator 3, Save to Revert
    // 4 to 6, this separator 7, and Quit follows at 8.
    EXPECT_TRUE(application.getFileMenu()->getItemAt(7)->isSeparator());
    EXPECT_TRUE(application.getEditMenu()->getItemAt(2)->isSeparator());
    EXPECT_TRUE(application.getEditMenu()->getItemAt(7)->isSeparator());
    // Outside 1..16, and 16 without a window menu: none.
    for (std::int32_t tag : {0, 16, 17, -1})
        EXPECT_EQ(application.getStandardMenuItem(tag), nullptr) << tag;
    // The window menu has to be there before getWindowMenu() is used. Once it holds an item with
    // tag 16, the lookup that gave null above finds it.
    ASSERT_TRUE(bar->addWindowMenuItems());
    bar->getWindowMenu()->addItem(u"About", 16, &application);
    EXPECT_NE(application.getStandardMenuItem(16), nullptr);

    // Keys nobody else took reach the bar's shortcuts.
    steps.clear();
    // Set with a capital B and pressed as a small b: the match ignores case. The key then travels
    // from the bar to the item and on to its command, the application, which logs "about".
    bar->getWindowMenu()->findItemByTag(16)->setShortcut(UKeyCode(u'B', 0, ctrl));
    EXPECT_TRUE(application.handleKey(UKeyCode(u'b', 0, ctrl)));
    EXPECT_EQ(steps, std::vector<std::string>{"about"});
    EXPECT_FALSE(application.handleKey(UKeyCode(u'K', 0, ctrl)));
}

TEST_F(ApplicationTest, AProgramWithoutMenuBarHasNone)
{
    class WithoutBar : public StepApplication
    {
    public:
        using StepApplication::StepApplication;
        // With no bar, run() still completes, tag lookups give null, and Ctrl+Q, otherwise the
        // Quit shortcut, is left unhandled.
        UMenuBar* createMenuBar() override { return nullptr; }
    };
    WithoutBar application(&handler);
    application.run();
    EXPECT_EQ(application.getController()->getMainMenuBar(), nullptr);
    EXPECT_EQ(application.getStandardMenuItem(1), nullptr);
    EXPECT_FALSE(application.handleKey(UKeyCode(u'Q', 0, UKeyCode::kControl)));
}

// The application answers the standard Quit and About commands of its
// menus and no others.
TEST_F(ApplicationTest, QuitAndAboutAreTheApplicationsMenuCommands)
{
    struct Case
    {
        const char* message;
        std::int64_t tag;
        std::int32_t answer;
        bool quits;
        std::vector<std::string> steps;
    };
    // MenuCanSelect only asks: tag 7 answers 1 without quitting, whereas MenuSelect with 7 quits.
    // The last row carries a known tag under another message name, so the tag alone must not be
    // enough.
    const Case cases[] = {
        {"MenuCanSelect", 7, 1, false, {}}, {"MenuCanSelect", 16, 1, false, {}},
        {"MenuCanSelect", 8, 0, false, {}}, {"MenuSelect", 16, 1, false, {"about"}},
        {"MenuSelect", 1, 0, false, {}},    {"MenuSelect", 7, 1, true, {}},
        {"Unrelated", 7, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        steps.clear();
        // A new application for each case, so a quit requested in one row cannot show up in the
        // next.
        StepApplication application(&handler);
        FMessage message(c.message);
        message.setInt("Tag", c.tag);
        EXPECT_EQ(application.receiveMessage(&message), c.answer) << c.message << " " << c.tag;
        EXPECT_EQ(application.getController()->isQuitting(), c.quits) << c.message << " " << c.tag;
        EXPECT_EQ(steps, c.steps) << c.message << " " << c.tag;
    }
}

// The loaded language, not merely the system's, decides the symbol; each run
// is a process of its own because the program's translator keeps its
// language for the whole run.
TEST_F(ApplicationTest, AnAsianLanguageGivesTheTemplatesItsSymbol)
{
    // In this style the child starts the test program afresh and runs this test from its
    // beginning, SetUp included, instead of continuing from a copy of the parent's memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* lang;
        // Korean expects 1 because the document's language table offers only jp and de, so no
        // Asian language gets loaded although the system's is one.
        int expected;
    } cases[] = {{"ja_JP.UTF-8", 0}, {"de_DE.UTF-8", 1}, {"ko_KR.UTF-8", 1}};
    for (const auto& c : cases)
        EXPECT_EXIT(std::exit(runWithLanguage(c.lang)), ::testing::ExitedWithCode(c.expected), "") << c.lang;
}
