/*
 * Looks up a bitmap by its stored name and holds it as the delegate; a resize puts a 32-bit copy
 * in its place until the next lookup.
 */
#include "ui/graphics/uskinbitmap.h"

#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/udibitmap.h"

USkinBitmap::USkinBitmap(const char* skinName) : UDelegatedBitmap(nullptr)
{
    name.assign8(skinName ? skinName : "");
    skinReloaded();
}

USkinBitmap::USkinBitmap(const USkinBitmap& other)
    : UDelegatedBitmap(other), SkinListener(false), name(other.name)
{
}

void USkinBitmap::skinReloaded()
{
    setDelegate(nullptr);
    UBitmap* found = GraphicsServices::instance().findSkinBitmap(name.text8());
    setDelegate(found);
    // The delegate keeps its own reference, so the one from the lookup is dropped here.
    if (found)
        found->release();
}

bool USkinBitmap::resize(const Point& newSize)
{
    // Asking for the present size answers false, though the bitmap already fits.
    if (!delegate || (delegate->getWidth() == newSize.x && delegate->getHeight() == newSize.y))
        return false;
    // From the skin's own bitmap, not from an earlier resized one.
    skinReloaded();
    if (!delegate)
        return false;
    auto* resized = new UDIBitmap(newSize, 32, nullptr);
    Rect from;
    delegate->getRect(from);
    Rect to;
    resized->getRect(to);
    (void)resized->drawFrom(*delegate, from, to, kBitmapTransparent);
    setDelegate(resized);
    resized->release();
    return true;
}
