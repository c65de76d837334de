/*
 * Checks that key bindings survive the forms they are kept in: the attribute tree, the binary
 * form, the importable text and the XML files of alternate key sets. The usual pattern is to fill
 * one manager, write or compose a file, read it into another manager and compare the two through
 * bindings, which turns a key table into readable text. Reading needs the target to know the
 * commands beforehand, so tests register them first. The alternate sets are loaded into the global
 * command manager from a folder in a temporary home, so those tests set up the standard folders
 * before use and remove their command afterwards.
 */
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gkeycommand.h"
#include "editing/commands/keycommandimport.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"
#include "ui/shell/shelldialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
// The outcome of parse is not checked, so the texts passed here must be ones it can read.
UKeyCode keyOf(const char16_t* text)
{
    UKeyCode key;
    key.parse(text, false);
    return key;
}

// Records the alerts instead of showing them.
class RecordedAlerts : public ShellDialogs
{
public:
    // Recording lasts as long as the object. The destructor installs null and not the dialogs that
    // were there before, so two recorders must not overlap.
    RecordedAlerts() { ShellDialogs::install(this); }
    ~RecordedAlerts() { ShellDialogs::install(nullptr); }
    std::int32_t runAlert(const char16_t* text, std::int32_t, const char16_t*, const char16_t*, const char16_t*,
                          bool*) override
    {
        // Answers at once with 1, so code that raises an alert goes on without a user.
        texts.push_back(String(text).text8());
        return 1;
    }
    void runModal(CmObject*) override {}

    std::vector<std::string> texts;
};

// A manager of its own with "Edit" / "Undo" (Ctrl+Z), "Edit" / "Copy" (Ctrl+C
// and Ctrl+Insert) and "File" / "Save" without keys.
class KeyCommandFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.registerCommandWithKey("Edit", "Undo", keyOf(u"Ctrl+Z"));
        manager.registerCommandWithKey("Edit", "Copy", keyOf(u"Ctrl+C"));
        manager.registerCommandWithKey("Edit", "Copy", keyOf(u"Ctrl+Insert"));
        // Asking for a command that does not exist yet creates it, here without a key, so it is
        // missing from the key table but still part of what is written.
        manager.getCommand("File", "Save", nullptr);
    }

    // Every binding as "Category/Name=Key", in table order.
    std::vector<std::string> bindings(const GCommandManager& of) const
    {
        // Walks the key table, not the commands: "Copy" with its two keys gives two entries and
        // "Save" without a key gives none.
        std::vector<std::string> all;
        for (std::int32_t index = 0; index < of.countKeyCommands(); ++index)
        {
            GKeyCommand* entry = of.getKeyCommand(index);
            String text;
            entry->getKey().toString(text, false, false);
            all.push_back(std::string(entry->getCategory().text8()) + "/" + entry->getName().text8() + "=" +
                          text.text8());
        }
        return all;
    }
    std::vector<std::string> bindings() const { return bindings(manager); }

    GCommandManager manager;
    RecordedAlerts alerts;
};

TEST_F(KeyCommandFilesTest, StoresOneKeyAsTextAndSeveralAsAListAndRestoresThem)
{
    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(manager.storeAttributes(stored));

    FAttributes* edit = stored->getAttributes("Categories");
    // The categories are "Edit" and "File"; "File" is written although its one command has no key.
    ASSERT_EQ(stored->countList("Categories"), 2);
    SharedRef<FAttributes> first(stored->nextSubAttributes("Categories"));
    String name;
    ASSERT_TRUE(first->getString("Name", name));
    EXPECT_EQ(std::string(name.text8()), "Edit");
    // Successive calls hand out successive list entries, so the order of these two lines matters:
    // "Undo" was registered before "Copy".
    SharedRef<FAttributes> undo(first->nextSubAttributes("Commands"));
    SharedRef<FAttributes> copy(first->nextSubAttributes("Commands"));
    String key;
    EXPECT_TRUE(undo->getString("Key", key));
    EXPECT_EQ(std::string(key.text8()), "Ctrl+Z");
    // Ctrl+C and Ctrl+Insert make "Key" a list of two, where the single key of "Undo" is read as
    // plain text.
    EXPECT_EQ(copy->countList("Key"), 2);
    (void)edit;

    GCommandManager restored;
    // The commands are made known without keys, so every binding found after the restore must come
    // from the tree.
    restored.getCommand("Edit", "Undo", nullptr);
    restored.getCommand("Edit", "Copy", nullptr);
    restored.getCommand("File", "Save", nullptr);
    // The nextSubAttributes calls above moved the read positions of the tree; rewinding lets the
    // restore start at the first category again.
    stored->rewindAll();
    ASSERT_TRUE(restored.restoreAttributes(stored));
    EXPECT_EQ(bindings(restored), bindings());
}

TEST_F(KeyCommandFilesTest, ACommandListedWithoutKeysLosesItsDefaultKeys)
{
    SharedRef<FAttributes> file(new FAttributes);
    auto* category = new FAttributes;
    category->setString("Name", String(u"Edit"), true);
    // "Undo" is listed without a "Key" entry, which takes its Ctrl+Z away. "Copy" is not mentioned
    // at all and keeps its keys.
    auto* undo = new FAttributes;
    undo->setString("Name", String(u"Undo"), true);
    category->appendSubAttributes("Commands", undo);
    file->appendSubAttributes("Categories", category);

    ASSERT_TRUE(manager.restoreAttributes(file));
    EXPECT_FALSE(manager.hasKeyForCommand("Edit", "Undo"));
    EXPECT_TRUE(manager.hasKeyForCommand("Edit", "Copy"));
}

TEST_F(KeyCommandFilesTest, BindingsOfUnknownCommandsWaitOnlyWhenNoneWereWaiting)
{
    // Builds a tree with one command of the category "Later", which the manager does not know; the
    // caller takes over the reference to it.
    auto fileFor = [](const char16_t* command, const char16_t* key) {
        auto* file = new FAttributes;
        auto* category = new FAttributes;
        category->setString("Name", String(u"Later"), true);
        auto* item = new FAttributes;
        item->setString("Name", String(command), true);
        item->setWideText("Key", key, true);
        category->appendSubAttributes("Commands", item);
        file->appendSubAttributes("Categories", category);
        return file;
    };
    SharedRef<FAttributes> first(fileFor(u"One", u"F5"));
    SharedRef<FAttributes> second(fileFor(u"Two", u"F6"));
    ASSERT_TRUE(manager.restoreAttributes(first));
    // Accepted without an error, but the binding of "Two" is dropped because the one of "One" is
    // still waiting.
    ASSERT_TRUE(manager.restoreAttributes(second));

    // Creating the command is what hands it the waiting key; nothing is restored a second time.
    manager.getCommand("Later", "One", nullptr);
    manager.getCommand("Later", "Two", nullptr);
    EXPECT_TRUE(manager.hasKeyForCommand("Later", "One"));
    EXPECT_FALSE(manager.hasKeyForCommand("Later", "Two"));
}

TEST_F(KeyCommandFilesTest, TheBinaryFormKeepsWideCharactersAndUnboundCommands)
{
    manager.removeKeysOfCommand("Edit", "Undo");
    // The character 0x0416 does not fit in one byte, so it exercises the wide form of a record.
    ASSERT_TRUE(manager.addKeyCommand("Edit", "Undo", UKeyCode(0x0416, 0, UKeyCode::kControl)));
    FMemoryStream stream;
    {
        // The archive ends with this block, before the bytes it wrote are looked at.
        FBinaryObjectArchive archive(&stream, true);
        ASSERT_TRUE(manager.writeBinary(archive));
    }
    // Three bindings, then "File" / "Save" without a key.
    const std::uint8_t* bytes = stream.getData();
    const std::int64_t size = stream.getSize();
    ASSERT_GT(size, 3);
    // The record of "Save" comes last, and having no key it ends in zeros.
    EXPECT_EQ(bytes[size - 3], 0);
    EXPECT_EQ(bytes[size - 1], 0);
    // Looks for the low byte 0x16, the high byte 0x04 and then the modifiers with bit 0x80 set.
    // The loop ends two bytes early so that reading three bytes stays inside the data.
    bool foundWide = false;
    for (std::int64_t at = 0; at + 2 < size; ++at)
        foundWide = foundWide || (bytes[at] == 0x16 && bytes[at + 1] == 0x04 &&
                                  bytes[at + 2] == (UKeyCode::kControl | 0x80));
    EXPECT_TRUE(foundWide);

    GCommandManager restored;
    // Ctrl+S is given so that reading has something to take away: a command the file lists without
    // a key must lose the one it has.
    restored.registerCommandWithKey("File", "Save", keyOf(u"Ctrl+S"));
    restored.getCommand("Edit", "Undo", nullptr);
    restored.getCommand("Edit", "Copy", nullptr);
    // Writing left the stream at its end; the reader has to begin at the first byte.
    stream.rewind();
    FBinaryObjectArchive reader(&stream, false);
    ASSERT_TRUE(restored.readBinary(reader));
    EXPECT_EQ(bindings(restored), bindings());
    EXPECT_FALSE(restored.hasKeyForCommand("File", "Save"));
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(KeyCommandFilesTest, ADamagedBinaryFileChangesNothingAndSaysSo)
{
    FMemoryStream whole;
    {
        FBinaryObjectArchive archive(&whole, true);
        ASSERT_TRUE(manager.writeBinary(archive));
    }
    struct Case
    {
        const char* what;
        std::int64_t keep;   // bytes of the real file kept
        std::int32_t count;  // the count written in their place, or 0
    };
    // The first case drops the last two bytes, so the records before the cut are still whole and a
    // reader that applied them as it went would be caught. The second keeps all bytes but claims
    // 0x7FFFFFFF records.
    for (const Case& c : {Case{"cut in a record", whole.getSize() - 2, 0},
                          Case{"a count far beyond its records", whole.getSize(), 0x7FFFFFFF}})
    {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(whole.getData(), whole.getData() + c.keep);
        // The count is held in the first four bytes, lowest first: 0x7FFFFFFF is written as FF FF
        // FF 7F.
        if (c.count)
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.count >> (8 * i));
        GCommandManager target;
        // Differs from the Ctrl+Z in the file, so even a single record applied before the failure
        // would show in the comparison.
        target.registerCommandWithKey("Edit", "Undo", keyOf(u"Alt+Backspace"));
        target.getCommand("Edit", "Copy", nullptr);
        const std::vector<std::string> before = bindings(target);
        FMemoryStream damaged(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        FBinaryObjectArchive reader(&damaged, false);
        // The recorder belongs to the fixture and gathers alerts over both cases; cleared here, it
        // must hold exactly one after the read.
        alerts.texts.clear();
        EXPECT_FALSE(target.readBinary(reader));
        EXPECT_EQ(bindings(target), before);
        EXPECT_EQ(alerts.texts, std::vector<std::string>{"Could not read keycommands"});
    }
}

TEST_F(KeyCommandFilesTest, ImportsTheTextFormByVersionAndRefusesWhatItCannotRead)
{
    const std::string header = "Exported\n# Key Commands File\n";
    struct Case
    {
        const char* what;
        std::string text;
        KeyCommandImport::Result result;
        std::vector<std::string> bindings; // empty: unchanged
    };
    // An import that names a known command starts from an empty key table, so the expected lists
    // hold nothing but keys from the text: the first case binds "Undo" and thereby loses the
    // Ctrl+C of "Copy". The version decides how a key is read: "+" means the keypad key in 1.0 and
    // the plain character in 1.1. Text that names just unknown commands, or is refused, leaves the
    // table as it was.
    const Case cases[] = {
        {"version 1.0 keypad keys",
         header + "# Version: 1.0\n\"Edit\"\t\"Undo\"\t\"+\"\r\n",
         KeyCommandImport::Result::kImported,
         {"Edit/Undo=Pad +"}},
        {"version 1.1 keeps the key",
         header + "# Version: 1.1\n\"Edit\" \"Undo\" \"+\"\n",
         KeyCommandImport::Result::kImported,
         {"Edit/Undo=+"}},
        {"an empty key unbinds",
         header + "# Version: 1.1\n# comment\n\"Edit\" \"Copy\" \"\"\n",
         KeyCommandImport::Result::kImported,
         {"Edit/Copy="}},
        {"shifted arrows are dropped",
         header + "# Version: 1.1\n\"Edit\" \"Undo\" \"Shift+Up Arrow\"\n",
         KeyCommandImport::Result::kImported,
         {"Edit/Copy="}},
        {"unknown commands change nothing",
         header + "# Version: 1.1\n\"Nope\" \"None\" \"F2\"\n",
         KeyCommandImport::Result::kImported,
         {}},
        {"no header",
         "Exported\n# Something else\n# Version: 1.0\n",
         KeyCommandImport::Result::kNotKeyCommands,
         {}},
        {"version too new",
         header + "# Version: 1.2\n\"Edit\" \"Undo\" \"F2\"\n",
         KeyCommandImport::Result::kUnsupportedVersion,
         {}},
        {"no version",
         header + "\"Edit\" \"Undo\" \"F2\"\n",
         KeyCommandImport::Result::kUnsupportedVersion,
         {}},
        {"a line without fields is passed over",
         header + "# Version: 1.1\n\"Edit\" \"Undo\" \"F2\"\ngarbage\n",
         KeyCommandImport::Result::kImported,
         {"Edit/Undo=F2"}},
        {"an overlong line is passed over",
         header + "# Version: 1.1\n\"Edit\" \"Undo\" \"" + std::string(2000, 'x') +
             "\"\n\"Edit\" \"Copy\" \"F3\"\n",
         KeyCommandImport::Result::kImported,
         {"Edit/Copy=F3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new target for each case, since an import changes the table that the next comparison
        // would start from.
        GCommandManager target;
        target.registerCommandWithKey("Edit", "Undo", keyOf(u"Ctrl+Z"));
        target.registerCommandWithKey("Edit", "Copy", keyOf(u"Ctrl+C"));
        const std::vector<std::string> before = bindings(target);
        EXPECT_EQ(KeyCommandImport::importText(target, c.text), c.result);
        if (c.bindings.empty())
        {
            EXPECT_EQ(bindings(target), before);
            continue;
        }
        // The empty-key cases bind nothing; "Edit/Copy=" stands for none.
        std::vector<std::string> expected = c.bindings;
        // The list is not empty here, as the branch above has left the loop pass. A trailing "="
        // is taken as the sign for no binding, so no case may expect the "=" key itself.
        if (expected.front().back() == '=')
            expected.clear();
        EXPECT_EQ(bindings(target), expected);
    }
}

// Key texts of the text form: a named key or one character, alone or after
// the modifiers; any other text binds no key rather than its first letter.
TEST_F(KeyCommandFilesTest, ImportedKeyTextsBindOnlyTheKeysTheyName)
{
    // In "Ctrl++" the first plus separates and the second is the key, while "Ctrl+" has a modifier
    // and no key. A letter is shown as a capital, so "q" comes back as "Q".
    const struct
    {
        const char* keyText;
        const char* bound; // null: the command is left without a key
    } cases[] = {
        {"Ctrl+Shift+F5", "Ctrl+Shift+F5"}, {"Ctrl++", "Ctrl++"},   {"q", "Q"},           {"Space", "Space"},
        {"NoSuchKey+Q", nullptr},           {"NoSuchKey", nullptr}, {"Ctrl+QQ", nullptr}, {"Ctrl+", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyText);
        GCommandManager target;
        target.registerCommandWithKey("Edit", "Undo", keyOf(u"Ctrl+Z"));
        target.registerCommandWithKey("Edit", "Copy", keyOf(u"Ctrl+C"));
        // The line for "Copy" follows the one under test, so its F3 shows that a key text which
        // binds nothing does not stop the import.
        const std::string text =
            std::string("Exported\n# Key Commands File\n# Version: 1.1\n\"Edit\" \"Undo\" \"") + c.keyText +
            "\"\n\"Edit\" \"Copy\" \"F3\"\n";
        ASSERT_EQ(KeyCommandImport::importText(target, text), KeyCommandImport::Result::kImported);
        // "Copy" stands first because the table lists it before "Undo", although the text binds
        // "Undo" first.
        std::vector<std::string> expected{"Edit/Copy=F3"};
        if (c.bound)
            expected.push_back(std::string("Edit/Undo=") + c.bound);
        EXPECT_EQ(bindings(target), expected);
    }
}

// Relative to the root of the temporary environment. It must be the folder in which
// loadNextAlternateKeySet looks for sets, or the tests find none.
const std::string kAlternateFolder = "home/.config/Velmorant/Quellflash/Alt_Keycommands/";

// An alternate set that binds the command Alternate/Step to the key, as
// the program writes its key command file, followed by the bytes after.
void writeAlternateSet(HomeEnvironment& environment, const char16_t* key, const std::string& after = {})
{
    // A manager of its own keeps the file down to this one command and leaves the global bindings
    // alone.
    GCommandManager set;
    set.registerCommandWithKey("Alternate", "Step", keyOf(key));
    SharedRef<FAttributes> tree(new FAttributes);
    ASSERT_TRUE(set.storeAttributes(tree));
    FMemoryStream stream;
    {
        FXmlAttrArchive archive(&stream, FXmlAttrArchive::kWriting);
        ASSERT_TRUE(archive.writeDocument("KeyCommands", tree));
    }
    // The key is part of the file name, so sets for different keys do not overwrite each other,
    // and F3, F4 and F5 are also in order by name.
    environment.root.write(kAlternateFolder + "Set " + String(key).text8() + ".xml",
                           std::string(reinterpret_cast<const char*>(stream.getData()),
                                       static_cast<std::size_t>(stream.getSize())) +
                               after);
}

// The key the global manager binds Alternate/Step to.
std::string alternateStepKey()
{
    // Looks at the first key alone; "(none)" stands for a command that has no key or is not found.
    std::vector<GKeyCommand*> keys;
    if (!GCommandManager::instance()->collectKeys("Alternate", "Step", keys) || keys.empty())
        return "(none)";
    String text;
    keys.front()->getKey().toString(text, false, false);
    return text.text8();
}

TEST(AlternateKeySetTest, FourTogglesLoadTheThreeSetsAndTheFirstAgain)
{
    // Comes before setUpStandardFolders, so that the folders are set up inside the temporary home.
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    RecordedAlerts alerts;
    GCommandManager* global = GCommandManager::instance();
    // The global manager must know the command before a set is loaded. F2 is in none of the sets,
    // so a load that did nothing would show as F2.
    global->registerCommandWithKey("Alternate", "Step", keyOf(u"F2"));
    // Each set binds the command to another key.
    for (const char16_t* key : {u"F3", u"F4", u"F5"})
        writeAlternateSet(environment, key);
    // The position among the sets is kept between calls, so it is put back to the start and does
    // not depend on tests that ran earlier.
    KeyCommandImport::resetAlternateKeySetIndex();

    std::vector<std::string> loaded;
    // One toggle more than there are sets: after F5 the fourth wraps around to F3.
    for (int toggle = 0; toggle < 4; ++toggle)
    {
        ASSERT_TRUE(KeyCommandImport::loadNextAlternateKeySet());
        loaded.push_back(alternateStepKey());
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"F3", "F4", "F5", "F3"}));

    // The global manager outlives the test, so the command and then its category are taken out
    // again.
    global->removeCommand("Alternate", "Step");
    global->removeCategory("Alternate");
    tearDownStandardFolders();
}

// What follows a set's document is no part of it (a file system's zeros
// after a crash, an end-of-file mark, other text): the set loads.
TEST(AlternateKeySetTest, ASetFollowedByOtherBytesLoads)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    RecordedAlerts alerts;
    GCommandManager* global = GCommandManager::instance();
    global->registerCommandWithKey("Alternate", "Step", keyOf(u"F2"));
    const struct
    {
        const char* what;
        // Held as a std::string because it keeps its length: zero bytes would end a plain C string
        // at once.
        std::string after;
        const char16_t* key; // a key of its own, so that a set that does not load shows
    } cases[] = {
        {"a 0 byte", std::string(1, '\0'), u"F3"},
        {"16 0 bytes", std::string(16, '\0'), u"F4"},
        {"an end-of-file mark", "\x1A", u"F5"},
        {"text", "more text", u"F6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the set of the case before, so that the folder holds one set and the next load
        // can pick no other.
        std::filesystem::remove_all(environment.root.host(kAlternateFolder));
        writeAlternateSet(environment, c.key, c.after);
        KeyCommandImport::resetAlternateKeySetIndex();
        ASSERT_TRUE(KeyCommandImport::loadNextAlternateKeySet());
        EXPECT_EQ(alternateStepKey(), String(c.key).text8());
    }

    global->removeCommand("Alternate", "Step");
    global->removeCategory("Alternate");
    tearDownStandardFolders();
}
} // namespace
