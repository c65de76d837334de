/*
 * Keeps an ordered array of object pointers on top of the storage that CmArrayBase manages.
 * Positional changes check their arguments before touching the storage, so a refused call leaves
 * the array as it was. Sorted insertion first finds an index with the objects' own compare and
 * then takes the ordinary insertion path, while adding a whole container merges both sequences
 * into a new block.
 */
#include "base/cmarray.h"

#include "base/autodelete.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include <algorithm>
#include <limits>
#include <new>

MetaClass CmArray::metaClassRecord("CmArray", createObject<CmArray>, nullptr, &CmContainer::metaClassRecord);

CmArray::CmArray(std::int32_t capacity, std::int32_t growth) : CmArrayBase(capacity, growth) {}

CmArray::CmArray(const CmArray& other) : CmArrayBase(other)
{
    copyFrom(other);
}

CmArray::CmArray(const CmContainer& other) : CmArrayBase(kDefaultGrowth, other)
{
    copyFrom(other);
}

CmArray& CmArray::operator=(const CmArray& other)
{
    // With the same object on both sides, resetLike would act on the source before copyFrom reads
    // it.
    if (&other != this)
    {
        resetLike(other);
        copyFrom(other);
    }
    return *this;
}

bool CmArray::writeBinary(FObjectArchive& archive)
{
    // The growth step precedes the container's content, and readBinary must read it in that order.
    // A negative step is not stored as such; the default takes its place.
    if (!archive.stream || !archive.stream->writeInt32(growth < 0 ? kDefaultGrowth : growth))
        return false;
    return CmContainer::writeBinary(archive);
}

bool CmArray::readBinary(FObjectArchive& archive)
{
    std::int32_t step = 0;
    if (!archive.stream || !archive.stream->readInt32(step))
        return false;
    // While the elements load, the array grows by doubling, whatever step the stream holds; the
    // step read takes effect afterwards, even when loading fails.
    growth = kDoubling;
    const bool complete = CmContainer::readBinary(archive);
    growth = step < 0 ? kDoubling : step;
    return complete;
}

bool CmArray::add(CmObject* object)
{
    return insertAt(elementCount, object);
}

bool CmArray::insertAt(std::int32_t index, CmObject* object)
{
    if (!object || index < 0 || index > elementCount)
        return false;
    if (!makeRoom())
        return false;
    insertSlot(index, object);
    return true;
}

bool CmArray::replaceAt(std::int32_t index, CmObject* object)
{
    if (!object || index < 0 || index >= elementCount)
        return false;
    // Retained before the old element goes: replacing an element by itself
    // must not drop the last reference first.
    retainItem(object);
    CmObject* old = items[index];
    items[index] = object;
    releaseItem(old);
    return true;
}

std::int32_t CmArray::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    // Elements are used without a null test because insertion and replacement refuse null objects.
    for (std::int32_t i = 0; i < elementCount; ++i)
        if (items[i]->isEqual(object))
            return i;
    return -1;
}

CmObject* CmArray::findEqual(const CmObject* object) const
{
    const std::int32_t index = indexOfEqualElement(object);
    return index >= 0 ? items[index] : nullptr;
}

bool CmArray::swap(std::int32_t i, std::int32_t j)
{
    if (i < 0 || i >= elementCount || j < 0 || j >= elementCount)
        return false;
    std::swap(items[i], items[j]);
    return true;
}

std::int32_t CmArray::findSortedIndex(const CmObject* object, std::int32_t low, std::int32_t high) const
{
    if (!object)
        return -1;
    if (elementCount == 0)
        return 0;
    const std::int32_t last = elementCount - 1;
    // A high bound outside 1 to the last index means the whole array, so addSorted can pass -1.
    if (high <= 0 || high >= elementCount)
        high = last;
    // Objects that arrive in ascending order are placed here with a single comparison.
    if (high == last && object->compare(items[last]) >= 0)
        return elementCount;
    if (low <= 0)
    {
        low = 0;
        if (object->compare(items[0]) <= 0)
            return 0;
    }

    // When no equal element is met, mid ends just below low, and the walk after the loop moves it
    // up. For 25 in 10, 20, 30, 40, mid goes 1, 2, 1, and the walk passes 20 and returns 2.
    std::int32_t mid = (low + high) >> 1;
    while (low <= high)
    {
        const std::int32_t result = object->compare(items[mid]);
        if (result == 0)
            break;
        if (result > 0)
            low = mid + 1;
        else
            high = mid - 1;
        mid = (low + high) >> 1;
    }
    // The search ends in or next to the run of elements equal to the object;
    // the insertion point is after that run. Inconsistent compare results
    // can leave the range closed below 0, which the clamp absorbs.
    mid = std::max(mid, 0);
    while (mid < elementCount && object->compare(items[mid]) >= 0)
        ++mid;
    return mid;
}

bool CmArray::addSorted(CmObject* object)
{
    if (elementCount == 0)
        return add(object);
    return insertAt(findSortedIndex(object, 0, -1), object);
}

// Both this array and the other container must already be sorted by the same compare; the merge
// takes the new elements in the order the iterator gives them.
bool CmArray::addAllSorted(const CmContainer& other)
{
    const std::int32_t added = other.count();
    if (added <= 0)
        return true;
    // Added in 64 bits because the sum of two valid counts can overflow 32.
    if (std::int64_t{elementCount} + added > std::numeric_limits<std::int32_t>::max())
        return false;
    const std::int32_t total = elementCount + added;
    auto** block = new (std::nothrow) CmObject* [static_cast<std::size_t>(total)] {};
    if (!block)
        return false;

    // One merge pass into the new block: an existing element goes first
    // unless the new one is less than it, so new elements follow their equals.
    AutoDelete<CmIterator> incoming(other.newIterator());
    std::int32_t kept = 0;
    std::int32_t filled = 0;
    // filled - kept is the number of new elements placed so far; the limit keeps the block from
    // overrunning if the iterator yields more than count() announced.
    while (!incoming->isDone() && filled - kept < added)
    {
        CmObject* object = incoming->next();
        while (kept < elementCount && object->compare(items[kept]) >= 0)
            block[filled++] = items[kept++];
        block[filled++] = object;
        // Only new elements gain a reference; the existing ones move to the new block with the
        // reference they already have.
        retainItem(object);
    }
    while (kept < elementCount)
        block[filled++] = items[kept++];

    // The old block goes only now, since the merge reads from it; its elements are not released
    // because the new block holds them.
    delete[] items;
    items = block;
    storageSize = total;
    // The number actually placed, which is below total if the iterator ended early.
    elementCount = filled;
    return true;
}
