// One byte of damage anywhere in the preset pool's own files, swept over
// every position of a pool file and a list file as the pool writes them:
// what the start-up read makes of it.

#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}

// The document the pool writes for one root object.
std::string documentOf(const char* root, CmObject* object)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        archive.addRootObject(root, object);
        if (!archive.writeRootObjects("Presets"))
            return "(not written)";
    }
    return std::string(reinterpret_cast<const char*>(stream->getData()),
                       static_cast<std::size_t>(stream->getSize()));
}

// The text with every object's id replaced by its number in the order the
// ids first come: the writer takes an object's address as its id.
std::string withIdsNumbered(const std::string& text)
{
    const std::string key = "ID=\"";
    std::vector<std::string> seen;
    std::string out;
    std::size_t at = 0;
    for (;;)
    {
        const std::size_t found = text.find(key, at);
        const std::size_t end = found == std::string::npos ? found : text.find('"', found + key.size());
        if (end == std::string::npos)
            return out + text.substr(at);
        const std::string id = text.substr(found + key.size(), end - found - key.size());
        const std::size_t number =
            static_cast<std::size_t>(std::find(seen.begin(), seen.end(), id) - seen.begin());
        if (number == seen.size())
            seen.push_back(id);
        out += text.substr(at, found + key.size() - at) + "#" + std::to_string(number);
        at = end;
    }
}

// The lists and presets of a list: "Configurations/Live" for a list,
// "Configurations/Live:Stage=stage" for a preset with its object's text.
void collect(FPresetList& list, const std::string& above, std::multiset<std::string>& into)
{
    const std::string path = above + String(list.getName()).text8();
    into.insert(path);
    for (std::int32_t i = 0; i < list.countPresets(); ++i)
    {
        auto* object = dynamic_cast<CmString*>(list.getPresetObject(i));
        into.insert(path + ":" + String(list.getPresetName(i)).text8() + "=" +
                    (object ? object->text8() : "(none)"));
    }
    for (std::int32_t i = 0; i < list.countSubLists(); ++i)
        collect(*list.getSubList(i), path + "/", into);
}

// What the start-up read of a folder made of one file of it.
struct StartRead
{
    bool told = false;      // the user was told
    bool keptWhole = false; // and the file was kept aside byte for byte
    // Without a word: what the pool writes afterwards, ids numbered, its
    // pool file and the files of its own-file lists.
    std::string poolFile;
    std::string listFiles;
    std::multiset<std::string> kept;
};

class PresetFileDamage : public ::testing::Test
{
protected:
    void SetUp() override { setAlertFunction(recordAlert); }
    void TearDown() override { setAlertFunction(nullptr); }

    // The pool of the sweeps, saved into the folder: the list
    // "Configurations" in the pool file with presets A and "Renamed B" and
    // a sub-list Live with Stage, and the list Mine in a file of its own
    // with One and "Über", a name the pool writes as 16-bit text.
    void save()
    {
        FPresetPool pool;
        FPresetList* configurations = pool.findOrCreateList(u"Configurations", false);
        configurations->addPreset(new CmString("first"), u"A", true, -1);
        configurations->addPreset(new CmString("second"), u"B", true, -1);
        ASSERT_TRUE(configurations->renamePreset(1, u"Renamed B"));
        configurations->addSubList(u"Live")->addPreset(new CmString("stage"), u"Stage", true, -1);
        FPresetList* mine = pool.findOrCreateList(u"Mine", true);
        mine->addPreset(new CmString("one"), u"One", true, -1);
        mine->addPreset(new CmString("two"), u"\u00DCber", true, -1);
        ASSERT_TRUE(pool.savePool(folderPath()));
    }

    FNPath folderPath() const { return FNPath(ConstString(folder.windows().c_str()), FPath::kFolder); }

    // The folder holding only the file of that name with the text, read as
    // at start-up (a damaged file kept aside), and emptied again.
    StartRead readAtStart(const std::string& name, const std::string& text)
    {
        folder.write(name, text);
        alerts.clear();
        StartRead read;
        {
            FPresetPool pool;
            pool.loadPool(folderPath(), FPresetPool::DamagedPoolFile::KeepAside);
            read.told = !alerts.empty();
            if (!read.told)
                read.poolFile = withIdsNumbered(documentOf("Pool", &pool));
            for (std::int32_t i = 0; i < pool.countLists(); ++i)
            {
                FPresetList* list = pool.getList(i);
                collect(*list, "", read.kept);
                if (!read.told && list->getStorageKind() == FPresetList::kOwnFile)
                    read.listFiles += withIdsNumbered(documentOf("PresetList", list));
            }
        }
        const std::string kept = name.substr(0, name.find('.')) + "_damaged.xml";
        read.keptWhole = folder.exists(kept) && folder.read(kept) == text;
        std::filesystem::remove(folder.host(kept));
        std::filesystem::remove(folder.host(name));
        return read;
    }

    TempFolder folder;
};

// Why the reading of a damaged file is wrong, empty when it is right: read
// without a word, it reads as the file itself does, or as exactly what it
// holds (the pool writes these bytes back: a name's text edited); told, it
// was kept aside byte for byte and keeps at least what the file cut at the
// damage keeps.
std::string faultOf(const StartRead& damaged, const std::string& text, bool poolFile,
                    const StartRead& original, const StartRead& cut)
{
    if (!damaged.told)
    {
        if (damaged.poolFile == original.poolFile && damaged.listFiles == original.listFiles)
            return {};
        const std::string& written = poolFile ? damaged.poolFile : damaged.listFiles;
        const std::string& other = poolFile ? damaged.listFiles : damaged.poolFile;
        const std::string& otherBefore = poolFile ? original.listFiles : original.poolFile;
        if (written == withIdsNumbered(text) && other == otherBefore)
            return {};
        return "changed without a word";
    }
    if (!damaged.keptWhole)
        return "told, but not kept aside byte for byte";
    if (!std::includes(damaged.kept.begin(), damaged.kept.end(), cut.kept.begin(), cut.kept.end()))
    {
        std::string lost;
        for (const std::string& item : cut.kept)
            if (damaged.kept.count(item) < cut.kept.count(item))
                lost += " " + item;
        return "keeps less than a cut there:" + lost;
    }
    return {};
}

// A byte of damage at any position of a pool file and a list file: an
// apostrophe or a quote put before the byte, the byte deleted, or the file
// cut there. Every position reads as the file does, or as exactly what it
// then holds, or is told and kept aside whole with at least what a cut at
// that byte keeps: nothing the pool writes in fixed places (its member
// names, numbers and ids) changes without a word, and damage does not lose
// what came before it.
TEST_F(PresetFileDamage, EveryByteReadsTheSameAsWrittenOrIsToldKeepingWhatACutKeeps)
{
    save();
    const std::string files[] = {"RAMPresets.xml", "Mine.pxml"};
    std::string written[2];
    for (std::size_t f = 0; f < 2; ++f)
    {
        written[f] = folder.read(files[f]);
        std::filesystem::remove(folder.host(files[f]));
    }
    struct Sweep
    {
        const char* what;
        std::function<std::string(const std::string&, std::size_t)> damage;
        bool atEnd; // also at the position after the last byte
    };
    const Sweep sweeps[] = {
        {"an apostrophe before byte",
         [](const std::string& t, std::size_t at) { return t.substr(0, at) + "'" + t.substr(at); }, true},
        {"a quote before byte",
         [](const std::string& t, std::size_t at) { return t.substr(0, at) + "\"" + t.substr(at); }, true},
        {"byte deleted:",
         [](const std::string& t, std::size_t at) { return t.substr(0, at) + t.substr(at + 1); }, false},
        {"cut at byte", nullptr, false}, // read once, below
    };
    for (std::size_t f = 0; f < 2; ++f)
    {
        SCOPED_TRACE(files[f]);
        const std::string& text = written[f];
        const bool poolFile = f == 0;
        const StartRead original = readAtStart(files[f], text);
        ASSERT_FALSE(original.told) << alerts[0];
        ASSERT_EQ(original.kept.size(), poolFile ? 5u : 3u) << "the file reads whole as saved";
        std::vector<StartRead> cuts;
        for (std::size_t at = 0; at <= text.size(); ++at)
            cuts.push_back(at == text.size() ? original : readAtStart(files[f], text.substr(0, at)));
        std::vector<std::string> faults;
        for (const Sweep& sweep : sweeps)
        {
            for (std::size_t at = 0; at < text.size() + (sweep.atEnd ? 1 : 0); ++at)
            {
                const std::string damaged = sweep.damage ? sweep.damage(text, at) : text.substr(0, at);
                const StartRead read = sweep.damage ? readAtStart(files[f], damaged) : cuts[at];
                const std::string fault = faultOf(read, damaged, poolFile, original, cuts[at]);
                if (!fault.empty())
                    faults.push_back(std::string(sweep.what) + " " + std::to_string(at) + " (\"" +
                                     text.substr(at >= 20 ? at - 20 : 0, at >= 20 ? 20 : at) + "|" +
                                     text.substr(at, 20) + "\"): " + fault);
            }
        }
        std::string shown;
        for (std::size_t i = 0; i < faults.size() && i < 12; ++i)
            shown += "\n" + faults[i];
        EXPECT_TRUE(faults.empty()) << faults.size() << " positions, the first:" << shown;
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
