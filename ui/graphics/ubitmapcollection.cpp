/*
 * Keeps an ordered list of bitmaps, one reference per entry, and a borrowed pointer to the current
 * one. The constructors that start from a bitmap or resource numbers fill the list through add,
 * which takes over the reference it is given; the copy constructor shares the bitmaps and so adds
 * its own.
 */
#include "ui/graphics/ubitmapcollection.h"

#include "ui/graphics/ubitmapresource.h"

UBitmapCollection::UBitmapCollection(UBitmap* first)
{
    add(first);
}

UBitmapCollection::UBitmapCollection(std::int32_t first, std::int32_t count, HMODULE module)
{
    for (std::int32_t i = 0; i < count; ++i)
        addResource(first + i, module);
}

UBitmapCollection::UBitmapCollection(const std::int32_t* numbers, HMODULE module)
{
    for (; numbers && *numbers != 0; ++numbers)
        addResource(*numbers, module);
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
    // Refusing null here lets the copy constructor and destructor call every entry unchecked.
    if (!bitmap)
        return false;
    bitmaps.push_back(bitmap);
    // Later additions leave current alone, even when select has made it null.
    if (bitmaps.size() == 1)
        current = bitmap;
    return true;
}

bool UBitmapCollection::addResource(std::int32_t number, HMODULE module)
{
    return add(new UBitmapResource(number, module));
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
