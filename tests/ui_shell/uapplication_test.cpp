#include "base/onetimeprocedure.h"
#include "shelltestenvironment.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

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
