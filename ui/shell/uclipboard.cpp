/*
 * Puts data sources on the OLE clipboard and reads what is there back as a data source. The
 * reading side keeps one counted wrapper, which stands for another program's content or for
 * nothing; setData drops it, and getData renews it when it no longer matches. Callers borrow what
 * they get, so a wrapper must not be used after replaceImport has run.
 */
#include "ui/shell/uclipboard.h"

#include "base/converter.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "ui/shell/oledataobject.h"
#include "ui/shell/oleimportdatasource.h"
#include "ui/shell/udataconverter.h"

#include <cstring>

UClipboard::UClipboard(const UClipboard& other)
    : CmObject(other), IClipboard(), importWrapper(other.importWrapper)
{
    if (importWrapper)
        importWrapper->addRef();
}

UClipboard::~UClipboard()
{
    if (importWrapper)
        importWrapper->release();
}

std::int32_t UClipboard::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IClipboard::iid)
    {
        // The cast picks the IClipboard part of the object, whose address differs from that of the
        // CmObject part.
        addRef();
        *obj = static_cast<IClipboard*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

// Takes over the new wrapper's first reference instead of adding one.
void UClipboard::replaceImport(UDataConverter* wrapper)
{
    if (importWrapper)
        importWrapper->release();
    importWrapper = wrapper;
}

std::int32_t UClipboard::setData(IDataSource* source)
{
    replaceImport(nullptr);
    if (!source)
        return OleSetClipboard(nullptr);
    SharedRef<IDataSource> given(source);
    SharedRef<OleDataObject> data(new OleDataObject(source));
    return OleSetClipboard(data.get());
}

IDataSource* UClipboard::getData()
{
    // The kept wrapper is answered only if OLE reports its data object as current; a wrapper of
    // nothing has no source and falls through to a fresh read.
    if (importWrapper)
        if (IDataSource* wrapped = importWrapper->getSource())
            if (CmObject* import = Converter::objectOfClass(wrapped, "OleImportDataSource"))
                if (OleIsCurrentClipboard(static_cast<OleImportDataSource*>(import)->getDataObject()) == S_OK)
                    return importWrapper;
    IDataObject* dataObject = nullptr;
    if (FAILED(OleGetClipboard(&dataObject)) || !dataObject)
    {
        // An existing wrapper of nothing is reused, so repeated failures do not make a new one
        // each time.
        if (!importWrapper || importWrapper->getSource())
            replaceImport(new UDataConverter(nullptr, false));
        return importWrapper;
    }
    void* found = nullptr;
    IID sourceId{};
    std::memcpy(&sourceId, &IDataSource::iid, sizeof sourceId);
    if (dataObject->QueryInterface(sourceId, &found) == S_OK && found)
    {
        // Put there by this program: the clipboard keeps it alive.
        dataObject->Release();
        auto* source = static_cast<IDataSource*>(found);
        source->release();
        // A source that is itself a converter is answered as the source inside it, or as itself
        // when it holds none.
        if (CmObject* wrapper = Converter::objectOfClass(source, "UDataConverter"))
            if (IDataSource* wrapped = static_cast<UDataConverter*>(wrapper)->getSource())
                return wrapped;
        return source;
    }
    SharedRef<OleImportDataSource> import(new OleImportDataSource(dataObject));
    dataObject->Release();
    replaceImport(new UDataConverter(import.get(), false));
    return importWrapper;
}

IClipboard* getClipboard()
{
    static FObject* instance = nullptr;
    return FObject::singletonInstance<UClipboard>(instance, true);
}
