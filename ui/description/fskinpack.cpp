/*
 * Holds a skin's path with the header texts and preview taken from its description. The
 * constructor sets only the path; readInfo fills in the rest and may run again. The preview is the
 * one counted member, and the copy constructor, readInfo and the destructor keep its references
 * balanced.
 */
#include "ui/description/fskinpack.h"

#include "ui/description/uidescription.h"
#include "ui/graphics/ubitmap.h"

FSkinPack::FSkinPack(const FNPath& path) : path(path)
{
}

FSkinPack::FSkinPack(const FSkinPack& other)
    : CmObject(other), path(other.path), skinName(other.skinName), author(other.author),
      contact(other.contact), comment(other.comment), previewBitmap(other.previewBitmap)
{
    // The initialiser copied only the pointer; without this reference both destructors would
    // release the same one.
    if (previewBitmap)
        previewBitmap->addRef();
}

FSkinPack::~FSkinPack()
{
    if (previewBitmap)
        previewBitmap->release();
}

bool FSkinPack::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    const auto* pack = dynamic_cast<const FSkinPack*>(other);
    return pack && path.isEqual(&pack->path);
}

void FSkinPack::readInfo(UIDescription* description)
{
    if (!description)
        return;
    const struct
    {
        const char* name;
        String* text;
    } values[] = {{"Skin-Name", &skinName}, {"Author", &author}, {"Contact", &contact}, {"Comment", &comment}};
    for (const auto& value : values)
    {
        String found;
        if (description->lookupDefine(value.name, found))
            value.text->assign(found);
    }
    UBitmap* preview = description->getPreviewBitmap();
    // The new bitmap gains its reference before the old one is released, so reading the same
    // bitmap again cannot destroy it in between.
    if (preview)
        preview->addRef();
    if (previewBitmap)
        previewBitmap->release();
    previewBitmap = preview;
}

void FSkinPack::getTitle(String& out) const
{
    out.assign(skinName);
    out.append8(" - ");
    out.append(path.name());
}
