/*
 * Tests a boolean preference bound to a program variable, and a link preference that shows a view.
 * The boolean tests follow one state through four places: the variable, the preference's value,
 * the stored defaults and the "State" attribute, with a separate edit value in play between
 * beginEdit() and discardEdit(). The link test runs a table of names and targets and checks when
 * createView() returns a view.
 */
#include "editing/commands/gprefboolvalue.h"
#include "editing/commands/gpreflink.h"

#include "base/urect.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/shell/ulinkview.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

namespace
{
// Starting at -1 keeps a missing attribute from passing as 0 or 1.
std::int32_t stateIn(FAttributes* attributes)
{
    std::int32_t state = -1;
    EXPECT_TRUE(attributes->getInt("State", state));
    return state;
}
} // namespace

TEST(GPrefBoolValueTest, VariableFollowsTheValueAndTheDefaults)
{
    // The preference keeps writing through this pointer, so the variable has to outlive it.
    bool flag = true;
    auto* preference = new GPrefBoolValue(u"Flag", &flag);
    // The default is taken from the variable at construction, here true, and so reads 1.
    EXPECT_EQ(preference->getDefaultValue()->getValue(), 1);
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
    // The edit above left flag false, so true can only come from the stored 1.
    preference->loadFromDefaults();
    EXPECT_TRUE(flag);
    EXPECT_EQ(preference->getValue()->getValue(), 1);

    // Changed directly, so the value still reads 1. That 0 comes back after the reload shows that
    // storing reads the variable and not the value.
    flag = false;
    preference->storeToDefaults();
    flag = true;
    preference->loadFromDefaults();
    EXPECT_FALSE(flag);
    EXPECT_EQ(preference->getValue()->getValue(), 0);
    preference->release();
    // This guard lasts to the end of the test, and the preference is released before it is taken.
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

    // With the edit value gone, the same attributes now go to the value and through it to the
    // variable: "State" 1 turns flag from false to true.
    preference->discardEdit();
    EXPECT_TRUE(preference->restoreAttributes(attributes));
    EXPECT_TRUE(flag);
    EXPECT_EQ(preference->getValue()->getValue(), 1);

    // Without "State" nothing changes.
    auto* empty = new FAttributes;
    // A missing "State" still counts as success.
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
    const Case cases[] = {
        {u"About", u"https://example.org/usage", true},
        {u"", u"https://example.org/usage", false},
        {u"About", nullptr, false},
        {u"About", u"", false},
    };
    for (const Case& test : cases)
    {
        auto* link = new GPrefLink(test.name, test.target);
        // Holds for the cases without a view as well.
        EXPECT_TRUE(link->isValuePreference());
        UView* view = link->createView(frame);
        EXPECT_EQ(view != nullptr, test.hasView);
        // The cast of a null view gives null, so cases without a view skip the address check.
        if (auto* linkView = dynamic_cast<ULinkView*>(view))
        {
            EXPECT_STREQ(linkView->getUrl().text8(), "https://example.org/usage");
        }
        if (view)
            view->release();
        link->release();
    }
}
