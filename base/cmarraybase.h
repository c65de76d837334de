#pragma once

// CmArrayBase: the storage shared by CmArray and CmOrderedArray, a block of
// object pointers with its growth rule. It is not a class of the registry of
// its own: both arrays are registered as direct kinds of CmContainer.
//
// Elements occupy the first count slots without gaps; the inherited size
// answers the capacity. Growth, when an insertion finds the array full: a
// step of 0 keeps the size fixed (the insertion is refused), a positive step n
// adds n slots, and kDoubling doubles the capacity, starting at 10 slots.
//
// An array iterator holds an index: after an insertion or removal before its
// position it sees the shifted elements; after removeCurrent it stands on the
// element that followed.

#include "base/cmcontainer.h"

#include <cstdint>

class CmArrayBase : public CmContainer
{
public:
    static constexpr std::int32_t kDoubling = -1;
    static constexpr std::int32_t kDefaultGrowth = 10;

    ~CmArrayBase() override;

    std::int32_t count() const override { return elementCount; }
    bool isEmpty() const override { return elementCount == 0; }
    std::int32_t getGrowth() const { return growth; }

    // Gives the array room for exactly n elements; the elements beyond n are
    // released by the mode. 0 frees the storage. False, with nothing
    // changed, when the new block cannot be allocated.
    bool reallocate(std::int32_t capacity);

    bool removeAt(std::int32_t index) override;
    // Removes the first slot holding the iterator's current element.
    bool removeCurrent(CmIterator& iterator) override { return removeAt(indexOf(iterator.current())); }
    // Empties the array; the capacity stays.
    void removeAll() override;

    CmObject* at(std::int32_t index) const override;
    // The elements as one run of count() pointers, for walks that visit
    // each once; valid until the array changes.
    CmObject* const* elementRun() const { return items; }
    // The first slot holding that very object, or -1.
    std::int32_t indexOf(const CmObject* object) const;
    // Counts the elements e with e->isEqual(object).
    std::int32_t countEqual(const CmObject* object) const override;

    // Ascending by the elements' compare; equal elements may change places.
    void sort();

    CmIterator* newIterator() const override;

protected:
    friend class CmArrayIterator;

    CmArrayBase(std::int32_t capacity, std::int32_t growth);
    // Takes the other's growth step and capacity, but no elements.
    CmArrayBase(const CmArrayBase& other);
    CmArrayBase(std::int32_t growth, const CmContainer& other);

    // Empties the array, frees its block and takes the other's growth step
    // and capacity, as assignment does before it copies the elements.
    void resetLike(const CmArrayBase& other);
    // Makes room for one more element by the growth rule when full.
    bool makeRoom();
    // Puts the object into slot index, moving the later ones up, and retains
    // it. The caller made room and checked the index.
    void insertSlot(std::int32_t index, CmObject* object);

    std::int32_t growth;
    std::int32_t elementCount = 0;
    CmObject** items = nullptr;

private:
    bool allocate(std::int32_t capacity);
};

class CmArrayIterator : public CmIterator
{
public:
    explicit CmArrayIterator(const CmArrayBase& array) : array(array) {}

    bool isDone() const override { return position < 0 || position >= array.elementCount; }
    CmObject* next() override { return isDone() ? nullptr : array.items[position++]; }
    CmObject* previous() override { return isDone() ? nullptr : array.items[position--]; }
    CmObject* current() const override { return isDone() ? nullptr : array.items[position]; }
    void first() override { position = 0; }
    void last() override { position = array.elementCount - 1; }

private:
    const CmArrayBase& array;
    std::int32_t position = 0;
};
