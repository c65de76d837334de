/*
 * Saves objects through the binary file functions into a settings folder under a temporary home,
 * then checks both the reported results and what is really on disk. Numbers is the payload: it
 * writes a count and a running sequence, can break off partway, and checks the sequence again when
 * read. The fixture sets up the standard folders before each test and tears them down afterwards.
 * The last test does without the fixture, because it needs the state in which no folders are set
 * up.
 */
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/binaryfile.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

namespace
{
// Writes its numbers; with failAfter >= 0 it fails after writing that many.
class Numbers : public CmObject
{
public:
    // The default failAfter of -1 never equals the loop index, so such an object writes
    // everything. A default-constructed object serves as an empty target for loading.
    explicit Numbers(std::int32_t count = 0, std::int32_t failAfter = -1) : count(count), failAfter(failAfter)
    {
    }

    bool writeBinary(FObjectArchive& archive) override
    {
        if (!archive.stream->writeInt32(count))
            return false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            // Checked before the value is written, so failAfter 0 still leaves the count in the
            // stream. A failAfter at or above count never triggers, since the loop ends first.
            if (i == failAfter)
                return false;
            if (!archive.stream->writeInt32(i))
                return false;
        }
        return true;
    }
    bool readBinary(FObjectArchive& archive) override
    {
        std::int32_t stored = 0;
        if (!archive.stream->readInt32(stored) || stored < 0)
            return false;
        // Value i must equal i, so shifted, missing or altered content fails the load instead of
        // passing with a plausible count.
        for (std::int32_t i = 0; i < stored; ++i)
        {
            std::int32_t value = 0;
            if (!archive.stream->readInt32(value) || value != i)
                return false;
        }
        // Set only after the whole sequence has matched; a failed read leaves the old count in
        // place.
        count = stored;
        return true;
    }

    std::int32_t count;
    std::int32_t failAfter;
};

class BinaryFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(setUpStandardFolders(u"Quellflash")); }
    void TearDown() override { tearDownStandardFolders(); }

    std::string settingsFile(const std::string& name) const
    {
        return "home/.config/Velmorant/Quellflash/" + name;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the temporary home
    // outlasts the folders set up in it.
    HomeEnvironment environment;
};
} // namespace

TEST_F(BinaryFile, SavesAndLoadsInTheSettingsFolder)
{
    Numbers saved(3);
    ASSERT_TRUE(saveBinaryFile(u"Presets2", &saved));
    EXPECT_TRUE(environment.root.exists(settingsFile("Presets2.bin")));
    // Four bytes for the count and three values of four bytes each: 4 + 3 * 4 = 16, with nothing
    // else in the file.
    EXPECT_EQ(environment.root.read(settingsFile("Presets2.bin")).size(), 16u);
    EXPECT_TRUE(binaryFileExists(u"Presets2"));

    Numbers loaded;
    ASSERT_TRUE(loadBinaryFile(u"Presets2", &loaded));
    EXPECT_EQ(loaded.count, 3);

    ASSERT_TRUE(renameBinaryFile(u"Presets2", u"Key Commands"));
    EXPECT_TRUE(environment.root.exists(settingsFile("Key Commands.bin")));
    EXPECT_FALSE(binaryFileExists(u"Presets2"));
    EXPECT_TRUE(removeBinaryFile(u"Key Commands"));
    EXPECT_FALSE(loadBinaryFile(u"Key Commands", &loaded));
}

TEST_F(BinaryFile, AFailedSaveKeepsThePreviousFileAndLeavesNothingBehind)
{
    Numbers first(2);
    ASSERT_TRUE(saveBinaryFile(u"Presets2", &first));
    const std::string before = environment.root.read(settingsFile("Presets2.bin"));

    // The save breaks off after 4, 8 and 2004 bytes: the count alone, the count with one value,
    // and the count with 500 values.
    for (std::int32_t failAfter : {0, 1, 500})
    {
        Numbers failing(1000, failAfter);
        EXPECT_FALSE(saveBinaryFile(u"Presets2", &failing)) << failAfter;
        EXPECT_EQ(environment.root.read(settingsFile("Presets2.bin")), before) << failAfter;
    }
    // Counts every entry of the settings folder, so a partly written file left under any name
    // would raise the number above the one for Presets2.bin.
    std::int32_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(environment.root.host(settingsFile(""))))
        ++files;
    EXPECT_EQ(files, 1);
}

// A damaged file that cannot be moved aside (its damaged name would be
// longer than the host's names, while the save's new file would not) stays
// as it is: no save writes over it, and removing it leaves it.
TEST_F(BinaryFile, ADamagedFileThatCannotBeMovedAsideIsNeitherWrittenOverNorRemoved)
{
    // 245 + ".bin": the new file of a save takes 253 bytes, the damaged name
    // 257 (the host's names hold 255).
    const std::string base(245, 'b');
    const String name(base.c_str());
    environment.root.write(settingsFile(base + ".bin"), "damaged");
    Numbers loaded;
    EXPECT_FALSE(loadBinaryFile(name, &loaded));
    Numbers saved(2);
    EXPECT_FALSE(saveBinaryFile(name, &saved));
    EXPECT_FALSE(removeBinaryFile(name));
    EXPECT_EQ(environment.root.read(settingsFile(base + ".bin")), "damaged");
}

TEST_F(BinaryFile, NamesThatLeaveTheSettingsFolderAreRefused)
{
    Numbers saved(1);
    // Covers a parent step with a name, a bare parent, a backslash inside the name and an absolute
    // path.
    for (const char16_t* name : {u"../escape", u"..", u"a\\b", u"/tmp/x"})
    {
        EXPECT_FALSE(saveBinaryFile(ConstString(name), &saved)) << String(name).text8();
        EXPECT_FALSE(binaryFileExists(ConstString(name)));
    }
    EXPECT_FALSE(environment.root.exists("home/.config/Velmorant/escape.bin"));
}

TEST(BinaryFileWithoutFolders, NothingIsWrittenBeforeTheFoldersAreSetUp)
{
    HomeEnvironment environment;
    // The folders are process-wide state, so they are cleared here instead of relying on what ran
    // earlier.
    tearDownStandardFolders();
    Numbers saved(1);
    EXPECT_FALSE(saveBinaryFile(u"Presets2", &saved));
    EXPECT_FALSE(environment.root.exists("home/.config/Velmorant"));
}
