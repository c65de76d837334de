/*
 * Passes framework objects to and from the clipboard, wrapping outgoing sources in a
 * UDataConverter. References go in with the caller's ownership and come out borrowed.
 */
#include "ui/shell/clipboardobjects.h"

#include "ui/shell/datacontainer.h"
#include "ui/shell/uclipboard.h"
#include "ui/shell/udataconverter.h"

IDataSource* getClipboardObject()
{
    IClipboard* clipboard = getClipboard();
    return clipboard ? clipboard->getData() : nullptr;
}

void setClipboardObject(IDataSource* source)
{
    IClipboard* clipboard = getClipboard();
    if (!clipboard)
    {
        // The reference was handed over, so it is dropped even without a clipboard.
        if (source)
            source->release();
        return;
    }
    if (!source)
    {
        clipboard->setData(nullptr);
        return;
    }
    clipboard->setData(new UDataConverter(source, true));
    // Comes after the converter has been built on the source.
    source->release();
}

void copyToClipboard(CmObject* object)
{
    IDataContainer* container = newDataContainer();
    if (!container)
        return;
    container->addObject(object);
    // Hands over the new container's reference, so no release follows here.
    setClipboardObject(container);
}

CmObject* getClipboardObjectOfClass(const char* className)
{
    IDataSource* data = getClipboardObject();
    CmObject* object = data ? data->getObject(0) : nullptr;
    if (object && className && !object->isTypeOf(className, true))
        return nullptr;
    return object;
}
