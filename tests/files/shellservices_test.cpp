// Shell links, opening and revealing items with the desktop's programs, and
// the recycle bin (the user's trash on this host).

#include "files/ffilestream.h"
#include "files/shellservices.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Gives a path as UTF-8 text for comparing. The return copies the characters into a std::string
// before the local String that holds them goes away.
std::string fullText(const FPath& path)
{
    String full;
    path.getFullPath(full);
    return full.text8();
}

TEST(ShellLinks, ALinkMadeHereLeadsToItsTarget)
{
    TempFolder folder;
    folder.write("data/Song.wav", "RIFF");
    const FNPath target = pathIn(folder, "data/Song.wav");
    const FNPath location = pathIn(folder, "Shortcut");
    ASSERT_TRUE(createShellLink(target, location));
    ASSERT_TRUE(createShellLink(target, location)); // beside the first, under a free name
    // The location was given without an extension: the link gets ".lnk", and the second one "-01"
    // before it because the plain name is taken. On this host both are symbolic links.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.host("Shortcut.lnk")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.host("Shortcut-01.lnk")));

    for (const char* name : {"Shortcut.lnk", "Shortcut-01.lnk"})
    {
        // Resolving rewrites the path object in place, so each pass builds its own.
        FNPath link = pathIn(folder, name);
        ASSERT_TRUE(link.resolveShellLink()) << name;
        EXPECT_EQ(fullText(link), fullText(target)) << name;
    }
}

TEST(ShellLinks, OnlyReadableLinksWithATargetResolve)
{
    TempFolder folder;
    folder.write("target.txt", "x");
    folder.write("plain.lnk", "not a link");
    std::filesystem::create_symlink(folder.host("target.txt"), folder.host("named-otherwise"));
    std::filesystem::create_symlink(folder.host("missing.txt"), folder.host("dangling.lnk"));
    // This target is relative and has to be read from the link's own folder; the upper-case
    // extension counts as ".lnk" too.
    std::filesystem::create_symlink("target.txt", folder.host("Relative.LNK"));

    struct Case
    {
        const char* name;
        bool resolves;
    };
    // Each refusal has a different cause: a good symbolic link without the ".lnk" name, the name
    // on an ordinary file, a link whose target is gone, and no item at all.
    for (const Case& c : {Case{"named-otherwise", false}, Case{"plain.lnk", false},
                          Case{"dangling.lnk", false}, Case{"absent.lnk", false}, Case{"Relative.LNK", true}})
    {
        FNPath link = pathIn(folder, c.name);
        // Kept because a failed resolve must leave the path as it was.
        const std::string before = fullText(link);
        EXPECT_EQ(link.resolveShellLink(), c.resolves) << c.name;
        EXPECT_EQ(fullText(link), c.resolves ? fullText(pathIn(folder, "target.txt")) : before) << c.name;
    }
}

// A stand-in for the desktop's programs: "xdg-open" and "viewer" in a folder
// that is the whole PATH, writing each argument they get on a line of a file.
class DesktopPrograms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* program : {"bin/xdg-open", "bin/viewer"})
        {
            // The script writes its arguments to a temporary name and then renames it, so a reader
            // waiting for the ".args" file never finds it half written. mv is called by its full
            // path because PATH holds only the test's own folder.
            folder.write(program,
                         "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                         "/bin/mv \"$0.args.tmp\" \"$0.args\"\n");
            ::chmod(folder.host(program).c_str(), 0755);
        }
    }

    // The arguments the program got, once it has run; "<none>" when it
    // never did.
    std::string argumentsOf(const std::string& program) const
    {
        const std::string file = "bin/" + program + ".args";
        // The program may still be running when the call that started it returns, so this polls
        // every 10 ms, up to 2000 times, about 20 seconds in all.
        for (int i = 0; i < 2000 && !folder.exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return folder.exists(file) ? folder.read(file) : "<none>";
    }

    TempFolder folder;
    // Must stay below the folder member: its initializer uses the folder, and members are built in
    // the order they are declared.
    EnvironmentVariable path{"PATH", folder.host("bin")};
};

TEST_F(DesktopPrograms, APathReachesTheProgramAsOneArgument)
{
    // Quotes, spaces and a command substitution stay text in an argument.
    const std::string name = "docs/it's a $(touch pwned); `touch pwned` & file.txt";
    folder.write(name, "x");
    ASSERT_TRUE(shellOpenFile(nullptr, pathIn(folder, name)));
    // One line means one argument: had the name been split at its spaces, the script would have
    // written several lines.
    EXPECT_EQ(argumentsOf("xdg-open"), folder.host(name) + "\n");

    ASSERT_TRUE(shellOpenFile(u"viewer", pathIn(folder, name)));
    EXPECT_EQ(argumentsOf("viewer"), folder.host(name) + "\n");
    EXPECT_FALSE(folder.exists("pwned"));
    EXPECT_FALSE(folder.exists("docs/pwned"));
}

TEST_F(DesktopPrograms, RevealingShowsTheFolderOfTheItem)
{
    folder.write("docs/a.txt", "x");
    ASSERT_TRUE(revealInShell(pathIn(folder, "docs/a.txt")));
    EXPECT_EQ(argumentsOf("xdg-open"), folder.host("docs") + "\n");
    // Without this, argumentsOf would find the first run's file at once, and the second check
    // would pass even if nothing had been started.
    std::filesystem::remove(folder.host("bin/xdg-open.args"));
    // A folder is shown itself, not its parent, so the expected argument is the same as for the
    // file inside it.
    ASSERT_TRUE(revealInShell(pathIn(folder, "docs", FPath::kFolder)));
    EXPECT_EQ(argumentsOf("xdg-open"), folder.host("docs") + "\n");
}

TEST_F(DesktopPrograms, MissingItemsAndProgramsAreReported)
{
    folder.write("docs/a.txt", "x");
    EXPECT_FALSE(revealInShell(pathIn(folder, "docs/gone.txt")));
    EXPECT_FALSE(revealInShell(pathIn(folder, "gone", FPath::kFolder)));
    EXPECT_FALSE(shellOpenFile(nullptr, pathIn(folder, "docs/gone.txt")));
    EXPECT_FALSE(shellOpenFile(u"no-such-viewer", pathIn(folder, "docs/a.txt")));
    // The file exists here, so the missing opener is the only reason left for both calls to fail.
    std::filesystem::remove(folder.host("bin/xdg-open"));
    EXPECT_FALSE(shellOpenFile(nullptr, pathIn(folder, "docs/a.txt")));
    EXPECT_FALSE(revealInShell(pathIn(folder, "docs/a.txt")));
}

// The trash in a temporary data folder.
class RecycleBin : public ::testing::Test
{
protected:
    bool recycle(const std::string& name)
    {
        FNPath path = pathIn(folder, name);
        return FNFileSystem::instance()->moveToRecycleBin(&path);
    }

    TempFolder folder;
    // Sends the trash to data/Trash inside the test's folder. It depends on the folder member
    // above being built first.
    EnvironmentVariable data{"XDG_DATA_HOME", folder.host("data")};
};

TEST_F(RecycleBin, AnItemMovesToTheTrashWithARecordOfWhereItWas)
{
    folder.write("docs/my song.wav", "RIFF");
    ASSERT_TRUE(recycle("docs/my song.wav"));
    EXPECT_FALSE(folder.exists("docs/my song.wav"));
    EXPECT_EQ(folder.read("data/Trash/files/my song.wav"), "RIFF");
    const std::string record = folder.read("data/Trash/info/my song.wav.trashinfo");
    // rfind with position 0 tests for a prefix: the record has to start with this text, while the
    // date after it varies and is not compared. The space is written as %20 in the record, though
    // the trashed file keeps its plain name.
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + folder.host("docs/my%20song.wav") + "\nDeletionDate=", 0),
              0u)
        << record;
    EXPECT_EQ(record.back(), '\n');

    folder.write("docs/sub/inner.txt", "x");
    FNPath sub = pathIn(folder, "docs/sub", FPath::kFolder);
    ASSERT_TRUE(FNFileSystem::instance()->moveToRecycleBin(&sub));
    EXPECT_EQ(folder.read("data/Trash/files/sub/inner.txt"), "x");
}

TEST_F(RecycleBin, ASecondItemOfTheSameNameGetsAFreeName)
{
    folder.write("a/take.wav", "first");
    folder.write("b/take.wav", "second");
    folder.write("c/take.wav", "third");
    // An item in the trash without a record keeps its name too.
    folder.write("data/Trash/files/take.3.wav", "stray");
    // The order decides the names: the first keeps take.wav, the second becomes take.2.wav, and
    // the third passes over the stray take.3.wav to take.4.wav.
    ASSERT_TRUE(recycle("a/take.wav"));
    ASSERT_TRUE(recycle("b/take.wav"));
    ASSERT_TRUE(recycle("c/take.wav"));
    EXPECT_EQ(folder.read("data/Trash/files/take.wav"), "first");
    EXPECT_EQ(folder.read("data/Trash/files/take.2.wav"), "second");
    EXPECT_EQ(folder.read("data/Trash/files/take.3.wav"), "stray");
    EXPECT_EQ(folder.read("data/Trash/files/take.4.wav"), "third");
    // The record is named after the item's new name in the trash, but its Path still gives the
    // name the item had before.
    EXPECT_NE(folder.read("data/Trash/info/take.2.wav.trashinfo").find("Path=" + folder.host("b/take.wav")),
              std::string::npos);
    // Trying the number 3 and passing over it must not leave a record beside the stray file.
    EXPECT_FALSE(folder.exists("data/Trash/info/take.3.wav.trashinfo"));
}

TEST_F(RecycleBin, AnItemThatCannotGoStaysWhereItIs)
{
    folder.write("docs/a.txt", "x");
    EXPECT_FALSE(recycle("docs/missing.txt"));

    // Held open without delete sharing.
    {
        FNPath open = pathIn(folder, "docs/a.txt");
        FStream* stream = FNFileSystem::instance()->openStream(&open, FFileStream::kRead, nullptr);
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(recycle("docs/a.txt"));
        // Closed before the next part, so that the refusal there comes from the trash and not from
        // the open stream.
        FNFileSystem::instance()->closeStream(stream);
    }
    EXPECT_TRUE(folder.exists("docs/a.txt"));

    // The trash cannot be made: a file stands where its folder belongs.
    folder.write("data/Trash", "not a folder");
    EXPECT_FALSE(recycle("docs/a.txt"));
    EXPECT_EQ(folder.read("docs/a.txt"), "x");
}

TEST(StorageDevice, ThisHostHasNoDeviceNumbers)
{
    TempFolder folder;
    // Starts with a text so that the check below notices if a failed call clears or overwrites it.
    String number(u"unchanged");
    EXPECT_FALSE(getStorageDeviceNumber(pathIn(folder, ""), number));
    EXPECT_STREQ(number.text8(), "unchanged");
}

} // namespace
