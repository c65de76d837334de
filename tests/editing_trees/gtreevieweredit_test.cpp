// The tree viewers' editing: type-ahead, the rubber band, the edit commands
// ("Delete" with undo, "Select All", "Invert Selection", "Rename",
// "Toggle Selection") and making folders.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/trees/gfolderviewer.h"
#include "tests/editing_trees/viewertesting.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextedit.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// An undo history installed as the default processor while it lives.
class DefaultHistory
{
public:
    DefaultHistory() : processor(new GActionProcessor()) { GActionProcessorBase::setDefault(processor); }
    ~DefaultHistory()
    {
        // Uninstalled before the release, so the default never points at a processor that this
        // object has already given up.
        GActionProcessorBase::setDefault(nullptr);
        processor->release();
    }
    // A copy would hold the same raw pointer, and both destructors would reset the default and
    // release the processor a second time.
    DefaultHistory(const DefaultHistory&) = delete;
    DefaultHistory& operator=(const DefaultHistory&) = delete;

    bool hasUndo() { return processor->getUndoAction() != nullptr; }
    bool undo() { return processor->undo(); }

    // Owned through the reference that comes with new; the destructor gives it up.
    GActionProcessor* processor;
};

// Sends the command as the command manager does; its answer.
std::int32_t command(GTreeViewerBase* viewer, const char* category, const char* name, bool perform)
{
    // Declared before the message that refers to it, so the action outlives the message.
    SharedRef<GAction> action(new GAction(category, name));
    // "CanInterpret" only asks whether the command is available, while "Interpret" carries it out.
    // The tests compare both answers, and the performed one differs between commands: 1 for
    // "Delete", 2 for "Select All".
    FMessage message(perform ? "Interpret" : "CanInterpret");
    message.setObject("Action", action.get(), false);
    return viewer->receiveMessage(&message);
}

TEST(GTreeViewerEditTest, DeleteRemovesTheSelectionUndoablyAndSelectsTheNextRow)
{
    // Declared before the viewer, so the history stays installed until the fixture has been torn
    // down.
    DefaultHistory history;
    ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect);
    f.select(u"B");
    EXPECT_EQ(command(f.viewer, "Edit", "Delete", false), 1);
    EXPECT_EQ(f.rowNames(), "A B C");
    EXPECT_EQ(command(f.viewer, "Edit", "Delete", true), 1);
    // The rows are compared only after the deferred updates have been delivered, here and again
    // after the undo.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_EQ(f.rowNames(), "A C");
    // C stood directly below the deleted B, so it takes over the selection.
    EXPECT_EQ(f.selectedNames(), "C");
    ASSERT_TRUE(history.hasUndo());
    ASSERT_TRUE(history.undo());
    UpdateHandler::instance()->deliverDeferred(nullptr);
    // The undo brings B back as the last row, not between A and C where it was.
    EXPECT_EQ(f.rowNames(), "A C B");
    // Nothing selected: nothing to delete.
    f.viewer->selectAllRows(false);
    EXPECT_EQ(command(f.viewer, "Edit", "Delete", false), 0);
}

TEST(GTreeViewerEditTest, DeletingWhatTheInformerSuppliedIsNotKeptForUndo)
{
    DefaultHistory history;
    SharedRef<TreeItem> top(new TreeItem("Top", true));
    top->add("One");
    top->add("Two");
    SharedRef<GTree> tree(new GTree(String(), top.get(), 0));
    SharedRef<ItemInformer> informer(new ItemInformer(tree.get()));
    SharedRef<GTreeViewer> viewer(new GTreeViewer(Rect(0, 0, 200, 100), informer.get(), GTreeViewer::kHideRoot));
    ASSERT_EQ(rowNamesOf(viewer), "One Two");
    GTreeViewerBase::RowRef ref;
    // With the root hidden, row 0 is "One", the first item below "Top".
    ref.row = 0;
    viewer->gotoRow(ref, false, true);
    EXPECT_EQ(command(viewer, "Edit", "Delete", true), 1);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_EQ(rowNamesOf(viewer), "Two");
    // The informer is told of the removal exactly once, and no undo action is left behind for it.
    EXPECT_EQ(informer->removed, 1);
    EXPECT_FALSE(history.hasUndo());
}

TEST(GTreeViewerEditTest, SelectAllInvertAndToggleChangeTheSelectionOnlyWhenPerformed)
{
    ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect, GTreeInformer::kMixedSelection);
    f.select(u"A");
    EXPECT_EQ(command(f.viewer, "Edit", "Select All", false), 1);
    EXPECT_EQ(f.selectedNames(), "A");
    // Performing answers 2 where asking answered 1, so a caller can't treat the answer as a plain
    // yes or no.
    EXPECT_EQ(command(f.viewer, "Edit", "Select All", true), 2);
    EXPECT_EQ(f.selectedNames(), "A B C");
    f.select(u"B");
    EXPECT_EQ(command(f.viewer, "Edit", "Invert Selection", true), 2);
    EXPECT_EQ(f.selectedNames(), "A C");
    // Asking about "Toggle Selection" changes nothing.
    EXPECT_EQ(command(f.viewer, "Navigate", "Toggle Selection", false), 1);
    EXPECT_EQ(f.selectedNames(), "A C");
    EXPECT_EQ(command(f.viewer, "Navigate", "Toggle Selection", true), 2);
    // The names come in the order of selecting, not of the rows: B was toggled on last and so
    // follows C.
    EXPECT_EQ(f.selectedNames(), "A C B");
    EXPECT_EQ(command(f.viewer, "Edit", "Select None", true), 1);
    EXPECT_EQ(f.selectedNames(), "");
}

TEST(GTreeViewerEditTest, WithoutMixedParentsSelectAllTakesOneFolder)
{
    ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect);
    // Opening A makes the rows A, A1, A2, B, C, which belong to two different parents.
    f.tree->openEntry(f.a, true);
    f.viewer->sizeToContent(true, true);
    f.select(u"A");
    f.viewer->selectAllRows(true);
    // Starting from A, the children of the open folder are taken; A itself, B and C stay out,
    // since entries of different parents may not be selected together.
    EXPECT_EQ(f.selectedNames(), "A1 A2");
}

TEST(GTreeViewerEditTest, AskingToRenameDoesNotStartTheRename)
{
    ViewTestHost host(200, 150);
    ViewerFixture f;
    f.viewer->addRef();
    host.add(f.viewer);
    f.select(u"B");
    EXPECT_EQ(command(f.viewer, "Edit", "Rename", false), 1);
    // Both calls answer 1, so only the edit control tells whether a rename has begun.
    EXPECT_EQ(f.viewer->getEditControl(), nullptr);
    EXPECT_EQ(command(f.viewer, "Edit", "Rename", true), 1);
    EXPECT_NE(f.viewer->getEditControl(), nullptr);
    // The fixture is destroyed before the host, so the viewer is taken out of the window while
    // both still exist.
    host.window().removeAllViews();
}

TEST(GTreeViewerEditTest, ANewFolderIsUndoableAndOpenForItsName)
{
    DefaultHistory history;
    ViewTestHost host(200, 150);
    ViewerFixture f;
    f.viewer->addRef();
    host.add(f.viewer);
    ASSERT_TRUE(f.viewer->createFolder(f.tree->getRoot()));
    EXPECT_EQ(f.rowNames(), "A B C New Folder");
    EXPECT_EQ(f.focusName(), "New Folder");
    EXPECT_NE(f.viewer->getEditControl(), nullptr);
    // Ends the naming first, because the undo removes the very entry being edited.
    f.viewer->setEditControl(nullptr);
    ASSERT_TRUE(history.undo());
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_EQ(f.rowNames(), "A B C");
    host.window().removeAllViews();
}

// Typed letters within a second of each other select the first row whose
// name starts with them, searching on from the focus.
TEST(GTreeViewerEditTest, TypeAheadFindsNamesByTheirFirstLetters)
{
    UpdateHandler::instance();
    SharedRef<GTree> tree(new GTree(u"Root", nullptr, 0));
    for (const char16_t* name : {u"Alpha", u"Beta", u"Bell"})
        ASSERT_NE(tree->insertTitle(tree->getRoot(), name, -1), nullptr);
    SharedRef<GTreeInformer> informer(new GTreeInformer(tree.get(), 0));
    SharedRef<GTreeViewer> viewer(
        new GTreeViewer(Rect(0, 0, 200, 100), informer.get(), GTreeViewer::kHideRoot | GTreeViewer::kTypeAhead));
    // Asserted because the selector is dereferenced further down.
    ASSERT_NE(viewer->getKeySelector(), nullptr);
    auto type = [&](char16_t c, std::uint8_t modifiers = 0)
    {
        // Gives the key a character and a key code of 0, and returns whether the viewer took it.
        UKeyCode key(c, 0, modifiers);
        return viewer->onKeyDown(key);
    };
    auto focus = [&] { return nameOf(viewer->getFocusEntry()); };
    GTreeViewerBase::RowRef first;
    first.row = 0;
    // Puts the focus on "Alpha", so that the first search has a known start.
    viewer->gotoRow(first, false, true);
    EXPECT_TRUE(type(u'b'));
    EXPECT_EQ(focus(), "Beta");
    EXPECT_TRUE(type(u'e'));
    // The prefix is now "be", which "Beta" still matches, so the focus stays instead of moving on
    // to "Bell".
    EXPECT_EQ(focus(), "Beta");
    // Ctrl ends the prefix and the key goes on.
    EXPECT_FALSE(type(u'x', UKeyCode::kControl));
    EXPECT_FALSE(viewer->getKeySelector()->isActive());
    EXPECT_TRUE(type(u'b'));
    // A fresh prefix "b" searches on from "Beta" and so reaches "Bell".
    EXPECT_EQ(focus(), "Bell");
    // Waits past the timeout; otherwise the next letter would make the prefix "bb", which no name
    // starts with.
    std::this_thread::sleep_for(std::chrono::milliseconds(UKeySelector::kPrefixTimeout + 100));
    EXPECT_TRUE(type(u'b'));
    // "Bell" is the last row, so the search wraps round past "Alpha" to "Beta".
    EXPECT_EQ(focus(), "Beta");
}

// A press with rubber-band selection draws a band while the mouse moves;
// the rows under the mouse become the selection.
TEST(GTreeViewerEditTest, TheRubberBandFollowsTheMouseOverTheRows)
{
    ViewTestHost host(200, 150);
    ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect | GTreeViewer::kRubberSelect);
    f.viewer->addRef();
    host.add(f.viewer);
    host.runIdle();
    const Point from = f.onRow(0);
    const Point to = f.onRow(2);
    // Stays at -1 if the second step never comes, which then fails the check for at least 3
    // pixels.
    std::int32_t bandPixels = -1;
    ScriptedMouseDesktop desktop(host, {Point(from.x + 30, from.y + 10), to});
    // Captures by reference; the variables it uses are declared before the desktop or are the
    // desktop itself, so they last as long as the callback.
    desktop.onStep = [&]
    {
        // While the band is shown its dotted frame inverts the white
        // background along its left edge.
        if (desktop.steps == 2)
        {
            bandPixels = 0;
            for (std::int32_t y = from.y; y < from.y + 8; ++y)
                if (host.pixel(from.x, y) != RGB(255, 255, 255))
                    ++bandPixels;
        }
    };
    host.mouseDown(from);
    host.mouseUp(to);
    EXPECT_EQ(f.selectedNames(), "A B C");
    // Eight pixels are sampled, but a dotted edge leaves gaps, so only some of them can differ
    // from white.
    EXPECT_GE(bandPixels, 3);
    // Hidden at the end: drawn twice, the band leaves the white it found.
    for (std::int32_t y = from.y; y < from.y + 8; ++y)
        EXPECT_EQ(host.pixel(from.x, y), RGB(255, 255, 255)) << y;
    host.window().removeAllViews();
}
} // namespace
