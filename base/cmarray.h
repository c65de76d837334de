#pragma once

// CmArray: a growable array of object pointers. Elements occupy the first
// count slots without gaps; the inherited size answers the capacity.
//
// Growth, when an insertion finds the array full: a step of 0 keeps the size
// fixed (the insertion is refused), a positive step n adds n slots, and
// kDoubling doubles the capacity, starting at 10 slots.
//
// An array iterator holds an index: after an insertion or removal before its
// position it sees the shifted elements; after removeCurrent it stands on the
// element that followed.

#include "base/cmcontainer.h"

#include <cstdint>

class CmArray : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(CmArray, CmContainer)

    static constexpr std::int32_t kDoubling = -1;
    static constexpr std::int32_t kDefaultGrowth = 10;

    explicit CmArray(std::int32_t capacity = 0, std::int32_t growth = kDefaultGrowth);
    // Copies take the other's ownership mode and clone when it owns. An array
    // copy also takes the growth step and capacity; a copy of another kind of
    // container gets the default step and room for its elements.
    CmArray(const CmArray& other);
    explicit CmArray(const CmContainer& other);
    ~CmArray() override;
    CmArray& operator=(const CmArray& other);

    CmObject* clone() const override { return new CmArray(*this); }

    std::int32_t count() const override { return elementCount; }
    bool isEmpty() const override { return elementCount == 0; }
    std::int32_t getGrowth() const { return growth; }

    // Gives the array room for exactly n elements; the elements beyond n are
    // released by the mode. 0 frees the storage. False, with nothing
    // changed, when the new block cannot be allocated.
    bool reallocate(std::int32_t capacity);

    bool add(CmObject* object) override;
    // index == count appends; false outside 0..count.
    bool insertAt(std::int32_t index, CmObject* object);
    bool replaceAt(std::int32_t index, CmObject* object);
    bool removeAt(std::int32_t index) override;
    // Removes the first slot holding that very object.
    bool remove(CmObject* object) override { return removeAt(indexOf(object)); }
    bool removeCurrent(CmIterator& iterator) override { return removeAt(indexOfCurrent(iterator)); }
    // Empties the array; the capacity stays.
    void removeAll() override;

    // Lookups ask each element e whether e->isEqual(object).
    CmObject* at(std::int32_t index) const override;
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOf(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const;
    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return indexOfEqualElement(object) >= 0; }
    bool contains(const CmObject* object) const override { return indexOf(object) >= 0; }
    std::int32_t countEqual(const CmObject* object) const override;

    bool swap(std::int32_t i, std::int32_t j);

    // The index at which the object keeps the array sorted by compare, after
    // any elements equal to it, searching within low..high (high <= 0 means
    // up to the last element). -1 for a null object.
    std::int32_t findSortedIndex(const CmObject* object, std::int32_t low, std::int32_t high) const;
    bool addSorted(CmObject* object);
    // Merges a sorted container into this sorted array; its elements go after
    // equal elements already held and keep their own order.
    bool addAllSorted(const CmContainer& other);
    // Ascending by the elements' compare; equal elements may change places.
    void sort();

    CmIterator* newIterator() const override;

private:
    friend class CmArrayIterator;

    bool allocate(std::int32_t capacity);
    bool grow();

    std::int32_t growth;
    std::int32_t elementCount = 0;
    CmObject** items = nullptr;
};

class CmArrayIterator : public CmIterator
{
public:
    explicit CmArrayIterator(const CmArray& array) : array(array) {}

    bool isDone() const override { return position < 0 || position >= array.elementCount; }
    CmObject* next() override { return isDone() ? nullptr : array.items[position++]; }
    CmObject* previous() override { return isDone() ? nullptr : array.items[position--]; }
    CmObject* current() const override { return isDone() ? nullptr : array.items[position]; }
    void first() override { position = 0; }
    void last() override { position = array.elementCount - 1; }

private:
    const CmArray& array;
    std::int32_t position = 0;
};
