#pragma once

// CmILinkedList: a singly linked list of CmILink objects whose link lives in
// the element itself (see CmIntrusiveListBase). Adding at either end and
// taking the first element are constant time; everything else walks from the
// first element, which also finds out whether an element named by the caller
// is held by this list.

#include "base/cmilink.h"
#include "base/cmintrusivelistbase.h"

#include <cstdint>

extern template class CmIntrusiveListBase<CmILink>;
extern template class CmIntrusiveListIterator<CmILink>;

using CmILinkedListIterator = CmIntrusiveListIterator<CmILink>;

class CmILinkedList : public CmIntrusiveListBase<CmILink>
{
public:
    DECLARE_CMOBJECT_CLASS(CmILinkedList, CmContainer)

    CmILinkedList() = default;
    // Copies take the other's ownership mode and hold clones when it owns.
    CmILinkedList(const CmILinkedList& other);
    explicit CmILinkedList(const CmContainer& other);
    CmILinkedList& operator=(const CmILinkedList& other);

    CmObject* clone() const override { return new CmILinkedList(*this); }

    // Relative to the first element e with e->isEqual(reference).
    bool insertAfterEqual(const CmObject* reference, CmILink* newElement);
    bool insertBeforeEqual(const CmObject* reference, CmILink* newElement);
    // Next to the iterator's current element; false when it is done or the
    // element is not in this list.
    bool insertAfterCurrent(const CmIterator& iterator, CmILink* newElement);
    bool insertBeforeCurrent(const CmIterator& iterator, CmILink* newElement);
    // Before the element at index; false outside 0..count - 1 (append adds at
    // the end).
    bool insertAt(std::int32_t index, CmILink* newElement) { return linkBefore(index, newElement); }

protected:
    void setPrevious(CmILink*, CmILink*) const override {}
    // Walks from the first element; null also for an element the list does
    // not hold.
    CmILink* predecessorOf(const CmILink* element) const override;
    // Walks from the first element.
    bool locate(const CmILink* element, CmILink** before) const override;
};
