/*
 * Keeps one counted reference to a bitmap; both setters go through holdBitmap, which notifies only
 * when the pointer differs, and setBitmap then reports an edit as well.
 */
#include "ui/values/ubitmapvalue.h"

MetaClass UBitmapValue::metaClassRecord("UBitmapValue", createObject<UBitmapValue>, nullptr,
                                        &UValue::metaClassRecord);

UBitmapValue::UBitmapValue(const UBitmapValue* other)
{
    if (other && other->bitmap)
    {
        bitmap = other->bitmap;
        bitmap->addRef();
    }
    changed(kChanged);
}

UBitmapValue::~UBitmapValue()
{
    if (bitmap)
        bitmap->release();
}

bool UBitmapValue::holdBitmap(FObject* newBitmap)
{
    if (newBitmap == bitmap)
        return false;
    // The new reference is taken before the old one is dropped, in case the old object keeps the
    // new one alive.
    if (newBitmap)
        newBitmap->addRef();
    if (bitmap)
        bitmap->release();
    bitmap = newBitmap;
    changed(kChanged);
    return true;
}

void UBitmapValue::setBitmap(FObject* newBitmap)
{
    if (holdBitmap(newBitmap))
        valueEdited();
}

void UBitmapValue::setBitmapQuiet(FObject* newBitmap)
{
    holdBitmap(newBitmap);
}
