/*
 * Keeps attribute values sorted by key in one growable array, so that a name or a number is found
 * by binary search. The setters for plain values get their element from elementFor, which reuses
 * the value found or inserts a new one, and then write the content into it. The array holds one
 * reference to each value and releases it on removal or when its last holder goes. Several lists
 * can hold the same array, and a change made through one of them then shows in the others.
 */
#include "base/fattributelist.h"

#include "base/cmorderedarray.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// One block: this header, then the first slots; the block is the array's
// own or lies in the holder's (placeArray). Lists that share the array
// (shareArrayOf) may be released on different threads, so the count of
// holders is atomic; the values themselves carry no lock.
struct FKeyedAttributeList::Values
{
    // Starts at 1 for the list that makes the array; shareArrayOf adds one for each further list
    // and drop takes one away.
    std::atomic<std::int32_t> holders{1};
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    // The block lies in the holder's block and is not freed here.
    bool placed = false;
    // The first slots of the block, or a block of their own.
    CmObject** slots = nullptr;

    // The slots begin right behind the header. No padding is needed, because the header itself
    // contains a pointer and its size is a multiple of its alignment.
    CmObject** firstSlots() { return reinterpret_cast<CmObject**>(this + 1); }
    // Tells whether slots needs a free of its own: only grow gives the slots a separate block.
    bool slotsInside() { return slots == firstSlots(); }

    static std::size_t bytesFor(std::int32_t capacity)
    {
        return sizeof(Values) + sizeof(CmObject*) * static_cast<std::size_t>(capacity);
    }

    static Values* placeAt(void* block, std::int32_t capacity)
    {
        // The block must have room for bytesFor(capacity) bytes and be aligned for Values. As the
        // header is built in place, its destructor has to be called by hand.
        auto* values = new (block) Values;
        values->capacity = capacity;
        values->slots = values->firstSlots();
        return values;
    }

    static Values* make(std::int32_t capacity)
    {
        void* block = std::malloc(bytesFor(capacity));
        return block ? placeAt(block, capacity) : nullptr;
    }

    // This array's values in a block of its own, for an array that lies in
    // its holder's block and is about to be shared; null (this unchanged)
    // without memory.
    Values* moveToOwnBlock()
    {
        // The new array counts one holder, which is right because a placed array has just one:
        // shareArrayOf moves it here before sharing it.
        Values* moved = make(count > capacity ? count : capacity);
        if (!moved)
            return nullptr;
        // Only the pointers move. Each value's reference goes along with them, so none is added or
        // released.
        std::memcpy(moved->slots, slots, sizeof(CmObject*) * static_cast<std::size_t>(count));
        moved->count = count;
        if (!slotsInside())
            std::free(slots);
        // Ends the old header without freeing its memory, which is part of the holder's block. The
        // caller must replace its pointer with the result.
        this->~Values();
        return moved;
    }

    void releaseValues()
    {
        // Counted down first: a value released here may not see itself.
        const std::int32_t total = count;
        // Slots and capacity are kept, so a list emptied by removeAll can be filled again without
        // new memory.
        count = 0;
        for (std::int32_t i = 0; i < total; ++i)
        {
            // The values lie apart in memory: the next one is fetched while
            // this one is released.
            if (i + 1 < total)
                __builtin_prefetch(slots[i + 1], 1);
            slots[i]->release();
        }
    }

    void drop()
    {
        // Only the last holder goes on. The acquire and release order makes what the other holders
        // wrote visible to it before it releases the values.
        if (holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        releaseValues();
        if (!slotsInside())
            std::free(slots);
        // Read before the destructor ends the header, since placed may not be read afterwards.
        const bool ownBlock = !placed;
        this->~Values();
        if (ownBlock)
            std::free(this);
    }

    // Sets the capacity to exactly wanted and never shrinks it. The 64-bit parameter lets a
    // doubled capacity arrive without overflow, to be refused when it exceeds 32 bits.
    bool grow(std::int64_t wanted)
    {
        if (wanted <= capacity)
            return true;
        if (wanted > std::numeric_limits<std::int32_t>::max())
            return false;
        // The new block is obtained before the old one is touched, so a failure leaves the array
        // as it was.
        auto* moved = static_cast<CmObject**>(std::malloc(sizeof(CmObject*) * static_cast<std::size_t>(wanted)));
        if (!moved)
            return false;
        std::memcpy(moved, slots, sizeof(CmObject*) * static_cast<std::size_t>(count));
        // Slots behind the header cannot be freed alone; they stay unused until the whole block
        // goes.
        if (!slotsInside())
            std::free(slots);
        slots = moved;
        capacity = static_cast<std::int32_t>(wanted);
        return true;
    }

    // Doubling plus 4 keeps repeated additions cheap and also works from 0: a full array of 4
    // slots grows to 12, then to 28.
    bool makeRoom() { return count < capacity || grow(std::int64_t{capacity} * 2 + 4); }

    // After the run of values equal to value, so that appended values of
    // one key stay in the order of appending.
    std::int32_t insertionIndex(const CmObject* value) const
    {
        // Both ends are tried first, so values arriving in order need no search.
        if (count == 0 || value->compare(slots[0]) < 0)
            return 0;
        if (value->compare(slots[count - 1]) >= 0)
            return count;
        std::int32_t low = 0;
        // The value is known to sort before the last slot, so the answer is at most count - 1. For
        // b in a, b, b, d, low goes from 0 to 2 to 3, and b lands just before d.
        std::int32_t high = count - 1;
        while (low < high)
        {
            const std::int32_t mid = (low + high) >> 1;
            if (value->compare(slots[mid]) >= 0)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }
};

FKeyedAttributeList::FKeyedAttributeList(const FKeyedAttributeList& other)
{
    if (!other.array)
        return;
    // Room for all values of the source is taken at once; values marked local are then skipped, so
    // some of it may stay free.
    createArray(other.count() > kFirstCapacity ? other.count() : kFirstCapacity);
    if (!array)
        return;
    // Same order: the clones are appended in the order of the source.
    for (std::int32_t i = 0; i < other.count(); ++i)
        if (FAttributeValue* value = other.valueAt(i); !value->isLocal())
        {
            // The copy gets values of its own, so later changes to either list do not reach the
            // other.
            CmObject* copy = value->clone();
            if (!array->makeRoom())
            {
                // A clone that finds no slot would have no owner, so it is released.
                copy->release();
                continue;
            }
            array->slots[array->count++] = copy;
        }
}

FKeyedAttributeList::~FKeyedAttributeList()
{
    if (array)
        array->drop();
}

std::int32_t FKeyedAttributeList::count() const
{
    return array ? array->count : 0;
}

void FKeyedAttributeList::removeAll()
{
    // Empties the array itself, and so every list that shares it.
    if (array)
        array->releaseValues();
}

bool FKeyedAttributeList::removeAt(std::int32_t index)
{
    if (!array || index < 0 || index >= array->count)
        return false;
    CmObject* removed = array->slots[index];
    std::memmove(array->slots + index, array->slots + index + 1,
                 sizeof(CmObject*) * static_cast<std::size_t>(array->count - index - 1));
    --array->count;
    // Released last, when the gap is closed and the count is right, because this may run the
    // value's destructor.
    removed->release();
    return true;
}

bool FKeyedAttributeList::reserve(std::int32_t count)
{
    // The count is the total wanted, not an addition to what is there. A list that already has
    // that much room reports success unchanged.
    if (!array)
    {
        createArray(count > kFirstCapacity ? count : kFirstCapacity);
        return array != nullptr;
    }
    return array->grow(count);
}

std::uint16_t FKeyedAttributeList::marksFromFlags(std::int32_t flags)
{
    std::uint16_t marks = 0;
    if (flags & kTransientMark)
        marks |= FAttributeValue::kTransient;
    if (flags & kLocalMark)
        marks |= FAttributeValue::kLocal;
    return marks;
}

std::uint16_t FKeyedAttributeList::ownershipFlags(std::int32_t ownership)
{
    if (ownership == kOwned)
        return FAttributeValue::kOwned;
    if (ownership == kShared)
        return FAttributeValue::kShared;
    return 0;
}

FAttributeValue* FKeyedAttributeList::valueAt(std::int32_t index) const
{
    // Any index outside the list gives null, so the -1 of a failed search can be passed straight
    // in.
    if (!array || index < 0 || index >= array->count)
        return nullptr;
    return static_cast<FAttributeValue*>(array->slots[index]);
}

std::int32_t FKeyedAttributeList::indexOfKey(const FAttributeValue& key) const
{
    if (!array)
        return -1;
    return CmOrderedArray::searchSorted(array->slots, array->count, &key);
}

// Takes over the caller's reference in every case. After false the value has been released and
// must not be used again.
bool FKeyedAttributeList::insert(FAttributeValue* value)
{
    if (!array)
        createArray();
    if (!value || !array || !array->makeRoom())
    {
        if (value)
            value->release();
        return false;
    }
    // Must follow makeRoom, which may move the slots to another block and guarantees the free slot
    // for the shift below.
    const std::int32_t index = array->insertionIndex(value);
    std::memmove(array->slots + index + 1, array->slots + index,
                 sizeof(CmObject*) * static_cast<std::size_t>(array->count - index));
    array->slots[index] = value;
    ++array->count;
    return true;
}

void FKeyedAttributeList::createArray(std::int32_t capacity)
{
    // Leaves array null without memory, so callers test it again before use.
    array = Values::make(capacity);
}

// The number of bytes a holder must set aside for a later placeArray with the same capacity.
std::size_t FKeyedAttributeList::roomFor(std::int32_t capacity)
{
    return Values::bytesFor(capacity);
}

// Works only before the list has an array; later calls change nothing. The room must outlive the
// list unless sharing has moved the array out of it.
void FKeyedAttributeList::placeArray(void* room, std::int32_t capacity)
{
    if (array)
        return;
    array = Values::placeAt(room, capacity);
    // Keeps drop from freeing memory that belongs to the holder.
    array->placed = true;
}

// Afterwards both lists use the source's array, and this list's former values are gone unless
// another list holds them. If memory runs out, this list keeps what it had.
void FKeyedAttributeList::shareArrayOf(FKeyedAttributeList& source)
{
    if (&source == this)
        return;
    // An empty source needs an array now, or later additions to the two lists would go to separate
    // ones.
    if (!source.array)
        source.createArray();
    if (source.array && source.array->placed)
    {
        // The holder's block goes with the holder; shared values must not.
        Values* moved = source.array->moveToOwnBlock();
        if (!moved)
            return;
        // The old header is already destroyed, so the source has to switch before anything else
        // can fail.
        source.array = moved;
    }
    if (!source.array)
        return;
    // Relaxed order is enough, as the source's own hold keeps the array alive meanwhile. If both
    // lists already share this array, the count goes from 2 to 3 and back to 2.
    source.array->holders.fetch_add(1, std::memory_order_relaxed);
    if (array)
        array->drop();
    array = source.array;
}

// ---- FAttributeList ----

FStringIDAttribute* FAttributeList::find(const char* name) const
{
    return at(indexOf(name));
}

std::int32_t FAttributeList::indexOf(const char* name) const
{
    // Searched by the name itself, in the order FStringIDAttribute::compare
    // keeps: a key value would copy the name on every lookup, and the values'
    // own compare asks each one for its class first.
    const std::int32_t total = count();
    // Also covers a list without an array, for which sortedValues gives null.
    if (total == 0)
        return -1;
    const ConstString key(name);
    CmObject* const* values = sortedValues();
    const auto compareAt = [&](std::int32_t index)
    { return static_cast<const FStringIDAttribute*>(values[index])->getName().compare(0, key); };
    std::int32_t low = 0;
    std::int32_t high = total - 1;
    while (low <= high)
    {
        std::int32_t mid = (low + high) >> 1;
        const std::int32_t result = compareAt(mid);
        // In b, b, b, c a search for b hits index 1 first and steps back to 0. The walk is linear
        // in the number of equal names before the hit.
        if (result == 0)
        {
            // Appended values share a name: the first of them.
            while (mid > 0 && compareAt(mid - 1) == 0)
                --mid;
            return mid;
        }
        // Here the stored name is on the left of the comparison: a negative result means it sorts
        // before the key, so the search goes on to the right. insertionIndex compares the other
        // way round.
        if (result < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

FStringIDAttribute* FAttributeList::at(std::int32_t index) const
{
    return static_cast<FStringIDAttribute*>(valueAt(index));
}

CmObject* const* FAttributeList::sortedValues() const
{
    // The pointer goes stale when the array grows or is replaced, so it should not be kept across
    // additions.
    return array ? array->slots : nullptr;
}

namespace
{
// Whether name sorts at or after other in the order of
// FStringIDAttribute::compare. Two 8-bit names, nearly all of them, are
// compared as terminated bytes, which gives that order (unsigned bytes, up
// to the first zero) without the general comparison.
bool sortsAtOrAfter(const FString& name, const FString& other)
{
    const auto* bytes = static_cast<const char*>(name.rawData());
    const auto* otherBytes = static_cast<const char*>(other.rawData());
    // Names without data or with wide characters take the general comparison below, since strcmp
    // needs two terminated byte strings.
    if (bytes && otherBytes && !name.isWideString() && !other.isWideString())
        return std::strcmp(bytes, otherBytes) >= 0;
    return name.compare(0, other) >= 0;
}
} // namespace

// Takes over the reference as insert does. It does not look for the name first: a value whose name
// is already there goes behind the others of that name.
bool FAttributeList::add(FStringIDAttribute* value)
{
    // Readers add values in name order: one that sorts at the end goes
    // there after one comparison of names.
    if (value && array && array->count > 0 && array->count < array->capacity &&
        sortsAtOrAfter(value->getName(), static_cast<FStringIDAttribute*>(array->slots[array->count - 1])->getName()))
    {
        // A free slot was checked above; an empty or full list goes through insert, which makes or
        // enlarges the array.
        array->slots[array->count++] = value;
        return true;
    }
    return insert(value);
}

bool FAttributeList::remove(const char* name)
{
    const std::int32_t index = indexOf(name);
    return index >= 0 && removeAt(index);
}

FStringIDAttribute* FAttributeList::elementFor(const char* name, std::int32_t flags, std::uint16_t extraMarks)
{
    // With kAppend the name is not looked up and a further value is added. Without it an existing
    // value is returned with the marks it has; flags and extraMarks count only for a new one.
    if (!(flags & kAppend))
        if (FStringIDAttribute* existing = find(name))
            return existing;
    auto* created = new FStringIDAttribute(name, marksFromFlags(flags) | extraMarks);
    // A failed insert has already released the new value, so there is nothing to free here.
    return insert(created) ? created : nullptr;
}

bool FAttributeList::setInt(const char* name, std::int64_t value, std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(name, flags))
        element->setInt64(value);
    return true;
}

bool FAttributeList::setFloat(const char* name, double value, std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(name, flags))
        element->setDouble(value);
    return true;
}

bool FAttributeList::setString(const char* name, const char* text, std::uint32_t byReference,
                               std::int32_t flags)
{
    // Only the lowest bit decides: 1 and 3 store by reference, 2 does not.
    if (FAttributeValue* element = elementFor(name, flags))
        element->setString(text, (byReference & 1) != 0);
    return true;
}

bool FAttributeList::setWideString(const char* name, const char16_t* text, std::uint32_t byReference,
                                   std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(name, flags))
        element->setWideString(text, (byReference & 1) != 0);
    return true;
}

bool FAttributeList::setPointer(const char* name, void* pointer, std::int32_t flags)
{
    // The transient mark is given to a newly made value; one that already exists keeps its marks.
    if (FAttributeValue* element = elementFor(name, flags, FAttributeValue::kTransient))
        element->setPointer(pointer);
    return true;
}

bool FAttributeList::setObject(const char* name, CmObject* object, std::int32_t ownership, std::int32_t flags)
{
    // An index of -1 stands for no value to replace, either because none was found or because
    // kAppend asks for a new one.
    const std::int32_t index = (flags & kAppend) ? -1 : indexOf(name);
    // The function passed along makes the element only when storeObject calls for it. It adds
    // kAppend because the name has been looked up already, which saves a second search.
    return storeObject(index, object, nullptr, ownership, [&] { return elementFor(name, flags | kAppend); });
}

bool FAttributeList::setUnknown(const char* name, FUnknown* object, std::int32_t ownership,
                                std::int32_t flags)
{
    const std::int32_t index = (flags & kAppend) ? -1 : indexOf(name);
    // Same route as setObject, with the object passed in the other pointer argument.
    return storeObject(index, nullptr, object, ownership, [&] { return elementFor(name, flags | kAppend); });
}

CmObject* FAttributeList::getObject(const char* name, const char* className) const
{
    FStringIDAttribute* value = find(name);
    CmObject* object = value ? value->getCmObject() : nullptr;
    // A null className accepts an object of any class; otherwise derived classes count too. No
    // reference is added for the caller.
    if (object && className && !object->isTypeOf(className, true))
        return nullptr;
    return object;
}

// ---- FIntIDAttributeList ----

FIntIDAttribute* FIntIDAttributeList::findByID(std::int32_t id) const
{
    return at(indexOfID(id));
}

std::int32_t FIntIDAttributeList::indexOfID(std::int32_t id) const
{
    if (!array)
        return -1;
    // The key is a temporary value on the stack that serves only for comparison and never enters
    // the array.
    const FIntIDAttribute key(id);
    return indexOfKey(key);
}

FIntIDAttribute* FIntIDAttributeList::at(std::int32_t index) const
{
    return static_cast<FIntIDAttribute*>(valueAt(index));
}

FIntIDAttribute* FIntIDAttributeList::elementFor(std::int32_t id, std::int32_t flags)
{
    // The same rule as for names: without kAppend the existing value of the ID is reused, and its
    // marks stay.
    if (!(flags & kAppend))
        if (FIntIDAttribute* existing = findByID(id))
            return existing;
    auto* created = new FIntIDAttribute(id, marksFromFlags(flags));
    return insert(created) ? created : nullptr;
}

bool FIntIDAttributeList::setInt64ByID(std::int32_t id, std::int64_t value, std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(id, flags))
        element->setInt64(value);
    return true;
}

bool FIntIDAttributeList::setDoubleByID(std::int32_t id, double value, std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(id, flags))
        element->setDouble(value);
    return true;
}

bool FIntIDAttributeList::setStringByID(std::int32_t id, const char* text, std::uint32_t byReference,
                                        std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(id, flags))
        element->setString(text, (byReference & 1) != 0);
    return true;
}

bool FIntIDAttributeList::setWideStringByID(std::int32_t id, const char16_t* text, std::uint32_t byReference,
                                            std::int32_t flags)
{
    if (FAttributeValue* element = elementFor(id, flags))
        element->setWideString(text, (byReference & 1) != 0);
    return true;
}

bool FIntIDAttributeList::setObjectByID(std::int32_t id, CmObject* object, std::int32_t ownership,
                                        std::int32_t flags)
{
    // The ID is searched once, here; kAppend in the function below keeps elementFor from searching
    // again.
    const std::int32_t index = (flags & kAppend) ? -1 : indexOfID(id);
    return storeObject(index, object, nullptr, ownership, [&] { return elementFor(id, flags | kAppend); });
}
