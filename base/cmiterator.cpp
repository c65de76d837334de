/*
 * Builds searching, repositioning and multi-step moves from the virtual cursor operations alone,
 * so each container's iterator gets them without code of its own; all of them move the iterator
 * itself.
 */
#include "base/cmiterator.h"

#include "base/cmobject.h"

CmObject* CmIterator::findNextEqual(const CmObject* object)
{
    while (!isDone())
    {
        CmObject* element = next();
        if (element && element->isEqual(object))
            return element;
    }
    return nullptr;
}

CmObject* CmIterator::findPreviousEqual(const CmObject* object)
{
    while (!isDone())
    {
        CmObject* element = previous();
        if (element && element->isEqual(object))
            return element;
    }
    return nullptr;
}

bool CmIterator::moveTo(const CmObject* object)
{
    // Starts over from the first element, so an object held twice is found at its first place.
    first();
    while (!isDone() && current() != object)
        next();
    return true;
}

CmObject* CmIterator::advance(std::int32_t n)
{
    // A zero or negative n takes no step.
    for (std::int32_t i = 0; i < n; ++i)
        next();
    return current();
}

CmObject* CmIterator::retreat(std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i)
        previous();
    return current();
}
