// Registry access by root number and path, the write with backup and its
// restore, and registry entries; on the platform's registry in a temporary
// settings folder.

#include "ui/shell/fregistry.h"

#include "base/sharedref.h"
#include "files/fnpath.h"
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"
#include "ui/shell/fregistrybackup.h"
#include "ui/shell/fregistryentry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The root that the tests write under. Valid root numbers run from 0 to 2; the cases with -1 and 3
// below must fail.
constexpr std::int32_t kUser = FRegistry::kCurrentUser;

// A path of the file kind names a value: its last part is the value's name and the parts before it
// are the key.
FNPath valuePath(const char16_t* text)
{
    return FNPath(String(text), FPath::kFile);
}

// A path of the folder kind names the key itself. Strings read or written through it go to the
// key's default value.
FNPath keyPath(const char16_t* text)
{
    return FNPath(String(text), FPath::kFolder);
}

std::string text8(const String& text)
{
    return FString(text).text8();
}

// The string at the path, or "(none)".
std::string readText(const FNPath& path)
{
    // A failed read gives "(none)", while a stored empty string gives "", so the tests can tell a
    // missing value from an empty one.
    String text;
    return FRegistry::readString(kUser, &path, text) ? text8(text) : "(none)";
}

class RegistryTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so this is set up anew every time. Tests that
    // count the entries under Software\Velmorant depend on finding nothing left by another test.
    HomeEnvironment environment;
};

TEST_F(RegistryTest, ValuesOfEachKindReadOnlyAsTheirOwnKind)
{
    const FNPath text = valuePath(u"Software\\Velmorant\\App\\Text");
    const FNPath number = valuePath(u"Software\\Velmorant\\App\\Number");
    EXPECT_TRUE(FRegistry::writeString(kUser, &text, u"hello"));
    EXPECT_TRUE(FRegistry::writeInt(kUser, &number, -5));

    String read;
    ASSERT_TRUE(FRegistry::readString(kUser, &text, read));
    EXPECT_EQ(text8(read), "hello");
    // Starts at a number that differs from the stored one, so a read that reports success without
    // setting the output would show.
    std::int32_t value = 99;
    ASSERT_TRUE(FRegistry::readInt(kUser, &number, value));
    EXPECT_EQ(value, -5);

    // The other kind fails and leaves the output alone.
    read.assign16(u"untouched");
    EXPECT_FALSE(FRegistry::readString(kUser, &number, read));
    EXPECT_EQ(text8(read), "untouched");
    value = 99;
    EXPECT_FALSE(FRegistry::readInt(kUser, &text, value));
    EXPECT_EQ(value, 99);

    char small[2];
    // The stored "hello" needs 12 bytes and the buffer has 2. The result is 0, not a shortened
    // text.
    EXPECT_EQ(FRegistry::readValue(kUser, &text, small, sizeof small, FRegistry::kAnyType), 0)
        << "a buffer too small reads nothing";
    char bytes[32];
    // Five characters and the terminating null make 6 units of 2 bytes each, so 12 bytes.
    EXPECT_EQ(FRegistry::readValue(kUser, &text, bytes, sizeof bytes, FRegistry::kAnyType), 12);
}

TEST_F(RegistryTest, PathsAndRootsThatNameNothingFail)
{
    const FNPath good = valuePath(u"Software\\Velmorant\\Value");
    const FNPath noKey = valuePath(u"Value");
    String text;
    const struct
    {
        const char* what;
        std::int32_t root;
        const FNPath* path;
    } cases[] = {
        {"root below 0", -1, &good},
        {"root above 2", 3, &good},
        {"null path", kUser, nullptr},
        {"value without a key", kUser, &noKey},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(FRegistry::writeString(c.root, c.path, u"x"));
        EXPECT_FALSE(FRegistry::readString(c.root, c.path, text));
        EXPECT_FALSE(FRegistry::deleteKey(c.root, c.path));
    }
    // The first two cases paired this valid path with a bad root. Reading it under the user's root
    // shows that a bad root number does not end up there instead.
    EXPECT_EQ(readText(good), "(none)") << "nothing was written";
}

TEST_F(RegistryTest, StringsKeepTheirTerminatorAndNullIsEmpty)
{
    const FNPath path = valuePath(u"Software\\Velmorant\\Empty");
    ASSERT_TRUE(FRegistry::writeString(kUser, &path, nullptr));
    // Filled with other characters and larger than needed, so the returned size of 2 bytes comes
    // from the stored value and not from the buffer.
    char16_t stored[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(FRegistry::readValue(kUser, &path, stored, sizeof stored, REG_SZ), 2) << "just the null";
    EXPECT_EQ(readText(path), "");

    // A key's default value through a folder path.
    const FNPath key = keyPath(u"Software\\Velmorant");
    ASSERT_TRUE(FRegistry::writeString(kUser, &key, u"default"));
    EXPECT_EQ(readText(key), "default");
}

TEST_F(RegistryTest, NumbersAsText)
{
    const FNPath path = valuePath(u"Software\\Velmorant\\Number");
    // Reading skips what stands before the number and ignores what follows it, so "size: -17 px"
    // gives -17. 4294967297 is 2^32 + 1, which leaves 1 in the low 32 bits. A text without digits
    // fails.
    const struct
    {
        const char16_t* stored;
        bool readable;
        std::int32_t number;
    } cases[] = {
        {u"   42abc", true, 42},
        {u"size: -17 px", true, -17},
        {u"4294967297", true, 1}, // the low 32 bits
        {u"none", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(text8(String(c.stored)));
        ASSERT_TRUE(FRegistry::writeString(kUser, &path, c.stored));
        // None of the cases yields -1000, so finding it afterwards proves that a failed read left
        // the output alone.
        std::int32_t number = -1000;
        EXPECT_EQ(FRegistry::readIntText(kUser, &path, number), c.readable);
        EXPECT_EQ(number, c.readable ? c.number : -1000);
    }
    ASSERT_TRUE(FRegistry::writeIntText(kUser, &path, -123));
    EXPECT_EQ(readText(path), "-123");
    ASSERT_TRUE(FRegistry::writeFloatText(kUser, &path, 2.5));
    // The number is stored with six decimals, so 2.5 becomes "2.500000".
    EXPECT_EQ(readText(path), "2.500000");
    double fraction = 0;
    ASSERT_TRUE(FRegistry::readFloatText(kUser, &path, fraction));
    EXPECT_DOUBLE_EQ(fraction, 2.5);
    ASSERT_TRUE(FRegistry::writeString(kUser, &path, u"no number"));
    EXPECT_FALSE(FRegistry::readFloatText(kUser, &path, fraction));
}

TEST_F(RegistryTest, KeysAreCountedListedAndDeletedWithEverythingBelow)
{
    const FNPath top = keyPath(u"Software\\Velmorant\\Tree");
    // The last argument chooses what is counted: true for values, false for subkeys. A missing key
    // counts 0 and passes as empty; it is not reported as an error.
    EXPECT_EQ(FRegistry::countEntries(kUser, &top, true), 0) << "missing";
    FNPath found;
    EXPECT_FALSE(FRegistry::enumEntry(kUser, &top, found, 0, false));
    EXPECT_TRUE(FRegistry::isKeyEmpty(kUser, &top));

    // Writing a value creates the keys on its path. Tree ends up with two values, A and B, and one
    // direct subkey, Sub; C and D lie deeper and must not be counted for Tree.
    for (const char16_t* value :
         {u"Software\\Velmorant\\Tree\\A", u"Software\\Velmorant\\Tree\\B",
          u"Software\\Velmorant\\Tree\\Sub\\C", u"Software\\Velmorant\\Tree\\Sub\\Deep\\D"})
    {
        const FNPath path = valuePath(value);
        ASSERT_TRUE(FRegistry::writeString(kUser, &path, u"v"));
    }
    EXPECT_EQ(FRegistry::countEntries(kUser, &top, true), 2);
    EXPECT_EQ(FRegistry::countEntries(kUser, &top, false), 1);
    EXPECT_FALSE(FRegistry::isKeyEmpty(kUser, &top));
    // Indexes start at 0 within the chosen kind, so value 1 is B. The result is a whole path of
    // the file kind, ready to be used for reading.
    ASSERT_TRUE(FRegistry::enumEntry(kUser, &top, found, 1, true));
    String full;
    found.getFullPath(full);
    EXPECT_EQ(text8(full), "Software\\Velmorant\\Tree\\B");
    EXPECT_FALSE(found.isFolder());
    ASSERT_TRUE(FRegistry::enumEntry(kUser, &top, found, 0, false));
    EXPECT_EQ(text8(found.name()), "Sub");
    // Sub is the only subkey, so index 1 is past the end. This failure is what ends a loop over
    // the entries.
    EXPECT_FALSE(FRegistry::enumEntry(kUser, &top, found, 1, false));

    // One value and no subkeys still counts as empty.
    const FNPath deep = keyPath(u"Software\\Velmorant\\Tree\\Sub\\Deep");
    EXPECT_TRUE(FRegistry::isKeyEmpty(kUser, &deep));

    const FNPath oneValue = valuePath(u"Software\\Velmorant\\Tree\\A");
    EXPECT_TRUE(FRegistry::deleteKey(kUser, &oneValue)) << "a value path deletes the value";
    EXPECT_EQ(FRegistry::countEntries(kUser, &top, true), 1);

    // Sub and Deep still hold values and go along with Tree; the key need not be emptied first.
    EXPECT_TRUE(FRegistry::deleteKey(kUser, &top));
    HKEY key = nullptr;
    // Asks the platform directly, so the proof does not rest on the class under test.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmorant\\Tree", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    const FNPath parent = keyPath(u"Software\\Velmorant");
    EXPECT_EQ(FRegistry::countEntries(kUser, &parent, false), 0);
    EXPECT_FALSE(FRegistry::deleteKey(kUser, &top)) << "nothing left to delete";
}

TEST_F(RegistryTest, BackupPathsLieBesideTheValue)
{
    FRegistryBackup backup(u"Prog.bak");
    const FNPath value = valuePath(u"Software\\Classes\\.chf\\Content Type");
    const FNPath key = keyPath(u"Software\\Classes\\.chf");
    SharedRef<FNPath> ofValue(backup.backupPathFor(&value));
    SharedRef<FNPath> ofKey(backup.backupPathFor(&key));
    String text;
    ofValue->getFullPath(text);
    // The backup is a value in the same key, named by the backup name, a dot and the value's own
    // name. For a key path, which stands for the default value, the backup name is used alone, and
    // the result is a value path, not a folder.
    EXPECT_EQ(text8(text), "Software\\Classes\\.chf\\Prog.bak.Content Type");
    ofKey->getFullPath(text);
    EXPECT_EQ(text8(text), "Software\\Classes\\.chf\\Prog.bak");
    EXPECT_FALSE(ofKey->isFolder());
    EXPECT_EQ(backup.backupPathFor(nullptr), nullptr);
    EXPECT_EQ(text8(FRegistryBackup().getBackupName()), "Application.bak") << "no application here";
}

TEST_F(RegistryTest, WriteWithBackupAndRestore)
{
    FRegistryBackup backup(u"Prog.bak");
    const FNPath path = valuePath(u"Software\\Velmorant\\Opener");
    const FNPath kept = valuePath(u"Software\\Velmorant\\Prog.bak.Opener");

    // A value that did not exist: restoring deletes it again.
    ASSERT_TRUE(backup.writeWithBackup(kUser, &path, u"first"));
    // "~~~" is kept as a mark that there was no value before the write. Restoring reads it as an
    // order to delete the value, not as a text to put back.
    EXPECT_EQ(readText(kept), "~~~");
    ASSERT_TRUE(backup.writeWithBackup(kUser, &path, u"second"));
    EXPECT_EQ(readText(kept), "first") << "the older backup is replaced";
    // Restoring puts "first" back and removes the backup, so a second restore fails and changes
    // nothing.
    ASSERT_TRUE(backup.restore(kUser, &path));
    EXPECT_EQ(readText(path), "first");
    EXPECT_EQ(readText(kept), "(none)");
    EXPECT_FALSE(backup.restore(kUser, &path)) << "no backup left";
    EXPECT_EQ(readText(path), "first");

    // The text already there: no backup, nothing to restore.
    ASSERT_TRUE(backup.writeWithBackup(kUser, &path, u"first"));
    EXPECT_EQ(readText(kept), "(none)");

    const FNPath fresh = valuePath(u"Software\\Velmorant\\Fresh");
    ASSERT_TRUE(backup.writeWithBackup(kUser, &fresh, u"new"));
    ASSERT_TRUE(backup.restore(kUser, &fresh));
    EXPECT_EQ(readText(fresh), "(none)");
    const FNPath key = keyPath(u"Software\\Velmorant");
    // The count also proves that the backup of Fresh, which held the mark, was removed together
    // with the value.
    EXPECT_EQ(FRegistry::countEntries(kUser, &key, true), 1) << "only Opener is left";
}

TEST_F(RegistryTest, ATextOfTildesIsNotTakenForAMissingValue)
{
    FRegistryBackup backup(u"Prog.bak");
    // The first text equals the mark for a missing value and the second is one tilde longer. Both
    // must come back as texts; if "~~~" were stored as it is, restoring would delete the value.
    for (const char16_t* previous : {u"~~~", u"~~~~"})
    {
        SCOPED_TRACE(text8(String(previous)));
        const FNPath path = valuePath(u"Software\\Velmorant\\Tilde");
        ASSERT_TRUE(FRegistry::writeString(kUser, &path, previous));
        ASSERT_TRUE(backup.writeWithBackup(kUser, &path, u"changed"));
        ASSERT_TRUE(backup.restore(kUser, &path));
        EXPECT_EQ(readText(path), text8(String(previous)));
    }
}

TEST_F(RegistryTest, AFailedBackupLeavesTheValueAlone)
{
    // A backup name too long for a value name: the backup cannot be
    // written, so the change could not be undone.
    String longName;
    // The registry allows at most 16383 characters in a value name, so 20000 make the backup's
    // write fail.
    longName.assignRepeated16(u'b', 20000);
    FRegistryBackup backup(longName.text16());
    const FNPath path = valuePath(u"Software\\Velmorant\\Guarded");
    ASSERT_TRUE(FRegistry::writeString(kUser, &path, u"original"));
    // The backup has to be written before the new text. In the other order the original would
    // already be lost when the backup fails.
    EXPECT_FALSE(backup.writeWithBackup(kUser, &path, u"replacement"));
    EXPECT_EQ(readText(path), "original");
}

TEST_F(RegistryTest, EntriesWriteRestoreAndTellWhetherTheyAreCurrent)
{
    FRegistryBackup backup(u"Prog.bak");
    FRegistryEntry entry(kUser, new FNPath(valuePath(u"Software\\Velmorant\\Entry")), u"Value");
    // Nothing is stored yet. An entry is current only while the registry holds exactly its text.
    EXPECT_FALSE(entry.isCurrent());
    ASSERT_TRUE(entry.write(&backup));
    EXPECT_TRUE(entry.isCurrent());
    SharedRef<FRegistryEntry> copy(static_cast<FRegistryEntry*>(entry.clone()));
    EXPECT_EQ(copy->getPath(), entry.getPath());
    EXPECT_TRUE(copy->isCurrent());
    FRegistryEntry other(kUser, new FNPath(valuePath(u"Software\\Velmorant\\Entry")), u"value");
    EXPECT_FALSE(other.isCurrent()) << "texts compare with case";

    // Without a backup helper there is nothing to restore from. The call fails and leaves the
    // backup in place, since the next restore succeeds.
    EXPECT_FALSE(entry.restore(nullptr));
    ASSERT_TRUE(entry.restore(&backup));
    // The value did not exist before the first write, so restoring deleted it.
    EXPECT_FALSE(entry.isCurrent());
    // With null the text is written directly and no backup is made.
    ASSERT_TRUE(entry.write(nullptr));
    EXPECT_TRUE(entry.isCurrent());
    EXPECT_FALSE(entry.restore(&backup)) << "a plain write keeps no backup";

    // An entry built without a path can be asked and written, but both answer false.
    FRegistryEntry empty;
    EXPECT_FALSE(empty.write(nullptr));
    EXPECT_FALSE(empty.isCurrent());
}

} // namespace
