/*
 * Runs the skin manager over skin files written into a temporary folder. A file has to pass
 * validation before a scan or addSkin puts a pack for it into the manager's list, and the current
 * skin is one of those packs. The list value and the menu are built from that list, and a menu
 * choice comes back as a message with the index, which only posts a load for the messenger to
 * deliver later. Some tests install a global manager and look at the one wizard and messenger, so
 * their order of calls matters.
 */
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "skintest.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "ui/description/fskinpack.h"
#include "ui/description/uidescription.h"
#include "ui/graphics/ubitmap.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/values/ustringlistvalue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::u16string text(const String& value)
{
    // toWideString converts the string in place, so it works on a copy and the caller's text stays
    // as it is.
    String copy(value);
    copy.toWideString(0);
    return copy.text16();
}

std::u16string nameOf(const FNPath& path)
{
    return text(path.name());
}

// The name of the folder holding the path's file.
std::u16string folderOf(const FNPath& path)
{
    // ascend changes the path it is called on, hence the copy.
    FNPath folder(path);
    folder.ascend();
    return nameOf(folder);
}

class SkinManagerTest : public SkinTest
{
protected:
    // Skins of every kind: one valid skin folder, and the entries a scan
    // must leave out.
    void writeSkinsFolder()
    {
        // The only entry a scan should list. Its application text "shelltest pro" contains the
        // application's name, which is enough to be valid.
        temp.write("app/Skins/Dark/skin.xml", skin("Dark", "shelltest pro"));
        temp.write("app/Skins/Broken/skin.xml", brokenSkin());
        temp.write("app/Skins/Other.xml", skin("Other", "Another Program"));
        temp.makeFolder("app/Skins/Empty");
        // The content is a valid skin, so it is the file's name that must keep it out.
        temp.write("app/Skins/notes.txt", skin("Notes"));
    }
};
} // namespace

TEST_F(SkinManagerTest, AScanListsTheValidSkinsAndFindsThePreferredOne)
{
    writeSkinsFolder();
    FSkinManager manager;
    EXPECT_EQ(manager.scanSkinsFrom(applicationFolder(), u"Dark"), 1);
    ASSERT_NE(manager.getSkinPack(0), nullptr);
    // An index past the end gives null, so callers can probe without counting first.
    EXPECT_EQ(manager.getSkinPack(1), nullptr);
    const FSkinPack& dark = *manager.getSkinPack(0);
    EXPECT_TRUE(dark.getPath().isEqual(&static_cast<const FNPath&>(path("app/Skins/Dark/skin.xml"))));
    EXPECT_EQ(text(dark.getSkinName()), u"Dark");
    EXPECT_EQ(text(dark.getAuthor()), u"Ann");
    EXPECT_TRUE(manager.hasPreferredSkin());
    EXPECT_TRUE(manager.getPreferredPath().isEqual(&dark.getPath()));
    // Quiet validation: the broken and the foreign skin say nothing.
    EXPECT_TRUE(alerts().empty());

    // A name the folder does not hold stays a bare name.
    FSkinManager other;
    // The skin is listed as before, but the preferred name is matched with case: "dark" does not
    // find "Dark". Skin paths, in contrast, are compared without case.
    EXPECT_EQ(other.scanSkinsFrom(applicationFolder(), u"dark"), 1);
    EXPECT_FALSE(other.hasPreferredSkin());
    EXPECT_EQ(nameOf(other.getPreferredPath()), u"dark");
}

// "Skins" beside the program, else "skins" up to three folders above it.
TEST_F(SkinManagerTest, TheSkinsFolderIsLookedForInTheParentsToo)
{
    const struct
    {
        const char* skinFile;
        std::int32_t listed;
    } cases[] = {
        {"a/b/c/app/Skins/One.xml", 1},
        {"a/b/c/skins/One.xml", 1},
        {"a/b/skins/One.xml", 1},
        {"a/skins/One.xml", 1},
        {"skins/One.xml", 0},
    };
    for (const auto& c : cases)
    {
        // Each case needs a tree of its own. In a shared one, the skin in a/b/c/skins from the
        // second case would also be found in the third and hide a failure there.
        TempFolder tree;
        // The search starts here, so the folder must exist even when the skin lies higher up.
        tree.makeFolder("a/b/c/app");
        tree.write(c.skinFile, skin("One"));
        FSkinManager manager;
        const FNPath folder(ConstString(tree.windows("a/b/c/app").c_str()), FPath::kFolder);
        // The three folders above a/b/c/app are a/b/c, a/b and a. The root of the tree would be
        // the fourth, so a skin there is not found.
        EXPECT_EQ(manager.scanSkinsFrom(folder, nullptr), c.listed) << c.skinFile;
    }
}

// The header's "Application" must contain the application's name, in any
// case; without it every application may use the skin.
TEST_F(SkinManagerTest, ASkinIsValidForTheApplicationItNames)
{
    // The application's name must appear in one piece: "The ShellTest Suite" contains it without
    // regard to case, while the space in "Shell Test" breaks it.
    const struct
    {
        const char* forApplication;
        bool valid;
    } cases[] = {
        {nullptr, true},
        {"SHELLTEST", true},
        {"The ShellTest Suite", true},
        {"Shell Test", false},
        {"Another Program", false},
    };
    for (const auto& c : cases)
    {
        // Every case overwrites the same file, and a new manager keeps earlier results out of the
        // next one.
        temp.write("skin.xml", skin("Case", c.forApplication));
        FSkinManager manager;
        EXPECT_EQ(manager.validateSkinFile(path("skin.xml"), false), c.valid)
            << (c.forApplication ? c.forApplication : "(none)");
    }
}

TEST_F(SkinManagerTest, AReportedValidationFailureIsOneAlert)
{
    temp.write("broken.xml", brokenSkin());
    temp.write("foreign.xml", skin("Foreign", "Another Program"));
    FSkinManager manager;

    // The same two files are validated again below with reporting on, so the second argument alone
    // accounts for the alerts.
    EXPECT_FALSE(manager.validateSkinFile(path("broken.xml"), false));
    EXPECT_FALSE(manager.validateSkinFile(path("foreign.xml"), false));
    EXPECT_TRUE(alerts().empty());

    EXPECT_FALSE(manager.validateSkinFile(path("broken.xml"), true));
    ASSERT_EQ(alerts().size(), 1u);
    // rfind from position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(alerts()[0].rfind(u"Skin validation failed: ", 0), 0u) << std::string(alerts()[0].begin(), alerts()[0].end());
    EXPECT_NE(alerts()[0].find(u"\nLine "), std::u16string::npos);

    alerts().clear();
    EXPECT_FALSE(manager.validateSkinFile(path("foreign.xml"), true));
    // Comparing the whole list proves that there is just one alert. It names the file without its
    // folder.
    EXPECT_EQ(alerts(), (std::vector<std::u16string>{u"'foreign.xml' is no valid skin file for this application!"}));

    // A path that is no skin at all fails without a word.
    alerts().clear();
    EXPECT_FALSE(manager.validateSkinFile(path("missing.xml"), true));
    EXPECT_FALSE(manager.validateSkinFile(path("notes.txt"), true));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SkinManagerTest, ASkinIsListedOnceWhateverTheCaseOfItsPath)
{
    temp.write("Skins/Dark.xml", skin("Dark"));
    temp.write("Skins/Broken.xml", brokenSkin());
    FSkinManager manager;
    EXPECT_TRUE(manager.addSkin(path("Skins/Dark.xml")));
    // The answer is true although the list does not grow: it tells that the skin is in the list,
    // not that it was added by this call.
    EXPECT_TRUE(manager.addSkin(path("SKINS/dark.XML")));
    EXPECT_FALSE(manager.addSkin(path("Skins/Broken.xml")));
    EXPECT_EQ(manager.countSkins(), 1);
    EXPECT_TRUE(manager.containsSkin(path("skins/DARK.xml")));
    EXPECT_FALSE(manager.containsSkin(path("Skins/Broken.xml")));
}

// The current skin is marked in the list value and in the menu, whose items
// send their index to the target.
TEST_F(SkinManagerTest, TheSkinMenuOffersEverySkinAndMarksTheCurrentOne)
{
    temp.write("Skins/Dark.xml", skin("Dark"));
    temp.write("Skins/Light.xml", skin("Light"));
    temp.write("Skins/Loaded.xml", skin("Loaded"));
    // Made with new because setGlobal takes the manager over; setGlobal(nullptr) at the end lets
    // it go, so the test must not delete it.
    auto* manager = new FSkinManager;
    ASSERT_TRUE(manager->addSkin(path("Skins/Dark.xml")));
    ASSERT_TRUE(manager->addSkin(path("Skins/Light.xml")));
    FSkinManager::setGlobal(manager);

    SharedRef<UStringListValue> none(manager->createSkinListValue());
    EXPECT_EQ(none->countStrings(), 2);
    // An entry shows the skin's name and its file name, which keeps skins of the same name apart
    // when their files are named differently.
    EXPECT_EQ(std::u16string(none->getStringAt(1)), u"Light - Light.xml");
    SharedRef<UMenu> unmarked(FSkinManager::createSkinMenu(manager));
    ASSERT_EQ(unmarked->countItems(), 2);
    EXPECT_FALSE(unmarked->getItemAt(0)->isChecked());

    // A listed skin becomes current; one not listed joins the list.
    SharedRef<UIDescription> loaded(new UIDescription);
    loaded->setInfo("Skin-Name", "Loaded", true);
    // The path differs from the listed one in case only, so it selects the pack at index 1 instead
    // of adding another. The count of 3 after the next call confirms it.
    manager->setCurrentSkin(path("skins/light.xml"), loaded.get());
    EXPECT_EQ(manager->getCurrentSkin(), manager->getSkinPack(1));
    manager->setCurrentSkin(path("Skins/Loaded.xml"), loaded.get());
    ASSERT_EQ(manager->countSkins(), 3);
    EXPECT_EQ(manager->getCurrentSkin(), manager->getSkinPack(2));

    SharedRef<UStringListValue> list(manager->createSkinListValue());
    // The value of the list is the index of the current skin.
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_EQ(std::u16string(list->getStringAt(2)), u"Loaded - Loaded.xml");

    SharedRef<UMenu> menu(FSkinManager::createSkinMenu(manager));
    EXPECT_EQ(std::u16string(menu->getTitle().text16()), u"Skins");
    ASSERT_EQ(menu->countItems(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        auto* item = dynamic_cast<UCommandMenuItem*>(menu->getItemAt(i));
        ASSERT_NE(item, nullptr);
        // The tag is the skin's index and the command target is the manager. Together they let a
        // chosen item reach the manager as a message that says which skin to load.
        EXPECT_EQ(item->getTag(), i);
        EXPECT_EQ(item->getCommand(), manager);
        EXPECT_EQ(item->isChecked(), i == 2);
    }

    FSkinManager::setGlobal(nullptr);
    EXPECT_EQ(FSkinManager::createSkinMenu(nullptr), nullptr);
}

// A choice from the menu loads its skin at the next delivery, not inside
// the menu's handling.
TEST_F(SkinManagerTest, AChosenSkinIsLoadedLater)
{
    temp.write("Skins/Dark.xml", skin("Dark"));
    auto* manager = new FSkinManager;
    ASSERT_TRUE(manager->addSkin(path("Skins/Dark.xml")));
    FSkinManager::setGlobal(manager);
    FMessenger& messenger = *FMessenger::instance();

    // With one skin listed, only index 0 is valid; these two lie just below and just above it. The
    // message still counts as handled, but no load is posted.
    for (const std::int64_t outside : {-1, 1})
    {
        FMessage choice("MenuSelect");
        choice.setInt("Tag", outside);
        EXPECT_EQ(manager->receiveMessage(&choice), 1);
        EXPECT_FALSE(messenger.isPending(manager, "loadSkin")) << outside;
    }

    FMessage choice("MenuSelect");
    choice.setInt("Tag", 0);
    EXPECT_EQ(manager->receiveMessage(&choice), 1);
    // Still no wizard after the message was handled, so the load has not started; it is only
    // posted until deliverPosted runs it.
    EXPECT_EQ(UIWizard::existingInstance(), nullptr);
    EXPECT_TRUE(messenger.isPending(manager, "loadSkin"));
    messenger.deliverPosted();

    ASSERT_NE(UIWizard::existingInstance(), nullptr);
    String name;
    EXPECT_TRUE(UIWizard::instance()->getDescription()->lookupDefine("Skin-Name", name));
    EXPECT_EQ(text(name), u"Dark");
    EXPECT_EQ(manager->getCurrentSkin(), manager->getSkinPack(0));
}

// A request still waiting when its manager goes is dropped with it.
TEST_F(SkinManagerTest, AManagerThatGoesTakesItsRequestsAlong)
{
    temp.write("Skins/Dark.xml", skin("Dark"));
    auto* manager = new FSkinManager;
    ASSERT_TRUE(manager->addSkin(path("Skins/Dark.xml")));
    FSkinManager::setGlobal(manager);
    FMessage choice("MenuSelect");
    choice.setInt("Tag", 0);
    manager->receiveMessage(&choice);
    // Lets the manager go while its load is still posted. The delivery that follows must find
    // nothing to call, and the absence of a wizard shows that no load ran.
    FSkinManager::setGlobal(nullptr);
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(UIWizard::existingInstance(), nullptr);
}

// The preview bitmap outlives the description it was read from, in the
// pack and in a copy of the manager.
TEST_F(SkinManagerTest, ACopyHoldsPacksOfItsOwn)
{
    BmpTestFile bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bits = 32;
    // 4 by 2 pixels with 4 bytes each, 32 bytes in all.
    bmp.pixels.assign(4 * 2 * 4, 0x80);
    const std::vector<std::uint8_t> bytes = bmp.bytes();
    // The bitmap lies beside skin.xml because the description names it by a relative path.
    temp.write("Skins/Dark/preview.bmp", std::string(bytes.begin(), bytes.end()));
    temp.write("Skins/Dark/skin.xml", "<header><info name=\"Skin-Name\" value=\"Dark\"/>"
                                      "<bitmap name=\"Preview-Bitmap\" path=\"preview.bmp\"/></header>");
    FSkinManager manager;
    ASSERT_TRUE(manager.addSkin(path("Skins/Dark/skin.xml")));
    ASSERT_NE(manager.getSkinPack(0)->getPreviewBitmap(), nullptr);
    EXPECT_EQ(manager.getSkinPack(0)->getPreviewBitmap()->getWidth(), 4);
    // A listed skin can be made current without a description.
    manager.setCurrentSkin(path("Skins/Dark/skin.xml"), nullptr);
    // clone returns the base type. copyObject holds the object, and copy is just a typed pointer
    // to it.
    SharedRef<CmObject> copyObject(manager.clone());
    auto* copy = dynamic_cast<FSkinManager*>(copyObject.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->countSkins(), 1);
    EXPECT_NE(copy->getSkinPack(0), manager.getSkinPack(0));
    // The copy's current skin must be a pack from its own list; a pointer to the first manager's
    // pack would depend on that manager's lifetime.
    EXPECT_EQ(copy->getCurrentSkin(), copy->getSkinPack(0));
    EXPECT_TRUE(copy->getSkinPack(0)->isEqual(manager.getSkinPack(0)));
    EXPECT_EQ(folderOf(copy->getSkinPack(0)->getPath()), u"Dark");
    // The packs are separate objects, but the bitmap is the same one, shared by both.
    EXPECT_EQ(copy->getSkinPack(0)->getPreviewBitmap(), manager.getSkinPack(0)->getPreviewBitmap());
}
