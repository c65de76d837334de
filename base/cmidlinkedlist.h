#pragma once

// CmIDLinkedList: a doubly linked list of CmIDLink objects whose links live in
// the elements themselves (see CmIntrusiveListBase). Inserting and removing
// next to a known element or at either end is constant time; index access
// walks from the first element.
//
// Operations that name an element of the list (insertAfter, insertBefore, the
// iterator forms) rely on it being held by this very list: that is the
// caller's to know, there is no walk to check it. unlink reads the element's
// links to tell whether it is linked at all.

#include "base/cmidlink.h"
#include "base/cmintrusivelistbase.h"

#include <cstdint>

extern template class CmIntrusiveListBase<CmIDLink>;
extern template class CmIntrusiveListIterator<CmIDLink>;

using CmIDLinkedListIterator = CmIntrusiveListIterator<CmIDLink>;

class CmIDLinkedList : public CmIntrusiveListBase<CmIDLink>
{
public:
    DECLARE_CMOBJECT_CLASS(CmIDLinkedList, CmContainer)

    CmIDLinkedList() = default;
    // Copies take the other's ownership mode and hold clones when it owns.
    CmIDLinkedList(const CmIDLinkedList& other);
    explicit CmIDLinkedList(const CmContainer& other);
    CmIDLinkedList& operator=(const CmIDLinkedList& other);

    CmObject* clone() const override { return new CmIDLinkedList(*this); }

    // Next to an element of this list; false when either is null or the list
    // is empty.
    bool insertAfter(CmIDLink* element, CmIDLink* newElement);
    bool insertBefore(CmIDLink* element, CmIDLink* newElement);
    // Next to the iterator's current element; false when it is done.
    bool insertAfterCurrent(const CmIterator& iterator, CmIDLink* newElement);
    bool insertBeforeCurrent(const CmIterator& iterator, CmIDLink* newElement);
    // 0 prepends, count appends, else before the element at index; false
    // outside 0..count.
    bool insertAt(std::int32_t index, CmIDLink* newElement);
    // Keeps ascending compare order: after the last element it is not below,
    // except that one not above the first goes in front.
    bool insertSorted(CmIDLink* newElement);

    // Moving whole lists; each answers false when given this list itself.
    // takeAll empties this list, then takes the other's elements, count and
    // mode, leaving it empty.
    bool takeAll(CmIDLinkedList& other);
    // Exchanges elements, count and mode.
    bool swap(CmIDLinkedList& other);
    // Splice the other's elements onto this list's end or front, leaving it
    // empty; no reference changes. Into an empty list this is takeAll, which
    // also takes the other's mode.
    bool appendAll(CmIDLinkedList& other);
    bool prependAll(CmIDLinkedList& other);

protected:
    void setPrevious(CmIDLink* element, CmIDLink* previous) const override { element->previous = previous; }
    CmIDLink* predecessorOf(const CmIDLink* element) const override { return element->previous; }
    // Reads the element's links: one that is not first yet has no previous
    // link, or not last yet has no next link, is in no list.
    bool locate(const CmIDLink* element, CmIDLink** before) const override;

private:
    // Moves the other's elements in after `before`, or in front when it is
    // null, leaving it empty; no reference changes.
    void spliceAfter(CmIDLink* before, CmIDLinkedList& other);
};
