/*
 * Keeps a list of setup items and moves it in and out of storage. The attribute form is both
 * stored and restored under "Devices", while the binary form can only be read. Both ways of
 * reading add to the items already held.
 */
#include "uploader/pstudiosetup.h"

#include "base/cmstring.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "uploader/pstudiosetupitem.h"

MetaClass PStudioSetup::metaClassRecord("PStudioSetup", createObject<PStudioSetup>, nullptr,
                                        &CmObject::metaClassRecord);

PStudioSetup::PStudioSetup()
{
    // The list takes over each item's reference, so added items are not released by the code that
    // made them.
    items.setOwnership(CmContainer::kOwning);
}

void PStudioSetup::addItem(PStudioSetupItem* item)
{
    if (item)
        items.add(item);
}

PStudioSetupItem* PStudioSetup::getItem(std::int32_t index) const
{
    return static_cast<PStudioSetupItem*>(items.at(index));
}

bool PStudioSetup::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (std::int32_t i = 0; i < items.count(); ++i)
        if (!attributes->storeList("Devices", items.at(i)))
            return false;
    return true;
}

bool PStudioSetup::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    const std::int32_t count = attributes->countList("Devices");
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* item = new PStudioSetupItem;
        if (attributes->restoreNext("Devices", item))
            items.add(item);
        else
            item->release();
    }
    return true;
}

bool PStudioSetup::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // Read only to get past its bytes to the count.
    std::int16_t ownership = 0;
    std::int32_t count = 0;
    if (!stream || !stream->readInt16(ownership) || !stream->readInt32(count))
        return false;
    // Every entry takes its own bytes, so a damaged count ends at the
    // stream's end; nothing is sized by it.
    for (std::int32_t i = 0; i < count && archive.status() == FObjectArchive::kOk; ++i)
    {
        CmObject* object = archive.readObject("CmString", true);
        if (!object)
            continue;
        items.add(new PStudioSetupItem(ConstString("Device Class"), *static_cast<CmString*>(object)));
        // The item was built from the string, and the reading's reference ends here.
        object->release();
    }
    return archive.status() == FObjectArchive::kOk;
}

bool PStudioSetup::writeBinary(FObjectArchive&)
{
    return false;
}
