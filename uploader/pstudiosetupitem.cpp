/*
 * Holds a category and name pair and carries it through an FAttributes set under two fixed keys,
 * which storing and restoring must keep identical.
 */
#include "uploader/pstudiosetupitem.h"

#include "files/fattributes.h"

MetaClass PStudioSetupItem::metaClassRecord("PStudioSetupItem", createObject<PStudioSetupItem>, nullptr,
                                            &CmObject::metaClassRecord);

PStudioSetupItem::PStudioSetupItem(const ConstString& category, const ConstString& name)
    : category(category), name(name)
{
}

bool PStudioSetupItem::storeAttributes(FAttributes* attributes)
{
    return attributes && attributes->setString("Category", category, true) &&
           attributes->setString("Name", name, true);
}

bool PStudioSetupItem::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Both reads run before their results are combined, so a missing category still lets the name
    // be restored.
    const bool hasCategory = attributes->getString("Category", category);
    const bool hasName = attributes->getString("Name", name);
    return hasCategory && hasName;
}
