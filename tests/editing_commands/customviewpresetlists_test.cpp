/*
 * Checks that the setup of a custom view can be kept as a preset and applied again. The test
 * builds a view with two items from a description, hides one and stores that state through the
 * preset value which CustomViewPresetLists creates for the view. It then shows both items again
 * and selects the preset, which has to hide the same one. The pool, the lists and the view are the
 * test's own, so the list counts start from zero.
 */
#include "editing/commands/customviewpresetlists.h"

#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetlistvalue.h"
#include "files/fattributes.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucustomview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The view finds its settings by name, and each customitem has a template of the same name that
// supplies its content. Items are numbered in this order: left is 0, right is 1.
const char* const kPanel = "<resources>"
                           "<customsettings name=\"preset panel test\" title=\"Panel\">"
                           "<customitem name=\"left\" title=\"Left\"/>"
                           "<customitem name=\"right\" title=\"Right\"/>"
                           "</customsettings>"
                           "</resources>"
                           "<template name=\"left\" size=\"0,0,50,20\"/>"
                           "<template name=\"right\" size=\"0,0,30,20\"/>"
                           "<template name=\"t\" size=\"0,0,200,40\">"
                           "<customview name=\"preset panel test\" size=\"0,0,10,10\"/>"
                           "</template>";

// Answers the request for a preset name without a dialog; returning true lets the store go ahead.
class FixedName : public IPresetNameCallback
{
public:
    bool askPresetName(CmObject*, String& name) override
    {
        name.assign16(u"Left only");
        return true;
    }
};

std::vector<std::u16string> texts(const std::vector<String>& names)
{
    std::vector<std::u16string> out;
    for (const String& name : names)
        out.emplace_back(name.text16());
    return out;
}
} // namespace

// A custom view's setup is stored as a preset of the pool's list named
// after its settings, offered by name and applied back to the view; asking
// for the names of an unknown category makes no list.
TEST(CustomViewPresetListsTest, StoresListsAndAppliesSetupsOfAView)
{
    FPresetPool pool;
    CustomViewPresetLists lists(pool);
    EXPECT_TRUE(lists.presetNames(u"preset panel test").empty());
    EXPECT_EQ(lists.presetObject(u"preset panel test", 0), nullptr);
    // Both lookups above came back empty-handed, and neither left a list behind.
    EXPECT_EQ(pool.countLists(), 0);

    ViewTestHost host(200, 40);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kPanel)) << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    UView* made = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(made);
    host.add(made);
    auto* view = dynamic_cast<UCustomView*>(made->getFirstSubView());
    ASSERT_TRUE(view);

    SharedRef<UValue> value(lists.createPresetValue(u"preset panel test", *view));
    ASSERT_TRUE(value.get());
    auto* presets = static_cast<UPresetListValue*>(value.get());
    FixedName name;
    // Has to be set before storePreset, which gets the preset's name from it.
    presets->setNameCallback(&name);
    // Hides "right", so the stored state has only "left" showing.
    view->setItemHidden(1, true);
    ASSERT_TRUE(presets->storePreset(u"Store"));
    EXPECT_EQ(texts(lists.presetNames(u"preset panel test")), std::vector<std::u16string>({u"Left only"}));
    CmObject* stored = lists.presetObject(u"preset panel test", 0);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isTypeOf("FAttributes", true));
    // presetObject hands out a reference, which the caller has to release.
    stored->release();
    EXPECT_EQ(lists.presetObject(u"preset panel test", 1), nullptr);

    // Undoes the hiding first, so that the drop from two subviews to one can only come from
    // selecting the preset.
    view->showAll();
    EXPECT_EQ(view->getSubViews().size(), 2u);
    presets->setValue(0);
    EXPECT_EQ(view->getSubViews().size(), 1u);
    EXPECT_TRUE(view->isItemHidden(1));
}
