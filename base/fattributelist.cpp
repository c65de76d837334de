#include "base/fattributelist.h"

#include "base/cmorderedarray.h"

namespace
{

constexpr std::int32_t kInitialCapacity = 0;
constexpr std::int32_t kGrowth = 10;

} // namespace

FKeyedAttributeList::FKeyedAttributeList(const FKeyedAttributeList& other)
{
    if (!other.array)
        return;
    createArray();
    // Same order: the clones are appended in the order of the source.
    for (std::int32_t i = 0; i < other.count(); ++i)
        if (FAttributeValue* value = other.valueAt(i); !value->isLocal())
            if (CmObject* copy = value->clone(); !array->add(copy))
                copy->release();
}

FKeyedAttributeList::~FKeyedAttributeList()
{
    if (array)
        array->release();
}

std::int32_t FKeyedAttributeList::count() const
{
    return array ? array->count() : 0;
}

void FKeyedAttributeList::removeAll()
{
    if (array)
        array->removeAll();
}

bool FKeyedAttributeList::removeAt(std::int32_t index)
{
    return array && array->removeAt(index);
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
    return array ? static_cast<FAttributeValue*>(array->at(index)) : nullptr;
}

std::int32_t FKeyedAttributeList::indexOfKey(const FAttributeValue& key) const
{
    return array ? array->binarySearch(&key) : -1;
}

bool FKeyedAttributeList::insert(FAttributeValue* value)
{
    if (!array)
        createArray();
    if (array->add(value))
        return true;
    value->release();
    return false;
}

void FKeyedAttributeList::createArray()
{
    array = new CmOrderedArray(kInitialCapacity, kGrowth);
    array->setOwnership(CmContainer::kOwning);
}

void FKeyedAttributeList::shareArrayOf(FKeyedAttributeList& source)
{
    if (&source == this)
        return;
    if (!source.array)
        source.createArray();
    source.array->addRef();
    if (array)
        array->release();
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
        if (result == 0)
        {
            // Appended values share a name: the first of them.
            while (mid > 0 && compareAt(mid - 1) == 0)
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

FStringIDAttribute* FAttributeList::at(std::int32_t index) const
{
    return static_cast<FStringIDAttribute*>(valueAt(index));
}

CmObject* const* FAttributeList::sortedValues() const
{
    return array ? array->elementRun() : nullptr;
}

bool FAttributeList::remove(const char* name)
{
    const std::int32_t index = indexOf(name);
    return index >= 0 && removeAt(index);
}

FStringIDAttribute* FAttributeList::elementFor(const char* name, std::int32_t flags, std::uint16_t extraMarks)
{
    if (!(flags & kAppend))
        if (FStringIDAttribute* existing = find(name))
            return existing;
    auto* created = new FStringIDAttribute(name, marksFromFlags(flags) | extraMarks);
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
    if (FAttributeValue* element = elementFor(name, flags, FAttributeValue::kTransient))
        element->setPointer(pointer);
    return true;
}

bool FAttributeList::setObject(const char* name, CmObject* object, std::int32_t ownership, std::int32_t flags)
{
    const std::int32_t index = (flags & kAppend) ? -1 : indexOf(name);
    return storeObject(index, object, nullptr, ownership, [&] { return elementFor(name, flags | kAppend); });
}

bool FAttributeList::setUnknown(const char* name, FUnknown* object, std::int32_t ownership,
                                std::int32_t flags)
{
    const std::int32_t index = (flags & kAppend) ? -1 : indexOf(name);
    return storeObject(index, nullptr, object, ownership, [&] { return elementFor(name, flags | kAppend); });
}

CmObject* FAttributeList::getObject(const char* name, const char* className) const
{
    FStringIDAttribute* value = find(name);
    CmObject* object = value ? value->getCmObject() : nullptr;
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
    const FIntIDAttribute key(id);
    return indexOfKey(key);
}

FIntIDAttribute* FIntIDAttributeList::at(std::int32_t index) const
{
    return static_cast<FIntIDAttribute*>(valueAt(index));
}

FIntIDAttribute* FIntIDAttributeList::elementFor(std::int32_t id, std::int32_t flags)
{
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
    const std::int32_t index = (flags & kAppend) ? -1 : indexOfID(id);
    return storeObject(index, object, nullptr, ownership, [&] { return elementFor(id, flags | kAppend); });
}
