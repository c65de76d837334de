#include "editing/trees/gfolderviewer.h"

#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
// The rows: the shown sub-entries of the folder, one level.
constexpr std::int32_t kFolderWalk = GTreeIterator::kRootWalk | GTreeIterator::kAskInformer;

bool contains(const GTreeEntry* outer, const GTreeEntry* entry)
{
    return outer && entry && (outer == entry || outer->contains(entry, true));
}
} // namespace

GFolderViewer::GFolderViewer(const Rect& frame, GTreeViewer* followed)
    : GTreeViewerBase(frame, followed ? followed->getInformer() : nullptr), followed(followed)
{
    style = kMultiSelect;
    setViewerOptions(getViewerOptions() | kWholeRowSelection);
    if (followed)
    {
        followed->addRef();
        followed->addDependent(this);
        setFolder(followed->getCurrentFolder());
    }
}

GFolderViewer::GFolderViewer(const Rect& frame, GTreeInformer* informer) : GTreeViewerBase(frame, informer)
{
    style = kMultiSelect;
    setViewerOptions(getViewerOptions() | kWholeRowSelection);
}

GFolderViewer::~GFolderViewer()
{
    if (followed)
    {
        followed->removeDependent(this);
        followed->release();
    }
    setOwnFolder(nullptr);
    if (reloadedFolder)
        reloadedFolder->release();
}

void GFolderViewer::setOwnFolder(GTreeEntry* folder)
{
    if (folder == ownFolder)
        return;
    if (folder)
        folder->addRef();
    if (ownFolder)
        ownFolder->release();
    ownFolder = folder;
}

GTreeEntry* GFolderViewer::getCurrentFolder() const
{
    return followed ? followed->getCurrentFolder() : ownFolder;
}

void GFolderViewer::setFolder(GTreeEntry* folder)
{
    getTreeSelection()->removeAll();
    setFocusEntry(nullptr);
    setOwnFolder(folder);
    if (folder)
    {
        if (GTree* tree = getTree())
            tree->markEntry(folder, true);
        RowRef first;
        if (firstRow(first))
            setFocusEntry(first.entry);
    }
    if (isAttached())
    {
        sizeToContent(true, true);
        invalidate();
    }
    changed(1);
}

void GFolderViewer::openFolder(GTreeEntry* entry)
{
    if (!followed || !entry)
        return;
    GTreeEntry* parent = entry->getParentEntry();
    if (parent && !parent->hasFlags(GTreeEntry::kOpen) && followed->rowOfEntry(parent) >= 0)
    {
        getTree()->openEntry(parent, true);
        followed->sizeToContent(true, true);
        followed->invalidate();
    }
    RowRef ref;
    ref.entry = entry;
    if (followed->locateRow(ref))
        followed->gotoRow(ref, true, true);
}

void GFolderViewer::gotoParent()
{
    if (followed)
        followed->gotoParent();
}

bool GFolderViewer::activateFocus()
{
    GTreeEntry* focus = getFocusEntry();
    if (!focus || !focus->hasFlags(GTreeEntry::kExpandable))
        return false;
    openFolder(focus);
    return true;
}

// ---- Rows and geometry ----

std::unique_ptr<GTreeIterator> GFolderViewer::newRowIterator()
{
    GTree* tree = getTree();
    GTreeEntry* folder = getCurrentFolder();
    if (!tree || !folder)
        return nullptr;
    return std::make_unique<GTreeIterator>(tree, folder, kFolderWalk);
}

std::int32_t GFolderViewer::countRows()
{
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    std::int32_t count = 0;
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry; rows->next(), entry = rows->current())
        ++count;
    return count;
}

std::int32_t GFolderViewer::rowToY(std::int32_t row)
{
    return row * rowHeight;
}

std::int32_t GFolderViewer::yToRow(std::int32_t y)
{
    return y < 0 ? -1 : y / std::max(rowHeight, 1);
}

bool GFolderViewer::getRowRect(RowRef& ref, Rect& out)
{
    if ((!ref.entry || ref.row < 0) && !locateRow(ref))
        return false;
    const std::int32_t nameWidth = nameWidthOf(ref.entry);
    const std::int32_t y = rowToY(ref.row);
    out = Rect(leftMargin, y, leftMargin + iconWidthOf(ref.entry) + (nameWidth > 0 ? nameWidth + 4 : 0),
               y + rowHeight);
    return true;
}

void GFolderViewer::calcContentSize(Rect& out)
{
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::unique_ptr<GTreeIterator> it = newRowIterator();
    for (GTreeEntry* entry = it ? it->current() : nullptr; entry; it->next(), entry = it->current(), ++rows)
    {
        const std::int32_t nameWidth = nameWidthOf(entry);
        width = std::max(width, leftMargin + iconWidthOf(entry) + (nameWidth > 0 ? nameWidth + 4 : 0));
    }
    out = Rect(0, 0, width, rows * rowHeight + 2 * topMargin);
}

bool GFolderViewer::getObjectsBounds(CmObject*, Rect& out)
{
    out = Rect();
    std::unique_ptr<CmIterator> it(getTreeSelection()->newEntryIterator());
    bool any = false;
    while (!it->isDone())
    {
        RowRef ref;
        ref.entry = static_cast<GTreeEntry*>(it->next());
        if (!locateRow(ref))
            continue;
        const Rect band(0, rowToY(ref.row), getWidth(), rowToY(ref.row) + rowHeight);
        if (any)
            out.join(band);
        else
            out = band;
        any = true;
    }
    return true;
}

// ---- Selection ----

void GFolderViewer::selectRow(RowRef& ref, bool exclusive)
{
    if (!ref.entry && !locateRow(ref))
        return;
    GTreeSelection* selection = getTreeSelection();
    if (exclusive)
    {
        if (selection->count() == 1 && selection->contains(ref.entry))
        {
            setFocusEntry(ref.entry);
            redrawRow(ref);
            return;
        }
        selection->removeAll();
        invalidate();
    }
    setFocusEntry(ref.entry);
    if (selection->add(ref.entry))
        redrawRow(ref);
}

// ---- Changes ----

void GFolderViewer::noteBeforeReload()
{
    GTreeEntry* folder = getCurrentFolder();
    getTreeSelection()->removeAll();
    if (reloadedFolder)
        reloadedFolder->release();
    reloadedFolder = folder;
    if (reloadedFolder)
        reloadedFolder->addRef();
    GTreeEntry* focus = getFocusEntry();
    GTreeInformer* informer = getInformer();
    reloadFocusKey = focus && informer ? informer->getFocusKey(focus) : 0;
    reloadFocusRow = rowOfEntry(focus);
    setFocusEntry(nullptr);
}

void GFolderViewer::restoreAfterReload(std::int32_t message)
{
    GTreeEntry* folder = reloadedFolder;
    reloadedFolder = nullptr;
    if (folder == getCurrentFolder())
    {
        GTreeSelection* selection = getTreeSelection();
        selection->removeAll();
        sizeToContent(true, true);
        GTreeInformer* informer = getInformer();
        GTreeEntry* focus =
            reloadFocusKey != 0 && informer ? informer->findEntryByKey(folder, reloadFocusKey) : nullptr;
        RowRef ref;
        ref.entry = focus;
        ref.row = focus ? -1 : std::min(reloadFocusRow, countRows() - 1);
        if ((ref.entry || ref.row >= 0) && locateRow(ref))
        {
            setFocusEntry(ref.entry);
            selection->add(ref.entry);
            scrollRowVisible(ref.row);
        }
        if (message & GTreeInformer::kUpdateRedraw)
            invalidate();
    }
    else if (followed)
        followed->deferChanged(1);
    folder->release();
}

void GFolderViewer::updateFrom(CmObject* changed, std::int32_t message)
{
    GTree* tree = getTree();
    GTreeInformer* informer = getInformer();
    if (changed == getTreeSelection())
    {
        if (informer)
            informer->selectionChanged(this);
        return;
    }
    if (followed && changed == followed)
    {
        if (followed->getCurrentFolder() != ownFolder)
            setFolder(followed->getCurrentFolder());
        return;
    }
    auto* entry = dynamic_cast<GTreeEntry*>(changed);
    if (!entry || !tree || entry->getTree() != tree)
    {
        GTreeViewerBase::updateFrom(changed, message);
        // A shown folder that left the tree shows nothing.
        if (tree && changed == tree && ownFolder && !isInTree(ownFolder))
            setFolder(nullptr);
        return;
    }
    GTreeEntry* folder = getCurrentFolder();
    if (entry->hasFlags(GTreeEntry::kReloading))
    {
        if (contains(entry, folder))
            noteBeforeReload();
        return;
    }
    if (reloadedFolder)
    {
        restoreAfterReload(message);
        return;
    }
    if (entry == folder)
    {
        if (message & GTreeInformer::kUpdateReload)
        {
            getTreeSelection()->removeAll();
            setFocusEntry(nullptr);
            sizeToContent(true, true);
        }
        if (message & GTreeInformer::kUpdateRedraw)
            invalidate();
        return;
    }
    if (rowOfEntry(entry) < 0 || !(message & GTreeInformer::kUpdateRedraw))
        return;
    if (entry->hasFlags(GTreeEntry::kMovedPlace))
        invalidate();
    else
        redrawEntry(entry, -1);
}

// ---- Mouse ----

bool GFolderViewer::onMouseDown(Point& local)
{
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    // The press may end in a change that releases this viewer.
    addRef();
    ViewDesktop& desktop = ViewDesktop::get();
    RowRef ref;
    ref.row = yToRow(local.y);
    if (desktop.getModifiers() & (UKeyCode::kShift | UKeyCode::kControl))
        trackSelection(local);
    else if (ref.row >= 0 && locateRow(ref) && !trackSelection(local) && desktop.isDoubleClick() &&
             ref.entry->hasFlags(GTreeEntry::kExpandable))
        openFolder(ref.entry);
    release();
    return true;
}

// ---- Drawing ----

bool GFolderViewer::sizeChanged(const Rect& oldBounds)
{
    if (getWidth() != oldBounds.width())
        invalidate();
    return GTreeViewerBase::sizeChanged(oldBounds);
}

bool GFolderViewer::drawContent(Rect& update)
{
    UDrawPort port(this);
    drawBackground(port, update);
    drawRowLines(port, update);
    GTreeInformer* informer = getInformer();
    if (!informer)
        return UView::drawContent(update);
    GTreeSelection* selection = getTreeSelection();
    const std::int32_t right = std::min(getWidth(), update.right);
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    std::int32_t index = 0;
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry;
         rows->next(), entry = rows->current(), ++index)
    {
        const std::int32_t top = rowToY(index);
        if (top >= update.bottom)
            break;
        if (top + rowHeight <= update.top)
            continue;
        if ((getViewerOptions() & kWholeRowSelection) && selection->contains(entry))
        {
            port.setBrush(UBrush(informer->getAppearance().getColor(GTreeAppearance::kSelection)));
            port.fillRect(Rect(0, top, right, top + rowHeight));
        }
        drawName(port, Rect(leftMargin, top, right, top + rowHeight), entry, false, true);
    }
    return UView::drawContent(update);
}
