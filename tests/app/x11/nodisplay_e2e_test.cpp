// The quellflash binary started where its window cannot show: DISPLAY not
// set, naming a screen the display does not have, no display at all, or no
// display name. It must not run on unseen for ever: it says on standard
// error which display it could not open and ends with status 1. The test
// runs on a private X display (with-xvfb.sh), whose screen 7 there is not.

#include "tests/app/x11/desktopsession.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace e2e;

TEST(NoDisplay, AStartWhoseDisplayDoesNotOpenSaysWhichAndEndsWith1)
{
    if (std::getenv("QF_NO_XVFB"))
        GTEST_SKIP() << "no Xvfb here";
    const std::string own = std::getenv("DISPLAY");
    struct Case
    {
        const char* what;
        std::optional<std::string> display;
        std::string named;
        std::string why; // empty: whichever of the reasons
    };
    const Case cases[] = {
        {"a screen the display does not have", own + ".7", "\"" + own + ".7\"", "no such screen"},
        {"a display nobody serves, or without that screen", ":9.7", "\":9.7\"", ""},
        {"no display name", "no-display-here", "\"no-display-here\"", "not the name of a display"},
        {"DISPLAY not set", std::nullopt, "a display", "DISPLAY is not set"},
    };
    TempFolder scratch;
    ASSERT_FALSE(scratch.host().empty());
    const std::filesystem::path home = std::filesystem::path(scratch.host()) / "home";
    std::filesystem::create_directories(home);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> environment = {
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
            "QF_SIMULATE_QUELLBRIDGE=1",
        };
        if (c.display)
            environment.push_back("DISPLAY=" + *c.display);
        for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(passed))
                environment.push_back(std::string(passed) + "=" + value);
        const std::filesystem::path output = std::filesystem::path(scratch.host()) / "output.txt";
        std::filesystem::remove(output);
        ChildProcess program({QF_QUELLFLASH_PATH}, environment, output.string());
        ASSERT_TRUE(program.started());
        // A generous bound for a loaded machine; a program still running
        // after it runs on unseen.
        const std::optional<int> status = program.waitForExit(120s);
        std::ifstream in(output);
        const std::string told((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 1) << "the program did not end with 1; it said: " << told;
        EXPECT_NE(told.find("quellflash: cannot open"), std::string::npos) << told;
        EXPECT_NE(told.find(c.named), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
    }
}
} // namespace
