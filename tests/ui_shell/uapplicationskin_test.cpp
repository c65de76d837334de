#include "base/sharedref.h"
#include "skintest.h"
#include "ui/description/fskinpack.h"
#include "ui/description/ucolortheme.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/uview.h"

#include <memory>
#include <string>

namespace
{
// The "Skin-Name" of the application's description; empty when none was
// loaded.
std::u16string loadedSkin()
{
    UIWizard* wizard = UIWizard::existingInstance();
    UIDescription* description = wizard ? wizard->findDescription() : nullptr;
    String name;
    if (!description || !description->lookupDefine("Skin-Name", name))
        return {};
    name.toWideString(0);
    return name.text16();
}

// The skin the defaults remember, or null.
std::unique_ptr<FNPath> rememberedSkin()
{
    auto* stored = dynamic_cast<FNPath*>(
        FDefaultPool::instance().getObjectOfClass("UApplication", "LastSkinfile", "FNPath", 0));
    return stored ? std::make_unique<FNPath>(*stored) : nullptr;
}

class ApplicationSkinTest : public SkinTest
{
protected:
    void remember(const FNPath& skinPath)
    {
        FDefaultPool::instance().setObject("UApplication", "LastSkinfile", new FNPath(skinPath), 0);
    }
    // A global manager listing the skins (each must validate).
    FSkinManager& manage(std::initializer_list<const char*> listed)
    {
        auto* manager = new FSkinManager;
        for (const char* name : listed)
            EXPECT_TRUE(manager->addSkin(path(name))) << name;
        FSkinManager::setGlobal(manager);
        return *manager;
    }
    std::string fullPath(const std::string& name) const
    {
        const std::u16string native = temp.windows(name);
        return std::string(native.begin(), native.end());
    }
};

class ForgetfulApplication : public UApplication
{
public:
    explicit ForgetfulApplication(IPlatformEventHandler* handler) : UApplication(1, u"ShellTest", handler) {}
    bool shouldRememberSkin() override { return false; }
};

std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

// Every way a skin can fail is told in one alert when messages are asked
// for, and in none when not; the skin in place stays.
TEST_F(ApplicationSkinTest, AFailedSkinIsToldAndLeavesTheSkinInPlace)
{
    temp.write("Good.xml", skin("Good"));
    temp.write("Broken.xml", brokenBody("Broken"));
    ASSERT_TRUE(application->loadSkin(path("Good.xml"), true));
    ASSERT_EQ(loadedSkin(), u"Good");

    const struct
    {
        const char* file;
        std::string expected;
    } cases[] = {
        {"Missing.xml", "Skin file '" + fullPath("Missing.xml") + "' not found!"},
        {"Broken.xml", "Skin parsing failed: "},
    };
    for (const auto& c : cases)
    {
        alerts().clear();
        EXPECT_FALSE(application->loadSkin(path(c.file), false)) << c.file;
        EXPECT_TRUE(alerts().empty()) << c.file;
        EXPECT_FALSE(application->loadSkin(path(c.file), true)) << c.file;
        ASSERT_EQ(alerts().size(), 1u) << c.file;
        EXPECT_EQ(narrow(alerts()[0]).rfind(c.expected, 0), 0u) << narrow(alerts()[0]);
        EXPECT_EQ(loadedSkin(), u"Good") << c.file;
    }
    // The parser's reason and where it stopped.
    EXPECT_NE(narrow(alerts()[0]).find("\nContext: Line "), std::string::npos) << narrow(alerts()[0]);
}

// With a skin manager only a valid skin that it lists loads; the loaded
// skin becomes its current one and is remembered.
TEST_F(ApplicationSkinTest, WithAManagerOnlyListedSkinsLoad)
{
    temp.write("Skins/Listed.xml", skin("Listed"));
    temp.write("Skins/Unlisted.xml", skin("Unlisted"));
    temp.write("Skins/Foreign.xml", skin("Foreign", "Another Program"));
    FSkinManager& manager = manage({"Skins/Listed.xml"});

    EXPECT_FALSE(application->loadSkin(path("Skins/Unlisted.xml"), true));
    EXPECT_EQ(alerts(), (std::vector<std::u16string>{u"'" + temp.windows("Skins/Unlisted.xml") +
                                                     u"' is not a valid skin file for this application!"}));
    alerts().clear();
    EXPECT_FALSE(application->loadSkin(path("Skins/Foreign.xml"), true));
    EXPECT_EQ(alerts(), (std::vector<std::u16string>{u"'Foreign.xml' is no valid skin file for this application!"}));
    EXPECT_EQ(loadedSkin(), u"");
    EXPECT_EQ(rememberedSkin(), nullptr);

    EXPECT_TRUE(application->loadSkin(path("Skins/Listed.xml"), true));
    EXPECT_EQ(loadedSkin(), u"Listed");
    EXPECT_EQ(manager.getCurrentSkin(), manager.getSkinPack(0));
    std::unique_ptr<FNPath> remembered = rememberedSkin();
    ASSERT_NE(remembered, nullptr);
    EXPECT_TRUE(remembered->isEqual(&manager.getSkinPack(0)->getPath()));
}

TEST_F(ApplicationSkinTest, ASkinNotToBeRememberedStaysLoadedButAnswersFalse)
{
    temp.write("Skins/Listed.xml", skin("Listed"));
    application.reset();
    ForgetfulApplication forgetful(&handler);
    FSkinManager& manager = manage({"Skins/Listed.xml"});
    EXPECT_FALSE(forgetful.loadSkin(path("Skins/Listed.xml"), true));
    EXPECT_EQ(loadedSkin(), u"Listed");
    EXPECT_EQ(manager.getCurrentSkin(), nullptr);
    EXPECT_EQ(rememberedSkin(), nullptr);
    EXPECT_TRUE(alerts().empty());
}

// The remembered skin first (when listed and present), then the preferred
// one, then the first listed; the first that loads wins.
TEST_F(ApplicationSkinTest, TheLastSkinIsTriedBeforeThePreferredAndTheFirst)
{
    temp.write("app/Skins/Remembered.xml", skin("Remembered"));
    temp.write("app/Skins/Preferred.xml", skin("Preferred"));
    const struct
    {
        const char* name;
        const char* remembered; // null: none
        const char* preferred;
        std::u16string loaded; // empty: the first listed
    } cases[] = {
        {"remembered and listed", "app/Skins/Remembered.xml", "Preferred", u"Remembered"},
        {"remembered, missing", "app/Skins/Gone.xml", "Preferred", u"Preferred"},
        {"remembered, not listed", "Elsewhere.xml", "Preferred", u"Preferred"},
        {"nothing remembered", nullptr, "Preferred", u"Preferred"},
        {"no preferred skin found", nullptr, "Absent", u""},
    };
    temp.write("Elsewhere.xml", skin("Elsewhere"));
    for (const auto& c : cases)
    {
        UIWizard::deleteInstance();
        FDefaultPool::instance().remove("UApplication", 0);
        if (c.remembered)
            remember(path(c.remembered));
        auto* manager = new FSkinManager;
        const std::u16string preferred(c.preferred, c.preferred + std::char_traits<char>::length(c.preferred));
        ASSERT_EQ(manager->scanSkinsFrom(applicationFolder(), preferred.c_str()), 2) << c.name;
        FSkinManager::setGlobal(manager);

        EXPECT_TRUE(application->loadLastSkin(true)) << c.name;
        const std::u16string expected =
            c.loaded.empty() ? std::u16string(FSkinManager::get()->getSkinPack(0)->getSkinName().text16())
                             : c.loaded;
        EXPECT_EQ(loadedSkin(), expected) << c.name;
        EXPECT_TRUE(alerts().empty()) << c.name;
    }
}

// A skin that fails is not tried again under another of its roles: the
// remembered, the preferred and the first skin are one broken skin here,
// which is told once.
TEST_F(ApplicationSkinTest, EachSkinIsTriedOnce)
{
    temp.write("app/Skins/Only.xml", brokenBody("Only"));
    remember(path("app/Skins/Only.xml"));
    auto* manager = new FSkinManager;
    ASSERT_EQ(manager->scanSkinsFrom(applicationFolder(), u"Only"), 1);
    FSkinManager::setGlobal(manager);
    EXPECT_FALSE(application->loadLastSkin(true));
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(loadedSkin(), u"");
}

TEST_F(ApplicationSkinTest, WithoutAManagerOnlyTheRememberedSkinIsTried)
{
    EXPECT_FALSE(application->loadLastSkin(true));
    temp.write("Remembered.xml", skin("Remembered"));
    remember(path("Remembered.xml"));
    EXPECT_TRUE(application->loadLastSkin(true));
    EXPECT_EQ(loadedSkin(), u"Remembered");
}

// The background loader: none started (-2); a skin that loads (0) lets the
// start go on; no skin to load (-1) makes the application quit.
TEST_F(ApplicationSkinTest, TheStartWaitsForTheBackgroundSkinLoader)
{
    EXPECT_EQ(application->getSkinLoadState(), UApplication::kSkinLoadNone);
    application->completeStartup();
    EXPECT_FALSE(application->getController()->isQuitting());

    temp.write("Remembered.xml", skin("Remembered"));
    remember(path("Remembered.xml"));
    application->startSkinLoading();
    application->completeStartup();
    EXPECT_EQ(application->getSkinLoadState(), UApplication::kSkinLoaded);
    EXPECT_EQ(loadedSkin(), u"Remembered");
    EXPECT_FALSE(application->getController()->isQuitting());

    UIWizard::deleteInstance();
    FDefaultPool::instance().remove("UApplication", 0);
    application->startSkinLoading();
    application->completeStartup();
    EXPECT_EQ(application->getSkinLoadState(), UApplication::kSkinLoadFailed);
    EXPECT_TRUE(application->getController()->isQuitting());
    // Quiet: the user hears of no skin from the background.
    EXPECT_TRUE(alerts().empty());
}

// An application that goes while its loader runs waits for it.
TEST_F(ApplicationSkinTest, AnApplicationThatGoesWaitsForItsLoader)
{
    temp.write("Remembered.xml", skin("Remembered"));
    remember(path("Remembered.xml"));
    application->startSkinLoading();
    application.reset();
    EXPECT_EQ(loadedSkin(), u"Remembered");
}

namespace
{
// Makes the class "appPanel" and remembers the description it was given.
class PanelApplication : public UApplication
{
public:
    explicit PanelApplication(IPlatformEventHandler* handler) : UApplication(1, u"ShellTest", handler) {}
    UView* createCustomView(const char* className, UIDescription* description) override
    {
        askedWith = description;
        return std::string(className) == "appPanel" ? new UView(Rect(0, 0, 30, 20)) : nullptr;
    }
    UIDescription* askedWith = nullptr;
};
} // namespace

// A "control" of a class that no library registers is the application's to
// make.
TEST_F(ApplicationSkinTest, TheApplicationMakesControlsOfItsOwnClasses)
{
    application.reset();
    PanelApplication panels(&handler);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"t\" size=\"0,0,100,100\">"
                                           "<control class=\"appPanel\" size=\"5,5,35,25\"/>"
                                           "<control class=\"nobodys\" size=\"0,0,10,10\"/></template>"));
    UIViewBuilder builder(wizard);
    SharedRef<UView> built(builder.buildTemplate("t", nullptr));
    ASSERT_NE(built.get(), nullptr);
    ASSERT_EQ(built->getSubViews().size(), 1u);
    EXPECT_EQ(built->getSubViews()[0]->getWidth(), 30);
    EXPECT_EQ(panels.askedWith, wizard.findDescription());
}

// Loading a skin makes the colour theme named after it current; a skin
// without a name uses the default theme, and one that fails leaves the
// theme as it was.
TEST_F(ApplicationSkinTest, LoadingASkinMakesItsColorThemeCurrent)
{
    temp.write("Dark.xml", skin("Dark"));
    temp.write("Light.xml", skin("Light"));
    temp.write("Nameless.xml", "<header><info name=\"Author\" value=\"Ann\"/></header>");
    temp.write("Broken.xml", brokenBody("Broken"));
    UColorThemeManager& themes = UColorThemeManager::instance();
    auto current = [&themes]
    {
        String name(themes.getCurrentTheme()->getName());
        name.toMultiByte(65001);
        return std::string(name.text8());
    };

    ASSERT_TRUE(application->loadSkin(path("Dark.xml"), false));
    EXPECT_EQ(current(), "Dark");
    ASSERT_TRUE(application->loadSkin(path("Light.xml"), false));
    EXPECT_EQ(current(), "Light");
    EXPECT_FALSE(application->loadSkin(path("Broken.xml"), false));
    EXPECT_EQ(current(), "Light");
    ASSERT_TRUE(application->loadSkin(path("Nameless.xml"), false));
    EXPECT_EQ(current(), UColorThemeManager::kDefaultTheme);
    themes.removeTheme("Dark");
    themes.removeTheme("Light");
}
