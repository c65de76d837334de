#pragma once

// CmOrderedArray: an array of objects kept in ascending order of their
// compare, with binary-search lookups. An object equal to held ones goes after
// them. The order is the array's own, so there is no insertion at an index,
// no replacement and no swap; if the elements' ordering changes while they are
// held, sort restores it.
//
// Storage, growth and the iterator are CmArrayBase's (cmarraybase.h).

#include "base/cmarraybase.h"

#include <cstdint>

class CmOrderedArray : public CmArrayBase
{
public:
    DECLARE_CMOBJECT_CLASS(CmOrderedArray, CmContainer)

    explicit CmOrderedArray(std::int32_t capacity = 0, std::int32_t growth = kDefaultGrowth);
    // Copies take the other's ownership mode and clone when it owns. An
    // ordered-array copy also takes the growth step and capacity; a copy of
    // another kind of container gets the default step and room for its
    // elements, each put at its sorted place.
    CmOrderedArray(const CmOrderedArray& other);
    explicit CmOrderedArray(const CmContainer& other);
    CmOrderedArray& operator=(const CmOrderedArray& other);

    CmObject* clone() const override { return new CmOrderedArray(*this); }

    // Inserts at insertionIndex, growing first when full.
    bool add(CmObject* object) override;
    // Where add puts the object: after every element not greater than it.
    // -1 for null and when the array is full.
    std::int32_t insertionIndex(const CmObject* object) const;
    // The first index of the run of elements that compare equal to the
    // object; -1 when there is none. Arrays of one or two elements are
    // searched with the elements' isEqual instead.
    std::int32_t binarySearch(const CmObject* object) const;
    // The first of `count` sorted items equal to `object`, or -1; for sorted
    // blocks kept outside an ordered array (attribute lists) as well.
    static std::int32_t searchSorted(CmObject* const* items, std::int32_t count, const CmObject* object);

    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return binarySearch(object) >= 0; }
    // From the search position on, removes the first element e with
    // e->isEqual(object): an equal element, not necessarily the object itself.
    bool remove(CmObject* object) override;
    // The same, for the element that is that very object.
    bool removeObject(CmObject* object);

private:
    bool removeFromSearch(CmObject* object, bool identity);
};
