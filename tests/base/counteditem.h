#pragma once

// A small object for the container tests: compares and tests equality by its
// value, keeps a tag to tell equal objects apart, and counts the instances
// alive so that tests can see releases, clones and leaks. It is registered
// as "CountedItem" and stores its value (int32) and tag (int8) in binary.
// Below it, the helpers that fill containers with such items and describe
// what they hold.

#include "base/cmcontainer.h"
#include "base/cmobject.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include <string>
#include <utility>
#include <vector>

class CountedItem : public CmObject
{
public:
    DECLARE_CLASS_NAMES(CountedItem, CmObject)

    CountedItem() : CountedItem(0) {}
    explicit CountedItem(int value, char tag = ' ') : value(value), tag(tag) { ++alive; }
    CountedItem(const CountedItem& other) : CmObject(other), value(other.value), tag(other.tag)
    {
        ++alive;
        ++clones;
    }
    ~CountedItem() override { --alive; }

    bool isEqual(const CmObject* other) const override
    {
        const auto* item = dynamic_cast<const CountedItem*>(other);
        return item && item->value == value;
    }
    std::int32_t compare(const CmObject* other) const override
    {
        const int otherValue = static_cast<const CountedItem*>(other)->value;
        return value < otherValue ? -1 : (value > otherValue ? 1 : 0);
    }
    // Equal items share a bucket: the value picks it.
    std::int32_t hash(std::int32_t tableSize) const override
    {
        const int bucket = value % tableSize;
        return bucket < 0 ? bucket + tableSize : bucket;
    }
    CmObject* clone() const override { return new CountedItem(*this); }
    bool writeBinary(FObjectArchive& archive) override
    {
        return archive.stream->writeInt32(std::int32_t{value}) &&
               archive.stream->writeInt8(static_cast<std::int8_t>(tag));
    }
    bool readBinary(FObjectArchive& archive) override
    {
        std::int32_t stored = 0;
        std::int8_t storedTag = 0;
        if (!archive.stream->readInt32(stored) || !archive.stream->readInt8(storedTag))
            return false;
        value = stored;
        tag = static_cast<char>(storedTag);
        return true;
    }
    const MetaClass* metaClass() const override { return &metaClassRecord; }

    // The current reference count, read without changing it.
    std::uint32_t references()
    {
        const std::uint32_t count = addRef();
        release();
        return count - 1;
    }

    int value;
    char tag;

    static inline MetaClass metaClassRecord{"CountedItem", createObject<CountedItem>, nullptr,
                                            &CmObject::metaClassRecord};

    static inline int alive = 0;
    static inline int clones = 0;
};

// Makes the container own its elements and adds new items with these values
// and tags, in order.
inline void fill(CmContainer& container, const std::vector<std::pair<int, char>>& items)
{
    container.setOwnership(CmContainer::kOwning);
    for (auto [value, tag] : items)
        container.add(new CountedItem(value, tag));
}

// A value-and-tag text of the elements in iteration order, such as "1a 3 3b".
// The elements are CountedItems or another class with a value and a tag.
template <class Element = CountedItem, class Container> std::string describe(const Container& container)
{
    std::string text;
    for (std::int32_t i = 0; i < container.count(); ++i)
    {
        const auto* item = static_cast<const Element*>(container.at(i));
        if (!text.empty())
            text += ' ';
        text += std::to_string(item->value);
        if (item->tag != ' ')
            text += item->tag;
    }
    return text;
}
