/*
 * Answers the tree's questions about commands: what an entry is called, what lies below it and how
 * its cells look. The three levels are told apart by comparing the data object with the manager
 * and by dynamic_cast, and the content is read from the manager and its categories at each call.
 * The "Store" marks are kept as a flag on the tree entries: editCell changes it, and drawCell
 * shows it.
 */
#include "editing/trees/gcommandinformer.h"

#include "base/cmcontainer.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gkeycommand.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeviewerbase.h"
#include "files/translator.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/shell/ucontroller.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The mark of a checked entry in the "Store" column: a filled bar.
constexpr std::int32_t kMarkWidth = 30;
constexpr std::int32_t kMarkHeight = 8;
// Keys are drawn this far in from the cell's left edge.
constexpr std::int32_t kKeysInset = 3;
} // namespace

GCommandInformer::GCommandInformer(GTree* tree, GCommandManager* manager) : GTreeInformer(tree, 0), manager(manager)
{
}

bool GCommandInformer::getDisplayName(CmObject* dataObject, String& out)
{
    if (auto* category = dynamic_cast<GCommandCategory*>(dataObject))
    {
        out.assign(category->getTitle());
        return true;
    }
    if (auto* command = dynamic_cast<GCommand*>(dataObject))
    {
        out.assign(command->getTitle());
        return true;
    }
    // The manager has no name here, so the root entry ends up at this line.
    return false;
}

bool GCommandInformer::isExpandable(CmObject* dataObject, GTreeEntry*)
{
    // An empty category is expandable too; hasSubObjects is the one that looks at the content.
    return dataObject == manager || dynamic_cast<GCommandCategory*>(dataObject) != nullptr;
}

bool GCommandInformer::getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags)
{
    // In the manager's order, not sorted by name.
    outFlags = 0x2;
    // Without the second test a null data object would equal a null manager, and the loop would go
    // through a null pointer.
    if (dataObject == manager && manager)
    {
        for (GCommandCategory* category : manager->getCategories())
            list.add(category);
        return true;
    }
    if (auto* category = dynamic_cast<GCommandCategory*>(dataObject))
    {
        for (GCommand* command : category->getCommands())
            list.add(command);
        return true;
    }
    return false;
}

std::int32_t GCommandInformer::hasSubObjects(CmObject* dataObject, bool)
{
    if (dataObject == manager && manager)
        return manager->getCategories().empty() ? 0 : 1;
    if (auto* category = dynamic_cast<GCommandCategory*>(dataObject))
        return category->getCommands().empty() ? 0 : 1;
    return 0;
}

bool GCommandInformer::setupColumns(CmObject*, UColumnList& columns, std::int32_t mode)
{
    if (mode == 2)
        return true;
    // Emptied first, so that a repeated call does not add the columns twice.
    columns.clear();
    columns.setFlags(columns.getFlags() & ~UColumnList::kMove);
    // The order of these calls gives the columns their numbers, which must match kCommandsColumn,
    // kKeysColumn and kStoreColumn. "Store" comes last, so leaving it out does not shift the
    // others.
    columns.addColumn(150, Translator::translate(u"Commands"), 50);
    columns.addColumn(120, Translator::translate(u"Keys"), 50);
    if (storeColumn)
        columns.addColumn(-1, Translator::translate(u"Store"), 20);
    return true;
}

bool GCommandInformer::drawCell(GTreeEntry* entry, UDrawDevice& port, const Rect& rect, std::int32_t column,
                                std::int32_t)
{
    // Stays null for a category, whose "Keys" cell therefore falls through to the final false.
    auto* command = entry ? dynamic_cast<GCommand*>(entry->getDataObject()) : nullptr;
    if (column == kKeysColumn && command && manager)
    {
        std::vector<GKeyCommand*> keys;
        manager->collectKeys(command->getCategory().text8(), command->getName().text8(), keys);
        std::u16string text;
        for (GKeyCommand* key : keys)
        {
            String shown;
            key->getKey().toString(shown, true, false);
            // Put before each further key instead of after each one, so two keys give "first;
            // second" with nothing trailing.
            if (!text.empty())
                text += u"; ";
            text += shown.text16();
        }
        Rect inside = rect;
        inside.left += kKeysInset;
        port.drawStringInRect(text.c_str(), inside, UDrawDevice::kAlignLeft, 0);
        return true;
    }
    if (column == kStoreColumn && storeColumn)
    {
        if (entry && entry->hasFlags(GTreeEntry::kChecked))
        {
            // Centres the bar: in a cell 120 wide and 18 high at (200, 50), left is 200 + 90 / 2 =
            // 245 and top is 50 + 10 / 2 = 55, so the bar spans 245 to 275 and 55 to 63.
            const std::int32_t left = rect.left + (rect.width() - kMarkWidth) / 2;
            const std::int32_t top = rect.top + (rect.height() - kMarkHeight) / 2;
            // The tree's selection colour: a scheme makes it stand out
            // from the rows, light or dark, where a highlight colour
            // (white in a light scheme) would vanish on a light row.
            port.setBrush(UBrush(getAppearance().getColor(GTreeAppearance::kSelection)));
            port.fillRect(Rect(left, top, left + kMarkWidth, top + kMarkHeight));
        }
        // Also true for an unmarked entry, whose cell gets no bar.
        return true;
    }
    return false;
}

bool GCommandInformer::editCell(GTreeEntry* entry, const Rect&, std::int32_t column, UView* viewer, std::int32_t)
{
    if (column != kStoreColumn || !storeColumn || !entry)
        return false;
    // Worked out once from the clicked entry and then given to the others, not flipped for each:
    // clicking an unmarked entry in a mixed selection leaves every selected entry marked.
    const bool checked = !entry->hasFlags(GTreeEntry::kChecked);
    entry->setFlags(GTreeEntry::kChecked, checked);
    UController* controller = UController::get();
    auto* treeViewer = dynamic_cast<GTreeViewerBase*>(viewer);
    if (controller && controller->getModifiers() != 0 && treeViewer)
    {
        std::unique_ptr<CmIterator> selected(treeViewer->getTreeSelection()->newEntryIterator());
        // next() advances even when the cast fails, so an object of another type cannot stall the
        // loop.
        while (!selected->isDone())
            if (auto* other = dynamic_cast<GTreeEntry*>(selected->next()))
                other->setFlags(GTreeEntry::kChecked, checked);
    }
    if (viewer)
        viewer->invalidate();
    return true;
}
