#include "ui/graphics/ubitmapcollection.h"

#include "ui/graphics/ubitmap.h"

UBitmapCollection::UBitmapCollection(UBitmap* first)
{
    add(first);
}

UBitmapCollection::UBitmapCollection(const UBitmapCollection& other)
    : CmObject(), bitmaps(other.bitmaps), current(other.current)
{
    for (UBitmap* bitmap : bitmaps)
        bitmap->addRef();
}

UBitmapCollection::~UBitmapCollection()
{
    for (UBitmap* bitmap : bitmaps)
        bitmap->release();
}

bool UBitmapCollection::add(UBitmap* bitmap)
{
    if (!bitmap)
        return false;
    bitmaps.push_back(bitmap);
    if (bitmaps.size() == 1)
        current = bitmap;
    return true;
}

bool UBitmapCollection::select(std::int32_t index)
{
    current = at(index);
    return true;
}

UBitmap* UBitmapCollection::at(std::int32_t index) const
{
    return index >= 0 && index < count() ? bitmaps[index] : nullptr;
}
