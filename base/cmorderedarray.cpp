/*
 * Keeps elements sorted by their own compare and finds them by halving the range. add asks
 * insertionIndex for the place, while lookups and removals start from searchSorted, which answers
 * the first of several equal elements. The searches depend on the order: if a held element changes
 * how it compares, they can miss elements until the array is sorted again.
 */
#include "base/cmorderedarray.h"

MetaClass CmOrderedArray::metaClassRecord("CmOrderedArray", createObject<CmOrderedArray>, nullptr,
                                          &CmContainer::metaClassRecord);

CmOrderedArray::CmOrderedArray(std::int32_t capacity, std::int32_t growth) : CmArrayBase(capacity, growth) {}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmArrayBase(other)
{
    copyFrom(other);
}

CmOrderedArray::CmOrderedArray(const CmContainer& other) : CmArrayBase(kDefaultGrowth, other)
{
    copyFrom(other);
}

CmOrderedArray& CmOrderedArray::operator=(const CmOrderedArray& other)
{
    // The reset comes before the copy, so an array assigned to itself must skip both.
    if (&other != this)
    {
        resetLike(other);
        copyFrom(other);
    }
    return *this;
}

bool CmOrderedArray::add(CmObject* object)
{
    if (!object || !makeRoom())
        return false;
    // makeRoom has to run first: insertionIndex answers -1 for a full array.
    insertSlot(insertionIndex(object), object);
    return true;
}

std::int32_t CmOrderedArray::insertionIndex(const CmObject* object) const
{
    if (!object || elementCount == storageSize)
        return -1;
    if (elementCount == 0 || object->compare(items[0]) < 0)
        return 0;
    // Objects that arrive already in order leave here after at most two comparisons.
    if (object->compare(items[elementCount - 1]) >= 0)
        return elementCount;

    std::int32_t low = 0;
    std::int32_t high = elementCount - 1;
    std::int32_t mid = 0;
    while (low <= high)
    {
        mid = (low + high) >> 1;
        const std::int32_t result = items[mid]->compare(object);
        if (result == 0)
            break;
        if (result < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    // The search ends in or next to the run of elements equal to the object;
    // the insertion point is after that run.
    if (object->compare(items[mid]) < 0)
        return mid;
    // With 1 3 3 5 and a new 3, the search stops at index 1, this loop moves on to 2, and the
    // answer is 3.
    while (mid + 1 < elementCount && object->compare(items[mid + 1]) >= 0)
        ++mid;
    return mid + 1;
}

std::int32_t CmOrderedArray::binarySearch(const CmObject* object) const
{
    if (!object)
        return -1;
    return searchSorted(items, elementCount, object);
}

std::int32_t CmOrderedArray::searchSorted(CmObject* const* items, std::int32_t count, const CmObject* object)
{
    if (count == 0)
        return -1;
    if (count <= 2)
    {
        for (std::int32_t i = 0; i < count; ++i)
            if (items[i]->isEqual(object))
                return i;
        return -1;
    }

    std::int32_t low = 0;
    std::int32_t high = count - 1;
    while (low <= high)
    {
        std::int32_t mid = (low + high) >> 1;
        const std::int32_t result = items[mid]->compare(object);
        if (result == 0)
        {
            // Halving can land anywhere in a run of equal elements. In 2 2 2 5 a search for 2 hits
            // index 1 and walks back to 0.
            while (mid > 0 && items[mid - 1]->compare(object) == 0)
                --mid;
            return mid;
        }
        if (result < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

CmObject* CmOrderedArray::findEqual(const CmObject* object) const
{
    const std::int32_t index = binarySearch(object);
    return index >= 0 ? items[index] : nullptr;
}

bool CmOrderedArray::removeFromSearch(CmObject* object, bool identity)
{
    const std::int32_t start = binarySearch(object);
    if (start < 0)
        return false;
    // The scan runs to the end of the array, since elements that compare equal need not pass
    // isEqual or be the object itself.
    for (std::int32_t i = start; i < elementCount; ++i)
        if (identity ? items[i] == object : items[i]->isEqual(object))
            return removeAt(i);
    return false;
}

bool CmOrderedArray::remove(CmObject* object)
{
    return removeFromSearch(object, false);
}

bool CmOrderedArray::removeObject(CmObject* object)
{
    return removeFromSearch(object, true);
}
