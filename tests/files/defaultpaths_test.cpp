// The remembered default folders: per key in the defaults group "Default
// Paths", through the "Defaults" file of the settings folder, the global
// default folder of the file system and its hooks, and the per-type keys of
// the file dialogs.

#include "base/cmlinkedlist.h"
#include "base/ffiletype.h"
#include "base/onetimeprocedure.h"
#include "files/fdefaultpool.h"
#include "files/filedialogfolders.h"
#include "files/fnfilesystem.h"
#include "files/standardfolders.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string fullText(const FPath& path)
{
    String full;
    path.getFullPath(full);
    return full.text8();
}

std::u16string wideFullText(const FPath& path)
{
    String full;
    path.getFullPath(full);
    full.toWideString(0);
    return full.text16() ? full.text16() : u"";
}

// The program's pool with an empty "Default Paths", the settings folder in a
// temporary home.
class DefaultPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        FDefaultPool::instance().remove("Default Paths", 0);
        // The pool writes its file only after a load.
        FDefaultPool::instance().afterLoad();
    }
    void TearDown() override
    {
        FDefaultPool::instance().remove("Default Paths", 0);
        tearDownStandardFolders();
    }

    // Saves the pool, forgets the group in memory and reads the file again.
    static void saveAndReload(bool withHooks)
    {
        FDefaultPool& pool = FDefaultPool::instance();
        ASSERT_TRUE(pool.save(withHooks));
        pool.remove("Default Paths", 0);
        ASSERT_TRUE(pool.load());
        pool.afterLoad();
    }

    HomeEnvironment environment;
};

TEST_F(DefaultPaths, EachKeyKeepsItsFolderThroughTheDefaultsFile)
{
    FNPath music = pathIn(environment.root, "home/Music", FPath::kFolder);
    FNPath song = pathIn(environment.root, "home/Music/Song.wav");
    EXPECT_TRUE(music.setDefaultPath("Project"));
    EXPECT_TRUE(song.setDefaultPath("Default Path for \".wav\" Files"));
    EXPECT_FALSE(music.setDefaultPath(""));
    EXPECT_FALSE(music.setDefaultPath(nullptr));
    saveAndReload(false);
    EXPECT_NE(environment.root.read("home/.config/Velmorant/Quellflash/Defaults.xml").find("Default Paths"),
              std::string::npos);

    // The path takes the text and keeps its own type and flags; the file
    // type is cleared.
    FNPath read(FPath::kFile);
    read.setFileType(FFileType(u"Wave", nullptr, u"wav"));
    read.setFlags(FPath::kHidden);
    ASSERT_TRUE(read.getDefaultPath("Project"));
    EXPECT_EQ(fullText(read), fullText(music));
    EXPECT_TRUE(read.name().equals(music.name()));
    EXPECT_EQ(read.getPathType(), FPath::kFile);
    EXPECT_EQ(read.getFlags(), FPath::kHidden);
    EXPECT_FALSE(read.currentFileType().isSet());
    ASSERT_TRUE(read.getDefaultPath("Default Path for \".wav\" Files"));
    EXPECT_EQ(fullText(read), fullText(song));

    // An unknown key changes nothing.
    EXPECT_FALSE(read.getDefaultPath("Never Stored"));
    EXPECT_FALSE(read.getDefaultPath(""));
    EXPECT_EQ(fullText(read), fullText(song));
}

// The longest path the program's form holds, in characters that the file
// takes three bytes of UTF-8 or an entity reference for, keeps through the
// defaults file: the file reads back, and every setting with it.
TEST_F(DefaultPaths, TheLongestPathKeepsThroughTheDefaultsFile)
{
    std::u16string text = u"C:";
    while (text.size() < static_cast<std::size_t>(FNPath::kNativeSize - 1))
    {
        text += u'\\';
        for (std::int32_t i = 0; i < 200 && text.size() < static_cast<std::size_t>(FNPath::kNativeSize - 1);
             ++i)
            text += i % 20 == 0 ? u'&' : u'\u20AC';
    }
    const FNPath longest(ConstString(text.c_str()), FPath::kFolder);
    ASSERT_EQ(wideFullText(longest).size(), static_cast<std::size_t>(FNPath::kNativeSize - 1));
    ASSERT_TRUE(longest.setDefaultPath("Project"));
    ASSERT_TRUE(FDefaultPool::instance().setInt("DefaultPathsTest", "ports", 3));
    saveAndReload(false);

    FNPath read(FPath::kFolder);
    ASSERT_TRUE(read.getDefaultPath("Project"));
    EXPECT_EQ(wideFullText(read), wideFullText(longest));
    std::int32_t ports = 0;
    EXPECT_TRUE(FDefaultPool::instance().getInt("DefaultPathsTest", "ports", ports));
    EXPECT_EQ(ports, 3);
    FDefaultPool::instance().remove("DefaultPathsTest", 0);
}

TEST_F(DefaultPaths, AFolderThatIsGoneComesBackAsStored)
{
    environment.root.makeFolder("home/Gone");
    FNPath gone = pathIn(environment.root, "home/Gone", FPath::kFolder);
    ASSERT_TRUE(gone.setDefaultPath("Project"));
    std::filesystem::remove(environment.root.host("home/Gone"));

    FNPath read(FPath::kFolder);
    ASSERT_TRUE(read.getDefaultPath("Project"));
    EXPECT_EQ(fullText(read), fullText(gone));
    EXPECT_FALSE(FNFileSystem::instance()->folderExists(&read)); // the caller's test
}

TEST_F(DefaultPaths, TheGlobalDefaultFolderTravelsThroughTheHooks)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    FNPath& global = FNFileSystem::instance()->getGlobalDefaultFolder();
    const FNPath home = pathIn(environment.root, "home", FPath::kFolder);
    const FNPath other = pathIn(environment.root, "tmp", FPath::kFolder);

    // A file without it leaves the folder as it was.
    global.assign(other);
    FDefaultPool::instance().afterLoad();
    EXPECT_EQ(fullText(global), fullText(other));

    global.assign(home);
    ASSERT_NO_FATAL_FAILURE(saveAndReload(false)); // saved without the hooks: not stored
    EXPECT_EQ(fullText(global), fullText(home));
    global.assign(other);
    FDefaultPool::instance().afterLoad();
    EXPECT_EQ(fullText(global), fullText(other));

    global.assign(home);
    ASSERT_NO_FATAL_FAILURE(saveAndReload(true)); // the save hook stores it
    global.assign(other);
    FDefaultPool::instance().afterLoad(); // the load hook reads it
    EXPECT_EQ(fullText(global), fullText(home));
    EXPECT_TRUE(global.isFolder());
}

TEST_F(DefaultPaths, FileDialogsFindTheFolderOfTheTypeInUse)
{
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    types.add(new FFileType(u"Velmorant XML File", u"TEXT", u"xml", u"xml"));
    String key;
    FNPath* start = nullptr;
    EXPECT_FALSE(defaultPathKey(nullptr, 0, key, start));
    EXPECT_FALSE(defaultPathKey(&types, 1, key, start));
    EXPECT_FALSE(defaultPathKey(&types, -1, key, start));
    EXPECT_TRUE(key.isEmpty());

    // Nothing remembered yet: the key, but no start folder.
    ASSERT_TRUE(defaultPathKey(&types, 0, key, start));
    EXPECT_STREQ(key.text8(), "Default Path for \".xml\" Files");
    EXPECT_EQ(start, nullptr);

    const FNPath documents = pathIn(environment.root, "home/Documents", FPath::kFolder);
    ASSERT_TRUE(documents.setDefaultPath(key.text8()));
    ASSERT_TRUE(defaultPathKey(&types, 0, key, start));
    ASSERT_EQ(start, &getDialogFolder());
    EXPECT_EQ(fullText(*start), fullText(documents));
}

} // namespace
