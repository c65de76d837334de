/*
 * Holds a counted reference to the collection found under the stored name and forwards the
 * collection operations to it. The constructor does the first lookup and skinReloaded repeats it.
 * A copy shares the collection found and adds a reference of its own, which its destructor gives
 * up.
 */
#include "ui/graphics/uskinbitmapcollection.h"

#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/ubitmap.h"

USkinBitmapCollection::USkinBitmapCollection(const char* skinName) : name(skinName ? skinName : "")
{
    skinReloaded();
}

USkinBitmapCollection::USkinBitmapCollection(const USkinBitmapCollection& other)
    : UBitmapCollection(), SkinListener(false), name(other.name), resolved(other.resolved)
{
    if (resolved)
        resolved->addRef();
}

USkinBitmapCollection::~USkinBitmapCollection()
{
    if (resolved)
        resolved->release();
}

void USkinBitmapCollection::skinReloaded()
{
    GraphicsServices& services = GraphicsServices::instance();
    if (!services.hasDescription())
        return;
    // The reference that comes with the result is kept, so no addRef follows. A null result still
    // replaces the old collection: a description without the name leaves none.
    UBitmapCollection* found = services.findSkinBitmapCollection(name.c_str());
    if (resolved)
        resolved->release();
    resolved = found;
}

bool USkinBitmapCollection::addResource(std::int32_t number, HMODULE module)
{
    return resolved && resolved->addResource(number, module);
}

bool USkinBitmapCollection::add(UBitmap* bitmap)
{
    if (resolved)
        return resolved->add(bitmap);
    if (bitmap)
        bitmap->release();
    return false;
}

bool USkinBitmapCollection::select(std::int32_t index)
{
    return resolved && resolved->select(index);
}

std::int32_t USkinBitmapCollection::count() const
{
    return resolved ? resolved->count() : 0;
}

UBitmap* USkinBitmapCollection::at(std::int32_t index) const
{
    return resolved ? resolved->at(index) : nullptr;
}

UBitmap* USkinBitmapCollection::getCurrent() const
{
    return resolved ? resolved->getCurrent() : nullptr;
}
