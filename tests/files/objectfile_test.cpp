// XML object documents as files of the settings folder: saved and loaded by
// name, a failed save that keeps the previous file and says why, names that
// would leave the folder, and settings folders as deep as the host's paths.

#include "files/objectfile.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fnpath.h"
#include "files/safesave.h"
#include "files/savefailurelog.h"
#include "files/standardfolders.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Stores a number, or fails to store an object it holds on request.
class Setting : public CmObject
{
public:
    explicit Setting(std::int64_t value = 0) : value(value) {}

    bool storeAttributes(FAttributes* attributes) override
    {
        attributes->setInt64("value", value);
        if (brokenPart)
            attributes->setObject("part", brokenPart, false);
        return true;
    }
    bool restoreAttributes(FAttributes* attributes) override { return attributes->getInt64("value", value); }

    std::int64_t value;
    CmObject* brokenPart = nullptr;
};

// An object whose state cannot be stored.
class Unstorable : public CmObject
{
public:
    bool storeAttributes(FAttributes*) override { return false; }
};

class ObjectFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(setUpStandardFolders(u"Quellflash")); }
    void TearDown() override { tearDownStandardFolders(); }

    static std::string settingsFile(const std::string& name)
    {
        return "home/.config/Velmorant/Quellflash/" + name;
    }

    // Saves ten values (v0 = 100 to v9 = 109) as the settings file
    // "Defaults.xml"; its text, as written, into text.
    void saveTenValues(std::string& text)
    {
        SharedRef<FAttributes> saved(new FAttributes);
        for (int i = 0; i < 10; ++i)
            saved->setInt64(("v" + std::to_string(i)).c_str(), 100 + i);
        ASSERT_TRUE(saveObjectFileAs(u"Defaults", "Defaults", saved, false));
        text = environment.root.read(settingsFile("Defaults.xml"));
    }

    HomeEnvironment environment;
};

TEST_F(ObjectFile, SavesAndLoadsInTheSettingsFolder)
{
    Setting saved(42);
    ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &saved, false));
    const std::string text = environment.root.read(settingsFile("Defaults.xml"));
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Defaults>\r\n"
                    "   <int name=\"value\" value=\"42\"/>\r\n</Defaults>\r\n");

    Setting loaded;
    ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
    EXPECT_EQ(loaded.value, 42);

    // A name that already ends in .xml is the same file.
    SharedRef<FAttributes> set(new FAttributes);
    ASSERT_TRUE(loadObjectFileAs(u"Defaults.xml", "Defaults", set));
    EXPECT_EQ(set->getInt64Value("value"), 42);

    // Asking before replacing finds no one to ask: the file stays.
    Setting other(7);
    ASSERT_EQ(getQuestionFunction(), nullptr);
    EXPECT_FALSE(saveObjectFile(u"Defaults", "Defaults", &other, true));
    EXPECT_EQ(environment.root.read(settingsFile("Defaults.xml")), text);

    EXPECT_TRUE(removeObjectFile(u"Defaults"));
    EXPECT_FALSE(loadObjectFile(u"Defaults", "Defaults", &loaded));
}

// Answers the save's question as told and keeps what it was asked.
struct Asked
{
    static bool answer(const ConstString& text, const char16_t* first, const char16_t* second)
    {
        questions.push_back(String(text).text8() + std::string(" [") + String(first).text8() + "|" +
                            String(second).text8() + "]");
        return replace;
    }
    static inline std::vector<std::string> questions;
    static inline bool replace = false;
};

TEST_F(ObjectFile, AskingBeforeReplacingTakesTheUsersAnswer)
{
    Setting first(1);
    ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &first, true)) << "no file yet: nothing to ask";
    setQuestionFunction(Asked::answer);
    Asked::questions.clear();
    Setting second(2);
    Setting loaded;
    for (const bool replace : {false, true})
    {
        Asked::replace = replace;
        EXPECT_EQ(saveObjectFile(u"Defaults", "Defaults", &second, true), replace);
        ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
        EXPECT_EQ(loaded.value, replace ? 2 : 1);
    }
    setQuestionFunction(nullptr);
    EXPECT_EQ(Asked::questions, std::vector<std::string>(2, "Do you want to replace Defaults? [Replace|Cancel]"));
}

TEST_F(ObjectFile, TheBackupLiesBesideTheFileOnlyWhileItIsReplaced)
{
    const struct
    {
        const char* name;
        const char* backup;
    } cases[] = {{"Defaults.xml", "Defaults_old.xml"},
                 {"Port Setup.bin", "Port Setup_old.bin"},
                 {"lang", "lang_old"},
                 {"a.b.xml", "a.b_old.xml"}};
    for (const auto& c : cases)
    {
        const FNPath backup = backupPathOf(FNPath(String(c.name), FNPath::kSettingsFolder, FPath::kFile, nullptr, false));
        EXPECT_EQ(std::string(String(backup.name()).text8()), c.backup);
    }

    Setting first(1);
    ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &first, false));
    // A backup an interrupted save left is replaced and then removed.
    environment.root.write(settingsFile("Defaults_old.xml"), "stale");
    Setting second(2);
    ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &second, false));
    EXPECT_FALSE(std::filesystem::exists(environment.root.host(settingsFile("Defaults_old.xml"))));
    Setting loaded;
    ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
    EXPECT_EQ(loaded.value, 2);
}

TEST_F(ObjectFile, AFailedSaveKeepsThePreviousFileAndLeavesNothingBehind)
{
    Setting first(1);
    ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &first, false));
    const std::string before = environment.root.read(settingsFile("Defaults.xml"));

    Unstorable part;
    Setting failing(2);
    failing.brokenPart = &part;
    EXPECT_FALSE(saveObjectFile(u"Defaults", "Defaults", &failing, false));
    EXPECT_EQ(environment.root.read(settingsFile("Defaults.xml")), before);
    std::int32_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(environment.root.host(settingsFile(""))))
        ++files;
    EXPECT_EQ(files, 1);
}

// A file shipped in the application folder serves until the user's settings
// folder has one of the same name, which is then read instead.
TEST_F(ObjectFile, TheSettingsFolderComesBeforeTheApplicationFolder)
{
    // The application folder is the test program's; the name is this
    // process's own, so programs running side by side keep their files.
    const std::string name = "Shipped" + std::to_string(getpid());
    const std::filesystem::path shipped =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".xml");
    const auto document = [](int value) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Defaults>\r\n   <int name=\"value\" value=\"" +
               std::to_string(value) + "\"/>\r\n</Defaults>\r\n";
    };
    std::ofstream(shipped, std::ios::binary) << document(1);
    const String fileName(name.c_str());

    Setting loaded;
    EXPECT_TRUE(loadObjectFile(fileName, "Defaults", &loaded));
    EXPECT_EQ(loaded.value, 1);

    environment.root.write(settingsFile(name + ".xml"), document(2));
    EXPECT_TRUE(loadObjectFile(fileName, "Defaults", &loaded));
    EXPECT_EQ(loaded.value, 2);
    std::filesystem::remove(shipped);
}

// Keeps what the alerts told.
struct Told
{
    static void alert(const ConstString& text, AlertKind) { alerts.push_back(String(text).text8()); }
    static inline std::vector<std::string> alerts;
};

// A settings file of the user's that does not read is moved aside, once,
// and the user told; the program goes on without it and the next save
// writes a fresh file beside the kept one. An older damaged file keeps its
// name: the new one takes the first free numbered name.
TEST_F(ObjectFile, ADamagedFileIsKeptAsideAndTheUserToldOnce)
{
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Defaults>\r\n"
                                 "   <int name=\"value\" value=\"3\"/>\r\n</Defaults>\r\n";
    const struct
    {
        const char* what;
        std::string content;
        const char* root;
    } cases[] = {
        {"not XML", "not a settings file", "Defaults"},
        {"another document element", document, "Other"},
        {"an element out of place", "<Defaults><item value=\"1\"/><root name=\"r\" ID=\"1\"/></Defaults>",
         "Defaults"},
    };
    setAlertFunction(Told::alert);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Told::alerts.clear();
        std::filesystem::remove(environment.root.host(settingsFile("Defaults_damaged-01.xml")));
        environment.root.write(settingsFile("Defaults_damaged.xml"), "an older damaged file");
        environment.root.write(settingsFile("Defaults.xml"), c.content);
        Setting loaded;
        EXPECT_FALSE(loadObjectFile(u"Defaults", c.root, &loaded));
        EXPECT_FALSE(loadObjectFile(u"Defaults", c.root, &loaded));
        ASSERT_EQ(Told::alerts.size(), 1u);
        EXPECT_NE(Told::alerts[0].find("\"Defaults.xml\" could not be read"), std::string::npos)
            << Told::alerts[0];
        EXPECT_NE(Told::alerts[0].find("kept as \"Defaults_damaged-01.xml\""), std::string::npos)
            << Told::alerts[0];
        EXPECT_FALSE(environment.root.exists(settingsFile("Defaults.xml")));
        EXPECT_EQ(environment.root.read(settingsFile("Defaults_damaged.xml")), "an older damaged file");
        EXPECT_EQ(environment.root.read(settingsFile("Defaults_damaged-01.xml")), c.content);

        Setting saved(4);
        ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &saved, false));
        EXPECT_EQ(environment.root.read(settingsFile("Defaults_damaged-01.xml")), c.content);
        ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
        EXPECT_EQ(loaded.value, 4);
    }
    setAlertFunction(nullptr);
}

// A settings file that reads only in part (cut short, a 0 byte, a stray
// character that makes the elements after it text, a tag whose quoting a
// stray or lost quote broke) gives what stood before the damage; it is
// moved aside whole, once, and the user told, so that the next save writes
// a new file beside it instead of over it.
TEST_F(ObjectFile, AFileReadOnlyInPartGivesWhatItReadAndIsKeptAsideWhole)
{
    std::string text;
    ASSERT_NO_FATAL_FAILURE(saveTenValues(text));
    const std::string firstLine = "<int name=\"v0\" value=\"100\"/>\r\n";
    const std::size_t afterFirst = text.find(firstLine) + firstLine.size();
    const auto between = [&](const std::string& what)
    { return text.substr(0, afterFirst) + what + text.substr(afterFirst); };
    // The second value's tag with its value's quoting changed.
    const auto secondValue = [&](const std::string& to)
    {
        std::string damaged = text;
        const std::string from = "value=\"101\"";
        return damaged.replace(damaged.find(from), from.size(), to);
    };
    const struct
    {
        const char* what;
        std::string content;
        bool allRead; // every value came back
    } cases[] = {
        {"a value's opening quote doubled", secondValue("value=\"\"101\""), false},
        {"a value's closing quote lost", secondValue("value=\"101"), false},
        {"a 0 byte between elements", between(std::string(1, '\0')), false},
        {"cut right after an element", text.substr(0, afterFirst), false},
        {"cut before the root's end", text.substr(0, text.find("</Defaults>")), true},
        {"cut at 50%", text.substr(0, text.size() / 2), false},
        {"cut at 90%", text.substr(0, text.size() * 9 / 10), false},
        {"a & between elements", between("&"), false},
        {"a > between elements", between(">"), false},
        {"a stray quote between elements", between("\""), false},
    };
    setAlertFunction(Told::alert);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Told::alerts.clear();
        std::filesystem::remove(environment.root.host(settingsFile("Defaults_damaged.xml")));
        environment.root.write(settingsFile("Defaults.xml"), c.content);
        SharedRef<FAttributes> read(new FAttributes);
        ASSERT_TRUE(loadObjectFileAs(u"Defaults", "Defaults", read));
        std::int32_t count = 0;
        for (; count < 10; ++count)
        {
            std::int64_t value = 0;
            if (!read->getInt64(("v" + std::to_string(count)).c_str(), value))
                break;
            EXPECT_EQ(value, 100 + count);
        }
        EXPECT_EQ(read->getList().count(), count) << "only what stood before the damage";
        EXPECT_GE(count, 1);
        EXPECT_EQ(count == 10, c.allRead);
        ASSERT_EQ(Told::alerts.size(), 1u);
        EXPECT_NE(Told::alerts[0].find("\"Defaults.xml\" could be read only in part"), std::string::npos)
            << Told::alerts[0];
        EXPECT_NE(Told::alerts[0].find("kept as \"Defaults_damaged.xml\""), std::string::npos)
            << Told::alerts[0];
        EXPECT_EQ(environment.root.read(settingsFile("Defaults_damaged.xml")), c.content);

        // The save writes a new file; the kept one stays as it was.
        ASSERT_TRUE(saveObjectFileAs(u"Defaults", "Defaults", read, false));
        EXPECT_EQ(environment.root.read(settingsFile("Defaults_damaged.xml")), c.content);
        SharedRef<FAttributes> again(new FAttributes);
        ASSERT_TRUE(loadObjectFileAs(u"Defaults", "Defaults", again));
        EXPECT_EQ(again->getList().count(), count);
        EXPECT_EQ(Told::alerts.size(), 1u);
    }
    setAlertFunction(nullptr);
}

// A settings file whose document is followed by other bytes (the zeros a
// file system can leave at a file's end after a crash, an end-of-file
// mark, any text) lost nothing: it is read whole, silently, and stays
// where it is.
TEST_F(ObjectFile, AWholeFileFollowedByOtherBytesIsReadWholeAndLeftInPlace)
{
    std::string text;
    ASSERT_NO_FATAL_FAILURE(saveTenValues(text));
    const struct
    {
        const char* what;
        std::string after;
    } cases[] = {
        {"a 0 byte", std::string(1, '\0')},
        {"16 0 bytes", std::string(16, '\0')},
        {"an end-of-file mark", "\x1A"},
        {"text", "left over from a longer file\r\n</Defaults>\r\n"},
    };
    setAlertFunction(Told::alert);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Told::alerts.clear();
        environment.root.write(settingsFile("Defaults.xml"), text + c.after);
        SharedRef<FAttributes> read(new FAttributes);
        ASSERT_TRUE(loadObjectFileAs(u"Defaults", "Defaults", read));
        EXPECT_EQ(read->getList().count(), 10);
        EXPECT_EQ(read->getInt64Value("v9"), 109);
        EXPECT_TRUE(Told::alerts.empty()) << Told::alerts[0];
        EXPECT_EQ(environment.root.read(settingsFile("Defaults.xml")), text + c.after);
        EXPECT_FALSE(environment.root.exists(settingsFile("Defaults_damaged.xml")));
    }
    setAlertFunction(nullptr);
}

// A folder that has the damaged file's name stays as it is; the file goes
// beside it under the first free name.
TEST_F(ObjectFile, AFolderWithTheDamagedNameIsLeftAndAFreeNameTaken)
{
    environment.root.makeFolder(settingsFile("Defaults_damaged.xml/inside"));
    environment.root.write(settingsFile("Defaults.xml"), "not a settings file");
    setAlertFunction(Told::alert);
    Told::alerts.clear();
    Setting loaded;
    EXPECT_FALSE(loadObjectFile(u"Defaults", "Defaults", &loaded));
    setAlertFunction(nullptr);
    ASSERT_EQ(Told::alerts.size(), 1u);
    EXPECT_NE(Told::alerts[0].find("kept as \"Defaults_damaged-01.xml\""), std::string::npos)
        << Told::alerts[0];
    EXPECT_TRUE(environment.root.exists(settingsFile("Defaults_damaged.xml/inside")));
    EXPECT_EQ(environment.root.read(settingsFile("Defaults_damaged-01.xml")), "not a settings file");
}

// A damaged file that cannot be moved aside (here its damaged name would
// be longer than the host's names, while the save's new file would not)
// stays as it is: the user is told, and no save writes over it or removes
// it.
TEST_F(ObjectFile, ADamagedFileThatCannotBeMovedAsideIsNeitherWrittenOverNorRemoved)
{
    // 245 + ".xml": the new file of a save takes 253 bytes, the damaged name
    // 257 (the host's names hold 255).
    const std::string base(245, 's');
    const String name(base.c_str());
    environment.root.write(settingsFile(base + ".xml"), "not a settings file");
    setAlertFunction(Told::alert);
    Told::alerts.clear();
    Setting loaded;
    EXPECT_FALSE(loadObjectFile(name, "Defaults", &loaded));
    // Read again, it is not told again.
    EXPECT_FALSE(loadObjectFile(name, "Defaults", &loaded));
    setAlertFunction(nullptr);
    ASSERT_EQ(Told::alerts.size(), 1u);
    EXPECT_NE(Told::alerts[0].find("could not be moved aside"), std::string::npos) << Told::alerts[0];

    SaveFailureLog log;
    Setting saved(5);
    EXPECT_FALSE(saveObjectFile(name, "Defaults", &saved, false));
    EXPECT_EQ(environment.root.read(settingsFile(base + ".xml")), "not a settings file");
    ASSERT_EQ(log.failures().size(), 1u);
    EXPECT_EQ(log.failures()[0].kind, SaveFailure::Kind::KeptUnread);
    EXPECT_EQ(std::string(log.failures()[0].reason().text8()),
              "It could not be read, so it is kept as it is.");
    EXPECT_FALSE(removeObjectFile(name));
    EXPECT_EQ(environment.root.read(settingsFile(base + ".xml")), "not a settings file");
    // Other files save and go as ever.
    EXPECT_TRUE(saveObjectFile(u"Defaults", "Defaults", &saved, false));
    EXPECT_TRUE(removeObjectFile(u"Defaults"));
}

// The application's own files are never moved: a damaged one reads as none.
TEST_F(ObjectFile, ADamagedFileOfTheApplicationFolderStaysWhereItIs)
{
    const std::string name = "Shipped" + std::to_string(getpid());
    const std::filesystem::path shipped =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".xml");
    std::ofstream(shipped, std::ios::binary) << "damaged";
    setAlertFunction(Told::alert);
    Told::alerts.clear();
    Setting loaded;
    EXPECT_FALSE(loadObjectFile(String(name.c_str()), "Defaults", &loaded));
    setAlertFunction(nullptr);
    EXPECT_TRUE(Told::alerts.empty());
    EXPECT_TRUE(std::filesystem::exists(shipped));
    std::filesystem::remove(shipped);
}

// A settings folder that went while the program ran and cannot be made
// again (a file stands in its place): the save says which file and why.
TEST_F(ObjectFile, ASaveWhoseFolderCannotBeMadeTellsWhichFileAndWhy)
{
    std::filesystem::remove_all(environment.root.host(settingsFile("")));
    environment.root.write("home/.config/Velmorant/Quellflash", "a file where the folder belongs");
    SaveFailureLog log;
    Setting saved(6);
    EXPECT_FALSE(saveObjectFile(u"Defaults", "Defaults", &saved, false));
    ASSERT_EQ(log.failures().size(), 1u);
    EXPECT_EQ(std::string(log.failures()[0].file.text8()),
              String(environment.root.windows(settingsFile("Defaults.xml")).c_str()).text8());
    EXPECT_EQ(log.failures()[0].kind, SaveFailure::Kind::CannotCreate);
    EXPECT_EQ(std::string(log.failures()[0].reason().text8()),
              "Cannot create a file when that file already exists.");
    EXPECT_EQ(environment.root.read("home/.config/Velmorant/Quellflash"), "a file where the folder belongs");
}

TEST_F(ObjectFile, NamesThatLeaveTheSettingsFolderAreRefused)
{
    Setting saved(1);
    for (const char16_t* name : {u"../escape", u"..", u"a\\b", u"/tmp/x"})
        EXPECT_FALSE(saveObjectFile(ConstString(name), "Defaults", &saved, false)) << String(name).text8();
    EXPECT_FALSE(environment.root.exists("home/.config/Velmorant/escape.xml"));
}

// Settings below an application-data folder as deep as the host's paths
// go: they are read, kept aside when damaged, saved and read back there,
// never beside the program; what the host cannot have is told, with the
// file or folder and why.
class DeepSettingsFolder : public ::testing::Test
{
protected:
    void TearDown() override { tearDownStandardFolders(); }

    // The application-data folder whose "Velmorant/Quellflash/Defaults.xml"
    // has a Windows path ("C:" and the host path) of that many characters.
    std::string configFor(std::size_t settingsFileLength) const
    {
        return environment.root.deepName(settingsFileLength - 2 - kBelowConfig.size());
    }

    static std::string settingsFolder(const std::string& config) { return config + "/Velmorant/Quellflash/"; }

    static inline const std::string kBelowConfig = "/Velmorant/Quellflash/Defaults.xml";
    // Under the build folder, as everything the tests write.
    EnvironmentVariable temp{"TMPDIR", std::filesystem::current_path().string()};
    HomeEnvironment environment;
};

TEST_F(DeepSettingsFolder, SettingsAreReadKeptAsideAndSavedThere)
{
    const struct
    {
        const char* what;
        std::size_t length; // of the settings file's Windows path
    } cases[] = {
        {"seven folders of 36 characters", 322},
        {"near the host's longest path", 4000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string config = configFor(c.length);
        const std::string settings = settingsFolder(config);
        ASSERT_EQ(environment.root.windows(settings + "Defaults.xml").size(), c.length);
        environment.root.makeFolder(config);
        const EnvironmentVariable deep("XDG_CONFIG_HOME", environment.root.host(config));
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        String folder;
        ASSERT_NE(getSettingsFolder(), nullptr);
        getSettingsFolder()->getFullPath(folder);
        EXPECT_EQ(std::string(folder.text8()),
                  String(environment.root.windows(config + "/Velmorant/Quellflash").c_str()).text8());

        Setting saved(42);
        ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &saved, false));
        EXPECT_NE(environment.root.read(settings + "Defaults.xml").find("value=\"42\""), std::string::npos);
        Setting loaded;
        ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
        EXPECT_EQ(loaded.value, 42);

        Told::alerts.clear();
        setAlertFunction(Told::alert);
        environment.root.write(settings + "Defaults.xml", "not a settings file");
        EXPECT_FALSE(loadObjectFile(u"Defaults", "Defaults", &loaded));
        setAlertFunction(nullptr);
        ASSERT_EQ(Told::alerts.size(), 1u);
        EXPECT_NE(Told::alerts[0].find("kept as \"Defaults_damaged.xml\""), std::string::npos)
            << Told::alerts[0];
        EXPECT_EQ(environment.root.read(settings + "Defaults_damaged.xml"), "not a settings file");

        Setting again(7);
        ASSERT_TRUE(saveObjectFile(u"Defaults", "Defaults", &again, false));
        ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
        EXPECT_EQ(loaded.value, 7);
        EXPECT_EQ(environment.root.read(settings + "Defaults_damaged.xml"), "not a settings file");
        tearDownStandardFolders();
    }
}

// At the host's longest path the settings file reads; what needs a longer
// name (the save's new file, the damaged file's kept name) is told, with
// the file and why, and the file stays as it is.
TEST_F(DeepSettingsFolder, AtTheHostsLongestPathWhatCannotBeDoneIsTold)
{
    // The host path of Defaults.xml holds 4,095 bytes, the most it can.
    const std::string config = configFor(4097);
    const std::string settings = settingsFolder(config);
    environment.root.makeFolder(config);
    const EnvironmentVariable deep("XDG_CONFIG_HOME", environment.root.host(config));
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Defaults>\r\n"
                                 "   <int name=\"value\" value=\"3\"/>\r\n</Defaults>\r\n";
    environment.root.write(settings + "Defaults.xml", document);
    ASSERT_EQ(environment.root.read(settings + "Defaults.xml"), document);
    Setting loaded;
    ASSERT_TRUE(loadObjectFile(u"Defaults", "Defaults", &loaded));
    EXPECT_EQ(loaded.value, 3);

    {
        SaveFailureLog log;
        Setting saved(4);
        EXPECT_FALSE(saveObjectFile(u"Defaults", "Defaults", &saved, false));
        ASSERT_EQ(log.failures().size(), 1u);
        EXPECT_EQ(std::string(log.failures()[0].file.text8()),
                  String(environment.root.windows(settings + "Defaults.xml").c_str()).text8());
        EXPECT_EQ(std::string(log.failures()[0].reason().text8()), "The filename or extension is too long.");
        EXPECT_EQ(environment.root.read(settings + "Defaults.xml"), document);
    }

    Told::alerts.clear();
    setAlertFunction(Told::alert);
    environment.root.write(settings + "Defaults.xml", "not a settings file");
    EXPECT_FALSE(loadObjectFile(u"Defaults", "Defaults", &loaded));
    setAlertFunction(nullptr);
    ASSERT_EQ(Told::alerts.size(), 1u);
    EXPECT_NE(Told::alerts[0].find("could not be moved aside"), std::string::npos) << Told::alerts[0];
    EXPECT_EQ(environment.root.read(settings + "Defaults.xml"), "not a settings file");
}

// An application-data folder so deep that the settings folder would be
// longer than the host's paths: the set-up says which folder could not be
// made and why, and keeps no settings (not beside the program either).
TEST_F(DeepSettingsFolder, ASettingsFolderPastTheHostsPathsIsTold)
{
    const std::string config = environment.root.deepName(4090);
    environment.root.makeFolder(config);
    const EnvironmentVariable deep("XDG_CONFIG_HOME", environment.root.host(config));
    EXPECT_FALSE(setUpStandardFolders(u"Quellflash"));
    EXPECT_EQ(getSettingsFolder(), nullptr);
    String folder;
    String reason;
    ASSERT_TRUE(getSettingsFolderProblem(folder, reason));
    EXPECT_EQ(std::string(folder.text8()),
              String(environment.root.windows(config + "/Velmorant").c_str()).text8());
    EXPECT_EQ(std::string(reason.text8()), "The filename or extension is too long.");
}

} // namespace
