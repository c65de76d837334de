/*
 * Collects what a sender offers (objects, text, rich text, files and one bitmap) and answers a
 * receiver's questions about it through the data source interface. Files and the bitmap come with
 * a reference that the container takes over, while objects get a reference of their own. The add
 * and set calls return true even for null.
 */
#include "ui/shell/datacontainer.h"

#include "files/fpath.h"
#include "ui/graphics/ubitmap.h"

#include <new>

DataContainer::DataContainer()
{
    objects.setOwnership(CmContainer::kSharing);
    files.setOwnership(CmContainer::kOwning);
}

DataContainer::~DataContainer()
{
    if (bitmap)
        bitmap->release();
}

std::int32_t DataContainer::queryInterface(const FUID& iid, void** obj)
{
    if (obj && (iid == IDataSource::iid || iid == IDataContainer::iid))
    {
        addRef();
        *obj = static_cast<IDataContainer*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

bool DataContainer::getText(String& out)
{
    out.assign(text);
    return !text.isEmpty();
}

bool DataContainer::getRichText(String& out)
{
    out.assign(richText);
    return !richText.isEmpty();
}

FPath* DataContainer::getFile(std::int32_t index)
{
    CmObject* element = files.at(index);
    return element && element->isTypeOf("FPath", true) ? static_cast<FPath*>(element) : nullptr;
}

bool DataContainer::addObject(CmObject* object)
{
    if (object)
        objects.add(object);
    return true;
}

bool DataContainer::setText(const ConstString& newText)
{
    text.assign(newText);
    return true;
}

bool DataContainer::setRichText(const ConstString& newText)
{
    richText.assign(newText);
    return true;
}

bool DataContainer::addFile(FPath* path)
{
    // The caller's reference is used up either way: when the list refuses the path, it must be
    // released here or it would leak.
    if (path && !files.add(path))
        path->release();
    return true;
}

bool DataContainer::setBitmap(UBitmap* newBitmap)
{
    // The new bitmap's reference becomes the container's without an addRef; null just empties the
    // slot.
    if (bitmap)
        bitmap->release();
    bitmap = newBitmap;
    return true;
}

IDataContainer* newDataContainer()
{
    auto* container = new (std::nothrow) DataContainer;
    return container;
}
