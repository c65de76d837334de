// Saving the program's settings where they cannot be saved: the user is told
// which file and why, once for the same failure, and again after a save in
// between succeeded.

#include "app/settingssave.h"
#include "base/cmstring.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"

#include "files/fdefaultpool.h"
#include "files/savefailurelog.h"
#include "files/standardfolders.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> alerts;

void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}

TEST(SettingsSave, AFailureIsToldOnceUntilASaveSucceeds)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    FDefaultPool& defaults = FDefaultPool::instance();
    static_cast<void>(defaults.load());
    defaults.afterLoad();
    ASSERT_TRUE(defaults.setInt("SettingsSaveTest", "value", 1));
    const std::string file = "home/.config/Velmorant/Quellflash/Defaults.xml";
    alerts.clear();
    setAlertFunction(recordAlert);

    // A folder in the file's place.
    environment.root.makeFolder(file);
    EXPECT_FALSE(saveSettings());
    EXPECT_FALSE(saveSettings());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("could not be saved"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("\\Defaults.xml\": A folder"), std::string::npos) << alerts[0];

    std::filesystem::remove(environment.root.host(file));
    EXPECT_TRUE(saveSettings());
    EXPECT_TRUE(environment.root.exists(file));
    std::filesystem::remove(environment.root.host(file));
    environment.root.makeFolder(file);
    EXPECT_FALSE(saveSettings());
    EXPECT_EQ(alerts.size(), 2u);

    setAlertFunction(nullptr);
    defaults.remove("SettingsSaveTest", 0);
    tearDownStandardFolders();
}
// The settings folder went while the program ran and cannot be made again
// (a file stands in its place): the save says which file and why.
TEST(SettingsSave, AFolderThatCannotBeMadeAgainIsToldWithTheFileAndWhy)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    FDefaultPool& defaults = FDefaultPool::instance();
    static_cast<void>(defaults.load());
    defaults.afterLoad();
    ASSERT_TRUE(defaults.setInt("SettingsSaveTest", "value", 2));
    const std::string folder = "home/.config/Velmorant/Quellflash";
    std::filesystem::remove_all(environment.root.host(folder));
    environment.root.write(folder, "a file where the folder belongs");
    alerts.clear();
    setAlertFunction(recordAlert);

    EXPECT_FALSE(saveSettings());
    ASSERT_EQ(alerts.size(), 1u);
    const std::string file = String(environment.root.windows(folder + "/Defaults.xml").c_str()).text8();
    EXPECT_NE(alerts[0].find("\"" + file + "\": Cannot create a file when that file already exists."),
              std::string::npos)
        << alerts[0];
    EXPECT_EQ(environment.root.read(folder), "a file where the folder belongs");

    // So does the preset pool's save into that folder.
    {
        SaveFailureLog log;
        FPresetPool pool;
        pool.findOrCreateList(u"Mine", false)->addPreset(new CmString("p"), u"P", true, -1);
        pool.saveToSettings();
        ASSERT_EQ(log.failures().size(), 1u);
        EXPECT_NE(std::string(log.failures()[0].file.text8()).find("RAMPresets.xml"), std::string::npos)
            << log.failures()[0].file.text8();
    }
    EXPECT_EQ(environment.root.read(folder), "a file where the folder belongs");

    setAlertFunction(nullptr);
    defaults.remove("SettingsSaveTest", 0);
    tearDownStandardFolders();
}
} // namespace
