#pragma once

// CmArray: a growable array of object pointers, with index access, insertion
// anywhere and sorted insertion. Its storage and growth rule are
// CmArrayBase's (cmarraybase.h), which CmOrderedArray shares.

#include "base/cmarraybase.h"

#include <cstdint>

class CmArray : public CmArrayBase
{
public:
    DECLARE_CMOBJECT_CLASS(CmArray, CmContainer)

    explicit CmArray(std::int32_t capacity = 0, std::int32_t growth = kDefaultGrowth);
    // Copies take the other's ownership mode and clone when it owns. An array
    // copy also takes the growth step and capacity; a copy of another kind of
    // container gets the default step and room for its elements.
    CmArray(const CmArray& other);
    explicit CmArray(const CmContainer& other);
    CmArray& operator=(const CmArray& other);

    CmObject* clone() const override { return new CmArray(*this); }

    // The container's binary form behind the 32-bit growth step, where
    // doubling is written as a step of 10.
    bool writeBinary(FObjectArchive& archive) override;
    // Takes the step back, then reads the elements. While reading, the array
    // doubles as it fills, whatever its step: a step read from a stream could
    // otherwise demand any amount of memory at the first element, and a
    // fixed array would refuse every element beyond its capacity.
    bool readBinary(FObjectArchive& archive) override;

    bool add(CmObject* object) override;
    // index == count appends; false outside 0..count.
    bool insertAt(std::int32_t index, CmObject* object);
    bool replaceAt(std::int32_t index, CmObject* object);
    // Removes the first slot holding that very object.
    bool remove(CmObject* object) override { return removeAt(indexOf(object)); }

    // Lookups ask each element e whether e->isEqual(object).
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const { return indexOf(iterator.current()); }
    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return indexOfEqualElement(object) >= 0; }
    bool contains(const CmObject* object) const override { return indexOf(object) >= 0; }

    bool swap(std::int32_t i, std::int32_t j);

    // The index at which the object keeps the array sorted by compare, after
    // any elements equal to it, searching within low..high (high <= 0 means
    // up to the last element). -1 for a null object.
    std::int32_t findSortedIndex(const CmObject* object, std::int32_t low, std::int32_t high) const;
    bool addSorted(CmObject* object);
    // Merges a sorted container into this sorted array; its elements go after
    // equal elements already held and keep their own order.
    bool addAllSorted(const CmContainer& other);
};
