// The standard folders as the program finds them on this host: where the
// common files lie, and a temporary folder whatever the length of its path.

#include "files/standardfolders.h"

#include "base/fstring.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
std::u16string full(const FNPath* path)
{
    String text;
    if (path)
        path->getFullPath(text);
    return text.isEmpty() ? std::u16string() : std::u16string(text.text16());
}

// The maker's folder of the common files lies in the user's data folder,
// never in the settings folder beside the settings.
TEST(StandardFolders, CommonFilesLieInTheUsersDataFolder)
{
    HomeEnvironment environment;
    const struct
    {
        const char* what;
        std::optional<std::string> dataHome;
        const char* folder;
    } cases[] = {
        {"XDG_DATA_HOME given", environment.root.host("data"), "data/Velmorant"},
        {"XDG_DATA_HOME not given", std::nullopt, "home/.local/share/Velmorant"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EnvironmentVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        EXPECT_EQ(full(getCommonFilesFolder()), environment.root.windows(c.folder));
        EXPECT_EQ(full(getSettingsFolder()), environment.root.windows("home/.config/Velmorant/Quellflash"));
        tearDownStandardFolders();
    }
}

// TMPDIR is the temporary folder however long it is: past MAX_PATH, past
// the host's paths and past the buffer the system is first asked with (a
// path of that length cannot be made, but it is still the folder asked
// for, where files then fail with the reason). Longer than any path the
// system's functions take, there is no temporary folder rather than
// another one.
TEST(StandardFolders, TheTemporaryFolderIsTmpdirWhateverItsLength)
{
    HomeEnvironment environment;
    const struct
    {
        std::size_t length; // of the host path
        bool found;
    } cases[] = {
        {300, true}, {4094, true}, {4095, true}, {4105, true}, {6005, true}, {40000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string name = environment.root.deepName(c.length);
        EnvironmentVariable temp("TMPDIR", environment.root.host(name));
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        const std::u16string found = full(getTempFolder());
        const std::u16string expected = c.found ? environment.root.windows(name) : std::u16string();
        // Paths this long are told by their length and their start.
        EXPECT_TRUE(found == expected) << "a temporary folder of " << found.size() << " characters, "
                                       << String(found.substr(0, 40).c_str()).text8() << "...";
        tearDownStandardFolders();
    }
}
} // namespace
