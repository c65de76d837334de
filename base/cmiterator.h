#pragma once

// CmIterator: the cursor over an object container (CmContainer). Every
// container hands out its own iterator class through newIterator, and the
// generic algorithms of the containers are written against this interface
// only.
//
// A new iterator stands on the first element; the canonical walk calls next
// until isDone. An iterator is not told of changes to its container: what it
// sees afterwards depends on the container (see CmLinkedList and CmArray).
// Deleting an iterator never touches the container.

#include <cstdint>

class CmObject;

class CmIterator
{
public:
    virtual ~CmIterator() = default;

    // True when the position is past either end.
    virtual bool isDone() const = 0;
    // next and previous answer the element at the position (null when done)
    // and then move one element forward or back.
    virtual CmObject* next() = 0;
    virtual CmObject* previous() = 0;
    virtual CmObject* current() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;

    // From the position forward (or backward), the first element e for which
    // e->isEqual(object) holds; the iterator is left just past it. Null, with
    // the iterator done, when there is none.
    CmObject* findNextEqual(const CmObject* object);
    CmObject* findPreviousEqual(const CmObject* object);
    // Positions the iterator on that very object, or leaves it done when the
    // object is not held. Always true: the caller tests isDone.
    bool moveTo(const CmObject* object);
    // n steps forward (or back), then the element at the new position.
    CmObject* advance(std::int32_t n);
    CmObject* retreat(std::int32_t n);
};
