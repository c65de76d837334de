// One byte of damage anywhere in the preset pool's own files, swept over
// every position of a pool file and a list file as the pool writes them,
// with presets of texts and of attribute sets: what the start-up read
// makes of it.

#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"
#include "tests/editing_commands/presetfilesweep.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace presetfilesweep;

// An attribute set as a key-command set and a plug-in's state hold them:
// nested sets of 16-bit texts, a number, a double, lists and a block.
FAttributes* attributeSet(const char16_t* category)
{
    auto* set = new FAttributes;
    auto* keys = new FAttributes;
    keys->setString("Name", String(category), true);
    auto* command = new FAttributes;
    command->setString("Key", String(u"Ctrl+S"), true);
    command->setString("Name", String(u"Save & Close"), true);
    keys->appendSubAttributes("Commands", command);
    set->appendSubAttributes("Categories", keys);
    set->setInt64("Level", -12);
    set->setDouble("Gain", 0.1);
    set->appendInt("Steps", 3);
    set->appendInt("Steps", 105);
    set->appendFloat("Curve", 0.25);
    set->appendFloat("Curve", 1e-7);
    const std::uint8_t chunk[] = {0x00, 0x7F, 0x80, 0xFF, 0x10};
    set->setBinary("Chunk", chunk, sizeof chunk, true);
    return set;
}

class PresetFileDamage : public ::testing::Test
{
protected:
    // The pool of the sweeps, saved into the folder: the list
    // "Configurations" in the pool file with presets A, "Renamed B" and the
    // attribute set Keys, and a sub-list Live with Stage; the list Mine in
    // a file of its own with One, "Über" (a name the pool writes as 16-bit
    // text) and the attribute set Plug.
    void save()
    {
        FPresetPool pool;
        FPresetList* configurations = pool.findOrCreateList(u"Configurations", false);
        configurations->addPreset(new CmString("first & <second>"), u"A", true, -1);
        configurations->addPreset(new CmString("second"), u"B", true, -1);
        ASSERT_TRUE(configurations->renamePreset(1, u"Renamed B"));
        configurations->addPreset(attributeSet(u"File"), u"Keys", true, -1);
        configurations->addSubList(u"Live")->addPreset(new CmString("stage"), u"Stage", true, -1);
        FPresetList* mine = pool.findOrCreateList(u"Mine", true);
        mine->addPreset(new CmString("one"), u"One", true, -1);
        mine->addPreset(new CmString("two"), u"\u00DCber", true, -1);
        mine->addPreset(attributeSet(u"Edit"), u"Plug", true, -1);
        ASSERT_TRUE(pool.savePool(folderPath(folder)));
    }

    TempFolder folder;
};

// A byte of damage at any position of a pool file and a list file: an
// apostrophe or a quote put before the byte, the byte deleted or replaced
// by an "x", or the file cut there. Every position reads as the file does,
// or as exactly what it then holds, or is told and kept aside whole with at
// least what a cut at that byte keeps (presetfilesweep.h): nothing the pool
// writes in fixed places (its member names, numbers and ids) and nothing
// inside a stored attribute set changes without a word, and damage does not
// lose what came before it. The two files are swept apart.
class PresetFileSweep : public PresetFileDamage, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PresetFileSweep, EveryByteReadsTheSameAsWrittenOrIsToldKeepingWhatACutKeeps)
{
    const bool poolFile = GetParam();
    save();
    const std::string name = poolFile ? "RAMPresets.xml" : "Mine.pxml";
    const std::string text = folder.read(name);
    std::filesystem::remove(folder.host("RAMPresets.xml"));
    std::filesystem::remove(folder.host("Mine.pxml"));
    EXPECT_EQ(sweepFaults(folder, name, text, poolFile), "");
}

INSTANTIATE_TEST_SUITE_P(PoolFileAndListFile, PresetFileSweep, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "PoolFile" : "ListFile"; });

// The "<" of the end tag that closes a renamed preset's object deleted: the
// elements after it would be text up to the next such end tag, and the
// next preset's "never renamed" would go to this preset. The file is told
// and kept aside, and reads as the file cut at that byte: the preset is
// still renamed, and the next one is not read.
TEST_F(PresetFileDamage, ARenamedPresetWhoseObjectLostItsEndTagStaysRenamed)
{
    const struct
    {
        const char* what;
        std::function<CmObject*()> make;
        const char* endTag;
    } kinds[] = {
        {"an object", [] { return new CmString("first"); }, "</obj>"},
        {"an attribute set", [] { return attributeSet(u"File"); }, "</member>"},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        {
            FPresetPool pool;
            FPresetList* list = pool.findOrCreateList(u"Configurations", false);
            list->addPreset(kind.make(), u"A", true, -1);
            ASSERT_TRUE(list->renamePreset(0, u"Mine"));
            list->addPreset(kind.make(), u"B", true, -1);
            ASSERT_TRUE(pool.savePool(folderPath(folder)));
        }
        const std::string text = folder.read("RAMPresets.xml");
        const std::size_t end = text.find(kind.endTag, text.find("value=\"Mine\""));
        ASSERT_NE(end, std::string::npos);
        const StartRead damaged = readAtStart(folder, "RAMPresets.xml", text.substr(0, end) + text.substr(end + 1));
        const StartRead cut = readAtStart(folder, "RAMPresets.xml", text.substr(0, end));
        EXPECT_TRUE(damaged.told);
        EXPECT_TRUE(damaged.keptWhole);
        EXPECT_EQ(damaged.kept.count("Configurations:Mine"), 1u);
        EXPECT_EQ(damaged.kept.count("Configurations:Mine never renamed"), 0u);
        EXPECT_TRUE(damaged.kept == cut.kept);
    }
}

// Stored as objects in another document (a settings file), a list and its
// presets pass over names they do not know, as every settings file does:
// only the pool's own files hold nothing but what the pool writes.
TEST(PresetsInOtherDocuments, PassOverNamesTheyDoNotKnow)
{
    SharedRef<FAttributes> set(new FAttributes);
    auto* stored = new FPresetList(u"Sounds");
    stored->addPreset(new CmString("warm"), u"Warm", true, -1);
    set->setObject("list", stored, true);
    SharedRef<FMemoryStream> out(new FMemoryStream);
    {
        FXmlAttrArchive writer(out, FXmlAttrArchive::kWriting);
        ASSERT_TRUE(writer.writeDocument("Doc", set));
    }
    std::string text(reinterpret_cast<const char*>(out->getData()), static_cast<std::size_t>(out->getSize()));
    for (const std::string after : {"value=\"Sounds\" wide=\"true\"/>", "value=\"Warm\" wide=\"true\"/>"})
    {
        const std::size_t at = text.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        text.insert(at + after.size(),
                    "<int name=\"Later\" value=\"1\"/><string name=\"More\" value=\"x\"/>");
    }
    SharedRef<FMemoryStream> in(new FMemoryStream);
    ASSERT_EQ(in->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    in->rewind();
    SharedRef<FAttributes> read(new FAttributes);
    FXmlAttrArchive reader(in, FXmlAttrArchive::kReading);
    ASSERT_TRUE(reader.readObject("Doc", read)) << text;
    SharedRef<CmObject> object(read->getObjectOfClass("list", "FPresetList"));
    auto* list = dynamic_cast<FPresetList*>(object.get());
    ASSERT_NE(list, nullptr) << text;
    EXPECT_EQ(std::string(String(list->getName()).text8()), "Sounds");
    ASSERT_EQ(list->countPresets(), 1);
    EXPECT_EQ(std::string(String(list->getPresetName(0)).text8()), "Warm");
    auto* content = dynamic_cast<CmString*>(list->getPresetObject(0));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(std::string(content->text8()), "warm");
}
} // namespace
