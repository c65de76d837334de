#pragma once

// Helpers of the viewer tests: a small titled tree shown by a tree viewer.
//
//   Root
//     A        (folder, closed)
//       A1
//       A2
//     B        (folder, closed)
//       B1
//     C
//
// Folders are expandable entries; the others are leaves.

#include "base/updatehandler.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeviewer.h"
#include "tests/editing_trees/treetesting.h"
#include "ui/values/ukeycode.h"

#include <string>

// The names of a viewer's rows in order, joined with spaces.
inline std::string rowNamesOf(GTreeViewerBase* viewer)
{
    std::string out;
    for (std::int32_t i = 0; i < viewer->countRows(); ++i)
    {
        GTreeViewerBase::RowRef ref;
        ref.row = i;
        viewer->locateRow(ref);
        appendWord(out, nameOf(ref.entry));
    }
    return out;
}

class ViewerFixture
{
public:
    // The tree, its informer (options) and a viewer with the flags.
    explicit ViewerFixture(std::uint32_t flags = GTreeViewer::kHideRoot, std::int32_t options = 0,
                           bool withEntries = true)
    {
        UpdateHandler::instance();
        tree = new GTree(u"Root", nullptr, 0);
        if (withEntries)
        {
            GTreeEntry* root = tree->getRoot();
            a = tree->insertTitle(root, u"A", -1);
            leaf(tree->insertTitle(a, u"A1", -1));
            leaf(tree->insertTitle(a, u"A2", -1));
            b = tree->insertTitle(root, u"B", -1);
            leaf(tree->insertTitle(b, u"B1", -1));
            c = leaf(tree->insertTitle(root, u"C", -1));
        }
        informer = new GTreeInformer(tree, options);
        viewer = new GTreeViewer(Rect(0, 0, 200, 150), informer, flags);
    }
    ~ViewerFixture()
    {
        viewer->release();
        informer->release();
        tree->release();
    }
    ViewerFixture(const ViewerFixture&) = delete;
    ViewerFixture& operator=(const ViewerFixture&) = delete;

    static GTreeEntry* leaf(GTreeEntry* entry)
    {
        entry->setFlags(GTreeEntry::kExpandable, false);
        return entry;
    }
    GTreeEntry* entry(const char16_t* path)
    {
        return tree->findEntryByPath(path, u'\\', tree->getRoot(), true);
    }

    // The names of the rows in order, joined with spaces.
    std::string rowNames() { return rowNamesOf(viewer); }
    // The names of the selected entries in the order added.
    std::string selectedNames()
    {
        std::string out;
        CmIterator* it = viewer->getTreeSelection()->newEntryIterator();
        while (!it->isDone())
            appendWord(out, nameOf(static_cast<GTreeEntry*>(it->next())));
        delete it;
        return out;
    }
    std::string focusName() { return nameOf(viewer->getFocusEntry()); }

    bool key(std::uint8_t code, std::uint8_t modifiers = 0, char16_t character = 0)
    {
        UKeyCode k(character, code, modifiers);
        return viewer->onKeyDown(k);
    }
    // Selects the row exclusively, as a click would.
    void select(const char16_t* path)
    {
        GTreeViewerBase::RowRef ref;
        ref.entry = entry(path);
        viewer->gotoRow(ref, false, true);
    }
    // A point on the name of the row.
    Point onRow(std::int32_t row) { return Point(120, viewer->rowToY(row) + viewer->getRowHeight() / 2); }

    GTree* tree = nullptr;
    GTreeInformer* informer = nullptr;
    GTreeViewer* viewer = nullptr;
    GTreeEntry* a = nullptr;
    GTreeEntry* b = nullptr;
    GTreeEntry* c = nullptr;
};
