// An explorer view over a real folder, worked as a user works it: browsing
// with presses, selecting with Shift and Ctrl, renaming in place with the
// keyboard, moving files by dropping them on a folder, keeping the
// selection over a reload, and columns.

#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "editing/trees/gexplorerview.h"
#include "editing/trees/gfoldertitleview.h"
#include "editing/trees/gfolderviewer.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeview.h"
#include "editing/trees/gtreeviewer.h"
#include "tests/editing_trees/folderinformer.h"
#include "tests/editing_trees/treetesting.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/utextedit.h"
#include "ui/shell/udragpack.h"

#include <gtest/gtest.h>

namespace
{
// The name of an entry over a file: its file name.
std::string fileName(GTreeEntry* entry)
{
    auto* node = entry ? dynamic_cast<FileNode*>(entry->getDataObject()) : nullptr;
    return node ? node->path.filename().string() : "(none)";
}

std::string rows(GTreeViewerBase* viewer)
{
    std::string out;
    for (std::int32_t i = 0; i < viewer->countRows(); ++i)
    {
        GTreeViewerBase::RowRef ref;
        ref.row = i;
        viewer->locateRow(ref);
        appendWord(out, fileName(ref.entry));
    }
    return out;
}

std::string selected(GTreeViewerBase* viewer)
{
    std::string out;
    std::unique_ptr<CmIterator> it(viewer->getTreeSelection()->newEntryIterator());
    while (!it->isDone())
        appendWord(out, fileName(static_cast<GTreeEntry*>(it->next())));
    return out;
}

//   <root>/ docs/ (a.txt b.txt bell.txt beta.txt)  music/ (song.mid)  readme.txt
class ExplorerFixture
{
public:
    explicit ExplorerFixture(bool withColumns = false)
        : files({"docs/", "docs/a.txt", "docs/b.txt", "docs/bell.txt", "docs/beta.txt", "music/",
                 "music/song.mid", "readme.txt"}),
          host(420, 240)
    {
        tree = new GTree(String(), new FileNode(files.root), GTree::kTakesData);
        informer = new FolderInformer(tree);
        informer->withColumns = withColumns;
        explorer = host.add(new GExplorerView(Rect(0, 0, 420, 240), informer, nullptr, true, 160));
        treeViewer = explorer->getTreeView()->getTreeViewer();
        folderViewer = explorer->getFolderView()->getFolderViewer();
        host.runIdle();
    }
    ~ExplorerFixture()
    {
        host.window().removeAllViews();
        informer->release();
        tree->release();
    }
    ExplorerFixture(const ExplorerFixture&) = delete;
    ExplorerFixture& operator=(const ExplorerFixture&) = delete;

    // The middle of a row's name, in window coordinates.
    Point rowPoint(GTreeViewerBase* viewer, std::int32_t row, std::int32_t dx = 8)
    {
        GTreeViewerBase::RowRef ref;
        ref.row = row;
        Rect rect;
        EXPECT_TRUE(viewer->locateRow(ref) && viewer->getRowRect(ref, rect));
        Point p(rect.left + viewer->iconWidthOf(ref.entry) + dx, (rect.top + rect.bottom) / 2);
        viewer->localToWindow(p);
        return p;
    }
    std::int32_t rowOf(GTreeViewerBase* viewer, const char* name)
    {
        for (std::int32_t i = 0; i < viewer->countRows(); ++i)
        {
            GTreeViewerBase::RowRef ref;
            ref.row = i;
            if (viewer->locateRow(ref) && fileName(ref.entry) == name)
                return i;
        }
        return -1;
    }
    // Opens the folder by a press on it in the tree.
    void openFolder(const char* name)
    {
        host.click(rowPoint(treeViewer, rowOf(treeViewer, name)));
        host.runIdle();
    }
    // The idle turn, with the posted messages.
    void idle()
    {
        FMessenger::instance()->deliverPosted();
        host.runIdle();
    }

    FolderTree files;
    ViewTestHost host;
    GTree* tree = nullptr;
    FolderInformer* informer = nullptr;
    GExplorerView* explorer = nullptr;
    GTreeViewer* treeViewer = nullptr;
    GFolderViewer* folderViewer = nullptr;
};

TEST(FolderBrowsingTest, APressOnAFolderShowsItsFilesAndItsPath)
{
    ExplorerFixture f;
    // The tree shows folders only.
    EXPECT_EQ(rows(f.treeViewer), f.files.root.filename().string() + " docs music");
    f.openFolder("docs");
    EXPECT_EQ(rows(f.folderViewer), "a.txt b.txt bell.txt beta.txt");
    ASSERT_NE(f.explorer->getTitleView(), nullptr);
    const std::string title = f.explorer->getTitleView()->getPath().text8();
    EXPECT_EQ(title.substr(title.size() - 5), "\\docs");
    f.openFolder("music");
    EXPECT_EQ(rows(f.folderViewer), "song.mid");
}

TEST(FolderBrowsingTest, ShiftExtendsAndCtrlTogglesTheSelection)
{
    ExplorerFixture f;
    f.openFolder("docs");
    GFolderViewer* v = f.folderViewer;
    f.host.click(f.rowPoint(v, 0));
    EXPECT_EQ(selected(v), "a.txt");
    f.host.click(f.rowPoint(v, 2), UView::kLeftButton, UKeyCode::kShift);
    EXPECT_EQ(selected(v), "a.txt b.txt bell.txt");
    f.host.click(f.rowPoint(v, 1), UView::kLeftButton, UKeyCode::kControl);
    EXPECT_EQ(selected(v), "a.txt bell.txt");
    f.host.click(f.rowPoint(v, 3), UView::kLeftButton, UKeyCode::kControl);
    EXPECT_EQ(selected(v), "a.txt bell.txt beta.txt");
}

// The first file selected stays the anchor: a Shift-click upwards and then
// one downwards both range from it.
TEST(FolderBrowsingTest, ShiftClicksRangeFromTheFirstSelectedFile)
{
    ExplorerFixture f;
    f.openFolder("docs");
    GFolderViewer* v = f.folderViewer;
    f.host.click(f.rowPoint(v, 2));
    f.host.click(f.rowPoint(v, 0), UView::kLeftButton, UKeyCode::kShift);
    EXPECT_EQ(selected(v), "bell.txt b.txt a.txt");
    f.host.click(f.rowPoint(v, 3), UView::kLeftButton, UKeyCode::kShift);
    EXPECT_EQ(selected(v), "bell.txt beta.txt");
}

// A press on the name of the selected file opens the field; typing a name
// and Return renames the file on the disk. A name another file has, or one
// that is no file name, is refused and the entry keeps its name.
TEST(FolderBrowsingTest, RenamingInPlaceRenamesTheFileOrKeepsTheName)
{
    struct Case
    {
        const char16_t* typed;
        const char* rows;
        const char* renamed; // a file that must exist afterwards
    };
    const Case cases[] = {
        {u"z.txt", "z.txt b.txt bell.txt beta.txt", "docs/z.txt"},
        {u"b.txt", "a.txt b.txt bell.txt beta.txt", "docs/a.txt"},
        {u"x/y", "a.txt b.txt bell.txt beta.txt", "docs/a.txt"},
        {u"", "a.txt b.txt bell.txt beta.txt", "docs/a.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(c.typed).text8());
        ExplorerFixture f;
        f.openFolder("docs");
        GFolderViewer* v = f.folderViewer;
        f.host.click(f.rowPoint(v, 0));
        ASSERT_EQ(v->getEditControl(), nullptr);
        f.host.click(f.rowPoint(v, 0));
        UTextEdit* edit = v->getEditControl();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEditing());
        // Select the old name and type over it.
        if (UEditField* field = edit->getEditField())
            field->selectAll();
        if (*c.typed)
            f.host.type(c.typed);
        else
            f.host.key(UKeyCode::kBackspace);
        f.host.key(UKeyCode::kReturn);
        f.idle();
        EXPECT_EQ(v->getEditControl(), nullptr);
        EXPECT_EQ(rows(v), c.rows);
        EXPECT_TRUE(f.files.exists(c.renamed));
    }
}

// The viewer's own selection dragged over a folder row marks that folder
// as the drop target; dropping it there moves the files on the disk.
TEST(FolderBrowsingTest, DroppingSelectedFilesOnAFolderMovesThem)
{
    ExplorerFixture f;
    f.openFolder(f.files.root.filename().string().c_str());
    GFolderViewer* v = f.folderViewer;
    ASSERT_EQ(rows(v), "docs music readme.txt");
    f.host.click(f.rowPoint(v, 2));
    ASSERT_EQ(selected(v), "readme.txt");
    SharedRef<UDragPack> drag(new UDragPack(v->getTreeSelection(), v, 0));
    Point onMusic = f.rowPoint(v, 1);
    v->windowToLocal(onMusic);
    EXPECT_TRUE(v->onDragEnter(onMusic, drag.get()));
    EXPECT_EQ(fileName(f.informer->getDropTarget()), "music");
    EXPECT_EQ(v->onDrop(onMusic, drag.get()), 1);
    EXPECT_EQ(f.informer->getDropTarget(), nullptr);
    f.idle();
    EXPECT_TRUE(f.files.exists("music/readme.txt"));
    EXPECT_FALSE(f.files.exists("readme.txt"));
    EXPECT_EQ(rows(v), "docs music");
}

TEST(FolderBrowsingTest, AReloadKeepsTheSelectionTheInformerSaved)
{
    ExplorerFixture f;
    f.openFolder("docs");
    GFolderViewer* v = f.folderViewer;
    f.host.click(f.rowPoint(v, 1));
    f.host.click(f.rowPoint(v, 2), UView::kLeftButton, UKeyCode::kControl);
    ASSERT_EQ(selected(v), "b.txt bell.txt");
    std::ofstream(f.files.root / "docs" / "aa.txt") << "new\n";
    f.informer->updateEntry(f.treeViewer->getCurrentFolder(), true, true);
    f.idle();
    EXPECT_EQ(rows(v), "a.txt aa.txt b.txt bell.txt beta.txt");
    EXPECT_EQ(selected(v), "b.txt bell.txt");
}

TEST(FolderBrowsingTest, ColumnsSplitTheRowsAndAPressInACellEditsIt)
{
    ExplorerFixture f(true);
    f.openFolder("docs");
    GFolderViewer* v = f.folderViewer;
    UColumnList* columns = v->getColumnList();
    ASSERT_NE(columns, nullptr);
    ASSERT_TRUE(v->hasColumns());
    // The name lies in the name column; a press in "Size" edits that cell.
    GTreeViewerBase::RowRef ref;
    ref.row = 0;
    Rect rect;
    ASSERT_TRUE(v->locateRow(ref) && v->getRowRect(ref, rect));
    EXPECT_EQ(rect.right, 120 + v->getLeftMargin());
    Point inSize(130, v->rowToY(0) + 4);
    v->localToWindow(inSize);
    f.host.click(inSize);
    EXPECT_EQ(f.informer->editedColumn, 1);
    EXPECT_EQ(fileName(f.informer->editedEntry), "a.txt");
    f.host.writePng(u"explorer_columns.png");

    // Hiding "Size" leaves one column, which counts as none.
    columns->setColumnVisible(1, false);
    f.idle();
    EXPECT_FALSE(v->hasColumns());
}
// The selected row is filled whole; its name and the informer's cells are
// written in the selection's text colour, the other rows in the font's.
TEST(FolderBrowsingTest, ASelectedRowWritesItsCellsInTheSelectionTextColour)
{
    const UColor green(0, 0xFF00, 0);
    ExplorerFixture f(true);
    f.informer->getAppearance().setColor(GTreeAppearance::kSelectedText, green);
    f.openFolder("docs");
    GFolderViewer* v = f.folderViewer;
    f.host.click(f.rowPoint(v, 0));
    f.idle();
    ASSERT_EQ(selected(v), "a.txt");
    // The pixels of the colour in a cell (from the left to the right edge
    // of the viewer, within the row).
    const auto count = [&](std::int32_t row, std::int32_t left, std::int32_t right, COLORREF color)
    {
        std::int32_t found = 0;
        for (std::int32_t y = v->rowToY(row) + 1; y < v->rowToY(row + 1) - 1; ++y)
            for (std::int32_t x = left + 1; x < right - 1; ++x)
            {
                Point p(x, y);
                v->localToWindow(p);
                found += f.host.pixel(p.x, p.y) == color ? 1 : 0;
            }
        return found;
    };
    struct Case
    {
        const char* what;
        std::int32_t row;
        std::int32_t left;
        std::int32_t right;
        bool selectedColour;
    };
    // "Name" is 120 pixels wide, "Size" 60 after it.
    const Case cases[] = {
        {"a.txt's name", 0, 0, 120, true},
        {"a.txt's size", 0, 120, 180, true},
        {"b.txt's name", 1, 0, 120, false},
        {"b.txt's size", 1, 120, 180, false},
    };
    for (const Case& c : cases)
    {
        const std::int32_t inGreen = count(c.row, c.left, c.right, green.toColorRef());
        const std::int32_t inBlack = count(c.row, c.left, c.right, RGB(0, 0, 0));
        EXPECT_EQ(inGreen > 0, c.selectedColour) << c.what;
        EXPECT_EQ(inBlack > 0, !c.selectedColour) << c.what;
    }
}
// Stepping the cell edit from the last cell of the last row wraps to the
// first cell of the first row, where the name opens for renaming.
TEST(FolderBrowsingTest, StepsThroughTheCellsWrapAroundTheRows)
{
    ExplorerFixture f(true);
    f.openFolder("docs");
    GFolderViewer* v = f.folderViewer;
    f.host.click(f.rowPoint(v, 3));
    ASSERT_EQ(selected(v), "beta.txt");
    v->setEditTarget(v->getFocusEntry(), 0);
    v->stepEditCell(1);
    EXPECT_EQ(f.informer->editedColumn, 1);
    EXPECT_EQ(f.informer->editMode, 2);
    EXPECT_EQ(fileName(f.informer->editedEntry), "beta.txt");
    v->stepEditCell(1);
    EXPECT_EQ(fileName(v->getFocusEntry()), "a.txt");
    EXPECT_NE(v->getEditControl(), nullptr);
    v->setEditControl(nullptr);
}
} // namespace
