/*
 * Checks how the languages a Translator has loaded become a preference under General/Language, and
 * how a choice made there reaches lang.cfg. Each test loads a translator over the fixture's table,
 * hands it to offerLanguagePreference() and looks the result up in the fixture's manager. The
 * offer goes to the global preference manager, so SetUp() makes that manager global first; with no
 * global manager nothing is added. Settings are read and written below environment.root.
 */
#include "editing/commands/languagepreference.h"

#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "files/languagetable.h"
#include "files/standardfolders.h"
#include "files/translator.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Relative to environment.root; it ends in a slash because the tests append the bare file name.
const std::string kSettings = "home/.config/Velmorant/Quellflash/";

void ignoreAlert(const ConstString&, AlertKind) {}

// A file that cannot be opened gives an empty string, which SetUp() reports through its check of
// document.
std::string readDataFile(const std::string& name)
{
    std::ifstream in(std::string(QF_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A home of its own, the test translation document as the program's
// resource, and a global preference manager.
class LanguagePreferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        ASSERT_FALSE(document.empty());
        setAlertFunction(ignoreAlert);
        manager = new GPreferenceManager;
        GPreferenceManager::setGlobal(manager);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the release, so it does not refer to a manager this
        // fixture has given up.
        GPreferenceManager::setGlobal(nullptr);
        manager->release();
        setAlertFunction(nullptr);
        win32::unregisterResource(nullptr, RT_RCDATA, u"translation.xml");
        tearDownStandardFolders();
    }

    // The path is a list of names closed by nullptr. The result is null when nothing is found
    // there or when it is no GPreferenceValue.
    GPreferenceValue* languagePreference()
    {
        const char16_t* path[] = {u"General", u"Language", nullptr};
        return dynamic_cast<GPreferenceValue*>(manager->getPreference(path));
    }

    // A missing string becomes "(null)", since building a std::u16string from a null pointer is
    // undefined. The preference's value must be a UStringListValue, as the cast is unchecked.
    std::u16string choiceAt(GPreferenceValue* preference, std::int32_t index)
    {
        const char16_t* text = static_cast<UStringListValue*>(preference->getValue())->getStringAt(index);
        return text ? text : u"(null)";
    }

    HomeEnvironment environment;
    // POSIX ranks LC_ALL above LC_MESSAGES above LANG, so the first two get no value and LANG
    // decides.
    EnvironmentVariable all{"LC_ALL", std::nullopt};
    EnvironmentVariable messages{"LC_MESSAGES", std::nullopt};
    EnvironmentVariable lang{"LANG", "en_US.UTF-8"};
    LanguageTable table;
    const std::string document = readDataFile("translation.xml");
    GPreferenceManager* manager = nullptr;
};

TEST_F(LanguagePreferenceTest, OffersTheLoadedLanguagesAndWritesTheChoice)
{
    ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, u"translation.xml", document.data(),
                                        static_cast<DWORD>(document.size())));
    // The file has to exist before load(), which takes the current language from it: "fr" ends up
    // as index 1 below.
    environment.root.write(kSettings + "lang.cfg", "fr");
    Translator translator(table);
    translator.load(false);
    // Later lines use languageAt(0) and languageAt(1), so the test stops here unless both exist.
    ASSERT_EQ(translator.languageCount(), 2);
    offerLanguagePreference(translator);

    GPreferenceValue* preference = languagePreference();
    ASSERT_NE(preference, nullptr);
    EXPECT_EQ(preference->getKind(), GPreferenceValue::kOptionMenu);
    EXPECT_EQ(preference->getValue()->getTag(), kLanguagePreferenceTag);
    EXPECT_STREQ(String(preference->getUnit()).text8(), "a language");
    auto* names = static_cast<UStringListValue*>(preference->getValue());
    ASSERT_EQ(names->countStrings(), 2);
    EXPECT_EQ(choiceAt(preference, 0), translator.languageAt(0)->name);
    EXPECT_EQ(choiceAt(preference, 1), translator.languageAt(1)->name);
    // The refresh shows the language in use.
    EXPECT_EQ(names->getValue(), translator.currentLanguageIndex());
    EXPECT_EQ(names->getValue(), 1);

    // The user's choice is written for the next start.
    names->editIntValue(0);
    EXPECT_EQ(environment.root.read(kSettings + "lang.cfg"), translator.languageAt(0)->code);

    // A value of another tag is not the language's.
    environment.root.write(kSettings + "lang.cfg", "fr");
    names->setTag(kLanguagePreferenceTag + 1);
    names->editIntValue(0);
    EXPECT_EQ(environment.root.read(kSettings + "lang.cfg"), "fr");
    // The manager is given up while the local translator still exists. TearDown() releases
    // whatever manager points to, so a new one takes its place.
    GPreferenceManager::setGlobal(nullptr);
    manager->release();
    manager = new GPreferenceManager;
}

TEST_F(LanguagePreferenceTest, WithoutLanguagesOnlyTheBuiltInOneIsOffered)
{
    Translator translator(table);
    translator.load(false);
    ASSERT_EQ(translator.languageCount(), 0);
    offerLanguagePreference(translator);
    GPreferenceValue* preference = languagePreference();
    ASSERT_NE(preference, nullptr);
    EXPECT_EQ(static_cast<UStringListValue*>(preference->getValue())->countStrings(), 1);
    EXPECT_EQ(choiceAt(preference, 0), u"American English (built-in)");
}

TEST_F(LanguagePreferenceTest, WithoutAManagerNothingIsOffered)
{
    GPreferenceManager::setGlobal(nullptr);
    Translator translator(table);
    translator.load(false);
    offerLanguagePreference(translator);
    // The lookup asks the fixture's own manager, which still exists, and so shows that the offer
    // did not reach it by another way.
    EXPECT_EQ(languagePreference(), nullptr);
}
} // namespace
