// The tree viewer: its rows and geometry, keys, mouse presses, the current
// folder, and a tree that changes while it is shown.

#include "tests/editing_trees/viewertesting.h"

#include <gtest/gtest.h>

#include "base/sharedref.h"
#include "ui/graphics/ufont.h"

#include <functional>
#include <vector>

namespace
{
using RowRef = GTreeViewerBase::RowRef;

// The fixture's tree has A with A1 and A2, B with B1, and C as a leaf. Its folders start closed,
// so the rows show what the flags and one opened folder add or take away.
TEST(GTreeViewerTest, RowsFollowOpenFoldersAndTheFlags)
{
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        bool openA;
        const char* rows;
    };
    // With leaves hidden, A is open but A1 and A2 get no rows, and C goes too, while the closed
    // folder B stays. With kAllOpen the sub-entries show although no folder was opened.
    const Case cases[] = {
        {"root hidden", GTreeViewer::kHideRoot, false, "A B C"},
        {"root shown", 0, false, "Root A B C"},
        {"an open folder", GTreeViewer::kHideRoot, true, "A A1 A2 B C"},
        {"leaves hidden", GTreeViewer::kHideRoot | GTreeViewer::kHideLeaves, true, "A B"},
        {"everything open", GTreeViewer::kHideRoot | GTreeViewer::kAllOpen, false, "A A1 A2 B B1 C"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewerFixture f(c.flags);
        if (c.openA)
            f.tree->openEntry(f.a, true);
        EXPECT_EQ(f.rowNames(), c.rows);
    }
}

TEST(GTreeViewerTest, RowZeroLiesAtTheTopMarginAndTheMarginHoldsNoRow)
{
    // Both settings must place row 0 at the same height; hiding the root only changes which entry
    // is there.
    for (const std::uint32_t flags : {std::uint32_t{0}, GTreeViewer::kHideRoot})
    {
        SCOPED_TRACE(flags);
        ViewerFixture f(flags);
        const std::int32_t top = f.viewer->getTopMargin();
        EXPECT_EQ(f.viewer->rowToY(0), top);
        EXPECT_EQ(f.viewer->yToRow(top - 1), -1);
        EXPECT_EQ(f.viewer->yToRow(top), 0);
        // A row's range is half open: the pixel one row height below the top already belongs to
        // row 1.
        EXPECT_EQ(f.viewer->yToRow(top + f.viewer->getRowHeight()), 1);
        GTreeEntry* entry = nullptr;
        std::int32_t row = -1;
        EXPECT_FALSE(f.viewer->entryAtPoint(Point(50, top - 1), entry, row));
        // rowToY of the row count is the first pixel below the last row, so it must miss just like
        // the pixel above row 0.
        EXPECT_FALSE(f.viewer->entryAtPoint(Point(50, f.viewer->rowToY(f.viewer->countRows())), entry, row));
        ASSERT_TRUE(f.viewer->entryAtPoint(Point(50, top), entry, row));
        EXPECT_EQ(row, 0);
        EXPECT_EQ(nameOf(entry), flags ? "A" : "Root");
        // The content counts the rows shown: the hidden root is not one.
        Rect size;
        f.viewer->calcContentSize(size);
        // The margin counts twice, above and below the rows: three rows with the root hidden, four
        // with it shown.
        EXPECT_EQ(size.height(), f.viewer->countRows() * f.viewer->getRowHeight() + 2 * top);
    }
}

TEST(GTreeViewerTest, TheClientNeverBecomesSmallerThanItsContainer)
{
    ViewerFixture f;
    auto* container = new UView(Rect(0, 0, 300, 400));
    // The added reference is meant for the container, so that releasing the container leaves the
    // fixture its own.
    f.viewer->addRef();
    container->addView(f.viewer);
    // Three short rows need far less than 300 by 400, so the container's size decides.
    f.viewer->sizeToContent(true, true);
    EXPECT_EQ(f.viewer->getWidth(), 300);
    EXPECT_EQ(f.viewer->getHeight(), 400);
    container->release();
}

// Sizing keeps the names' widths from one time to the next: a renamed
// entry and another font must still be measured anew.
TEST(GTreeViewerTest, TheContentWidthFollowsRenamesAndTheEntryFont)
{
    ViewerFixture f;
    // A fixed face and size make the widths comparable, as the last step must return to exactly
    // the first width.
    f.informer->getAppearance().setFont(UFont(UFont::kHelveticaFace, 12));
    // Starting narrower than the content keeps the initial frame from hiding what the names need.
    f.viewer->setFrame(Rect(0, 0, 10, 10), false);
    f.viewer->sizeToContent(true, true);
    const std::int32_t narrow = f.viewer->getWidth();
    ASSERT_TRUE(f.c->setTitle(u"C with a name much longer than the others"));
    f.viewer->sizeToContent(true, true);
    const std::int32_t wide = f.viewer->getWidth();
    EXPECT_GT(wide, narrow);
    ASSERT_TRUE(f.c->setTitle(u"C"));
    f.viewer->sizeToContent(true, true);
    // The width must shrink back as well; a kept maximum or an old width for C would fail here.
    EXPECT_EQ(f.viewer->getWidth(), narrow);

    // No title changes from here on, so only the font can tell the viewer that its kept widths are
    // out of date.
    f.informer->getAppearance().setFont(UFont(UFont::kHelveticaFace, 40));
    f.viewer->sizeToContent(true, true);
    EXPECT_GT(f.viewer->getWidth(), narrow);
    f.informer->getAppearance().setFont(UFont(UFont::kHelveticaFace, 12));
    f.viewer->sizeToContent(true, true);
    EXPECT_EQ(f.viewer->getWidth(), narrow);
}

TEST(GTreeViewerTest, UpDownHomeAndEndMoveTheFocusWithinTheRows)
{
    ViewerFixture f;
    struct Step
    {
        std::uint8_t key;
        const char* focus;
    };
    // Without a focus the first key goes to the first row; the ends stop
    // the moves.
    const Step steps[] = {
        {UKeyCode::kDown, "A"}, {UKeyCode::kUp, "A"},   {UKeyCode::kDown, "B"},     {UKeyCode::kEnd, "C"},
        {UKeyCode::kDown, "C"}, {UKeyCode::kHome, "A"}, {UKeyCode::kPageDown, "C"}, {UKeyCode::kPageUp, "A"},
    };
    // The steps share one viewer, so each starts from the focus the previous one left. The first
    // Down lands on A, not B, because nothing had the focus, and a page holds all three rows, so
    // Page Down goes from A to C.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(String(UKeyCode::keyName(step.key)).text8());
        f.key(step.key);
        EXPECT_EQ(f.focusName(), step.focus);
        // Without modifiers the selection moves along with the focus.
        EXPECT_EQ(f.selectedNames(), step.focus);
    }
}

TEST(GTreeViewerTest, LeftRightPlusAndMinusOpenCloseAndClimb)
{
    // A step sends either a key code or a character; the other is 0.
    struct Step
    {
        std::uint8_t key;
        char16_t character;
        const char* focus;
        const char* rows;
    };
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        std::vector<Step> steps;
    };
    // In the first case Right opens A, then enters it at A1; Left climbs back to A, then closes
    // it. The last Left finds A closed with only the hidden root above, so nothing moves. In the
    // second case nothing can close, so minus does nothing and Left can only climb from A1 to A.
    const Case cases[] = {
        {"folders open and close",
         GTreeViewer::kHideRoot,
         {{UKeyCode::kRight, 0, "A", "A A1 A2 B C"},
          {UKeyCode::kRight, 0, "A1", "A A1 A2 B C"},
          {UKeyCode::kLeft, 0, "A", "A A1 A2 B C"},
          {UKeyCode::kLeft, 0, "A", "A B C"},
          {0, u'+', "A", "A A1 A2 B C"},
          {0, u'-', "A", "A B C"},
          {UKeyCode::kLeft, 0, "A", "A B C"}}},
        {"everything stays open",
         GTreeViewer::kHideRoot | GTreeViewer::kAllOpen,
         {{0, u'-', "A", "A A1 A2 B B1 C"},
          {UKeyCode::kDown, 0, "A1", "A A1 A2 B B1 C"},
          {UKeyCode::kLeft, 0, "A", "A A1 A2 B B1 C"},
          {UKeyCode::kLeft, 0, "A", "A A1 A2 B B1 C"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewerFixture f(c.flags);
        f.select(u"A");
        for (const Step& step : c.steps)
        {
            // Plus and minus come with key code 0, so the trace shows their character instead of a
            // key name.
            SCOPED_TRACE(step.character ? std::string(1, static_cast<char>(step.character))
                                        : std::string(String(UKeyCode::keyName(step.key)).text8()));
            f.key(step.key, 0, step.character);
            EXPECT_EQ(f.focusName(), step.focus);
            EXPECT_EQ(f.rowNames(), step.rows);
        }
    }
}

TEST(GTreeViewerTest, ShiftExtendsAndShrinksTheRangeAndCtrlMovesOnlyTheFocus)
{
    ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect);
    f.select(u"A");
    struct Step
    {
        std::uint8_t key;
        std::uint8_t modifiers;
        const char* focus;
        const char* selected;
    };
    // The range runs from A, the entry selected first, to the focus. Down twice gives A B C, a
    // third Down stops at the end, and Up drops C and then B. Ctrl then takes the focus to C while
    // the selection stays at A.
    const Step steps[] = {
        {UKeyCode::kDown, UKeyCode::kShift, "B", "A B"},   {UKeyCode::kDown, UKeyCode::kShift, "C", "A B C"},
        {UKeyCode::kDown, UKeyCode::kShift, "C", "A B C"}, {UKeyCode::kUp, UKeyCode::kShift, "B", "A B"},
        {UKeyCode::kUp, UKeyCode::kShift, "A", "A"},       {UKeyCode::kDown, UKeyCode::kControl, "B", "A"},
        {UKeyCode::kDown, UKeyCode::kControl, "C", "A"},   {UKeyCode::kDown, UKeyCode::kControl, "C", "A"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(
            std::string(UKeyCode::keyName(step.key) ? String(UKeyCode::keyName(step.key)).text8() : "") +
            (step.modifiers == UKeyCode::kShift ? " with Shift" : " with Ctrl"));
        f.key(step.key, step.modifiers);
        EXPECT_EQ(f.focusName(), step.focus);
        EXPECT_EQ(f.selectedNames(), step.selected);
    }
}

TEST(GTreeViewerTest, KeysOnAnEmptyTreeChangeNothing)
{
    for (const std::uint32_t flags :
         {GTreeViewer::kHideRoot, GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect})
    {
        // The last argument leaves the tree without entries below the root, and with the root
        // hidden there are no rows at all.
        ViewerFixture f(flags, 0, false);
        EXPECT_EQ(f.viewer->countRows(), 0);
        for (const std::uint8_t code :
             {UKeyCode::kDown, UKeyCode::kUp, UKeyCode::kHome, UKeyCode::kEnd, UKeyCode::kPageDown,
              UKeyCode::kLeft, UKeyCode::kRight, UKeyCode::kReturn})
        {
            f.key(code);
            // Shift asks for a range although there is neither a focus nor a row to start it from.
            f.key(code, UKeyCode::kShift);
        }
        EXPECT_EQ(f.viewer->getFocusEntry(), nullptr);
        EXPECT_EQ(f.selectedNames(), "");
        Point below = f.onRow(0);
        // The point lies where row 0 would be; with no row there the press is not handled.
        EXPECT_FALSE(f.viewer->onMouseDown(below));
    }
}

TEST(GTreeViewerTest, PressesSelectRowsToggleExpandersAndClearBelowTheRows)
{
    ViewerFixture f;
    // The expander box lies left of the row's content, one indent back.
    auto expanderOf = [&](std::int32_t row) { return Point(17, f.viewer->rowToY(row) + 8); };

    Point p = f.onRow(1);
    EXPECT_TRUE(f.viewer->onMouseDown(p));
    EXPECT_EQ(f.selectedNames(), "B");
    EXPECT_EQ(f.focusName(), "B");

    p = expanderOf(0);
    EXPECT_TRUE(f.viewer->onMouseDown(p));
    EXPECT_EQ(f.rowNames(), "A A1 A2 B C");
    // The expander only opens the folder: the selection stays at B, which has moved from row 1 to
    // row 3.
    EXPECT_EQ(f.selectedNames(), "B");

    // Row 2 is A2 now that A is open; before the press on the expander it was C.
    p = f.onRow(2);
    f.viewer->onMouseDown(p);
    EXPECT_EQ(f.focusName(), "A2");
    // Closing the folder that holds the focus hands the focus to it.
    p = expanderOf(0);
    f.viewer->onMouseDown(p);
    EXPECT_EQ(f.rowNames(), "A B C");
    EXPECT_EQ(f.focusName(), "A");
    EXPECT_EQ(f.selectedNames(), "A");
    EXPECT_EQ(f.viewer->getCurrentFolder(), f.a);

    p = f.onRow(5);
    // A press below the rows reports false but still has an effect: it clears the focus and the
    // selection.
    EXPECT_FALSE(f.viewer->onMouseDown(p));
    EXPECT_EQ(f.viewer->getFocusEntry(), nullptr);
    EXPECT_EQ(f.selectedNames(), "");
}

// A press toggles the expander within two pixels around its box, which
// without a scheme is 9 by 9: the presses that toggle form a run of 13
// pixels across and down through it.
TEST(GTreeViewerTest, TheExpanderTakesPressesTwoPixelsAroundItsBox)
{
    // Every probe gets a new viewer, since a second press on the expander would close A again.
    // Comparing with the rows of an opened A also leaves out hits on B's expander, which would add
    // B1 instead.
    const auto toggles = [](Point p)
    {
        ViewerFixture f;
        f.viewer->onMouseDown(p);
        return f.rowNames() == "A A1 A2 B C";
    };
    // Tries 40 points from a start in single steps and returns how many toggle, so one function
    // measures both width and height.
    const auto run = [&](const Point& from, const Point& step)
    {
        std::int32_t first = -1;
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < 40; ++i)
        {
            if (!toggles(Point(from.x + i * step.x, from.y + i * step.y)))
                continue;
            if (first < 0)
                first = i;
            // Each hit must follow directly on the last: with the first at 11 and three counted,
            // the next must be 14. A gap would otherwise go unnoticed in the total.
            EXPECT_EQ(i, first + count) << "one run";
            ++count;
        }
        return count;
    };
    ViewerFixture f;
    // The middle of the row's box is probed first, so that a wrong position fails here rather than
    // as a run of length 0.
    const std::int32_t middle = f.viewer->rowToY(0) + 8; // the row's expander, as a user presses it
    ASSERT_TRUE(toggles(Point(17, middle)));
    EXPECT_EQ(run(Point(0, middle), Point(1, 0)), 9 + 2 * 2);
    // The scan starts 20 pixels above the middle, so its 40 steps cover the box with room on both
    // sides.
    EXPECT_EQ(run(Point(17, middle - 20), Point(0, 1)), 9 + 2 * 2);
}

TEST(GTreeViewerTest, TheCurrentFolderFollowsTheSelectedEntry)
{
    ViewerFixture f;
    GTreeEntry* a1 = f.entry(u"A\\A1");
    // A leaf chosen while no folder is current makes its folder current,
    // opening it.
    f.viewer->selectEntry(a1, false, false, true);
    EXPECT_EQ(f.viewer->getCurrentFolder(), f.a);
    // The mark belongs to the current folder; the checks below expect it to move from A to B and
    // then leave B again.
    EXPECT_TRUE(f.a->hasFlags(GTreeEntry::kMarked | GTreeEntry::kOpen));
    EXPECT_EQ(f.selectedNames(), "A1");

    // Choosing a folder makes the folder itself current, unlike the leaf before, which made its
    // parent current.
    f.viewer->selectEntry(f.b, false, false, true);
    EXPECT_EQ(f.viewer->getCurrentFolder(), f.b);
    EXPECT_TRUE(f.b->hasFlags(GTreeEntry::kMarked));
    EXPECT_FALSE(f.a->hasFlags(GTreeEntry::kMarked));

    // The call returns the folder that was current before, and selects the new one.
    EXPECT_EQ(f.viewer->setCurrentFolder(f.a, false), f.b);
    EXPECT_EQ(f.viewer->getCurrentFolder(), f.a);
    EXPECT_EQ(f.selectedNames(), "A");
    EXPECT_FALSE(f.b->hasFlags(GTreeEntry::kMarked));
}

TEST(GTreeViewerTest, ATreeChangeDropsEntriesThatLeftTheTree)
{
    struct Case
    {
        const char* name;
        std::function<void(ViewerFixture&)> select;
        const char* removed;
    };
    const Case cases[] = {
        {"the focus entry", [](ViewerFixture& f) { f.select(u"C"); }, "C"},
        {"one of several selected entries",
         [](ViewerFixture& f)
         {
             f.select(u"A");
             // Shift with Down extends the selection from A to B, so the entry removed later is
             // one of two.
             f.key(UKeyCode::kDown, UKeyCode::kShift);
         },
         "B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect);
        c.select(f);
        // The entry is looked up only after the selection was made, by its title under the root.
        ASSERT_TRUE(f.tree->removeEntry(f.entry(String(c.removed).text16())));
        // The viewer still holds the removed entry until the tree tells it.
        EXPECT_NE(f.selectedNames(), "");
        f.tree->changed(1);
        // In the second case A is still in the tree but loses its selection too: one removed entry
        // clears the whole selection.
        EXPECT_EQ(f.selectedNames(), "");
        // Only the first case removes the sole selected entry, so only there is the focus expected
        // to be null.
        if (std::string(c.removed) == "C")
        {
            EXPECT_EQ(f.viewer->getFocusEntry(), nullptr);
        }
        EXPECT_EQ(f.rowNames().find(c.removed), std::string::npos);
    }
}

TEST(GTreeViewerTest, AFocusHiddenInAClosedFolderMovesUpToTheFolder)
{
    ViewerFixture f;
    GTreeEntry* b = f.entry(u"B");
    // Inner goes into B after B1, giving a folder within a folder, so that the focus can be hidden
    // two levels deep.
    GTreeEntry* inner = f.tree->insertTitle(f.entry(u"B"), u"Inner", -1);
    GTreeEntry* deep = ViewerFixture::leaf(f.tree->insertTitle(inner, u"Deep", -1));
    f.viewer->selectEntry(deep, false, false, true);
    // Selecting Deep opened B and Inner on the way to it; A was not on that path and stays closed.
    EXPECT_EQ(f.rowNames(), "A B B1 Inner Deep C");
    // Both folders close; the focus goes to the closed folder just below
    // the first open one.
    f.tree->openEntry(inner, false);
    // With B closed, Inner has no row either. The focus has to climb past it, from Deep over Inner
    // to B, not just to its direct parent.
    f.tree->openEntry(b, false);
    f.tree->changed(1);
    EXPECT_EQ(f.focusName(), "B");
    EXPECT_EQ(f.selectedNames(), "B");
}

TEST(GTreeViewerTest, AReloadedFolderDropsTheSelectionBelowItAndStaysCurrent)
{
    // Folders whose sub-entries the informer supplies, so that they can be
    // reloaded.
    SharedRef<TreeItem> top(new TreeItem("top", true));
    TreeItem* folder = top->add("folder", true);
    folder->add("x");
    folder->add("y");
    top->add("z");
    // The update handler is obtained before the tree, the informer and the viewer are made.
    UpdateHandler::instance();
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree, GTreeInformer::kMixedSelection));
    SharedRef<GTreeViewer> viewer(
        new GTreeViewer(Rect(0, 0, 200, 150), informer, GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect));
    GTreeEntry* folderEntry = tree->getRoot()->getFirstSubEntry();
    ASSERT_EQ(nameOf(folderEntry), "folder");
    // This also selects the folder, which is the first of the two selected entries counted below.
    viewer->setCurrentFolder(folderEntry, false);
    // The folder must be open before x is looked up, as entries in a closed folder have no row.
    tree->openEntry(folderEntry, true);
    GTreeViewerBase::RowRef x;
    x.entry = folderEntry->getFirstSubEntry();
    // Only the entry is filled in so far; locateRow has to find its row before selectRow uses it.
    ASSERT_TRUE(viewer->locateRow(x));
    viewer->selectRow(x, false);
    // The folder and x are selected together, a folder and a leaf at once.
    ASSERT_EQ(viewer->getTreeSelection()->count(), 2);

    // Adding to the item does not touch the tree; the new item gets an entry only when the
    // informer updates the folder, which replaces the sub-entries, x among them.
    folder->add("w");
    informer->updateEntry(folderEntry, true, true);
    EXPECT_EQ(subNames(folderEntry), "x y w");
    // The old sub-entries are gone from the selection; the folder is
    // current and selected again.
    EXPECT_EQ(viewer->getCurrentFolder(), folderEntry);
    EXPECT_EQ(viewer->getFocusEntry(), folderEntry);
    // x was selected and has a successor of the same name, but the selection does not pass to the
    // new entry.
    ASSERT_EQ(viewer->getTreeSelection()->count(), 1);
    EXPECT_TRUE(viewer->getTreeSelection()->contains(folderEntry));
}
} // namespace
