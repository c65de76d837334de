// The page views of the preference editor: every kind of value preference
// shows its control, stacked by sort key; written as the user sees it
// ("preference_page.png", in the working folder).

#include "editing/commands/gpreferenceentry.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"

#include "base/sharedref.h"
#include "ui/controls/upassworddisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/values/uframe.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/uvaluebox.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds preference pages with GPreferenceManager and checks the views that buildPageView makes of
// them. One test adds a preference of each of eight kinds to a single page, has the host show and
// draw the view, then judges the subviews by position and class. It also follows the edit state:
// building the page leaves each preference touched, with an edit value apart from its stored one.
// The other test takes a page that exists but holds no preferences and expects no view.
TEST(PreferencePageTest, EveryKindShowsItsControlInSortKeyOrder)
{
    ViewTestHost host(460, 420);
    SharedRef<GPreferenceManager> manager(new GPreferenceManager);
    const char16_t* page[] = {u"General", nullptr};
    struct Entry
    {
        std::int32_t kind;
        const char16_t* name;
        const char* sortKey;
    };
    // The adding order differs from the key order: Password goes in first with key "h" and is
    // expected last, while Show Tips with "a" belongs at index 0.
    const Entry entries[] = {
        {GPreferenceValue::kPassword, u"Password", "h"},   {GPreferenceValue::kCheckBox, u"Show Tips", "a"},
        {GPreferenceValue::kTextEdit, u"User Name", "b"},  {GPreferenceValue::kOptionMenu, u"Knob Mode", "c"},
        {GPreferenceValue::kValueBox, u"Drag Delay", "d"}, {GPreferenceValue::kSlider, u"Volume", "e"},
        {GPreferenceValue::kFramedSlider, u"Level", "f"},  {GPreferenceValue::kButton, u"Send Profile", "g"},
    };
    std::vector<GPreferenceValue*> made;
    for (const Entry& entry : entries)
    {
        UValue* value = nullptr;
        if (entry.kind == GPreferenceValue::kOptionMenu)
        {
            const char16_t* modes[] = {u"Circular", u"Relative Circular", u"Linear", nullptr};
            value = new UStringListValue(modes);
        }
        auto* preference = new GPreferenceValue(entry.kind, entry.name, value);
        // Gives up the reference that new gave, so from here on the value lives only through what
        // the preference holds.
        if (value)
            value->release();
        made.push_back(preference);
        ASSERT_TRUE(manager->addPreference(preference, page, entry.sortKey));
    }

    // addPreference has already made the page, so false is enough here; the other test passes true
    // for a page nothing was added to.
    UView* view = GPreferenceManager::buildPageView(manager->findPage(page, false), Rect(0, 0, 440, 400));
    ASSERT_NE(view, nullptr);
    host.add(view);
    host.runIdle();
    host.writePng(u"preference_page.png");

    // Keys "a" to "h" become indexes 0 to 7, so "b" (User Name) is shown[1] and "f" (Level) is
    // shown[5].
    const auto& shown = view->getSubViews();
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_NE(dynamic_cast<UTextEdit*>(shown[1]), nullptr);
    EXPECT_NE(dynamic_cast<UOptionMenu*>(shown[2]), nullptr);
    EXPECT_NE(dynamic_cast<UValueBox*>(shown[3]), nullptr);
    EXPECT_NE(dynamic_cast<UFrame*>(shown[5]), nullptr);
    EXPECT_NE(dynamic_cast<UPasswordDisplay*>(shown[7]), nullptr);
    // Starts at 1 because each control is compared with the one before it; two controls with the
    // same top fail as well.
    for (std::size_t index = 1; index < shown.size(); ++index)
        EXPECT_GT(shown[index]->getFrame().top, shown[index - 1]->getFrame().top) << index;
    for (GPreferenceValue* preference : made)
    {
        EXPECT_TRUE(preference->isTouched());
        EXPECT_NE(preference->getEditValue(), nullptr);
        EXPECT_NE(preference->getEditValue(), preference->getValue()) << "the page edits a copy";
        preference->discardEdit();
    }
}

TEST(PreferencePageTest, APageWithoutValuePreferencesHasNoView)
{
    SharedRef<GPreferenceManager> manager(new GPreferenceManager);
    const char16_t* empty[] = {u"Empty", nullptr};
    GPreferenceEntry* page = manager->findPage(empty, true);
    // Proves that the page itself was found, so the null view below comes from its having nothing
    // to show.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GPreferenceManager::buildPageView(page, Rect(0, 0, 200, 200)), nullptr);
}
} // namespace
