// What the program puts into presets, in the preset pool's own files: every
// kind of object its code stores (attribute sets, attribute lists, texts,
// device presets, key-command sets, plug-in states) comes back whole from
// the pool file and a list file at every start; and one byte of damage
// anywhere in files holding device presets and attribute sets is read the
// same, as exactly what the file then holds, or told and kept aside with
// at least what a cut there keeps.

#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/gcommandeditcontroller.h"
#include "editing/commands/gcommandmanager.h"

#include "base/cmstring.h"
#include "base/fvariant.h"
#include "base/iattributes.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "tests/editing_commands/presetfilesweep.h"
#include "tests/platform/tempfolder.h"
#include "tests/uploader/parameternode.h"
#include "ui/values/ukeycode.h"
#include "uploader/fattribpreset.h"
#include "uploader/phostpresets.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace presetfilesweep;

// A device preset: the snapshot of a node with three parameters and a
// voice below it with two, as a bank stores it.
CmObject* devicePreset(std::int32_t level)
{
    SharedRef<ParameterNode> node(new ParameterNode("Synth", {1, 7, 12}));
    auto* voice = new ParameterNode("Voice", {2, 3});
    node->addChild(voice);
    node->values[0]->setValue(level);
    node->values[1]->setValue(127);
    node->values[2]->setValue(33);
    voice->values[0]->setValue(64);
    voice->values[1]->setValue(level + 1);
    SharedRef<PHostPresets> bank(new PHostPresets);
    return bank->getPresetData(node);
}

// A plug-in's preset: the attribute set its state was saved into through
// the attribute interface, as the plug-in controller makes one.
CmObject* plugInPreset()
{
    auto* state = new FAttributes;
    IAttributes* attributes = state->asInterface();
    FVariant value;
    value.setInt(42);
    attributes->set("Program", value);
    value.setString16(u"Warm \u00DCber pad");
    attributes->set("Title", value);
    value.setString8("flat");
    attributes->set("Mode", value);
    for (const double level : {0.0, 0.5, 0.30000001192092896, 1e-9})
    {
        value.setFloat(level);
        attributes->append("Levels", value);
    }
    const std::uint8_t chunk[40] = {0xDE, 0xAD, 0x00, 0x7F, 0x80, 0xFF};
    attributes->setBinary("Chunk", chunk, sizeof chunk, true);
    return state;
}

// A key-command set as the key-command editor stores it: the categories
// of commands with their keys.
CmObject* keyCommandSet()
{
    GCommandManager* manager = GCommandManager::instance();
    UKeyCode key;
    key.parse(u"Ctrl+Shift+K", false);
    manager->registerCommandWithKey("Preset Kinds", "Keep", key);
    manager->getCommand("Preset Kinds", "Other & More", u"Other & More");
    SharedRef<GCommandEditController> editor(new GCommandEditController(manager));
    CmObject* set = editor->createPresetObject(nullptr);
    manager->removeKeysOfCommand("Preset Kinds", "Keep");
    manager->removeCategory("Preset Kinds");
    return set;
}

// An attribute set of an object's state, as a preset value in attribute
// mode stores it.
CmObject* attributeSet()
{
    auto* set = new FAttributes;
    set->setString("Label", String(u"B\u00FChne"), true);
    set->setInt64("Count", -3);
    set->setDouble("Gain", 0.75);
    auto* inner = new FAttributes;
    inner->setString("Text", "plain", false);
    set->setObject("Inner", inner, true);
    return set;
}

CmObject* numberList()
{
    auto* list = new FIntList;
    for (const std::int64_t number : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{105}, INT64_MAX})
        list->append(number);
    return list;
}

CmObject* setList()
{
    auto* list = new FSubList;
    for (const std::int64_t number : {1, 2})
    {
        auto* set = new FAttributes;
        set->setInt64("n", number);
        list->append(set);
    }
    return list;
}

// The files of the folder, without the ids of the objects they hold (where
// the objects lay in memory).
std::map<std::string, std::string> filesOf(const TempFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.host("")))
    {
        const std::string name = entry.path().filename().string();
        std::string text = folder.read(name);
        for (std::size_t at = text.find(" ID=\""); at != std::string::npos; at = text.find(" ID=\"", at + 1))
            text.erase(at + 5, text.find('"', at + 5) - (at + 5));
        files[name] = text;
    }
    return files;
}

// Every kind of object the program's code puts into a preset, stored in a
// list of the pool file and in a list with a file of its own, is read back
// at the next start whole and without a word, of its class and with its
// content, and saved again as it was: over three starts the files stay
// those of the first save.
TEST(PresetPoolKinds, EveryKindOfPresetObjectComesBackWholeAtEveryStart)
{
    const struct
    {
        const char* what;
        std::function<CmObject*()> make;
        const char* className;
    } kinds[] = {
        {"an attribute set", attributeSet, "FAttributes"},
        {"an empty attribute set", [] { return new FAttributes; }, "FAttributes"},
        {"an empty text", [] { return new CmString(u""); }, "CmString"},
        {"an attribute list of numbers", numberList, "FIntList"},
        {"an attribute list of attribute sets", setList, "FSubList"},
        {"a text", [] { return new CmString(u"W\u00E4rme & <Ruhe>"); }, "CmString"},
        {"a device preset", [] { return devicePreset(100); }, "FAttribPreset"},
        {"a key-command set", keyCommandSet, "FAttributes"},
        {"a plug-in preset", plugInPreset, "FAttributes"},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        TempFolder folder;
        SharedRef<CmObject> object(kind.make());
        ASSERT_NE(object.get(), nullptr);
        ASSERT_STREQ(object->className(), kind.className);
        const std::vector<std::string> stored = linesOf(object);
        {
            FPresetPool pool;
            for (const bool ownFile : {false, true})
            {
                FPresetList* list = pool.findOrCreateList(ownFile ? u"Mine" : u"Configurations", ownFile);
                object->addRef();
                list->addPreset(object, u"Stored", true, -1);
                ASSERT_TRUE(list->renamePreset(0, u"Renamed"));
                object->addRef();
                list->addPreset(object, u"Second", true, -1);
            }
            ASSERT_TRUE(pool.savePool(folderPath(folder)));
        }
        const std::map<std::string, std::string> saved = filesOf(folder);
        ASSERT_EQ(saved.size(), 2u);
        for (std::int32_t start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            alerts.clear();
            setAlertFunction(recordAlert);
            {
                FPresetPool pool;
                EXPECT_TRUE(pool.loadPool(folderPath(folder), FPresetPool::DamagedPoolFile::KeepAside));
                for (const char16_t* name : {u"Configurations", u"Mine"})
                {
                    FPresetList* list = pool.findOrCreateList(name, false);
                    ASSERT_EQ(list->countPresets(), 2);
                    EXPECT_TRUE(list->isPresetRenamed(0));
                    EXPECT_FALSE(list->isPresetRenamed(1));
                    for (std::int32_t i = 0; i < 2; ++i)
                    {
                        CmObject* read = list->getPresetObject(i);
                        ASSERT_NE(read, nullptr);
                        EXPECT_STREQ(read->className(), kind.className);
                        EXPECT_EQ(linesOf(read), stored);
                    }
                }
                ASSERT_TRUE(pool.savePool(folderPath(folder)));
            }
            setAlertFunction(nullptr);
            EXPECT_TRUE(alerts.empty()) << alerts.front();
            EXPECT_TRUE(filesOf(folder) == saved) << "the files of the first save, and nothing kept aside";
        }
    }
}

// A byte of damage at any position of a pool file and a list file that
// hold device presets (a node's parameters as integer and double lists, a
// voice's as a list of sets) and attribute sets: an apostrophe or a quote
// put before the byte, the byte deleted or replaced by an "x", or the file
// cut there. Every position reads as the file does, or as exactly what it
// then holds, or is told and kept aside whole with at least what a cut at
// that byte keeps (presetfilesweep.h). The two files are swept apart.
class DevicePresetFileDamage : public ::testing::TestWithParam<bool>
{
};

TEST_P(DevicePresetFileDamage, EveryByteReadsTheSameAsWrittenOrIsToldKeepingWhatACutKeeps)
{
    const bool poolFile = GetParam();
    TempFolder folder;
    {
        FPresetPool pool;
        FPresetList* list = pool.findOrCreateList(poolFile ? u"Synth" : u"Bank", !poolFile);
        list->addPreset(devicePreset(poolFile ? 100 : 5), u"Lead", true, -1);
        ASSERT_TRUE(list->renamePreset(0, u"My Lead"));
        list->addPreset(attributeSet(), u"Setup", true, -1);
        ASSERT_TRUE(pool.savePool(folderPath(folder)));
    }
    const std::string name = poolFile ? "RAMPresets.xml" : "Bank.pxml";
    const std::string text = folder.read(name);
    std::filesystem::remove(folder.host(name));
    EXPECT_EQ(sweepFaults(folder, name, text, poolFile), "");
}

INSTANTIATE_TEST_SUITE_P(PoolFileAndListFile, DevicePresetFileDamage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "PoolFile" : "ListFile"; });
} // namespace
