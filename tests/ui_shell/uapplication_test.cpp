#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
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
        steps.emplace_back("start hook");
        const bool started = UApplication::startApplication();
        if (quitInStartHook)
            getController()->requestQuit(0);
        return started;
    }
    void runMain() override
    {
        steps.emplace_back("main hook");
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
        UApplication::setTranslationEnabled(false);
    }
    void TearDown() override { UApplication::setTranslationEnabled(true); }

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
    EnvironmentVariable all("LC_ALL", std::nullopt);
    EnvironmentVariable messages("LC_MESSAGES", std::nullopt);
    EnvironmentVariable language("LANG", lang);
    static const char document[] = "<Translation><LanguageTable>"
                                   "<language key=\"jp\">Japanese</language>"
                                   "<language key=\"de\">Deutsch</language>"
                                   "</LanguageTable><StringTable></StringTable></Translation>";
    win32::registerResource(nullptr, RT_RCDATA, u"translation.xml", document, sizeof document - 1);
    UApplication::setTranslationEnabled(true);
    FakeEventHandler handler;
    StepApplication application(&handler);
    application.run();
    const UIWizard* wizard = UIWizard::existingInstance();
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
    EXPECT_GT(UApplication::nextUniqueTime(), first);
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
    const Case cases[] = {
        {"MenuCanSelect", 7, 1, false, {}}, {"MenuCanSelect", 16, 1, false, {}},
        {"MenuCanSelect", 8, 0, false, {}}, {"MenuSelect", 16, 1, false, {"about"}},
        {"MenuSelect", 1, 0, false, {}},    {"MenuSelect", 7, 1, true, {}},
        {"Unrelated", 7, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        steps.clear();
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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* lang;
        int expected;
    } cases[] = {{"ja_JP.UTF-8", 0}, {"de_DE.UTF-8", 1}, {"ko_KR.UTF-8", 1}};
    for (const auto& c : cases)
        EXPECT_EXIT(std::exit(runWithLanguage(c.lang)), ::testing::ExitedWithCode(c.expected), "") << c.lang;
}
