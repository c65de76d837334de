/*
 * Wraps a data source and answers for forms the source lacks by converting the ones it has. A
 * query goes to the source first; when the source lacks the form, a private derive step converts
 * its contents through the Converter registry and keeps the result in a member. The has queries
 * run that step in test mode, which stops at the first possible conversion and stores nothing, so
 * a true answer does not promise that the conversion succeeds. The derive steps use the source
 * unchecked, so each public method must rule out a null source before calling them.
 */
#include "ui/shell/udataconverter.h"

#include "base/cmstring.h"
#include "base/converter.h"
#include "files/fpath.h"
#include "ui/graphics/ubitmap.h"

UDataConverter::UDataConverter(IDataSource* source, bool keepObjects)
    : source(source), keepObjects(keepObjects)
{
    if (source)
        source->addRef();
    // Both lists own their elements, so whatever is added must bring a reference that the list can
    // take over.
    derivedObjects.setOwnership(CmContainer::kOwning);
    derivedFiles.setOwnership(CmContainer::kOwning);
}

UDataConverter::UDataConverter(const UDataConverter& other)
    : CmObject(other), IDataSource(), source(other.source), keepObjects(other.keepObjects),
      derivedObjects(other.derivedObjects), derivedFiles(other.derivedFiles),
      derivedBitmap(other.derivedBitmap), derivedText(other.derivedText)
{
    // The copy shares these three pointers with the other converter, and each destructor releases
    // them, so the copy needs references of its own.
    if (source)
        source->addRef();
    if (derivedBitmap)
        derivedBitmap->addRef();
    if (derivedText)
        derivedText->addRef();
}

UDataConverter::~UDataConverter()
{
    if (derivedBitmap)
        derivedBitmap->release();
    if (derivedText)
        derivedText->release();
    if (source)
        source->release();
}

std::int32_t UDataConverter::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IDataSource::iid)
    {
        addRef();
        *obj = static_cast<IDataSource*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

bool UDataConverter::hasObjects()
{
    if (!source)
        return false;
    return source->hasObjects() || deriveObjects(true);
}

std::int32_t UDataConverter::countObjects()
{
    if (!source)
        return 0;
    if (source->hasObjects())
        return source->countObjects();
    // An empty list marks "not derived yet": the first count or access fills it, and later calls
    // reuse it even if the source has changed since.
    deriveObjects(false);
    return derivedObjects.count();
}

CmObject* UDataConverter::getObject(std::int32_t index)
{
    if (!source)
        return nullptr;
    if (source->hasObjects())
        return source->getObject(index);
    deriveObjects(false);
    return derivedObjects.at(index);
}

bool UDataConverter::hasText()
{
    if (!source)
        return false;
    return source->hasText() || deriveText(true);
}

bool UDataConverter::getText(String& out)
{
    if (!source)
        return false;
    if (source->hasText())
        return source->getText(out);
    if (!deriveText(false))
        return false;
    out.assign(*derivedText);
    return true;
}

// Rich text is only passed through, never derived from another form.
bool UDataConverter::hasRichText()
{
    return source && source->hasRichText();
}

bool UDataConverter::getRichText(String& out)
{
    return source && source->getRichText(out);
}

bool UDataConverter::hasFiles()
{
    if (!source)
        return false;
    return source->hasFiles() || deriveFiles(true);
}

std::int32_t UDataConverter::countFiles()
{
    if (!source)
        return 0;
    if (source->hasFiles())
        return source->countFiles();
    deriveFiles(false);
    return derivedFiles.count();
}

FPath* UDataConverter::getFile(std::int32_t index)
{
    if (!source)
        return nullptr;
    if (source->hasFiles())
        return source->getFile(index);
    deriveFiles(false);
    CmObject* element = derivedFiles.at(index);
    // The registry hands paths back as plain CmObject, so the class is checked before the cast; an
    // element of another class gives null although countFiles counts it.
    return element && element->isTypeOf("FPath", true) ? static_cast<FPath*>(element) : nullptr;
}

bool UDataConverter::hasBitmap()
{
    if (!source)
        return false;
    return source->hasBitmap() || deriveBitmap(true);
}

// The caller gets no reference of its own to a derived bitmap; the converter holds it until its
// destructor.
UBitmap* UDataConverter::getBitmap()
{
    if (!source)
        return nullptr;
    if (source->hasBitmap())
        return source->getBitmap();
    deriveBitmap(false);
    return derivedBitmap;
}

bool UDataConverter::deriveText(bool test)
{
    if (derivedText)
        return true;
    Converter& registry = Converter::instance();
    // The source as a whole takes precedence over its objects. If the registry accepts it but the
    // conversion yields null, the objects are not tried.
    if (registry.canConvertToString(source))
    {
        if (test)
            return true;
        derivedText = static_cast<CmString*>(registry.convertToString(source));
        return derivedText != nullptr;
    }
    // The first object that yields text wins; one whose conversion fails is passed over.
    if (source->hasObjects())
        for (std::int32_t i = 0; i < source->countObjects() && !derivedText; ++i)
        {
            CmObject* object = source->getObject(i);
            if (!object || !registry.canConvertToString(object))
                continue;
            if (test)
                return true;
            derivedText = static_cast<CmString*>(registry.convertToString(object));
        }
    return derivedText != nullptr;
}

bool UDataConverter::deriveFiles(bool test)
{
    if (derivedFiles.count() == 0 && source->hasObjects())
    {
        Converter& registry = Converter::instance();
        for (std::int32_t i = 0; i < source->countObjects(); ++i)
        {
            CmObject* object = source->getObject(i);
            if (!object || !registry.canConvertToPath(object))
                continue;
            if (test)
                return true;
            if (CmObject* path = registry.convertToPath(object))
                derivedFiles.add(path);
        }
    }
    return derivedFiles.count() > 0;
}

// Objects are tried before files. With three objects of which the second and third convert, the
// loop ends after the second and the third is never touched.
bool UDataConverter::deriveBitmap(bool test)
{
    if (derivedBitmap)
        return true;
    Converter& registry = Converter::instance();
    const auto tryItem = [&](CmObject* item)
    {
        if (!item || !registry.canConvertToBitmap(item))
            return false;
        if (!test)
            derivedBitmap = static_cast<UBitmap*>(registry.convertToBitmap(item));
        // True means the item is convertible, not that a bitmap was made; outside test mode the
        // loops therefore go by derivedBitmap.
        return true;
    };
    if (source->hasObjects())
        for (std::int32_t i = 0; i < source->countObjects() && !derivedBitmap; ++i)
            if (tryItem(source->getObject(i)) && test)
                return true;
    if (!derivedBitmap && source->hasFiles())
        for (std::int32_t i = 0; i < source->countFiles() && !derivedBitmap; ++i)
            if (tryItem(source->getFile(i)) && test)
                return true;
    return derivedBitmap != nullptr;
}

// With keepObjects set nothing is derived here, so only the source's own objects count. Otherwise
// the order files, text, bitmap fixes the indexes: two files and a text give files at 0 and 1 and
// the text at 2.
bool UDataConverter::deriveObjects(bool test)
{
    if (derivedObjects.count() == 0 && !keepObjects)
    {
        if (source->hasFiles())
        {
            if (test)
                return true;
            for (std::int32_t i = 0; i < source->countFiles(); ++i)
                if (FPath* file = source->getFile(i))
                    addAsObject(file);
        }
        if (source->hasText())
        {
            if (test)
                return true;
            auto* text = new CmString;
            if (source->getText(*text))
                addAsObject(text);
            // Drops the reference from new; if the text itself was added, the list holds its own.
            text->release();
        }
        if (source->hasBitmap())
        {
            if (test)
                return true;
            if (UBitmap* bitmap = source->getBitmap())
            {
                // The source keeps its reference to the bitmap, so the list needs another.
                bitmap->addRef();
                derivedObjects.add(bitmap);
            }
        }
    }
    return derivedObjects.count() > 0;
}

// Adds the registry's CmObject form of the item, or the item itself when there is none. The
// caller's reference to the item is left alone.
void UDataConverter::addAsObject(CmObject* item)
{
    FUnknown* made = Converter::instance().convert(item, "CmObject");
    if (made)
    {
        if (CmObject* object = Converter::objectOfClass(made, "CmObject"))
        {
            // The reference that came with the conversion result passes to the list, hence no
            // addRef here, unlike the fallback below.
            derivedObjects.add(object);
            return;
        }
        made->release();
    }
    item->addRef();
    derivedObjects.add(item);
}

CmString* asCmString(FUnknown* object)
{
    return static_cast<CmString*>(Converter::objectOfClass(object, "CmString"));
}

UBitmap* asBitmap(FUnknown* object)
{
    return static_cast<UBitmap*>(Converter::objectOfClass(object, "UBitmap"));
}
