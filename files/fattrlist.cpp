#include "files/fattrlist.h"

#include "files/fattributes.h"

#include <cstring>
#include <new>

namespace
{

const char16_t* copyText(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length])
        ++length;
    auto* copy = new (std::nothrow) char16_t[length + 1];
    if (copy)
        std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
    return copy;
}

// Hands an object to an array; an owning array that cannot take it releases
// it, since the caller's reference was meant to pass to the array.
bool addToArray(CmArray& array, CmObject* object)
{
    if (array.add(object))
        return true;
    if (array.getOwnership() == CmContainer::kOwning)
        object->release();
    return false;
}

} // namespace

std::int32_t FAttrList::takeCursor()
{
    if (cursor >= count())
    {
        cursor = 0;
        return -1;
    }
    return cursor++;
}

FStringList::FStringList(const FStringList& other)
    : FAttrList(other), items(other.items), owning(other.owning)
{
    if (!owning)
        return;
    for (std::int32_t i = 0; i < items.count(); ++i)
        *items.at(i) = copyText(*items.at(i));
}

FStringList::~FStringList()
{
    if (owning)
        for (std::int32_t i = 0; i < items.count(); ++i)
            delete[] * items.at(i);
}

bool FStringList::append(const char16_t* text)
{
    if (!text)
        return false;
    const char16_t* item = owning ? copyText(text) : text;
    if (!item)
        return false;
    if (items.add(item))
        return true;
    if (owning)
        delete[] item;
    return false;
}

bool FStringList::makeOwning()
{
    if (owning)
        return true;
    for (std::int32_t i = 0; i < items.count(); ++i)
    {
        const char16_t* copy = copyText(*items.at(i));
        if (!copy)
        {
            // The copies made so far are owned; drop the rest of the
            // borrowed texts rather than free what the list does not own.
            for (std::int32_t j = items.count() - 1; j >= i; --j)
                items.removeAt(j);
            owning = true;
            return false;
        }
        *items.at(i) = copy;
    }
    owning = true;
    return true;
}

FObjectList::FObjectList(bool owning) : objects(0, kGrowth)
{
    objects.setOwnership(owning ? CmContainer::kOwning : CmContainer::kNotOwning);
}

bool FObjectList::append(CmObject* object)
{
    return object && addToArray(objects, object);
}

FSubList::FSubList() : sets(0, kGrowth)
{
    sets.setOwnership(CmContainer::kOwning);
}

bool FSubList::append(FAttributes* set)
{
    return set && addToArray(sets, set);
}

FAttributes* FSubList::at(std::int32_t index) const
{
    return static_cast<FAttributes*>(sets.at(index));
}
