#pragma once

// Keyed attribute lists: a single pointer to a sorted, owning array of keyed
// attribute values (fattributevalue.h), created on the first assignment. The
// array's first slots lie in the same block as its count, so a small list
// costs one block; a list that outgrows them moves its slots to a block of
// their own.
// FAttributeList keys its values by a case-sensitive name, FIntIDAttributeList
// by a 32-bit id. They are embedded wherever the framework keeps loose named
// properties: messages, views, defaults groups, attribute trees.
//
// The values are kept in key order, so iterating by index runs in ascending
// name (or unsigned id) order. Keys are unique unless values were added with
// the append flag; a lookup then finds any one of the equal keys.
//
// Setters take creation flags: kTransientMark and kLocalMark set the marks of
// a value that the call creates (an existing value keeps its own marks), and
// kAppend always creates a new value instead of updating one. Object
// ownership: kOwned takes over the caller's reference, kShared adds one, any
// other value stores a plain pointer.
//
// Lists carry no lock: the holder's thread uses them.

#include "base/fattributevalue.h"

#include <cstddef>
#include <cstdint>

class FKeyedAttributeList
{
public:
    // Creation flags.
    static constexpr std::int32_t kTransientMark = 1;
    static constexpr std::int32_t kLocalMark = 2;
    static constexpr std::int32_t kAppend = 4;
    // Ownership of object setters.
    static constexpr std::int32_t kOwned = 1;
    static constexpr std::int32_t kShared = 2;

    FKeyedAttributeList() = default;
    // A clone of every value without the local mark, in the same order.
    FKeyedAttributeList(const FKeyedAttributeList& other);
    FKeyedAttributeList& operator=(const FKeyedAttributeList&) = delete;
    // Releases the array and with it every value.
    ~FKeyedAttributeList();

    // False only while nothing was ever stored.
    bool isCreated() const { return array != nullptr; }
    std::int32_t count() const;
    bool isEmpty() const { return count() == 0; }
    // Releases every value; the array stays.
    void removeAll();
    // Releases and removes the value at index; false outside the list.
    bool removeAt(std::int32_t index);
    // Makes this list use source's array (created empty in source when it
    // has none yet) with a reference added, after releasing its own. Both
    // lists then hold the same values: a change through one is seen through
    // the other, and the values live until both lists are gone.
    void shareArrayOf(FKeyedAttributeList& source);
    // Makes room for count values in all, so that adding that many moves
    // nothing; false when the room cannot be had.
    bool reserve(std::int32_t count);
    // For a holder made with room behind it for its list's array (so that
    // holder and array take one block): the bytes that capacity values
    // need, and the array placed there, on a list never created. The room
    // must stay until the list is destroyed; an array shared with another
    // list (shareArrayOf) moves to a block of its own first.
    static std::size_t roomFor(std::int32_t capacity);
    void placeArray(void* room, std::int32_t capacity);

protected:
    static std::uint16_t marksFromFlags(std::int32_t flags);
    static std::uint16_t ownershipFlags(std::int32_t ownership);

    FAttributeValue* valueAt(std::int32_t index) const;
    std::int32_t indexOfKey(const FAttributeValue& key) const;
    // Puts the value at its sorted place, creating the array first; the
    // list takes over the reference. When the array cannot grow the value is
    // released and the answer is false.
    bool insert(FAttributeValue* value);
    // With room for capacity values in its own block.
    void createArray(std::int32_t capacity = kFirstCapacity);
    // The object setters of both lists: the value at index (-1: none, or the
    // append flag was given) is updated or, for a null object, removed; else
    // a non-null object goes into the value that makeNew creates and inserts.
    template <class MakeNew>
    bool storeObject(std::int32_t index, CmObject* object, FUnknown* unknown, std::int32_t ownership,
                     MakeNew makeNew)
    {
        if (index >= 0)
        {
            if (!object && !unknown)
                return removeAt(index), true;
            FAttributeValue* value = valueAt(index);
            if (object)
                value->setObject(object, ownershipFlags(ownership));
            else
                value->setUnknown(unknown, ownershipFlags(ownership));
            return true;
        }
        FAttributeValue* created = (object || unknown) ? makeNew() : nullptr;
        if (created && object)
            created->setObject(object, ownershipFlags(ownership));
        else if (created)
            created->setUnknown(unknown, ownershipFlags(ownership));
        return true;
    }

    // The values in key order and the count of lists sharing them.
    struct Values;
    static constexpr std::int32_t kFirstCapacity = 4;

    Values* array = nullptr;
};

class FAttributeList : public FKeyedAttributeList
{
public:
    // Null (-1) when absent or when the list was never created.
    FStringIDAttribute* find(const char* name) const;
    std::int32_t indexOf(const char* name) const;
    // The value at index, in name order; null outside the list.
    FStringIDAttribute* at(std::int32_t index) const;
    // The values in name order as one run of count() pointers (each an
    // FStringIDAttribute), for walks that visit every value once without a
    // call for each; null while nothing was ever stored. Valid until the
    // list changes.
    CmObject* const* sortedValues() const;
    // Releases and removes the value; false when absent.
    bool remove(const char* name);

    // Each stores the value in the element of that name (see the file
    // comment for flags) and answers true.
    bool setInt(const char* name, std::int64_t value, std::int32_t flags = 0);
    bool setFloat(const char* name, double value, std::int32_t flags = 0);
    bool setString(const char* name, const char* text, std::uint32_t byReference, std::int32_t flags = 0);
    bool setWideString(const char* name, const char16_t* text, std::uint32_t byReference,
                       std::int32_t flags = 0);
    // A value created here is always transient: raw pointers never leave
    // the process.
    bool setPointer(const char* name, void* pointer, std::int32_t flags = 0);
    // A null object removes an existing element (without kAppend) and
    // otherwise stores nothing.
    bool setObject(const char* name, CmObject* object, std::int32_t ownership, std::int32_t flags = 0);
    bool setUnknown(const char* name, FUnknown* object, std::int32_t ownership, std::int32_t flags = 0);

    // The object of an object value or the framework object behind an
    // interface value; null for other types, when absent, or when className
    // is given and the object is not of that class. Borrowed.
    CmObject* getObject(const char* name, const char* className = nullptr) const;

    // Inserts a value read or made elsewhere at its sorted place; the list
    // takes over the reference.
    bool add(FStringIDAttribute* value);

private:
    FStringIDAttribute* elementFor(const char* name, std::int32_t flags, std::uint16_t extraMarks = 0);
};

// The list keyed by 32-bit ids, usually four-character codes with the first
// character in the most significant byte ("GFmt" is 0x47466D74).
class FIntIDAttributeList : public FKeyedAttributeList
{
public:
    FIntIDAttribute* findByID(std::int32_t id) const;
    std::int32_t indexOfID(std::int32_t id) const;
    FIntIDAttribute* at(std::int32_t index) const;

    bool setInt64ByID(std::int32_t id, std::int64_t value, std::int32_t flags = 0);
    bool setDoubleByID(std::int32_t id, double value, std::int32_t flags = 0);
    bool setStringByID(std::int32_t id, const char* text, std::uint32_t byReference, std::int32_t flags = 0);
    bool setWideStringByID(std::int32_t id, const char16_t* text, std::uint32_t byReference,
                           std::int32_t flags = 0);
    bool setObjectByID(std::int32_t id, CmObject* object, std::int32_t ownership, std::int32_t flags = 0);

private:
    FIntIDAttribute* elementFor(std::int32_t id, std::int32_t flags);
};
