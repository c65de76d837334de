// The standard folders as the program finds them on this host: where the
// common files lie, and a temporary folder whatever the length of its path;
// and how a text the system writes into a buffer is asked for until it is
// whole.

#include "files/standardfolders.h"

#include "base/fstring.h"
#include "files/fnpath.h"
#include "files/systemtext.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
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

// A system text is asked for again until the answer is shorter than the
// buffer, for both ways the system tells a buffer too small: the size it
// needs (GetTempPathW, GetSystemDirectoryW) or the size given with the text
// cut (GetModuleFileNameW). An answer exactly as large as the buffer is a cut
// text. The host's own paths never fill the first buffer, so stand-ins answer
// here, with texts around each buffer the text is asked with (4098, 8196,
// 16392, 32768 characters).
TEST(StandardFolders, ASystemTextIsAskedForAgainUntilItIsWhole)
{
    enum class TooSmall
    {
        answersSizeNeeded,
        answersSizeGivenAndCuts,
    };
    const std::size_t first = FNPath::kNativeSize;
    const std::size_t longest = kLongestSystemText;
    const struct
    {
        std::size_t length; // of the text, without the terminator
        bool found;
    } lengths[] = {
        {1, true},         {first - 1, true}, {first, true},       {first + 1, true}, {2 * first - 1, true},
        {2 * first, true}, {4 * first, true}, {longest - 1, true}, {longest, false},  {longest + 1, false},
    };
    for (const TooSmall style : {TooSmall::answersSizeNeeded, TooSmall::answersSizeGivenAndCuts})
    {
        for (const auto& c : lengths)
        {
            SCOPED_TRACE(testing::Message() << (style == TooSmall::answersSizeNeeded ? "size needed" : "cut")
                                            << ", " << c.length << " characters");
            std::u16string text;
            while (text.size() < c.length)
                text += static_cast<char16_t>(u'a' + text.size() % 26);
            const String found = systemText(
                [&](char16_t* buffer, DWORD size) -> DWORD
                {
                    if (text.size() < size)
                    {
                        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
                        return static_cast<DWORD>(text.size());
                    }
                    if (style == TooSmall::answersSizeNeeded)
                        return static_cast<DWORD>(text.size() + 1);
                    std::memcpy(buffer, text.c_str(), (size - 1) * sizeof(char16_t));
                    buffer[size - 1] = 0;
                    return size;
                });
            const std::u16string got = found.isEmpty() ? std::u16string() : std::u16string(found.text16());
            // Texts this long are told by their lengths.
            EXPECT_EQ(got.size(), c.found ? text.size() : 0u);
            EXPECT_TRUE(got == (c.found ? text : std::u16string()));
        }
    }
    // A function that fails gives no text.
    EXPECT_TRUE(systemText([](char16_t*, DWORD) -> DWORD { return 0; }).isEmpty());
}
} // namespace
