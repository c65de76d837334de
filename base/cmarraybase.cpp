/*
 * Keeps object pointers packed at the front of one heap block, with the slots after them null. An
 * insertion first calls makeRoom, which has reallocate swap in a larger block when the array is
 * full, and then insertSlot; a removal shifts the later pointers down. References are given up
 * through releaseItem only once the fields and slots agree again, since a release can run other
 * code that looks at the array.
 */
#include "base/cmarraybase.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

CmArrayBase::CmArrayBase(std::int32_t capacity, std::int32_t growth) : growth(growth)
{
    allocate(capacity);
}

CmArrayBase::CmArrayBase(const CmArrayBase& other) : CmContainer(), growth(other.growth)
{
    allocate(other.storageSize);
}

CmArrayBase::CmArrayBase(std::int32_t growth, const CmContainer& other) : growth(growth)
{
    allocate(other.count());
}

CmArrayBase::~CmArrayBase()
{
    // The subclasses' removeAll is this one; it runs here, before the block goes.
    removeAll();
    delete[] items;
}

void CmArrayBase::resetLike(const CmArrayBase& other)
{
    removeAll();
    delete[] items;
    // allocate leaves both fields alone for a capacity of 0, so without this reset the array would
    // still point to the freed block.
    items = nullptr;
    storageSize = 0;
    growth = other.growth;
    allocate(other.storageSize);
}

// The constructors and resetLike ignore a failure: the array then has capacity 0, and a later
// makeRoom tries again by the growth rule.
bool CmArrayBase::allocate(std::int32_t capacity)
{
    if (capacity <= 0)
        return true;
    items = new (std::nothrow) CmObject* [static_cast<std::size_t>(capacity)] {};
    storageSize = items ? capacity : 0;
    return items != nullptr;
}

bool CmArrayBase::reallocate(std::int32_t capacity)
{
    if (capacity < 0)
        return false;
    if (capacity == 0)
    {
        removeAll();
        delete[] items;
        items = nullptr;
        storageSize = 0;
        return true;
    }
    auto** block = new (std::nothrow) CmObject* [static_cast<std::size_t>(capacity)] {};
    if (!block)
        return false;
    CmObject** old = items;
    const std::int32_t oldCount = elementCount;
    // When shrinking, the tail is dropped: 5 elements cut to a capacity of 3 keep slots 0 to 2,
    // and old slots 3 and 4 are released below.
    const std::int32_t kept = std::min(oldCount, capacity);
    std::copy(old, old + kept, block);
    items = block;
    storageSize = capacity;
    elementCount = kept;
    // The dropped elements are released once the array is consistent again.
    for (std::int32_t i = kept; i < oldCount; ++i)
        releaseItem(old[i]);
    delete[] old;
    return true;
}

bool CmArrayBase::makeRoom()
{
    if (elementCount < storageSize)
        return true;
    // Worked out in 64 bits so that neither the sum nor the doubling can overflow before the limit
    // is tested. Doubling runs 10, 20, 40; a step of 5 takes 20 to 25.
    std::int64_t capacity;
    if (growth > 0)
        capacity = std::int64_t{storageSize} + growth;
    else if (growth < 0)
        capacity = storageSize <= 0 ? 10 : std::int64_t{storageSize} * 2;
    else
        return false;
    if (capacity > std::numeric_limits<std::int32_t>::max())
        return false;
    return reallocate(static_cast<std::int32_t>(capacity));
}

void CmArrayBase::insertSlot(std::int32_t index, CmObject* object)
{
    // Inserting at 1 among 4 elements moves 3 pointers up; at index == elementCount nothing moves.
    std::memmove(items + index + 1, items + index, sizeof(CmObject*) * (elementCount - index));
    items[index] = object;
    ++elementCount;
    retainItem(object);
}

bool CmArrayBase::removeAt(std::int32_t index)
{
    if (index < 0 || index >= elementCount)
        return false;
    CmObject* object = items[index];
    std::memmove(items + index, items + index + 1, sizeof(CmObject*) * (elementCount - index - 1));
    items[--elementCount] = nullptr;
    releaseItem(object);
    return true;
}

void CmArrayBase::removeAll()
{
    // The count is cleared first, so that code run by a release sees an empty
    // array; each slot is cleared before its element is released.
    const std::int32_t oldCount = elementCount;
    elementCount = 0;
    for (std::int32_t i = 0; i < oldCount; ++i)
    {
        CmObject* object = items[i];
        items[i] = nullptr;
        if (object)
            releaseItem(object);
    }
}

CmObject* CmArrayBase::at(std::int32_t index) const
{
    return index >= 0 && index < elementCount ? items[index] : nullptr;
}

std::int32_t CmArrayBase::indexOf(const CmObject* object) const
{
    // The -1 for null makes removeAt refuse it, so removing a null object simply answers false.
    if (!object)
        return -1;
    for (std::int32_t i = 0; i < elementCount; ++i)
        if (items[i] == object)
            return i;
    return -1;
}

std::int32_t CmArrayBase::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (std::int32_t i = 0; i < elementCount; ++i)
        if (items[i]->isEqual(object))
            ++equal;
    return equal;
}

void CmArrayBase::sort()
{
    // compare must give a consistent strict order, as std::sort requires; no element may be null
    // here.
    std::sort(items, items + elementCount,
              [](const CmObject* a, const CmObject* b) { return a->compare(b) < 0; });
}

CmIterator* CmArrayBase::newIterator() const
{
    return new CmArrayIterator(*this);
}
