/*
 * Checks how presets named in a skin description reach the preset pools. The first test adds
 * presets directly to a pool of its own and looks at order, duplicate names and the modifiable
 * flag. The second writes a small skin to a temporary folder, loads and reloads it, and then looks
 * into the program's shared pool, where each preset has to appear once.
 */
#include "editing/commands/descriptionpresetlists.h"

#include "base/cmstring.h"
#include "editing/commands/fpreset.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/uiwizard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives "(none)" for a missing preset as well as for one that is not a CmString, so a comparison
// fails without a crash.
std::string presetText(FPresetList& list, std::int32_t index)
{
    auto* text = dynamic_cast<CmString*>(list.getPresetObject(index));
    return text ? text->text8() : "(none)";
}

// The text goes into the XML unescaped, so it must not contain quotes, ampersands or angle
// brackets.
std::string presetDocument(const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SkinColorsPreset>\r\n"
           "   <obj class=\"CmString\" name=\"Preset\" ID=\"1\">\r\n      <string name=\"s\" value=\"" +
           text + "\"/>\r\n   </obj>\r\n</SkinColorsPreset>\r\n";
}
} // namespace

// A preset goes to the end of its list, made when missing; one whose name
// the list holds already is refused, so the one there stays.
TEST(DescriptionPresetListsTest, AddsEachNameOnce)
{
    FPresetPool pool;
    DescriptionPresetLists lists(pool);
    EXPECT_TRUE(lists.addPreset(u"Colors", u"Warm", new CmString("warm"), true));
    EXPECT_TRUE(lists.addPreset(u"Colors", u"Cool", new CmString("cool"), false));
    EXPECT_FALSE(lists.addPreset(u"Colors", u"Warm", new CmString("again"), true));
    // A null object is refused too, and the count below shows that it left no entry.
    EXPECT_FALSE(lists.addPreset(u"Colors", u"Null", nullptr, true));

    ASSERT_EQ(pool.countLists(), 1);
    FPresetList& list = *pool.getList(0);
    EXPECT_EQ(list.getName().text8(), std::string("Colors"));
    ASSERT_EQ(list.countPresets(), 2);
    EXPECT_EQ(presetText(list, 0), "warm");
    // The last argument of addPreset decides this: true for "Warm", false for "Cool".
    EXPECT_TRUE(list.canModifyPreset(0));
    EXPECT_EQ(presetText(list, 1), "cool");
    EXPECT_FALSE(list.canModifyPreset(1));
}

// The program's pool takes the presets of a skin made current, and
// reloading the skin does not add them again.
TEST(DescriptionPresetListsTest, ASkinsPresetsJoinTheProgramsPoolOnce)
{
    TempFolder temp;
    // The paths in main.xml are relative to its own folder, and the preset files have to exist
    // before it is loaded.
    temp.write("skin/warm.xml", presetDocument("warm"));
    temp.write("skin/cool.xml", presetDocument("cool"));
    temp.write("skin/main.xml",
               "<resources>"
               "<preset name=\"Warm\" data=\"SkinColors\" path=\"warm.xml\"/>"
               "<preset name=\"Cool\" data=\"SkinColors\" path=\"cool.xml\" flags=\"temporary\"/>"
               "</resources>");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    ASSERT_TRUE(wizard.reloadDescription());

    // This pool is shared by the whole process, so the count of two holds only if no other test
    // adds to "SkinColors".
    FPresetList* list = FPresetPool::instance().findOrCreateList(u"SkinColors", false);
    ASSERT_EQ(list->countPresets(), 2);
    // "Cool" comes first although main.xml names "Warm" first, so the indices do not follow the
    // description.
    EXPECT_EQ(std::u16string(list->getPresetName(0)), u"Cool");
    // The "temporary" flag in the description makes the preset unmodifiable.
    EXPECT_FALSE(list->canModifyPreset(0));
    EXPECT_EQ(std::u16string(list->getPresetName(1)), u"Warm");
    EXPECT_EQ(presetText(*list, 1), "warm");
    EXPECT_TRUE(list->canModifyPreset(1));
}
