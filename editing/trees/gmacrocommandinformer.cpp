/*
 * Presents a command manager's macros to the tree as three levels: the manager at the root, its
 * macros below, and their steps below those. The level is worked out from the data object, by
 * comparing it with the manager and casting it to a macro or a plain command. A macro may also be
 * a step of another macro, and then just the parent entry tells the two apart.
 */
#include "editing/trees/gmacrocommandinformer.h"

#include "base/cmcontainer.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gmacrocommand.h"
#include "editing/trees/gtreeentry.h"
#include "files/translator.h"
#include "ui/controls/ucolumnlist.h"

#include <string>

GMacroCommandInformer::GMacroCommandInformer(GTree* tree, GCommandManager* manager)
    : GTreeInformer(tree, 0), manager(manager)
{
}

bool GMacroCommandInformer::getDisplayName(CmObject* dataObject, String& out)
{
    if (dataObject == manager)
    {
        out.assign16(Translator::translate(u"Macros"));
        return true;
    }
    // Tested before the plain command, because a macro passes that cast too and would get a
    // category in front of its title.
    if (auto* macro = dynamic_cast<GMacroCommand*>(dataObject))
    {
        out.assign(macro->getTitle());
        return true;
    }
    if (auto* step = dynamic_cast<GCommand*>(dataObject))
    {
        // A step titled "Copy" in a category titled "Edit" reads "Edit - Copy" if neither is
        // translated. Without a category the text begins with the dash.
        GCommandCategory* category = manager ? manager->findCategory(step->getCategory().text8()) : nullptr;
        std::u16string text = category ? Translator::translate(category->getTitle().text16()) : u"";
        text += u" - ";
        text += step->getTitle().text16();
        out.assign16(text.c_str());
        return true;
    }
    return false;
}

bool GMacroCommandInformer::isExpandable(CmObject* dataObject, GTreeEntry* parentEntry)
{
    // A macro that is a step of another is shown as a step.
    if (dataObject == manager)
        return true;
    // Leaving nested macros closed also limits the depth of the tree.
    return dynamic_cast<GMacroCommand*>(dataObject) && parentEntry && parentEntry->getDataObject() == manager;
}

bool GMacroCommandInformer::getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags)
{
    outFlags = 0x2;
    // The second test matters without a manager, when a null data object would compare equal to
    // it.
    if (dataObject == manager && manager)
    {
        if (GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory))
            for (GCommand* command : macros->getCommands())
                if (dynamic_cast<GMacroCommand*>(command))
                    list.add(command);
        return true;
    }
    if (auto* macro = dynamic_cast<GMacroCommand*>(dataObject))
    {
        for (GCommand* step : macro->getSteps())
            list.add(step);
        return true;
    }
    return false;
}

std::int32_t GMacroCommandInformer::hasSubObjects(CmObject* dataObject, bool)
{
    if (dataObject == manager && manager)
    {
        GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory);
        return macros && !macros->getCommands().empty() ? 1 : 0;
    }
    auto* macro = dynamic_cast<GMacroCommand*>(dataObject);
    return macro && !macro->getSteps().empty() ? 1 : 0;
}

bool GMacroCommandInformer::canRename(CmObject* dataObject)
{
    return dynamic_cast<GMacroCommand*>(dataObject) != nullptr;
}

bool GMacroCommandInformer::renameObject(GTreeEntry* entry, const String& text)
{
    auto* macro = entry ? dynamic_cast<GMacroCommand*>(entry->getDataObject()) : nullptr;
    // Only a macro's own entry (below the root) is renamed, never a step.
    if (!macro || !entry->getParentEntry() || entry->getParentEntry()->getDataObject() != manager || text.isEmpty())
        return false;
    macro->setTitle(text.text16());
    // Name and title are kept the same, the name as 8-bit text.
    macro->setName(String(text).text8());
    if (manager)
        manager->deferChanged(1);
    return true;
}

bool GMacroCommandInformer::setupColumns(CmObject*, UColumnList& columns, std::int32_t mode)
{
    // Mode 2 leaves the columns as they are; other modes, such as the 1 from setFolder, rebuild
    // the single column.
    if (mode == 2)
        return true;
    columns.clear();
    columns.addColumn(150, Translator::translate(u"Macros"));
    return true;
}
