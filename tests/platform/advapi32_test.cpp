/*
 * Drives the registry calls against hive files under a HomeEnvironment's folder and checks both
 * what the calls return and what lands on disk. Each registry test builds its HomeEnvironment
 * before the first registry call, so that the hives are looked for there. Data goes in through a
 * key handle, reaches the file by the time the key is closed, and comes back through a fresh open.
 * The damage tests go the other way: they put a bad file in place and expect the next open to
 * refuse it. The user name test stands apart and needs no hive.
 */
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Reads the current-user hive as raw text, past the registry calls, so that a test can check the
// file or edit it and write it back.
std::string hiveText(const HomeEnvironment& environment)
{
    return environment.root.read("home/.config/registry/HKEY_CURRENT_USER.reg");
}
} // namespace

// Takes one key through its whole life, and the later steps lean on the earlier ones: the
// enumeration indexes count on exactly two values, and the deletes go from the leaf upwards.
TEST(Advapi32, KeysAndValuesPersistInTheSettingsFolder)
{
    HomeEnvironment environment;
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmorant\\Keys", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The zero inside the data shows that the length counts and not a terminator: a store that
    // stopped at the null would keep 3 of the 5 bytes.
    const BYTE bytes[] = {1, 2, 3, 0, 255};
    ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    const DWORD number = 42;
    // A null name sets the key's default value. It is read back below with an empty name, so both
    // forms must reach the same entry.
    ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close ends the handle, so a second one must be refused rather than succeed
    // quietly.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(hiveText(environment).empty());
    EXPECT_FALSE(environment.root.exists("home/.config/registry/HKEY_CURRENT_USER.reg.new"));

    // Read back through another path spelling: names ignore case.
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\VELMORANT\\keys", 0, KEY_READ, &opened),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // Without a data buffer the call only measures: the size goes in as 0 and comes out as 5, with
    // success and not ERROR_MORE_DATA.
    ASSERT_EQ(RegQueryValueExW(opened, u"blob", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 5u);
    BYTE small[2];
    size = sizeof small;
    // The size is both input and output. Here 2 goes in and the needed 5 comes out with the error,
    // which is why it is set again before the next read.
    EXPECT_EQ(RegQueryValueExW(opened, u"Blob", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    BYTE back[8] = {};
    size = sizeof back;
    ASSERT_EQ(RegQueryValueExW(opened, u"Blob", nullptr, nullptr, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(back, back + size), std::vector<BYTE>(bytes, bytes + 5));
    DWORD stored = 0;
    size = 4;
    ASSERT_EQ(RegQueryValueExW(opened, u"", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, 42u);
    EXPECT_EQ(RegQueryValueExW(opened, u"None", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    WCHAR name[32];
    DWORD length = 32;
    // The length goes in as the buffer's room in characters and comes out as the name's length, so
    // it must be reset to 32 before each call. The default value is listed first although "Blob"
    // was set before it.
    ASSERT_EQ(RegEnumValueW(opened, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"");
    length = 32;
    ASSERT_EQ(RegEnumValueW(opened, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Blob");
    length = 32;
    EXPECT_EQ(RegEnumValueW(opened, 2, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // Deleting under another spelling removes the same entry, so the second delete finds nothing
    // under the original one.
    ASSERT_EQ(RegDeleteValueW(opened, u"BLOB"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(opened, u"Blob"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(opened);

    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &parent), ERROR_SUCCESS);
    length = 32;
    ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Velmorant");
    length = 32;
    EXPECT_EQ(RegEnumKeyExW(parent, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // The older form takes the buffer's size with the null: "Velmorant" needs 10.
    EXPECT_EQ(RegEnumKeyW(parent, 0, name, 9), ERROR_MORE_DATA);
    ASSERT_EQ(RegEnumKeyW(parent, 0, name, 10), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Velmorant");
    EXPECT_EQ(RegEnumKeyW(parent, 1, name, 32), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteKeyW(parent, u"Velmorant"), ERROR_ACCESS_DENIED); // has a subkey
    // The subkey may be given as a path of several levels. Once this leaf is gone, "Velmorant" has
    // no subkey left and the next delete succeeds.
    EXPECT_EQ(RegDeleteKeyW(parent, u"Velmorant\\Keys"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(parent, u"Velmorant"), ERROR_SUCCESS);
    RegCloseKey(parent);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmorant", 0, KEY_READ, &opened),
              ERROR_FILE_NOT_FOUND);
}

// A settings folder deeper than MAX_PATH holds the hives as any other.
TEST(Advapi32, TheHivesLieInADeepSettingsFolder)
{
    HomeEnvironment environment;
    const std::string config = environment.root.deepName(300);
    // The variable takes the host's full path, while the checks through root use the relative name
    // in config. It must be set before the key is created, or the hive would go to the usual
    // folder.
    const EnvironmentVariable deep("XDG_CONFIG_HOME", environment.root.host(config));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmorant\\Deep", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key, u"Kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_TRUE(environment.root.exists(config + "/registry/HKEY_CURRENT_USER.reg"));
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmorant\\Deep", 0, KEY_READ, &opened),
              ERROR_SUCCESS);
    DWORD read = 0;
    DWORD size = sizeof read;
    EXPECT_EQ(RegQueryValueExW(opened, u"Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
              ERROR_SUCCESS);
    RegCloseKey(opened);
    EXPECT_EQ(read, 7u);
}

// The first file breaks off in a malformed entry, the second does not start like a hive at all.
// The empty subkey name means the root itself, so a missing key cannot be the cause of the
// failure. The second open must read the file anew and not reuse the first result.
TEST(Advapi32, ADamagedHiveIsReportedNotGuessed)
{
    HomeEnvironment environment;
    environment.root.write("home/.config/registry/HKEY_CURRENT_USER.reg", "QFREG 1\nV zz\n");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"", 0, KEY_READ, &key), ERROR_BADDB);
    environment.root.write("home/.config/registry/HKEY_CURRENT_USER.reg", "something else\n");
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"", 0, KEY_READ, &key), ERROR_BADDB);
}

// Starts from a hive the calls wrote themselves and changes only the value's data, so the size is
// the one thing left to object to.
TEST(Advapi32, AHiveValueBeyondTheSizeLimitIsDamage)
{
    HomeEnvironment environment;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const BYTE one = 1;
    ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    // The same value line with a value one byte over the limit.
    std::string text = hiveText(environment);
    // The single byte 1 stands in the file as two hex digits after a space. The replacement starts
    // one past that space and puts in two digits per byte, for one byte more than the limit.
    const std::size_t data = text.rfind(" 01");
    ASSERT_NE(data, std::string::npos);
    text.replace(data + 1, 2, std::string(2 * (kMaxRegistryValueSize + 1), '0'));
    environment.root.write("home/.config/registry/HKEY_CURRENT_USER.reg", text);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_BADDB);
}

TEST(Advapi32, KeyInformationCountsAndMeasuresEntries)
{
    HomeEnvironment environment;
    HKEY key = nullptr;
    // Creating the deeper key also makes "Info" on the way. The next create therefore opens an
    // existing key that already has one subkey.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Info\\Longer Name", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Info", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const BYTE bytes[7] = {};
    ASSERT_EQ(RegSetValueExW(key, u"Seven", 0, REG_BINARY, bytes, 7), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"ABC", 0, REG_BINARY, bytes, 2), ERROR_SUCCESS);
    // None of the expected results is 9, so an output the call leaves untouched fails its check.
    DWORD subKeys = 9;
    DWORD longestKey = 9;
    DWORD values = 9;
    DWORD longestName = 9;
    DWORD largest = 9;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values,
                               &longestName, &largest, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    // Lengths are in characters without the null: "Longer Name" has 11 and "Seven" 5. The largest
    // data is the 7 bytes of "Seven", not the 2 of "ABC".
    EXPECT_EQ(longestKey, 11u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(longestName, 5u);
    EXPECT_EQ(largest, 7u);
    // Value names beyond the system's limit are refused.
    const std::u16string longName(16384, u'n');
    EXPECT_EQ(RegSetValueExW(key, longName.c_str(), 0, REG_BINARY, bytes, 1), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

TEST(Advapi32, UserNameNeedsRoomForItsNull)
{
    WCHAR name[256];
    DWORD size = 256;
    ASSERT_TRUE(GetUserNameW(name, &size));
    const DWORD length = static_cast<DWORD>(std::char_traits<char16_t>::length(name));
    EXPECT_GT(length, 0u);
    EXPECT_EQ(size, length + 1);
    // Room for the letters but not for the null: with a name of 4 letters, 4 goes in, the call
    // fails, and 5 comes back as the size to retry with.
    DWORD tooSmall = length;
    EXPECT_FALSE(GetUserNameW(name, &tooSmall));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tooSmall, length + 1);
}

TEST(Advapi32, HivesAreSeparate)
{
    HomeEnvironment environment;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The same path under the other root must stay unknown, and the key made above must lie in a
    // file of its own.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(environment.root.exists("home/.config/registry/HKEY_LOCAL_MACHINE.reg"));
}
