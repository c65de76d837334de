// What every test program has, however it is started: set up before main,
// in this one file that is linked into each of them.
//
// It runs in its own build folder: ctest starts it there, and a program
// started by hand from elsewhere (the source tree, say) changes there. So
// the pictures and other files tests write with relative paths always land
// beside the program in the build tree, never in the folder it was started
// from.
//
// Its windows live in memory (QF_HEADLESS=1) unless it was started with
// QF_HEADLESS set, as the tests on an X display are.
//
// It keeps its settings in a folder of its own under that build folder:
// "<program>.config/<process id>" beside the program becomes the user's
// application-data folder (XDG_CONFIG_HOME), in which the settings folder
// of the standard folders, the registry's hives and the session's files
// lie. No test reads or writes the user's real settings or leaves settings
// beside the program, and the processes ctest runs side by side (one per
// test) never share a settings file. A process of the program that another
// one starts (a death test) keeps the folder it inherits; the process that
// made the folder removes it when it exits, and the folders of processes
// that ended without doing so (a crash) go when the next process starts.

#include "platform/win32.h"
#include "platform/win32/hostpath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{
std::filesystem::path programFile()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

[[maybe_unused]] const bool inBuildFolder = []
{
    const std::filesystem::path program = programFile();
    std::error_code error;
    if (!program.empty())
        std::filesystem::current_path(program.parent_path(), error);
    return !program.empty() && !error;
}();

// A test program needs no display and opens none that DISPLAY names,
// unless started on one (with-xvfb.sh gives QF_HEADLESS=0).
[[maybe_unused]] const bool headlessUnlessToldOtherwise = setenv("QF_HEADLESS", "1", 0) == 0;

// The settings of this process, and the process that made them (a process
// forked from it that exits leaves them alone).
std::filesystem::path ownSettings;
pid_t settingsMaker = 0;

void removeOwnSettings()
{
    std::error_code ignored;
    if (getpid() == settingsMaker)
        std::filesystem::remove_all(ownSettings, ignored);
}

// The folders of processes of the program that no longer run.
void removeLeftSettings(const std::filesystem::path& all)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(all, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9)
            continue;
        std::error_code ignored;
        if (kill(static_cast<pid_t>(std::stol(name)), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

[[maybe_unused]] const bool settingsInBuildFolder = []
{
    const std::filesystem::path program = programFile();
    if (program.empty())
        return false;
    const std::filesystem::path all = program.parent_path() / (program.filename().string() + ".config");
    if (const char* inherited = std::getenv("XDG_CONFIG_HOME");
        inherited && std::filesystem::path(inherited).parent_path() == all)
        return true;
    removeLeftSettings(all);
    const std::filesystem::path own = all / std::to_string(getpid());
    std::error_code error;
    std::filesystem::remove_all(own, error);
    if (!std::filesystem::create_directories(own, error) || error)
        return false;
    setenv("XDG_CONFIG_HOME", own.c_str(), 1);
    ownSettings = own;
    settingsMaker = getpid();
    std::atexit(removeOwnSettings);
    return true;
}();

// The folder that every settings folder of the program lies in, as the
// program asks the system for it.
TEST(TestProgramEnvironment, SettingsLieInAFolderOfTheProgramsOwnUnderItsBuildFolder)
{
    const std::filesystem::path program = programFile();
    ASSERT_FALSE(program.empty());
    WCHAR text[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, text), S_OK);
    win32::HostPath appData;
    ASSERT_EQ(win32::resolveHostPath(text, appData), static_cast<DWORD>(ERROR_SUCCESS));
    const std::filesystem::path settings(appData.path);
    EXPECT_TRUE(std::filesystem::is_directory(settings)) << settings;

    // Below the program's folder, not beside the program.
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path inside = settings.lexically_relative(folder);
    ASSERT_FALSE(inside.empty()) << settings;
    EXPECT_NE(inside.begin()->string(), "..") << settings << " lies outside " << folder;
    EXPECT_NE(inside, std::filesystem::path(".")) << "the settings would lie beside the program";
    // In a folder named for the program, which no other program of the
    // folder shares.
    EXPECT_EQ(inside.begin()->string().rfind(program.filename().string() + ".", 0), 0u) << settings;
}
} // namespace
