#include "editing/commands/fpresetpool.h"

#include "base/cmarray.h"
#include "base/cmstring.h"
#include "base/ffiletype.h"
#include "base/sharedref.h"
#include "editing/commands/ffilepresetlist.h"
#include "editing/commands/fpreset.h"
#include "editing/commands/fpresetlist.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/fstreamcounter.h"
#include "files/fxmlattrarchive.h"
#include "files/readextent.h"
#include "files/savefailurelog.h"
#include "files/standardfolders.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace
{
CmString* text(const char* value)
{
    return new CmString(value);
}

std::string objectText(CmObject* object)
{
    auto* string = dynamic_cast<CmString*>(object);
    return string ? std::string(string->text8()) : "(none)";
}

FNPath folderPath(const TempFolder& folder, const std::string& name = {})
{
    return FNPath(ConstString(folder.windows(name).c_str()), FPath::kFolder);
}

TEST(FPresetListTest, FactoryPresetsCannotBeChanged)
{
    FPresetList list(u"Sounds");
    EXPECT_EQ(list.addPreset(text("a"), u"A", true, -1), 0);
    EXPECT_EQ(list.addPreset(text("f"), u"Factory", false, -1), 1);
    EXPECT_EQ(list.addPreset(text("b"), u"B", true, 0), 0);

    EXPECT_FALSE(list.renamePreset(2, u"Mine"));
    EXPECT_FALSE(list.removePreset(2));
    EXPECT_FALSE(list.canModifyPreset(3));
    EXPECT_FALSE(list.canModifyPreset(-1));
    EXPECT_EQ(list.getPresetName(3), nullptr);
    EXPECT_EQ(std::u16string(list.getPresetName(2)), u"Factory");

    EXPECT_FALSE(list.isPresetRenamed(1));
    EXPECT_TRUE(list.renamePreset(1, u"Mine"));
    EXPECT_TRUE(list.isPresetRenamed(1));
    EXPECT_TRUE(list.removeReadOnlyPresets());
    EXPECT_EQ(list.countPresets(), 2);
    EXPECT_FALSE(list.removeReadOnlyPresets());
}

TEST(FPresetListTest, MergeAppendsPresetsAndJoinsSubListsOfTheSameName)
{
    FPresetList target(u"L");
    target.addPreset(text("1"), u"One", true, -1);
    target.addSubList(u"Drums")->addPreset(text("k"), u"Kick", true, -1);

    SharedRef<FPresetList> other(new FPresetList(u"L"));
    other->addPreset(text("1b"), u"One", true, -1);
    other->addSubList(u"Drums")->addPreset(text("s"), u"Snare", true, -1);
    other->addSubList(u"Bass");
    target.mergeFrom(*other);

    EXPECT_EQ(target.countPresets(), 2); // duplicates kept
    EXPECT_EQ(other->countPresets(), 0);
    EXPECT_EQ(other->countSubLists(), 0);
    ASSERT_EQ(target.countSubLists(), 2);
    EXPECT_EQ(target.findSubList(u"Drums")->countPresets(), 2);
    EXPECT_NE(target.findSubList(u"Bass"), nullptr);
    EXPECT_EQ(target.findSubList(u"bass"), nullptr);
}

// Writes its presets in a container that says it does not own them, as a
// crafted file may; stored under its base's class, it reads as a plain list.
class NotOwningPresetList : public FPresetList
{
public:
    bool writeBinary(FObjectArchive& archive) override
    {
        CmArray written;
        for (std::int32_t i = 0; i < countPresets(); ++i)
            written.add(getPreset(i));
        return name.writeBinary(*archive.stream) && written.writeBinary(archive);
    }
};

// Writes the object as one entry of a binary object archive and reads it
// back; null when the reading fails.
CmObject* throughBinary(CmObject* object)
{
    FMemoryStream stream;
    {
        FBinaryObjectArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(object));
    }
    stream.rewind();
    FBinaryObjectArchive reader(&stream, false);
    CmObject* read = reader.readObject(nullptr);
    if (read && reader.status() != FObjectArchive::kOk)
    {
        read->release();
        return nullptr;
    }
    return read;
}

// A stored preset that holds itself, or the list it lies in, would be a
// ring that is never freed: reading refuses it. A list whose container
// claims not to own its presets, which would hide such a preset from the
// archive's check, is refused too.
// The deepest list that the pool reads (31 levels below its top list)
// takes no further sub-list, and neither does a copy of it, made alone or
// with its top list; a copy of the list above it takes one.
TEST(FPresetListTest, ACopyOfTheDeepestListRefusesASubListAsTheListDoes)
{
    SharedRef<FPresetList> top(new FPresetList(u"Top"));
    std::vector<FPresetList*> chain{top.get()};
    while (static_cast<std::int32_t>(chain.size()) < FPresetList::kMaxDepth)
    {
        chain.push_back(chain.back()->addSubList(u"Sub"));
        ASSERT_NE(chain.back(), nullptr);
    }
    SharedRef<FPresetList> deepestCopy(static_cast<FPresetList*>(chain.back()->clone()));
    SharedRef<FPresetList> aboveCopy(static_cast<FPresetList*>(chain[chain.size() - 2]->clone()));
    SharedRef<FPresetList> topCopy(static_cast<FPresetList*>(top->clone()));
    FPresetList* deepestInTopCopy = topCopy.get();
    for (std::int32_t level = 1; deepestInTopCopy && level < FPresetList::kMaxDepth; ++level)
        deepestInTopCopy = deepestInTopCopy->getSubList(0);
    ASSERT_NE(deepestInTopCopy, nullptr);
    const struct
    {
        const char* what;
        FPresetList* list;
        bool takes;
    } cases[] = {
        {"the deepest list", chain.back(), false},
        {"a copy of it", deepestCopy.get(), false},
        {"its copy in a copy of the top list", deepestInTopCopy, false},
        {"a copy of the list above it", aboveCopy.get(), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.list->addSubList(u"Below") != nullptr, c.takes);
    }
}

TEST(FPresetListTest, AStoredPresetThatHoldsItselfOrItsListIsRefused)
{
    auto* self = new FPreset(nullptr, u"Self", FPreset::kModifiable);
    self->addRef();
    self->setObject(self);
    SharedRef<CmObject> readSelf(throughBinary(self));
    self->setObject(nullptr);
    self->release();
    EXPECT_EQ(readSelf.get(), nullptr) << "a preset holding itself";

    for (bool owning : {true, false})
    {
        SCOPED_TRACE(owning ? "an owning container" : "a container that does not own");
        FPresetList* list = owning ? new FPresetList(u"Loop") : new NotOwningPresetList;
        list->setName(u"Loop");
        list->addRef();
        list->addPreset(list, u"Back", true, -1);
        SharedRef<CmObject> read(throughBinary(list));
        list->getPreset(0)->setObject(nullptr);
        list->release();
        EXPECT_EQ(read.get(), nullptr) << "a preset holding its list";
    }

    // A list whose preset holds another list reads.
    SharedRef<FPresetList> outer(new FPresetList(u"Outer"));
    outer->addPreset(new FPresetList(u"Inner"), u"Other", true, -1);
    SharedRef<CmObject> read(throughBinary(outer));
    auto* list = dynamic_cast<FPresetList*>(read.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->countPresets(), 1);
    EXPECT_NE(dynamic_cast<FPresetList*>(list->getPresetObject(0)), nullptr);
}

class FPresetPoolTest : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(FPresetPoolTest, PoolFileAndListFilesComeBackAsSaved)
{
    {
        FPresetPool pool;
        FPresetList* configurations = pool.findOrCreateList(u"Configurations", false);
        configurations->addPreset(text("first"), u"First", true, -1);
        configurations->addPreset(text("factory"), u"Factory", false, -1);
        configurations->addSubList(u"Live")->addPreset(text("stage"), u"Stage", true, -1);
        pool.findOrCreateList(u"Mine", true)->addPreset(text("own"), u"Own", true, -1);
        ASSERT_TRUE(pool.savePool(folderPath(folder)));
    }
    EXPECT_TRUE(folder.exists("RAMPresets.xml"));
    EXPECT_TRUE(folder.exists("Mine.pxml"));

    FPresetPool loaded;
    ASSERT_TRUE(loaded.loadPool(folderPath(folder)));
    ASSERT_EQ(loaded.countLists(), 2);
    FPresetList* configurations = loaded.findOrCreateList(u"Configurations", false);
    ASSERT_EQ(configurations->countPresets(), 1); // factory presets are not stored
    EXPECT_EQ(std::u16string(configurations->getPresetName(0)), u"First");
    EXPECT_EQ(objectText(configurations->getPresetObject(0)), "first");
    EXPECT_TRUE(configurations->canModifyPreset(0));
    EXPECT_FALSE(configurations->isPresetRenamed(0));
    ASSERT_NE(configurations->findSubList(u"Live"), nullptr);
    EXPECT_EQ(objectText(configurations->findSubList(u"Live")->getPresetObject(0)), "stage");
    FPresetList* mine = loaded.findOrCreateList(u"Mine", true);
    EXPECT_EQ(mine->getStorageKind(), FPresetList::kOwnFile);
    EXPECT_EQ(objectText(mine->getPresetObject(0)), "own");
}

// Keeps what the alerts told.
std::vector<std::string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}

// At start the user's "Presets" folder (in the settings folder) is read; the
// factory presets of the application folder are read only when it yields
// nothing, and copied there when the user has no folder yet. A user's pool
// file that does not read yields nothing: it is kept aside (the next save
// would write over it) and the user told.
TEST(FPresetPoolStartup, FactoryPresetsServeOnlyWhenTheUsersPoolDoesNotLoad)
{
    enum class User
    {
        Missing,
        Empty,
        WithPool,
        WithOtherRoots, // the pool file holds roots besides the pool's
        Damaged,
    };
    const struct
    {
        const char* what;
        User user;
        const char* presets; // of the list "Configurations" after start-up
        bool copied;         // the factory pool file is in the user's folder
    } cases[] = {
        {"no user folder", User::Missing, "Factory", true},
        {"an empty user folder", User::Empty, "Factory", false},
        {"a user pool", User::WithPool, "Mine", false},
        {"a user pool with other roots", User::WithOtherRoots, "Mine", false},
        {"a damaged user pool", User::Damaged, "Factory", false},
    };
    // The application folder is the test program's.
    const std::filesystem::path factory =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Presets";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HomeEnvironment environment;
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        const std::string user = "home/.config/Velmorant/Quellflash/Presets";
        const auto savePoolWith = [](const char16_t* preset, std::int32_t kind)
        {
            FPresetPool pool;
            pool.findOrCreateList(u"Configurations", false)->addPreset(text("x"), preset, true, -1);
            return pool.savePool(FNPath(String(u"Presets"), kind, FPath::kFolder, nullptr, false));
        };
        std::filesystem::create_directories(factory);
        ASSERT_TRUE(savePoolWith(u"Factory", FNPath::kApplicationFolder));
        if (c.user != User::Missing)
            environment.root.makeFolder(user);
        if (c.user == User::WithPool || c.user == User::WithOtherRoots)
        {
            ASSERT_TRUE(savePoolWith(u"Mine", FNPath::kSettingsFolder));
        }
        const std::string poolFile = user + "/RAMPresets.xml";
        if (c.user == User::WithOtherRoots)
        {
            // Another root, with content, and its object: both are passed over.
            std::string text = environment.root.read(poolFile);
            const std::string other = "<root name=\"Other\"><int name=\"i\" value=\"1\"/></root>"
                                      "<root name=\"More\" ID=\"77\"/></rootObjects>";
            text.replace(text.find("</rootObjects>"), 14, other);
            text.replace(
                text.find("</Presets>"), 10,
                "<obj class=\"CmString\" ID=\"77\"><string name=\"x\" value=\"y\"/></obj></Presets>");
            environment.root.write(poolFile, text);
        }
        if (c.user == User::Damaged)
            environment.root.write(poolFile, "<Presets><rootObjects>");

        alerts.clear();
        setAlertFunction(recordAlert);
        FPresetPool pool;
        pool.loadAtStartup();
        setAlertFunction(nullptr);
        FPresetList* list = pool.findOrCreateList(u"Configurations", false);
        std::string names;
        for (std::int32_t i = 0; i < list->countPresets(); ++i)
        {
            const String name(list->getPresetName(i));
            names += (names.empty() ? "" : " ") + std::string(name.text8());
        }
        EXPECT_EQ(names, c.presets);
        EXPECT_EQ(environment.root.exists(poolFile),
                  c.copied || c.user == User::WithPool || c.user == User::WithOtherRoots);
        EXPECT_EQ(environment.root.exists(user + "/RAMPresets_damaged.xml"), c.user == User::Damaged);
        EXPECT_EQ(alerts.size(), c.user == User::Damaged ? 1u : 0u);

        std::filesystem::remove_all(factory);
        tearDownStandardFolders();
    }
}

// The lists of a pool with their presets and sub-lists, as
// "Name(Preset Sub(Preset))".
std::string contentsOf(FPresetList& list)
{
    std::string text = String(list.getName()).text8();
    text += "(";
    for (std::int32_t i = 0; i < list.countPresets(); ++i)
        text += (i ? " " : "") + std::string(String(list.getPresetName(i)).text8());
    for (std::int32_t i = 0; i < list.countSubLists(); ++i)
        text += " " + contentsOf(*list.getSubList(i));
    return text + ")";
}
std::string contentsOf(const FPresetPool& pool)
{
    std::string text;
    for (std::int32_t i = 0; i < pool.countLists(); ++i)
        text += (i ? " " : "") + contentsOf(*pool.getList(i));
    return text;
}

// A user's pool file or list file that reads only in part would be saved
// again without what did not read: it gives every list and preset that
// reads, counts as damaged, is kept aside whole (the next save writes a new
// file beside it) and the user told. A pool file that gives nothing leaves
// the factory presets to serve.
TEST(FPresetPoolStartup, AUsersFileThatReadsOnlyInPartIsKeptAsideWhole)
{
    const struct
    {
        const char* what;
        const char* file; // the damaged one
        const char* from; // its first occurrence is replaced
        const char* to;
        const char* loaded;          // the pool after start-up
        const char* kept;            // the damaged file's name afterwards; null: not moved, no alert
        const char* after = nullptr; // from is looked for after this
    } cases[] = {
        {"a preset of a class the program does not know", "RAMPresets.xml", "class=\"CmString\"",
         "class=\"NoSuchClass\"", "Configurations(Second Live(Stage))", "RAMPresets_damaged.xml"},
        {"a preset naming an object the file does not hold", "RAMPresets.xml",
         "<obj class=\"CmString\" name=\"Object\"",
         "<obj name=\"Object\" ID=\"5\"/><obj class=\"CmString\" name=\"Other\"",
         "Configurations(Second Live(Stage))", "RAMPresets_damaged.xml"},
        {"a sub-list without its name", "RAMPresets.xml", "name=\"ID\" value=\"Live\"",
         "name=\"Id\" value=\"Live\"", "Configurations(First Second)", "RAMPresets_damaged.xml"},
        {"an object naming itself inside itself", "RAMPresets.xml", "</Presets>",
         "<obj class=\"\" ID=\"896\"><obj name=\"\" ID=\"896\"/></obj></Presets>", "Configurations(Factory)",
         "RAMPresets_damaged.xml"},
        {"a sub-list's preset of a class the program does not know", "RAMPresets.xml", "class=\"CmString\"",
         "class=\"NoSuchClass\"", "Configurations(First Second Live())", "RAMPresets_damaged.xml",
         "value=\"Live\""},
        {"a list file's preset of a class the program does not know", "Mine.pxml", "class=\"CmString\"",
         "class=\"NoSuchClass\"", "Configurations(First Second Live(Stage)) Mine()", "Mine_damaged.xml"},
        // Broken quoting: a stray quote makes a name of what follows it, a
        // lost one takes the next tag into the value.
        {"a preset's value with its opening quote doubled", "RAMPresets.xml",
         "name=\"Unrenamed\" value=\"1\"", "name=\"Unrenamed\" value=\"\"1\"", "Configurations(First)",
         "RAMPresets_damaged.xml"},
        {"a preset's value with its closing quote lost", "RAMPresets.xml", "name=\"Unrenamed\" value=\"1\"",
         "name=\"Unrenamed\" value=\"1", "Configurations(First)", "RAMPresets_damaged.xml"},
        {"a list file's preset name with its opening quote doubled", "Mine.pxml", "value=\"Own\"",
         "value=\"\"Own\"", "Configurations(First Second Live(Stage)) Mine()", "Mine_damaged.xml"},
        // What the pool writes in fixed places: its member names, and the
        // numbers and ids it writes. The lists, presets and flags under a
        // name it does not know would be lost, silently, at the next save.
        {"the pool's lists under a name it does not know", "RAMPresets.xml", "name=\"Lists\"",
         "name=\"L'ists\"", "Configurations(Factory)", "RAMPresets_damaged.xml"},
        {"a list's presets under a name it does not know", "RAMPresets.xml", "name=\"Presets\"",
         "name=\"P'resets\"", "Configurations( Live(Stage))", "RAMPresets_damaged.xml"},
        {"a list's sub-lists under a name it does not know", "RAMPresets.xml", "name=\"SubLists\"",
         "name=\"S'ubLists\"", "Configurations(First Second)", "RAMPresets_damaged.xml"},
        {"a preset's name under a name it does not know", "RAMPresets.xml", "name=\"Name\"", "name=\"N'ame\"",
         "Configurations( Second Live(Stage))", "RAMPresets_damaged.xml"},
        {"a preset without its name", "RAMPresets.xml",
         "<string name=\"Name\" value=\"First\" wide=\"true\"/>", "", "Configurations( Second Live(Stage))",
         "RAMPresets_damaged.xml"},
        {"a preset's flag under a name it does not know", "RAMPresets.xml", "name=\"Unrenamed\"",
         "name=\"U'nrenamed\"", "Configurations(First Second Live(Stage))", "RAMPresets_damaged.xml"},
        {"a preset's flag of another kind", "RAMPresets.xml", "<int name=\"Unrenamed\" value=\"1\"/>",
         "<string name=\"Unrenamed\" value=\"1\"/>", "Configurations(First Second Live(Stage))",
         "RAMPresets_damaged.xml"},
        {"a list file's name under a name it does not know", "Mine.pxml", "name=\"ID\"", "name=\"I'D\"",
         "Configurations(First Second Live(Stage))", "Mine_damaged.xml"},
        // A number that is not one, and damage that the reader meets, stop
        // the reading there, as a cut there does: what came before is used.
        {"a preset's flag without its number", "RAMPresets.xml", "name=\"Unrenamed\" value=\"1\"",
         "name=\"Unrenamed\" value=\"\"", "Configurations(First)", "RAMPresets_damaged.xml"},
        {"a preset's flag not a number", "RAMPresets.xml", "name=\"Unrenamed\" value=\"1\"",
         "name=\"Unrenamed\" value=\"1'\"", "Configurations(First)", "RAMPresets_damaged.xml"},
        {"a preset's object with an id that is not a number", "RAMPresets.xml", "name=\"Object\" ID=\"",
         "name=\"Object\" ID=\"1'", "Configurations()", "RAMPresets_damaged.xml"},
        {"a quote inside an element's name", "RAMPresets.xml", "<string name=\"ID\" value=\"Live\"",
         "<str\"ing name=\"ID\" value=\"Live\"", "Configurations(First Second)", "RAMPresets_damaged.xml"},
        // The next preset would be text up to its end tag: the reading
        // stops at the text, as a cut before it does.
        {"the < of a preset's end tag deleted", "RAMPresets.xml", "</item>", "/item>", "Configurations(First)",
         "RAMPresets_damaged.xml"},
    };
    const std::filesystem::path factory =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Presets";
    const auto presetsFolder = [](std::int32_t kind)
    { return FNPath(String(u"Presets"), kind, FPath::kFolder, nullptr, false); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HomeEnvironment environment;
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        // Gone after the case however it ends: the next tests look there.
        struct Cleanup
        {
            const std::filesystem::path& factory;
            ~Cleanup()
            {
                std::filesystem::remove_all(factory);
                tearDownStandardFolders();
            }
        } cleanup{factory};
        const std::string user = "home/.config/Velmorant/Quellflash/Presets";
        environment.root.makeFolder(user);
        std::filesystem::create_directories(factory);
        {
            FPresetPool pool;
            pool.findOrCreateList(u"Configurations", false)->addPreset(text("f"), u"Factory", true, -1);
            ASSERT_TRUE(pool.savePool(presetsFolder(FNPath::kApplicationFolder)));
        }
        const bool listFile = std::string(c.file) == "Mine.pxml";
        {
            FPresetPool pool;
            FPresetList* configurations = pool.findOrCreateList(u"Configurations", false);
            configurations->addPreset(text("1"), u"First", true, -1);
            configurations->addPreset(text("2"), u"Second", true, -1);
            configurations->addSubList(u"Live")->addPreset(text("s"), u"Stage", true, -1);
            if (listFile)
                pool.findOrCreateList(u"Mine", true)->addPreset(text("m"), u"Own", true, -1);
            ASSERT_TRUE(pool.savePool(presetsFolder(FNPath::kSettingsFolder)));
        }
        const std::string damaged = user + "/" + c.file;
        std::string text = environment.root.read(damaged);
        const std::size_t at = text.find(c.from, c.after ? text.find(c.after) : 0);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        environment.root.write(damaged, text);

        alerts.clear();
        setAlertFunction(recordAlert);
        {
            FPresetPool pool;
            pool.loadAtStartup();
            EXPECT_EQ(contentsOf(pool), c.loaded);
            pool.saveToSettings();
        }
        setAlertFunction(nullptr);
        EXPECT_EQ(alerts.size(), c.kept ? 1u : 0u);
        if (c.kept && !alerts.empty())
        {
            EXPECT_NE(alerts[0].find(c.kept), std::string::npos) << alerts[0];
        }
        EXPECT_EQ(environment.root.read(user + "/" + (c.kept ? c.kept : c.file)), text)
            << "kept whole; the save left it";
    }
}

// A start of the pool from the user's "Presets" folder (there is no
// factory folder), the alerts it gives caught.
class PresetsAtStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        environment.root.makeFolder(user);
        alerts.clear();
        setAlertFunction(recordAlert);
    }
    void TearDown() override
    {
        setAlertFunction(nullptr);
        tearDownStandardFolders();
    }

    static FNPath usersFolder()
    {
        return FNPath(String(u"Presets"), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false);
    }
    std::string read(const std::string& name) { return environment.root.read(user + "/" + name); }
    // The files of the folder kept aside as damaged.
    std::vector<std::string> keptAside()
    {
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(environment.root.host(user)))
            if (entry.path().filename().string().find("_damaged") != std::string::npos)
                kept.push_back(entry.path().filename().string());
        return kept;
    }
    bool exists(const std::string& name) { return environment.root.exists(user + "/" + name); }
    void write(const std::string& name, const std::string& text)
    {
        environment.root.write(user + "/" + name, text);
    }
    struct Preset
    {
        const char* text;
        const char16_t* name;
    };
    // Saves into the user's folder a pool of "Configurations" with the
    // presets given and "Mine", a list kept in a file of its own, with "One"
    // and "Two"; whether the save succeeded.
    [[nodiscard]] bool saveConfigurationsAndMine(std::initializer_list<Preset> configurations = {{"a", u"A"}})
    {
        FPresetPool pool;
        FPresetList* list = pool.findOrCreateList(u"Configurations", false);
        for (const Preset& preset : configurations)
            list->addPreset(text(preset.text), preset.name, true, -1);
        FPresetList* mine = pool.findOrCreateList(u"Mine", true);
        mine->addPreset(text("one"), u"One", true, -1);
        mine->addPreset(text("two"), u"Two", true, -1);
        return pool.savePool(usersFolder());
    }

    HomeEnvironment environment;
    const std::string user = "home/.config/Velmorant/Quellflash/Presets";
};

// What a pool file or list file gives, read alone.
std::string contentsOfFile(const std::string& name, const std::string& text)
{
    TempFolder alone;
    alone.write(name, text);
    FPresetPool pool;
    pool.loadPool(folderPath(alone));
    return contentsOf(pool);
}

// A list kept in a file of its own that reads only in part, or not at all,
// is kept aside whole and told; whether or not anything asks for a list of
// its name afterwards, and whatever is added to it, no save writes over
// the kept file or removes it, and the list's new file holds what was read
// and added.
TEST_F(PresetsAtStart, AListFileNotReadWholeIsKeptAsideWhateverIsAskedOfItsList)
{
    {
        FPresetPool pool;
        FPresetList* mine = pool.findOrCreateList(u"Mine", true);
        mine->addPreset(text("one"), u"One", true, -1);
        mine->addPreset(text("two"), u"Two", true, -1);
        mine->addPreset(text("three"), u"Three", true, -1);
        ASSERT_TRUE(pool.savePool(usersFolder()));
    }
    const std::string saved = read("Mine.pxml");
    const std::string firstItem = "</item>\r\n";
    const std::size_t afterFirst = saved.find(firstItem) + firstItem.size();
    const auto between = [&](const std::string& what)
    { return saved.substr(0, afterFirst) + what + saved.substr(afterFirst); };
    const auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = saved;
        return text.replace(text.find(from), from.size(), to);
    };
    const struct
    {
        const char* what;
        std::string damaged;
        const char* read; // the list as read; null when nothing was
    } faults[] = {
        {"cut at 50%", saved.substr(0, saved.size() / 2), "Mine(One)"},
        {"a 0 byte after its first preset", between(std::string(1, '\0')), "Mine(One)"},
        {"a & after its first preset", between("&"), "Mine(One)"},
        {"a preset of a class the program does not know",
         replaced("class=\"CmString\"", "class=\"NoSuchClass\""), "Mine(Two Three)"},
        {"the list's name lost", replaced("name=\"ID\"", "name=\"Id\""), nullptr},
    };
    enum class Asked
    {
        Not,
        LeftEmpty, // asked for, nothing added
        AddedTo,
    };
    const struct
    {
        const char* what;
        Asked asked;
    } afterwards[] = {{"not asked for", Asked::Not},
                      {"asked for and left as it is", Asked::LeftEmpty},
                      {"asked for and added to", Asked::AddedTo}};
    for (const auto& fault : faults)
    {
        for (const auto& then : afterwards)
        {
            SCOPED_TRACE(std::string(fault.what) + ", " + then.what);
            std::filesystem::remove(environment.root.host(user + "/Mine_damaged.xml"));
            write("Mine.pxml", fault.damaged);
            alerts.clear();
            {
                FPresetPool pool;
                pool.loadAtStartup();
                EXPECT_EQ(contentsOf(pool), fault.read ? fault.read : "");
                if (then.asked != Asked::Not)
                {
                    FPresetList* mine = pool.getPresetList(u"Mine", FPresetList::kOwnFile, nullptr);
                    if (then.asked == Asked::AddedTo)
                        mine->addPreset(text("four"), u"Four", true, -1);
                }
                pool.saveToSettings();
            }
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_NE(alerts[0].find("\"Mine.pxml\" could"), std::string::npos) << alerts[0];
            EXPECT_NE(alerts[0].find("kept as \"Mine_damaged.xml\""), std::string::npos) << alerts[0];
            EXPECT_EQ(read("Mine_damaged.xml"), fault.damaged) << "kept whole; the save left it";
            std::string expected = fault.read ? fault.read : "Mine()";
            if (then.asked == Asked::AddedTo)
                expected = fault.read ? expected.substr(0, expected.size() - 1) + " Four)" : "Mine(Four)";
            if (expected == "Mine()")
            {
                EXPECT_FALSE(exists("Mine.pxml")) << "nothing to keep";
            }
            else
            {
                ASSERT_TRUE(exists("Mine.pxml"));
                EXPECT_EQ(contentsOfFile("Mine.pxml", read("Mine.pxml")), expected);
            }
            std::filesystem::remove(environment.root.host(user + "/Mine.pxml"));
        }
    }
}

// A damaged list file that cannot be moved aside (its kept name would be
// longer than the host's names, while a save's new file would not) stays
// as it is, told once: a list of its name asked for and left empty does not
// remove it, and one added to is not written over it.
TEST_F(PresetsAtStart, ADamagedListFileThatCannotBeMovedAsideIsNeitherRemovedNorWrittenOver)
{
    // 245 + ".pxml": a save's new file takes 254 bytes, the kept name 257.
    const std::string name(245, 'm');
    const std::u16string listName(name.begin(), name.end());
    const std::string file = name + ".pxml";
    for (const bool added : {false, true})
    {
        SCOPED_TRACE(added ? "asked for and added to" : "asked for and left empty");
        write(file, "not a list file");
        alerts.clear();
        {
            FPresetPool pool;
            pool.loadAtStartup();
            pool.loadAtStartup(); // read again: not told again
            FPresetList* list = pool.getPresetList(listName.c_str(), FPresetList::kOwnFile, nullptr);
            if (added)
                list->addPreset(text("new"), u"New", true, -1);
            EXPECT_EQ(pool.savePool(usersFolder()), !added) << "a list whose file is kept is not written";
        }
        EXPECT_EQ(read(file), "not a list file");
        // Told at its first reading only.
        ASSERT_EQ(alerts.size(), added ? 0u : 1u);
        if (!added)
        {
            EXPECT_NE(alerts[0].find("could not be moved aside"), std::string::npos) << alerts[0];
        }
    }
}

// One list or preset that does not read takes nothing else of its pool
// file out of use: a pool of five lists whose third is damaged gives the
// four others whole and what reads of the third; the file is kept aside
// whole and the user told once. (The damage stands after the first list, so
// a reading that stops at it, or drops the pool, shows.)
TEST_F(PresetsAtStart, ADamagedListOfThePoolFileLeavesTheOthersInUse)
{
    {
        FPresetPool pool;
        for (const char16_t* name : {u"L1", u"L2", u"L3", u"L4", u"L5"})
        {
            FPresetList* list = pool.findOrCreateList(name, false);
            list->addPreset(text("a"), u"A", true, -1);
            list->addPreset(text("b"), u"B", true, -1);
        }
        ASSERT_TRUE(pool.savePool(usersFolder()));
    }
    const std::string saved = read("RAMPresets.xml");
    const std::size_t third = saved.find("name=\"ID\" value=\"L3\"");
    ASSERT_NE(third, std::string::npos);
    // The text with an occurrence of from after the third list's name
    // replaced: the first, or the one after skip others.
    const auto inThird = [&](const std::string& from, const std::string& to, std::int32_t skip)
    {
        std::string text = saved;
        std::size_t at = text.find(from, third);
        for (; skip > 0; --skip)
            at = text.find(from, at + 1);
        return text.replace(at, from.size(), to);
    };
    const struct
    {
        const char* what;
        std::string damaged;
        const char* read;
    } cases[] = {
        {"the third list without its name", inThird("name=\"ID\"", "name=\"Id\"", 0),
         "L1(A B) L2(A B) L4(A B) L5(A B)"},
        {"the second preset of the third list of a class the program does not know",
         inThird("class=\"CmString\"", "class=\"NoSuchClass\"", 1), "L1(A B) L2(A B) L3(A) L4(A B) L5(A B)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(environment.root.host(user + "/RAMPresets_damaged.xml"));
        write("RAMPresets.xml", c.damaged);
        alerts.clear();
        {
            FPresetPool pool;
            pool.loadAtStartup();
            EXPECT_EQ(contentsOf(pool), c.read);
            pool.saveToSettings();
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find("\"RAMPresets.xml\" could be read only in part"), std::string::npos)
            << alerts[0];
        EXPECT_EQ(read("RAMPresets_damaged.xml"), c.damaged) << "kept whole; the save left it";
        EXPECT_EQ(contentsOfFile("RAMPresets.xml", read("RAMPresets.xml")), c.read);
    }
}

// What the object reader takes with nothing lost or changed is no damage in
// the pool's own files: a 16-bit text marked "1" instead of "true", an
// attribute the element does not list beside those it needs. What would
// lose or change a preset's content without a word stays damage: a double
// not wholly a number, a list's item without its value, a list of a type
// the pool does not write, an 8-bit text beside an attribute that marks a
// 16-bit text (a "wide" whose name was damaged): the file is read in part,
// kept aside and told.
TEST_F(PresetsAtStart, WhatTheObjectReaderTakesIsNoDamageAndWhatWouldChangeAPresetIs)
{
    const auto settings = []
    {
        auto* set = new FAttributes;
        set->setString("Label", "plain", false);
        set->setDouble("Gain", 0.5);
        set->appendFloat("Curve", 0.25);
        set->appendFloat("Curve", 0.75);
        return set;
    };
    {
        FPresetPool pool;
        pool.findOrCreateList(u"Configurations", false)->addPreset(settings(), u"First", true, -1);
        pool.findOrCreateList(u"Mine", true)->addPreset(settings(), u"Own", true, -1);
        ASSERT_TRUE(pool.savePool(usersFolder()));
    }
    const std::string files[] = {read("RAMPresets.xml"), read("Mine.pxml")};
    const struct
    {
        const char* what;
        const char* after; // from is looked for after the first occurrence of this
        const char* from;  // its first occurrence is replaced
        const char* to;
        bool whole;
    } cases[] = {
        {"a preset's name marked \"1\"", "name=\"Name\"", "wide=\"true\"", "wide=\"1\"", true},
        {"a list's name marked \"1\"", "name=\"ID\"", "wide=\"true\"", "wide=\"1\"", true},
        {"a 16-bit text with an attribute not listed", "name=\"Name\"", "wide=\"true\"",
         "wide=\"true\" lang=\"en\"", true},
        {"a number with an attribute not listed", "", "name=\"Unrenamed\" value=\"1\"",
         "name=\"Unrenamed\" value=\"1\" note=\"x\"", true},
        {"a list with an attribute not listed", "", "type=\"float\"", "type=\"float\" size=\"2\"", true},
        {"an 8-bit text with an attribute not listed", "", "value=\"plain\"", "value=\"plain\" lang=\"en\"",
         true},
        {"an 8-bit text beside a \"wide\" whose name was damaged", "", "value=\"plain\"",
         "value=\"plain\" wxde=\"true\"", false},
        {"a double whose digits are no number", "", "value=\"0.5\"", "value=\"0.x\"", false},
        {"a double not wholly a number", "", "value=\"0.5\"", "value=\"0.5x5\"", false},
        {"a list's item without its value", "", "<item value=\"0.75\"/>", "<item vlue=\"0.75\"/>", false},
        {"a list's item not a number", "", "<item value=\"0.75\"/>", "<item value=\"0.7x\"/>", false},
        {"a list of a type the pool does not write", "", "type=\"float\"", "type=\"flxat\"", false},
    };
    for (const bool listFile : {false, true})
    {
        const std::string name = listFile ? "Mine.pxml" : "RAMPresets.xml";
        const std::string& saved = files[listFile ? 1 : 0];
        const std::string expected = "Configurations(First) Mine(Own)";
        for (const auto& c : cases)
        {
            SCOPED_TRACE(name + ": " + c.what);
            std::filesystem::remove_all(environment.root.host(user));
            environment.root.makeFolder(user);
            write("RAMPresets.xml", files[0]);
            write("Mine.pxml", files[1]);
            std::string text = saved;
            const std::size_t at = text.find(c.from, text.find(c.after));
            ASSERT_NE(at, std::string::npos);
            write(name, text.replace(at, std::strlen(c.from), c.to));
            alerts.clear();
            {
                FPresetPool pool;
                pool.loadAtStartup();
                EXPECT_EQ(alerts.size(), c.whole ? 0u : 1u);
                if (c.whole)
                {
                    EXPECT_EQ(contentsOf(pool), expected);
                    for (const char16_t* list : {u"Configurations", u"Mine"})
                    {
                        auto* set = dynamic_cast<FAttributes*>(pool.findOrCreateList(list, false)->getPresetObject(0));
                        ASSERT_NE(set, nullptr);
                        EXPECT_EQ(std::string(set->getText8("Label")), "plain");
                        double gain = 0;
                        EXPECT_TRUE(set->getDouble("Gain", gain));
                        EXPECT_EQ(gain, 0.5);
                        EXPECT_EQ(set->countList("Curve"), 2);
                    }
                }
                pool.saveToSettings();
            }
            EXPECT_EQ(keptAside().size(), c.whole ? 0u : 1u);
            // The ids of the objects are where they lay in memory.
            const auto withoutIDs = [](std::string text)
            {
                for (std::size_t at = text.find(" ID=\""); at != std::string::npos; at = text.find(" ID=\"", at + 1))
                    text.erase(at + 5, text.find('"', at + 5) - (at + 5));
                return text;
            };
            if (c.whole)
            {
                EXPECT_EQ(withoutIDs(read("RAMPresets.xml")), withoutIDs(files[0])) << "written again as saved";
                EXPECT_EQ(withoutIDs(read("Mine.pxml")), withoutIDs(files[1])) << "written again as saved";
            }
        }
    }
}

// A list of the pool file that holds nothing (the pool writes none, but
// another tool may) is no list read from there: the list's own file is
// read, without a word.
TEST_F(PresetsAtStart, AnEmptyListOfThePoolFileLeavesTheListsOwnFileToBeRead)
{
    ASSERT_TRUE(saveConfigurationsAndMine());
    std::string poolFile = read("RAMPresets.xml");
    const std::string lastItem = "            </item>\r\n         </list>";
    const std::size_t at = poolFile.find(lastItem);
    ASSERT_NE(at, std::string::npos);
    poolFile.insert(at + std::strlen("            </item>\r\n"),
                    "            <item>\r\n               <string name=\"ID\" value=\"Mine\" wide=\"true\"/>\r\n"
                    "            </item>\r\n");
    write("RAMPresets.xml", poolFile);
    alerts.clear();
    FPresetPool pool;
    pool.loadAtStartup();
    EXPECT_EQ(contentsOf(pool), "Configurations(A) Mine(One Two)");
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_TRUE(keptAside().empty());
}

// A pool file or list file whose document is followed by other bytes (a
// file system's zeros after a crash, an end-of-file mark, other text) lost
// nothing: it is read whole, and nothing is kept aside or told.
TEST_F(PresetsAtStart, AFileFollowedByOtherBytesIsReadWholeSilently)
{
    ASSERT_TRUE(saveConfigurationsAndMine({{"a", u"A"}, {"b", u"B"}}));
    const std::string poolFile = read("RAMPresets.xml");
    const std::string listFile = read("Mine.pxml");
    // Zeros up to a file one byte larger than the pool reads of a document,
    // as a crash can leave them.
    const auto zerosPastTheBound = [](const std::string& file)
    { return std::string(static_cast<std::size_t>(FPresetPool::kMaxFileSize) + 1 - file.size(), '\0'); };
    const auto always = [](const std::string& after)
    { return [after](const std::string&) { return after; }; };
    const struct
    {
        const char* what;
        std::function<std::string(const std::string&)> after;
    } cases[] = {
        {"a 0 byte", always(std::string(1, '\0'))},
        {"16 zeros", always(std::string(16, '\0'))},
        {"an end-of-file mark", always("\x1A")},
        {"other text", always("more text")},
        {"zeros past the size of the largest document", zerosPastTheBound},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string poolAfter = c.after(poolFile);
        const std::string listAfter = c.after(listFile);
        write("RAMPresets.xml", poolFile + poolAfter);
        write("Mine.pxml", listFile + listAfter);
        alerts.clear();
        FPresetPool pool;
        pool.loadAtStartup();
        EXPECT_EQ(contentsOf(pool), "Configurations(A B) Mine(One Two)");
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        EXPECT_TRUE(read("RAMPresets.xml") == poolFile + poolAfter);
        EXPECT_TRUE(read("Mine.pxml") == listFile + listAfter);
        EXPECT_FALSE(exists("RAMPresets_damaged.xml"));
        EXPECT_FALSE(exists("Mine_damaged.xml"));
    }
}

// What a reading of a preset file in memory took of the root, as the
// writer writes it again (every object record as it was read), and how
// much of the file it took.
struct RootReading
{
    ReadExtent extent = ReadExtent::None;
    std::string content;
};

RootReading readRootOf(const std::string& file, const char* root)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    EXPECT_EQ(stream->writeRaw(file.data(), static_cast<std::int64_t>(file.size())),
              static_cast<std::int64_t>(file.size()));
    stream->rewind();
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
    RootReading reading;
    if (archive.readRootObjects("Presets", root, false))
        reading.extent = ReadExtent::Whole;
    else if (archive.readInPart())
        reading.extent = ReadExtent::Part;
    if (FAttributes* state = archive.rootObjectState(root))
    {
        FMemoryStream out;
        FXmlAttrArchive writer(&out, FXmlAttrArchive::kWriting);
        EXPECT_TRUE(writer.writeDocument(root, state));
        reading.content.assign(reinterpret_cast<const char*>(out.getData()),
                               static_cast<std::size_t>(out.getSize()));
    }
    return reading;
}

// A stray quote is damage wherever it stands: in a pool file and a list
// file as the program writes them, a '"' put before each byte in turn (one
// document per position) makes a document that reads either whole with
// the same content as the file itself, or as damaged (in part or not at
// all, which keeps the file aside); never whole with a name emptied, a
// preset lost or a list renamed.
TEST_F(FPresetPoolTest, AStrayQuoteAnywhereInAPresetFileReadsTheSameOrAsDamaged)
{
    {
        FPresetPool pool;
        FPresetList* configurations = pool.findOrCreateList(u"Configurations", false);
        configurations->addPreset(text("first"), u"A", true, -1);
        configurations->addPreset(text("second"), u"B", true, -1);
        ASSERT_TRUE(configurations->renamePreset(1, u"Renamed B"));
        configurations->addSubList(u"Live")->addPreset(text("stage"), u"Stage", true, -1);
        FPresetList* mine = pool.findOrCreateList(u"Mine", true);
        mine->addPreset(text("one"), u"One", true, -1);
        mine->addPreset(text("two"), u"Two", true, -1);
        ASSERT_TRUE(pool.savePool(folderPath(folder)));
    }
    const struct
    {
        const char* file;
        const char* root;
        const char* holds; // a name its root holds
    } files[] = {{"RAMPresets.xml", "Pool", "Renamed B"}, {"Mine.pxml", "PresetList", "Two"}};
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.file);
        const std::string written = folder.read(f.file);
        const RootReading original = readRootOf(written, f.root);
        ASSERT_EQ(original.extent, ReadExtent::Whole);
        ASSERT_NE(original.content.find(f.holds), std::string::npos) << original.content;
        std::size_t damaged = 0;
        for (std::size_t at = 0; at <= written.size(); ++at)
        {
            const std::string text = written.substr(0, at) + "\"" + written.substr(at);
            const RootReading reading = readRootOf(text, f.root);
            if (reading.extent == ReadExtent::Whole)
            {
                EXPECT_EQ(reading.content, original.content) << "a quote before byte " << at << ":\n" << text;
            }
            else
                ++damaged;
        }
        // Most places of a tag are inside one; the test would show nothing
        // if none of them counted.
        EXPECT_GT(damaged, written.size() / 2);
    }
}

// The lists of a pool as contentsOf gives them, in name order: list files
// are read in the folder's order.
std::string sortedContentsOf(const FPresetPool& pool)
{
    std::vector<std::string> lists;
    for (std::int32_t i = 0; i < pool.countLists(); ++i)
        lists.push_back(contentsOf(*pool.getList(i)));
    std::sort(lists.begin(), lists.end());
    std::string text;
    for (const std::string& list : lists)
        text += (text.empty() ? "" : " ") + list;
    return text;
}

std::u16string numbered(const char* prefix, std::int32_t number)
{
    std::u16string name(prefix, prefix + std::strlen(prefix));
    for (const char digit : std::to_string(number))
        name += static_cast<char16_t>(digit);
    return name;
}

// Levels of nested lists, the list itself the first.
std::int32_t levelsOf(FPresetList& list)
{
    std::int32_t deepest = 0;
    for (std::int32_t i = 0; i < list.countSubLists(); ++i)
        deepest = std::max(deepest, levelsOf(*list.getSubList(i)));
    return deepest + 1;
}

// Whatever the pool holds is saved and read back whole at the next start,
// without a word and with nothing kept aside: a list holds any number of
// presets and sub-lists, the pool file any number of lists (each at the
// bound that reading once had, and one past it). Lists nest as deep as
// reading takes them; a sub-list below the deepest level is refused, so
// that it is never stored.
TEST_F(PresetsAtStart, WhatThePoolHoldsIsReadBackWhole)
{
    const auto presets = [](std::int32_t count)
    {
        return [count](FPresetPool& pool)
        {
            FPresetList* list = pool.findOrCreateList(u"Big", false);
            for (std::int32_t i = 0; i < count; ++i)
                list->addPreset(text("p"), numbered("P", i).c_str(), true, -1);
        };
    };
    const auto subLists = [](std::int32_t count)
    {
        return [count](FPresetPool& pool)
        {
            FPresetList* list = pool.findOrCreateList(u"Big", false);
            for (std::int32_t i = 0; i < count; ++i)
                list->addSubList(numbered("S", i).c_str())->addPreset(text("p"), u"P", true, -1);
        };
    };
    const auto lists = [](std::int32_t count)
    {
        return [count](FPresetPool& pool)
        {
            for (std::int32_t i = 0; i < count; ++i)
                pool.findOrCreateList(numbered("L", i).c_str(), false)->addPreset(text("p"), u"P", true, -1);
        };
    };
    // Sub-lists one below the other as long as they are given, and then
    // one more asked for; each holds a preset, so that each is stored.
    const auto nested = [](std::int32_t levels)
    {
        return [levels](FPresetPool& pool)
        {
            FPresetList* list = pool.findOrCreateList(u"Deep", false);
            list->addPreset(text("p"), u"P", true, -1);
            for (std::int32_t level = 2; list && level <= levels; ++level)
            {
                list = list->addSubList(numbered("D", level).c_str());
                if (list)
                    list->addPreset(text("p"), u"P", true, -1);
            }
        };
    };
    const struct
    {
        const char* what;
        std::function<void(FPresetPool&)> fill;
        std::int32_t levels; // of the pool's deepest list, once filled
    } cases[] = {
        {"10,000 presets in a list", presets(10000), 1},
        {"10,001 presets in a list", presets(10001), 1},
        {"1,000 sub-lists of a list", subLists(1000), 2},
        {"1,001 sub-lists of a list", subLists(1001), 2},
        {"1,000 lists in the pool file", lists(1000), 1},
        {"1,001 lists in the pool file", lists(1001), 1},
        {"lists as deep as reading takes them", nested(FPresetList::kMaxDepth), FPresetList::kMaxDepth},
        {"a sub-list asked for below the deepest level", nested(FPresetList::kMaxDepth + 1),
         FPresetList::kMaxDepth},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(environment.root.host(user));
        environment.root.makeFolder(user);
        std::string saved;
        {
            FPresetPool pool;
            c.fill(pool);
            std::int32_t levels = 0;
            for (std::int32_t i = 0; i < pool.countLists(); ++i)
                levels = std::max(levels, levelsOf(*pool.getList(i)));
            EXPECT_EQ(levels, c.levels);
            saved = sortedContentsOf(pool);
            ASSERT_TRUE(pool.savePool(usersFolder()));
        }
        alerts.clear();
        FPresetPool pool;
        pool.loadAtStartup();
        const std::string loaded = sortedContentsOf(pool);
        EXPECT_TRUE(loaded == saved) << loaded.size() << " of " << saved.size() << " characters read back";
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        EXPECT_TRUE(keptAside().empty()) << keptAside()[0];
    }
}

// A pool file whose lists nest deeper than the pool reads (written by
// another tool: the pool adds no sub-list there) is read to the deepest
// level, told as read in part and kept aside whole; the next save holds
// what was read.
TEST_F(PresetsAtStart, APoolFileNestedDeeperThanThePoolReadsIsReadInPartAndKeptAside)
{
    std::string expected;
    {
        FPresetPool pool;
        FPresetList* list = pool.findOrCreateList(u"Deep", false);
        list->addPreset(text("p"), u"P", true, -1);
        for (std::int32_t level = 2; level <= FPresetList::kMaxDepth; ++level)
        {
            list = list->addSubList(numbered("D", level).c_str());
            ASSERT_NE(list, nullptr);
            list->addPreset(text("p"), u"P", true, -1);
        }
        expected = contentsOf(pool);
        ASSERT_TRUE(pool.savePool(usersFolder()));
    }
    // One level more below the deepest list: a sub-list holding what the
    // deepest list holds.
    std::string deeper = read("RAMPresets.xml");
    const std::string deepest = "value=\"D" + std::to_string(FPresetList::kMaxDepth) + "\"";
    const std::size_t presetsAt = deeper.find("<list name=\"Presets\"", deeper.find(deepest));
    const std::string listEnd = "</list>\r\n";
    const std::size_t presetsEnd = deeper.find(listEnd, presetsAt) + listEnd.size();
    ASSERT_NE(deeper.find(deepest), std::string::npos);
    const std::string presets = deeper.substr(presetsAt, presetsEnd - presetsAt);
    deeper.insert(
        presetsEnd,
        "<list name=\"SubLists\" type=\"list\">\r\n<item>\r\n<string name=\"ID\" value=\"Below\"/>\r\n" +
            presets + "</item>\r\n</list>\r\n");
    write("RAMPresets.xml", deeper);
    alerts.clear();
    {
        FPresetPool pool;
        pool.loadAtStartup();
        EXPECT_EQ(contentsOf(pool), expected);
        pool.saveToSettings();
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("\"RAMPresets.xml\" could be read only in part"), std::string::npos)
        << alerts[0];
    EXPECT_TRUE(read("RAMPresets_damaged.xml") == deeper) << "kept whole";
    EXPECT_EQ(contentsOfFile("RAMPresets.xml", read("RAMPresets.xml")), expected);
}

// The size of the document a save writes of the root object.
std::int64_t documentSize(const char* root, CmObject* object)
{
    SharedRef<FStreamCounter> counter(new FStreamCounter);
    FXmlAttrArchive archive(counter, FXmlAttrArchive::kWriting);
    archive.addRootObject(root, object);
    // A list that holds nothing yet writes nothing, and fails the writing.
    static_cast<void>(archive.writeRootObjects("Presets"));
    return counter->getSize();
}

// Adds presets of long texts to the list, or changes the last one's text,
// until the document of the root object is size bytes long.
void fillTo(FPresetList& list, const char* root, CmObject* object, std::int64_t size)
{
    // Each text within what a stored value may hold (64 KB).
    constexpr std::int64_t kLongest = 60000;
    const auto setLength = [](CmString* string, std::int64_t length)
    { string->assign8(std::string(static_cast<std::size_t>(length), 'x').c_str()); };
    CmString* last = list.countPresets() > 0
                         ? dynamic_cast<CmString*>(list.getPresetObject(list.countPresets() - 1))
                         : nullptr;
    for (std::int64_t missing = size - documentSize(root, object); missing != 0;
         missing = size - documentSize(root, object))
    {
        if (last && last->length() + missing > 0 && last->length() + missing <= kLongest)
        {
            setLength(last, last->length() + missing);
            continue;
        }
        // Close to the size: the last text makes room for one more preset,
        // which then takes up what is missing.
        const std::int64_t whole = missing / (kLongest + 1000);
        if (whole == 0 && last)
            setLength(last, last->length() - 1000);
        for (std::int64_t i = 0; i < std::max<std::int64_t>(whole, 1); ++i)
        {
            last = text(whole == 0 ? "x" : std::string(kLongest, 'x').c_str());
            list.addPreset(last, numbered("P", list.countPresets()).c_str(), true, -1);
        }
    }
}

// A pool file or list file of exactly the size the pool reads of a
// document is saved, and read back whole at the next start; one byte more
// would be kept aside as damaged, so it is not saved and the save says
// why: where there is a file saved before, that it is kept; at a first
// save, only that the file would be too large.
TEST_F(PresetsAtStart, ADocumentOfTheLargestSizeIsSavedAndOneByteMoreIsNot)
{
    for (const bool ownFile : {false, true})
    {
        const std::string name = ownFile ? "Big.pxml" : "RAMPresets.xml";
        SCOPED_TRACE(name);
        std::filesystem::remove_all(environment.root.host(user));
        environment.root.makeFolder(user);
        SaveFailureLog log;
        FPresetPool pool;
        FPresetList* list = pool.findOrCreateList(u"Big", ownFile);
        const char* root = ownFile ? "PresetList" : "Pool";
        CmObject* rooted = ownFile ? static_cast<CmObject*>(list) : &pool;

        fillTo(*list, root, rooted, FPresetPool::kMaxFileSize + 1);
        EXPECT_FALSE(pool.savePool(usersFolder()));
        EXPECT_FALSE(exists(name));
        ASSERT_EQ(log.failures().size(), 1u);
        EXPECT_EQ(log.failures()[0].kind, SaveFailure::Kind::TooLargeFirst);
        EXPECT_STREQ(log.failures()[0].reason().text8(), "It would be larger than the program reads.");
        EXPECT_NE(std::string(log.failures()[0].file.text8()).find(name), std::string::npos)
            << log.failures()[0].file.text8();

        fillTo(*list, root, rooted, FPresetPool::kMaxFileSize);
        EXPECT_TRUE(pool.savePool(usersFolder()));
        const std::string saved = read(name);
        EXPECT_EQ(static_cast<std::int64_t>(saved.size()), FPresetPool::kMaxFileSize);
        const std::int32_t savedPresets = list->countPresets();

        fillTo(*list, root, rooted, FPresetPool::kMaxFileSize + 1);
        EXPECT_FALSE(pool.savePool(usersFolder()));
        EXPECT_TRUE(read(name) == saved) << "the file saved before stays";
        ASSERT_EQ(log.failures().size(), 2u);
        EXPECT_EQ(log.failures()[1].kind, SaveFailure::Kind::TooLarge);
        EXPECT_STREQ(log.failures()[1].reason().text8(),
                     "It would be larger than the program reads, so the file saved before is kept.");

        FPresetPool loaded;
        loaded.loadAtStartup();
        EXPECT_EQ(loaded.findOrCreateList(u"Big", ownFile)->countPresets(), savedPresets);
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        EXPECT_TRUE(keptAside().empty()) << keptAside()[0];
    }
}

// The files of a folder by name, with their bytes but for the ids of the
// objects they hold, which are where the objects lay in memory when they
// were written.
std::map<std::string, std::string> filesOf(const TempFolder& root, const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root.host(folder)))
    {
        std::string text = root.read(folder + "/" + entry.path().filename().string());
        for (std::size_t at = text.find(" ID=\""); at != std::string::npos; at = text.find(" ID=\"", at + 1))
            text.erase(at + 5, text.find('"', at + 5) - (at + 5));
        files[entry.path().filename().string()] = text;
    }
    return files;
}

// Each list is read from one file. A list file whose ID names a list read
// already from another file (a copy of a list file the user keeps, a file
// whose ID was changed, a list of the pool file) is left as it is, unread,
// and the user told which file it is and where the list is read from:
// starting and quitting three times leaves the files of one start, and no
// list holds a preset twice. The list's own file ("<ID>.pxml", which the
// save writes) is read before its other files, whatever the folder's order.
TEST_F(PresetsAtStart, AListFileOfAListReadAlreadyIsLeftAsItIsAndTold)
{
    ASSERT_TRUE(saveConfigurationsAndMine());
    const std::string poolFile = read("RAMPresets.xml");
    const std::string mineFile = read("Mine.pxml");
    const auto withID = [&](const std::string& id)
    {
        const std::string from = "name=\"ID\" value=\"Mine\"";
        std::string text = mineFile;
        return text.replace(text.find(from), from.size(), "name=\"ID\" value=\"" + id + "\"");
    };
    struct LeftOut
    {
        const char* file;
        const char* list;
        const char* readFrom;
    };
    const struct
    {
        const char* what;
        std::map<std::string, std::string> files; // besides the pool file
        const char* contents;
        std::vector<LeftOut> leftOut; // at every start after the first
    } cases[] = {
        {"a copy of a list file",
         {{"Mine.pxml", mineFile}, {"Mine backup.pxml", mineFile}},
         "Configurations(A) Mine(One Two)",
         {{"Mine backup.pxml", "Mine", "Mine.pxml"}}},
        {"a copy named before the list's own file",
         {{"Mine.pxml", mineFile}, {"A copy of Mine.pxml", mineFile}},
         "Configurations(A) Mine(One Two)",
         {{"A copy of Mine.pxml", "Mine", "Mine.pxml"}}},
        {"a list file whose ID was changed",
         {{"Mine.pxml", withID("M'ine")}},
         "Configurations(A) M'ine(One Two)",
         {{"Mine.pxml", "M'ine", "M'ine.pxml"}}},
        {"two copies and not the list's own file",
         {{"First.pxml", mineFile}, {"Second.pxml", mineFile}},
         "Configurations(A) Mine(One Two)",
         {{"First.pxml", "Mine", "Mine.pxml"}, {"Second.pxml", "Mine", "Mine.pxml"}}},
        {"a list file of a list of the pool file",
         {{"Mine.pxml", mineFile}, {"Configurations.pxml", withID("Configurations")}},
         "Configurations(A) Mine(One Two)",
         {{"Configurations.pxml", "Configurations", "RAMPresets.xml"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(environment.root.host(user));
        environment.root.makeFolder(user);
        write("RAMPresets.xml", poolFile);
        for (const auto& [name, bytes] : c.files)
            write(name, bytes);
        std::map<std::string, std::string> afterFirst;
        for (std::int32_t start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            alerts.clear();
            {
                FPresetPool pool;
                pool.loadAtStartup();
                EXPECT_EQ(sortedContentsOf(pool), c.contents);
                pool.saveToSettings();
            }
            const std::map<std::string, std::string> files = filesOf(environment.root, user);
            if (start == 1)
            {
                afterFirst = files;
                continue;
            }
            EXPECT_TRUE(files == afterFirst)
                << files.size() << " files, " << afterFirst.size() << " at first";
            ASSERT_EQ(alerts.size(), c.leftOut.size());
            for (const LeftOut& left : c.leftOut)
            {
                const std::string told = std::string("\"") + left.file + "\" holds the list \"" + left.list +
                                         "\" that the program reads from \"" + left.readFrom + "\".";
                EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(),
                                        [&](const std::string& alert)
                                        { return alert.find(told) != std::string::npos; }))
                    << told << "\n"
                    << alerts[0];
                EXPECT_EQ(read(left.file), c.files.at(left.file)) << "left as it is";
            }
        }
    }
}

// Every list file of the folder is read at start, however many there are
// (at the bound that reading once had, and one past it), with nothing kept
// aside. The files are the program's own list file under other names and
// IDs: saving a thousand files one by one takes long.
TEST_F(PresetsAtStart, EveryListFileOfTheFolderIsRead)
{
    {
        FPresetPool pool;
        pool.findOrCreateList(u"L", true)->addPreset(text("p"), u"P", true, -1);
        ASSERT_TRUE(pool.savePool(usersFolder()));
    }
    const std::string saved = read("L.pxml");
    const std::string id = "name=\"ID\" value=\"L\"";
    ASSERT_NE(saved.find(id), std::string::npos);
    for (const std::int32_t count : {1000, 1001})
    {
        SCOPED_TRACE(count);
        std::filesystem::remove_all(environment.root.host(user));
        environment.root.makeFolder(user);
        std::vector<std::string> expected;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::string name = "L" + std::to_string(i);
            std::string file = saved;
            write(name + ".pxml",
                  file.replace(file.find(id), id.size(), "name=\"ID\" value=\"" + name + "\""));
            expected.push_back(name + "(P)");
        }
        std::sort(expected.begin(), expected.end());
        alerts.clear();
        FPresetPool pool;
        pool.loadAtStartup();
        EXPECT_EQ(pool.countLists(), count);
        std::string joined;
        for (const std::string& list : expected)
            joined += (joined.empty() ? "" : " ") + list;
        EXPECT_TRUE(sortedContentsOf(pool) == joined) << pool.countLists() << " lists read";
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        EXPECT_TRUE(keptAside().empty()) << keptAside()[0];
    }
}

// A damaged list file is kept as "<list>_damaged.xml", and where that name
// is taken (an older damaged file), under the first free numbered name with
// the same extension.
TEST_F(PresetsAtStart, AListFileKeptAsideUnderATakenNameKeepsItsExtension)
{
    const struct
    {
        const char* what;
        std::vector<std::string> taken;
        std::string kept;
    } cases[] = {
        {"the name taken once", {"Mine_damaged.xml"}, "Mine_damaged-01.xml"},
        {"the name taken twice", {"Mine_damaged.xml", "Mine_damaged-01.xml"}, "Mine_damaged-02.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(environment.root.host(user));
        environment.root.makeFolder(user);
        for (const std::string& name : c.taken)
            write(name, "an older damaged file");
        write("Mine.pxml", "not a list file");
        alerts.clear();
        {
            FPresetPool pool;
            pool.loadAtStartup();
            pool.saveToSettings();
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find("kept as \"" + c.kept + "\""), std::string::npos) << alerts[0];
        EXPECT_EQ(read(c.kept), "not a list file");
        for (const std::string& name : c.taken)
            EXPECT_EQ(read(name), "an older damaged file") << name;
        EXPECT_FALSE(exists("Mine.pxml"));
    }
}

TEST_F(FPresetPoolTest, NothingToKeepLeavesFilesAloneOrRemovesThem)
{
    folder.write("RAMPresets.xml", "kept");
    FPresetPool empty;
    EXPECT_TRUE(empty.savePool(folderPath(folder)));
    EXPECT_EQ(folder.read("RAMPresets.xml"), "kept");

    folder.write("Factory.pxml", "old");
    FPresetPool pool;
    pool.findOrCreateList(u"Factory", true)->addPreset(text("f"), u"F", false, -1);
    EXPECT_TRUE(pool.savePool(folderPath(folder)));
    EXPECT_FALSE(folder.exists("Factory.pxml"));
}

// A file that cannot be written keeps the one saved before and makes the
// save answer false.
TEST_F(FPresetPoolTest, ASaveThatCannotWriteAFileSaysSo)
{
    const struct
    {
        const char* what;
        const char* blocked; // a folder stands where this file goes
    } cases[] = {
        {"the pool file", "RAMPresets.xml"},
        {"a list file", "Mine.pxml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder target;
        target.makeFolder(c.blocked);
        FPresetPool pool;
        pool.findOrCreateList(u"Configurations", false)->addPreset(text("x"), u"X", true, -1);
        pool.findOrCreateList(u"Mine", true)->addPreset(text("own"), u"Own", true, -1);
        EXPECT_FALSE(pool.savePool(folderPath(target)));
        TempFolder free;
        EXPECT_TRUE(pool.savePool(folderPath(free)));
    }
}

TEST_F(FPresetPoolTest, CraftedFilesAreRefused)
{
    // A list whose name would leave the folder is kept, but never written
    // under that name.
    FPresetPool pool;
    pool.findOrCreateList(u"..\\..\\escape", true)->addPreset(text("x"), u"X", true, -1);
    pool.findOrCreateList(u"a/b", true)->addPreset(text("x"), u"X", true, -1);
    EXPECT_TRUE(pool.savePool(folderPath(folder, "inner")));
    EXPECT_FALSE(folder.exists("escape.pxml"));
    EXPECT_FALSE(folder.exists("inner/a"));

    // Damaged documents and one without the list's name load nothing.
    folder.write("presets/Broken.pxml", "<Presets><rootObjects>");
    folder.write("presets/NoName.pxml",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Presets>\r\n   <rootObjects>\r\n"
                 "      <root name=\"PresetList\" ID=\"1\"/>\r\n   </rootObjects>\r\n"
                 "   <obj class=\"FPresetListOwnFile\" ID=\"1\">\r\n   </obj>\r\n</Presets>\r\n");
    FPresetPool loaded;
    EXPECT_FALSE(loaded.loadPool(folderPath(folder, "presets")));
    EXPECT_EQ(loaded.countLists(), 0);

    // A file larger than any pool file is not read.
    folder.write("big/RAMPresets.xml", std::string(FPresetPool::kMaxFileSize + 1, ' '));
    FPresetPool big;
    big.loadPool(folderPath(folder, "big"));
    EXPECT_EQ(big.countLists(), 0);
}

TEST_F(FPresetPoolTest, FolderListKeepsAFilePerPreset)
{
    folder.makeFolder("Configurations/Sub");
    folder.write("Configurations/Existing.xml", "untouched");
    folder.write("Configurations/notes.txt", "ignored");
    FFilePresetList list(folderPath(folder, "Configurations"), u"Configurations", nullptr);
    EXPECT_EQ(list.countPresets(), 1);
    EXPECT_EQ(list.countSubLists(), 1);

    const char16_t* refused[] = {u"Existing", u"", u"..", u"../Out", u"a\\b", u"c:d"};
    for (const char16_t* name : refused)
    {
        CmString* object = text("never");
        EXPECT_EQ(list.addPreset(object, name, true, -1), -1);
        object->release();
    }
    EXPECT_EQ(folder.read("Configurations/Existing.xml"), "untouched");
    EXPECT_FALSE(folder.exists("Out.xml"));

    SharedRef<CmString> content(text("content"));
    EXPECT_EQ(list.addPreset(content, u"Alpha", true, -1), 0);
    EXPECT_TRUE(folder.exists("Configurations/Alpha.xml"));
    CmObject* read = list.getPresetObject(0);
    EXPECT_EQ(objectText(read), "content");
    if (read)
        read->release();
    EXPECT_EQ(list.getPresetObject(1), nullptr); // not a preset document

    EXPECT_FALSE(list.renamePreset(0, u"../Beta"));
    EXPECT_TRUE(list.renamePreset(0, u"Beta"));
    EXPECT_TRUE(folder.exists("Configurations/Beta.xml"));
    EXPECT_FALSE(folder.exists("Configurations/Alpha.xml"));
    EXPECT_TRUE(list.removePreset(0));
    EXPECT_FALSE(folder.exists("Configurations/Beta.xml"));

    FFilePresetList missing(folderPath(folder, "Missing"), u"Missing", nullptr);
    EXPECT_EQ(missing.addPreset(content, u"A", true, -1), -1);
    EXPECT_FALSE(folder.exists("Missing"));
}

// What follows a preset file's document is no part of it (a file
// system's zeros after a crash, an end-of-file mark, other text): the
// preset reads.
TEST_F(FPresetPoolTest, AFolderListsPresetFileFollowedByOtherBytesReads)
{
    folder.makeFolder("Configurations");
    FFilePresetList list(folderPath(folder, "Configurations"), u"Configurations", nullptr);
    SharedRef<CmString> content(text("content"));
    ASSERT_EQ(list.addPreset(content, u"Alpha", true, -1), 0);
    const std::string written = folder.read("Configurations/Alpha.xml");
    // The last: zeros up to a file one byte larger than the pool reads of a
    // document, as a crash can leave them.
    for (const std::string& after :
         {std::string(1, '\0'), std::string(16, '\0'), std::string("\x1A"), std::string("more text"),
          std::string(static_cast<std::size_t>(FPresetPool::kMaxFileSize) + 1 - written.size(), '\0')})
    {
        SCOPED_TRACE(std::to_string(after.size()) + " bytes after, the first " +
                     std::to_string(static_cast<int>(after[0])));
        folder.write("Configurations/Alpha.xml", written + after);
        CmObject* read = list.getPresetObject(0);
        EXPECT_EQ(objectText(read), "content");
        if (read)
            read->release();
    }
}

TEST_F(FPresetPoolTest, FolderListsAreSharedUntilTheLastHolderGivesThemBack)
{
    FPresetPool& pool = FPresetPool::instance();
    FNPath base = folderPath(folder);
    FPresetList* first = pool.getPresetList(u"Configurations", FPresetList::kFolder, &base);
    FPresetList* second = pool.getPresetList(u"Configurations", FPresetList::kFolder, &base);
    EXPECT_EQ(first, second);
    first->releaseList();
    second->releaseList();
    FPresetList* fresh = pool.getPresetList(u"Configurations", FPresetList::kFolder, &base);
    ASSERT_NE(fresh, nullptr);
    fresh->releaseList();
    EXPECT_EQ(pool.getPresetList(u"../Up", FPresetList::kFolder, &base), nullptr);
}
} // namespace

// The legacy binary pool in the application folder is imported when no
// "Presets" folder yields anything, and deleted afterwards.
TEST(FPresetPoolLegacyTest, TheOldBinaryPoolIsImportedOnceAndThenGone)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    const std::filesystem::path legacy =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Presets2.bin";
    {
        SharedRef<FPresetList> sounds(new FPresetList(u"Sounds"));
        sounds->addPreset(text("warm"), u"Warm", true, -1);
        sounds->addPreset(text("factory"), u"Factory", false, -1);
        CmArray lists;
        lists.setOwnership(CmContainer::kNotOwning);
        lists.add(sounds);
        FMemoryStream stream;
        {
            FBinaryObjectArchive archive(&stream, true);
            ASSERT_TRUE(lists.writeBinary(archive));
        }
        std::ofstream(legacy, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.getData()), static_cast<std::streamsize>(stream.getSize()));
    }

    FPresetPool pool;
    pool.loadAtStartup();
    FPresetList* sounds = pool.findOrCreateList(u"Sounds", false);
    ASSERT_EQ(sounds->countPresets(), 1) << "only modifiable presets are in the binary form";
    EXPECT_EQ(std::string(String(sounds->getPresetName(0)).text8()), "Warm");
    EXPECT_EQ(objectText(sounds->getPreset(0)->getObject()), "warm");
    EXPECT_FALSE(std::filesystem::exists(legacy));
    tearDownStandardFolders();
}

TEST(FPresetPoolFileTypes, PoolAndListFilesAreTextPresetFiles)
{
    struct Case
    {
        const FFileType& type;
        const char* extension;
    };
    const Case cases[] = {{FPresetPool::presetFileType(), "xml"}, {FPresetPool::listFileType(), "pxml"}};
    for (const Case& test : cases)
    {
        EXPECT_STREQ(test.type.getName().text8(), "Velmorant Preset File");
        EXPECT_EQ(test.type.getMacType(), FFileType::macTypeFromText(u"TEXT"));
        EXPECT_STREQ(test.type.getExtension().text8(), test.extension);
        EXPECT_STREQ(test.type.getUnixType().text8(), test.extension);
    }
    // Neither is registered: a path's own type lookup does not know them.
    EXPECT_EQ(FFileType::findByExtension(u"pxml"), nullptr);
}
