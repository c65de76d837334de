// A tree that changes under a viewer while several of its entries are
// selected: what is still in the tree stays selected and focused, wherever
// the selected entries lie around the focus.

#include "tests/editing_trees/viewertesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(TreeChangeSelectionTest, EntriesSelectedOnBothSidesOfTheFocusStaySelected)
{
    struct Step
    {
        std::uint8_t key;
        std::uint8_t modifiers;
    };
    struct Case
    {
        const char* what;
        const char16_t* first; // selected first, then the keys
        std::vector<Step> keys;
        const char* focus;
        const char* selected;
    };
    const Case cases[] = {
        {"the focus before the selected entries",
         u"C",
         {{UKeyCode::kUp, UKeyCode::kShift}, {UKeyCode::kUp, UKeyCode::kControl}},
         "A",
         "C B"},
        {"the focus between selected entries",
         u"A",
         {{UKeyCode::kDown, UKeyCode::kShift},
          {UKeyCode::kDown, UKeyCode::kShift},
          {UKeyCode::kUp, UKeyCode::kControl}},
         "B",
         "A B C"},
        {"the focus after the selected entries",
         u"A",
         {{UKeyCode::kDown, UKeyCode::kShift}, {UKeyCode::kDown, UKeyCode::kControl}},
         "C",
         "A B"},
    };
    // Changes that leave every selected entry and the focus in the tree.
    struct Change
    {
        const char* what;
        void (*make)(ViewerFixture& f);
    };
    const Change changes[] = {
        {"an entry added at the end",
         [](ViewerFixture& f) { ViewerFixture::leaf(f.tree->insertTitle(f.tree->getRoot(), u"D", -1)); }},
        {"an entry added in front",
         [](ViewerFixture& f) { ViewerFixture::leaf(f.tree->insertTitle(f.tree->getRoot(), u"Z", 0)); }},
        {"an unselected entry removed", [](ViewerFixture& f) { f.tree->removeEntry(f.entry(u"A\\A2")); }},
    };
    for (const Case& c : cases)
        for (const Change& change : changes)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + change.what);
            ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect);
            f.select(c.first);
            for (const Step& step : c.keys)
                f.key(step.key, step.modifiers);
            ASSERT_EQ(f.focusName(), c.focus);
            ASSERT_EQ(f.selectedNames(), c.selected);

            change.make(f);
            f.tree->changed(1);
            EXPECT_EQ(f.focusName(), c.focus);
            EXPECT_EQ(f.selectedNames(), c.selected);
        }
}
} // namespace
