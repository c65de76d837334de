/*
 * Covers three kinds of preference that tie a program variable to an editor and to stored
 * defaults: a boolean, a link and a folder path. The boolean and path tests move a state between
 * the variable, the defaults and an attribute set, and check which of them changes while an edit
 * is open. An edit works on a separate copy that reaches the program's variable on apply(); after
 * discardEdit(), restored attributes go straight to the variable. Tests that use the defaults pool
 * remove their own entry at the end.
 */
#include "editing/commands/gpathpreference.h"
#include "editing/commands/gprefboolvalue.h"
#include "editing/commands/gpreflink.h"

#include "base/urect.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "ui/controls/upathselectorview.h"
#include "ui/shell/ulinkview.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The -1 start value makes an attribute that was not written differ from both valid states, 0 and
// 1.
std::int32_t stateIn(FAttributes* attributes)
{
    std::int32_t state = -1;
    EXPECT_TRUE(attributes->getInt("State", state));
    return state;
}

// The full path comes without its trailing separator: a folder made from "C:\Data\Old\" reads
// "C:\Data\Old", which is why the expected texts below have none.
std::string textOf(const FNPath& path)
{
    String text;
    (void)path.getFullPath(text);
    return text.text8();
}
} // namespace

TEST(GPrefBoolValueTest, VariableFollowsTheValueAndTheDefaults)
{
    bool flag = true;
    auto* preference = new GPrefBoolValue(u"Flag", &flag);
    EXPECT_EQ(preference->getDefaultValue()->getValue(), 1);
    // An edit of the value writes through to the variable at once, unlike a change to the edit
    // value in the next test.
    preference->getValue()->editIntValue(0);
    EXPECT_FALSE(flag);

    FDefaultPool& pool = FDefaultPool::instance();
    {
        const auto guard = pool.lock();
        pool.getDefaults("BoolPrefTest", 0, true)->setInt("Kept", 1);
    }
    // A stored value is kept; the variable is stored where none is.
    preference->setDefaultsKey("BoolPrefTest", "Kept");
    {
        const auto guard = pool.lock();
        EXPECT_EQ(pool.getDefaults("BoolPrefTest", 0, false)->getInt("Kept"), 1);
    }
    preference->loadFromDefaults();
    EXPECT_TRUE(flag);
    EXPECT_EQ(preference->getValue()->getValue(), 1);

    // Only the variable changes here while the value stays 1, so the 0 read back later proves that
    // storing takes the variable's state.
    flag = false;
    preference->storeToDefaults();
    flag = true;
    preference->loadFromDefaults();
    EXPECT_FALSE(flag);
    EXPECT_EQ(preference->getValue()->getValue(), 0);
    preference->release();
    const auto guard = pool.lock();
    pool.remove("BoolPrefTest", 0);
}

TEST(GPrefBoolValueTest, StateAttributeUsesTheEditValueWhileTheEditorShowsIt)
{
    bool flag = true;
    auto* preference = new GPrefBoolValue(u"Flag", &flag);
    auto* attributes = new FAttributes;
    EXPECT_TRUE(preference->storeAttributes(attributes));
    EXPECT_EQ(stateIn(attributes), 1);

    // The change stays in the edit value: flag is still true, yet the stored "State" becomes 0.
    preference->beginEdit()->setValue(0);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(preference->storeAttributes(attributes));
    EXPECT_EQ(stateIn(attributes), 0);

    // Restored while editing: only the edit value changes.
    flag = false;
    (void)attributes->setInt64("State", 1);
    EXPECT_TRUE(preference->restoreAttributes(attributes));
    EXPECT_EQ(preference->getEditValue()->getValue(), 1);
    EXPECT_FALSE(flag);

    // Without an edit in progress the restore reaches the variable, so "State" 1 sets flag and the
    // value together.
    preference->discardEdit();
    EXPECT_TRUE(preference->restoreAttributes(attributes));
    EXPECT_TRUE(flag);
    EXPECT_EQ(preference->getValue()->getValue(), 1);

    // Without "State" nothing changes.
    auto* empty = new FAttributes;
    EXPECT_TRUE(preference->restoreAttributes(empty));
    EXPECT_TRUE(flag);
    empty->release();
    attributes->release();
    preference->release();
}

TEST(GPrefLinkTest, ViewNeedsANameAndATarget)
{
    const URect frame(0, 0, 200, 20);
    struct Case
    {
        const char16_t* name;
        const char16_t* target;
        bool hasView;
    };
    // Of the four cases only the one with both texts gets a view; a null target and an empty one
    // are treated alike.
    const Case cases[] = {
        {u"About", u"https://example.org/usage", true},
        {u"", u"https://example.org/usage", false},
        {u"About", nullptr, false},
        {u"About", u"", false},
    };
    for (const Case& test : cases)
    {
        auto* link = new GPrefLink(test.name, test.target);
        EXPECT_TRUE(link->isValuePreference());
        UView* view = link->createView(frame);
        EXPECT_EQ(view != nullptr, test.hasView);
        if (auto* linkView = dynamic_cast<ULinkView*>(view))
        {
            EXPECT_STREQ(linkView->getUrl().text8(), "https://example.org/usage");
        }
        // A view is the test's to release, separately from the link.
        if (view)
            view->release();
        link->release();
    }
}

TEST(GPathPreferenceTest, DefaultsHoldAPathObject)
{
    // The preference works on this very object, so the test assigns new paths into it instead of
    // replacing the pointer.
    auto* program = new FNPath(u"C:\\Data\\Old\\", FPath::kFolder);
    auto* preference = new GPathPreference(u"Folder", program);
    FDefaultPool& pool = FDefaultPool::instance();
    preference->setDefaultsKey("PathPrefTest", "Folder");
    *program = FNPath(u"C:\\Data\\New\\", FPath::kFolder);
    // Registering stored the path once; a second key set keeps it.
    preference->setDefaultsKey("PathPrefTest", "Folder");
    // The variable holds "New" and the defaults still hold "Old" from the first setDefaultsKey(),
    // so loading brings "Old" back.
    preference->loadFromDefaults();
    EXPECT_EQ(textOf(*program), "C:\\Data\\Old");

    *program = FNPath(u"C:\\Data\\New\\", FPath::kFolder);
    preference->storeToDefaults();
    *program = FNPath(u"C:\\Other\\", FPath::kFolder);
    // "Other" was never stored, so the load replaces it with "New", the path at the time of
    // storeToDefaults().
    preference->loadFromDefaults();
    EXPECT_EQ(textOf(*program), "C:\\Data\\New");

    preference->release();
    program->release();
    const auto guard = pool.lock();
    pool.remove("PathPrefTest", 0);
}

TEST(GPathPreferenceTest, EditorEditsACopyUntilApply)
{
    auto* program = new FNPath(u"C:\\Data\\", FPath::kFolder);
    auto* preference = new GPathPreference(u"Folder", program);
    UView* view = preference->createView(URect(0, 0, 300, 60));
    ASSERT_NE(view, nullptr);
    UPathSelectorView* control = preference->getControl();
    EXPECT_EQ(static_cast<UView*>(control), view);
    // Different addresses mean the selector edits a path of its own, and the program's path stays
    // as it is until apply().
    EXPECT_NE(control->getPath(), program);

    auto* chosen = new FNPath(u"C:\\Chosen\\", FPath::kFolder);
    control->setPath(chosen);
    // The test drops its reference at once; the control goes on showing the chosen path without
    // it.
    chosen->release();
    EXPECT_EQ(textOf(*program), "C:\\Data");
    // Attributes carry what the editor shows.
    auto* attributes = new FAttributes;
    // Stored before apply(), while the program's path is still "C:\Data", so the "C:\Chosen"
    // restored at the end must have come from the editor.
    EXPECT_TRUE(preference->storeAttributes(attributes));
    preference->apply();
    EXPECT_EQ(textOf(*program), "C:\\Chosen");

    // The default is the path the program had when the preference was made. The reset changes the
    // program's path and the open editor together, without another apply().
    preference->resetToDefault();
    EXPECT_EQ(textOf(*program), "C:\\Data");
    EXPECT_EQ(textOf(*control->getPath()), "C:\\Data");

    // The preference forgets its control, but the test still holds the view and releases it below.
    preference->discardEdit();
    EXPECT_EQ(preference->getControl(), nullptr);
    // No editor is open now, so the restored path goes directly into the program's variable.
    EXPECT_TRUE(preference->restoreAttributes(attributes));
    EXPECT_EQ(textOf(*program), "C:\\Chosen");

    attributes->release();
    view->release();
    preference->release();
    program->release();
}
