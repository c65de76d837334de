// What the tree viewers share: selecting by a filter and by a list of
// entries, scrolling an entry into view, the column list (header sorting,
// the tree's fixed first column), mouse-over reports, "Entry Selected" and
// the activation sent to the window.

#include "base/cmlinkedlist.h"
#include "base/cmobjectfilter.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "editing/trees/gfolderviewer.h"
#include "editing/trees/gtreeview.h"
#include "tests/editing_trees/viewertesting.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Matches the entries of the given names.
class NameFilter : public CmObjectFilter
{
public:
    explicit NameFilter(std::set<std::string> names) : names(std::move(names)) {}
    bool matches(CmObject* object) override
    {
        auto* entry = dynamic_cast<GTreeEntry*>(object);
        return entry && names.count(nameOf(entry)) > 0;
    }

private:
    std::set<std::string> names;
};

TEST(GTreeViewerBaseTest, SelectMatchingOpensOnlyTheWayToWhatItFinds)
{
    struct Case
    {
        std::set<std::string> names;
        bool found;
        const char* rows;
        const char* selected;
        const char* focus;
    };
    const Case cases[] = {
        {{"A2", "B1"}, true, "A A1 A2 B B1 C", "A2 B1", "A2"},
        // B was open: it closes, as it holds nothing found.
        {{"A1"}, true, "A A1 A2 B C", "A1", "A1"},
        {{"C"}, true, "A B C", "C", "C"},
        // Nothing found: nothing changes.
        {{"nothing"}, false, "A B B1 C", "A", "A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows);
        ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect, GTreeInformer::kMixedSelection);
        f.tree->openEntry(f.b, true);
        f.select(u"A");
        NameFilter filter(c.names);
        EXPECT_EQ(f.viewer->selectMatching(filter), c.found);
        EXPECT_EQ(f.rowNames(), c.rows);
        EXPECT_EQ(f.selectedNames(), c.selected);
        EXPECT_EQ(f.focusName(), c.focus);
    }
}

// Thirty leaves L0 to L29 and a folder F of three leaves at the end, in a
// tree view showing about six rows.
class ScrolledFixture
{
public:
    ScrolledFixture()
        : f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect, GTreeInformer::kMixedSelection, false)
    {
        for (int i = 0; i < 30; ++i)
            ViewerFixture::leaf(
                f.tree->insertTitle(f.tree->getRoot(), String(("L" + std::to_string(i)).c_str()), -1));
        folder = f.tree->insertTitle(f.tree->getRoot(), u"F", -1);
        for (const char16_t* name : {u"F1", u"F2", u"F3"})
            ViewerFixture::leaf(f.tree->insertTitle(folder, name, -1));
        f.tree->openEntry(folder, true);
        view = host.add(new GTreeView(Rect(0, 0, 200, 100), f.informer,
                                      GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect,
                                      UScrollView::kVScroll));
        viewer = view->getTreeViewer();
        host.runIdle();
    }
    ~ScrolledFixture() { host.window().removeAllViews(); }
    ScrolledFixture(const ScrolledFixture&) = delete;
    ScrolledFixture& operator=(const ScrolledFixture&) = delete;

    // Whether the whole band of the entry's row is visible.
    bool rowVisible(const char16_t* name)
    {
        const std::int32_t row = viewer->rowOfEntry(f.entry(name));
        Rect visible;
        return row >= 0 && viewer->getVisibleRect(visible) && viewer->rowToY(row) >= visible.top &&
               viewer->rowToY(row) + viewer->getRowHeight() <= visible.bottom;
    }
    std::string selected()
    {
        std::string out;
        std::unique_ptr<CmIterator> it(viewer->getTreeSelection()->newEntryIterator());
        while (!it->isDone())
            appendWord(out, nameOf(static_cast<GTreeEntry*>(it->next())));
        return out;
    }

    ViewTestHost host{200, 100};
    ViewerFixture f;
    GTreeEntry* folder = nullptr;
    GTreeView* view = nullptr;
    GTreeViewer* viewer = nullptr;
};

TEST(GTreeViewerBaseTest, SelectEntriesMakesTheListTheSelectionAndScrollsToIt)
{
    ScrolledFixture s;
    CmLinkedList several;
    several.add(s.f.entry(u"L21"));
    several.add(s.f.entry(u"L20"));
    s.viewer->selectEntries(several, true);
    EXPECT_EQ(s.selected(), "L21 L20");
    EXPECT_EQ(nameOf(s.viewer->getFocusEntry()), "L21");
    EXPECT_TRUE(s.rowVisible(u"L20"));
    EXPECT_TRUE(s.rowVisible(u"L21"));

    // One entry is selected alone, as a click would; without scrolling the
    // view stays where it is.
    const std::int32_t scrolled = s.view->getScrollY();
    CmLinkedList one;
    one.add(s.f.entry(u"L2"));
    s.viewer->selectEntries(one, false);
    EXPECT_EQ(s.selected(), "L2");
    EXPECT_EQ(nameOf(s.viewer->getFocusEntry()), "L2");
    EXPECT_EQ(s.view->getScrollY(), scrolled);
}

TEST(GTreeViewerBaseTest, ScrollEntryIntoViewShowsTheOpenChildrenWhenAsked)
{
    ScrolledFixture s;
    s.viewer->scrollEntryIntoView(s.folder, false);
    EXPECT_TRUE(s.rowVisible(u"F"));
    s.view->scrollToY(0);
    s.host.runIdle();
    s.viewer->scrollEntryIntoView(s.folder, true);
    EXPECT_TRUE(s.rowVisible(u"F"));
    EXPECT_TRUE(s.rowVisible(u"F\\F3"));
    // Already visible: nothing moves.
    const std::int32_t scrolled = s.view->getScrollY();
    s.viewer->scrollEntryIntoView(s.f.entry(u"F\\F2"), false);
    EXPECT_EQ(s.view->getScrollY(), scrolled);
}

// The leaves A, B and C with two columns, "Name" and "Size".
class ColumnsFixture
{
public:
    ColumnsFixture() : f(GTreeViewer::kHideRoot, 0, false), columns(new UColumnList())
    {
        for (const char16_t* name : {u"B", u"A", u"C"})
            ViewerFixture::leaf(f.tree->insertTitle(f.tree->getRoot(), name, -1));
        // Sorted from now on, when asked.
        f.tree->getRoot()->setFlags(GTreeEntry::kSorted, true);
        columns->addColumn(100, u"Name");
        columns->addColumn(60, u"Size");
    }

    ViewerFixture f;
    SharedRef<UColumnList> columns;
};

TEST(GTreeViewerBaseTest, AHeaderClickSortsTheTreeByItsColumn)
{
    ColumnsFixture c;
    c.f.viewer->setColumnList(c.columns);
    ASSERT_EQ(c.f.rowNames(), "B A C");
    struct Step
    {
        std::uint16_t flags;
        std::int16_t key;
        const char* rows;
    };
    const Step steps[] = {
        {UColumnList::kSortingChanged | UColumnList::kSortDescending, -1, "C B A"},
        {UColumnList::kSortingChanged, 1, "A B C"},
        // A change of widths only lays out again.
        {0, 1, "A B C"},
    };
    c.f.viewer->addRef();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.rows);
        c.columns->setSortingColumn(0);
        c.columns->setFlags(static_cast<std::uint16_t>(
            (c.columns->getFlags() & ~UColumnList::kChangeMarkers & ~UColumnList::kSortDescending) |
            step.flags));
        c.columns->changed(1);
        EXPECT_EQ(c.f.tree->getRoot()->getSortKey(), step.key);
        EXPECT_EQ(c.f.rowNames(), step.rows);
    }
    c.f.viewer->release();
}

// While the mouse is held on a row, the edit column follows it across the
// columns.
TEST(GTreeViewerBaseTest, TheEditColumnFollowsTheMouseAlongTheRow)
{
    ViewTestHost host(300, 200);
    ColumnsFixture c;
    c.f.viewer->setColumnList(c.columns);
    c.f.viewer->addRef();
    host.add(c.f.viewer);
    host.runIdle();
    const std::int32_t y = c.f.onRow(1).y;
    {
        ScriptedMouseDesktop desktop(host, {Point(120, y), Point(140, y)});
        host.mouseDown(Point(50, y));
        host.mouseUp(Point(140, y));
    }
    EXPECT_EQ(c.f.selectedNames(), "A");
    EXPECT_EQ(c.f.viewer->getEditColumn(), 1);
    host.window().removeAllViews();
}

// A tree viewer draws the tree in its first column, which therefore cannot
// be moved; a folder viewer's can.
TEST(GTreeViewerBaseTest, ATreeViewerKeepsItsFirstColumnInPlace)
{
    ColumnsFixture c;
    c.f.viewer->setColumnList(c.columns);
    EXPECT_FALSE(c.columns->findColumn(0)->hasFlag(UColumn::kMovable));
    EXPECT_TRUE(c.columns->findColumn(1)->hasFlag(UColumn::kMovable));

    SharedRef<UColumnList> other(new UColumnList());
    other->addColumn(100, u"Name");
    SharedRef<GFolderViewer> folderViewer(new GFolderViewer(Rect(0, 0, 200, 150), c.f.informer));
    folderViewer->setColumnList(other);
    EXPECT_TRUE(other->findColumn(0)->hasFlag(UColumn::kMovable));
}

// An informer that records what the mouse is over.
class MouseOverInformer : public GTreeInformer
{
public:
    using GTreeInformer::GTreeInformer;
    void mouseOverEntry(GTreeEntry* entry, std::int32_t row, std::int32_t column) override
    {
        reports.push_back(nameOf(entry) + " " + std::to_string(row) + " " + std::to_string(column));
    }
    std::vector<std::string> reports;
};

TEST(GTreeViewerBaseTest, MouseOverIsReportedOnlyWithItsStyle)
{
    for (const bool reporting : {true, false})
    {
        SCOPED_TRACE(reporting ? "reporting" : "silent");
        ViewTestHost host(300, 200);
        ViewerFixture f;
        SharedRef<MouseOverInformer> informer(new MouseOverInformer(f.tree, 0));
        auto* viewer =
            host.add(new GTreeViewer(Rect(0, 0, 200, 150), informer,
                                     GTreeViewer::kHideRoot | (reporting ? GTreeViewer::kMouseOver : 0)));
        host.runIdle();
        host.moveMouse(Point(40, viewer->rowToY(1) + 4));
        host.moveMouse(Point(40, viewer->rowToY(2) + 4));
        // The viewer fills the window: out of the window is out of it.
        host.moveMouse(Point(400, 300));
        const std::vector<std::string> expected =
            reporting ? std::vector<std::string>{"B 1 -1", "C 2 -1", "(null) -1 -1"} : std::vector<std::string>{};
        EXPECT_EQ(informer->reports, expected);
        host.window().removeAllViews();
    }
}

// Stands for the viewer's window: records the messages and the changes it
// is told of.
class RecordingWindow : public UView
{
public:
    RecordingWindow() : UView(Rect(0, 0, 300, 200)) {}
    UView* getWindow() override { return this; }
    std::int32_t receiveMessage(FMessage* message) override
    {
        std::string text = String(message->getName()).text8();
        if (auto* entry = dynamic_cast<GTreeEntry*>(message->getObject("Entry")))
            text += " " + nameOf(entry);
        if (message->getObject("Viewer") == viewer)
            text += " from the viewer";
        heard.push_back(text);
        return 0;
    }
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        if (auto* value = dynamic_cast<UValue*>(changed))
            heard.push_back("value " + std::to_string(value->getTag()) + "=" +
                            std::to_string(value->getIntValue()) + " message " + std::to_string(message));
    }

    UView* viewer = nullptr;
    std::vector<std::string> heard;
};

// A desktop on which every press is a double-click.
class DoubleClickDesktop : public ViewDesktop
{
public:
    DoubleClickDesktop() { ViewDesktop::install(this); }
    ~DoubleClickDesktop() override { ViewDesktop::install(nullptr); }
    DoubleClickDesktop(const DoubleClickDesktop&) = delete;
    DoubleClickDesktop& operator=(const DoubleClickDesktop&) = delete;
    bool isDoubleClick() override { return true; }
};

// A viewer in a recording window.
class WindowFixture
{
public:
    WindowFixture(std::uint32_t flags, std::uint32_t viewerOptions) : f(flags), window(new RecordingWindow())
    {
        f.viewer->setViewerOptions(viewerOptions);
        f.viewer->addRef();
        window->addView(f.viewer);
        window->viewer = f.viewer;
    }
    ~WindowFixture() { window->removeAllViews(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    void press(std::int32_t row)
    {
        Point p = f.onRow(row);
        f.viewer->onMouseDown(p);
    }

    ViewerFixture f;
    SharedRef<RecordingWindow> window;
};

TEST(GTreeViewerBaseTest, ClicksAndKeysAnnounceTheSelectedEntryWhenAsked)
{
    WindowFixture w(GTreeViewer::kHideRoot, GViewer::kAnnounceSelection);
    w.press(1);
    w.f.key(UKeyCode::kDown);
    EXPECT_EQ(w.window->heard, (std::vector<std::string>{"Entry Selected B from the viewer",
                                                         "Entry Selected C from the viewer"}));

    WindowFixture silent(GTreeViewer::kHideRoot, 0);
    silent.press(1);
    silent.f.key(UKeyCode::kDown);
    EXPECT_TRUE(silent.window->heard.empty());
}

// With the activation style, Return and a double-click tell the window of a
// change of a value with tag 1 and value 1, as a control would.
TEST(GTreeViewerBaseTest, ReturnAndDoubleClickSendTheActivation)
{
    const std::vector<std::string> activated{"value 1=1 message 1"};
    {
        WindowFixture w(GTreeViewer::kHideRoot | GTreeViewer::kSendsActivation, 0);
        w.f.select(u"C");
        EXPECT_FALSE(w.f.key(UKeyCode::kReturn));
        EXPECT_EQ(w.window->heard, activated);
        w.window->heard.clear();
        DoubleClickDesktop desktop;
        w.press(1);
        EXPECT_EQ(w.window->heard, activated);
    }
    {
        // Without the style a double-click does not activate (Return would
        // rename the focus entry).
        WindowFixture w(GTreeViewer::kHideRoot, 0);
        w.f.select(u"C");
        DoubleClickDesktop desktop;
        w.press(1);
        EXPECT_TRUE(w.window->heard.empty());
    }
}
} // namespace
