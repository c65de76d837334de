#pragma once

// CmIDLinkedList: a doubly linked list of CmIDLink objects whose links live in
// the elements themselves, so linking and unlinking never allocate. Inserting
// and removing next to a known element or at either end is constant time;
// index access walks from the first element.
//
// Each element's links belong to this list while it holds the element; an
// element is in at most one intrusive list at a time. Operations that name an
// element of the list (insertAfter, insertBefore, the iterator forms) rely on
// it being held by this very list: that is the caller's to know, there is no
// walk to check it. removeAll leaves the elements' links as they were; they
// are set afresh when an element is linked again.
//
// Equality lookups are not offered through the container interface: findEqual,
// containsEqual and countEqual answer null, false and 0, so remove removes
// nothing; unlink removes a given element and the *Element forms look up by
// equality. add refuses objects that are not CmIDLinks.
//
// An iterator stands on an element and follows its links. It is not told of
// changes: after an element is unlinked by another path the iterator must be
// repositioned (first or last). removeCurrent through the iterator itself
// moves it on to the element that followed.

#include "base/cmcontainer.h"
#include "base/cmidlink.h"

#include <cstdint>

class CmIDLinkedList : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(CmIDLinkedList, CmContainer)

    CmIDLinkedList() = default;
    // Copies take the other's ownership mode and hold clones when it owns.
    CmIDLinkedList(const CmIDLinkedList& other);
    explicit CmIDLinkedList(const CmContainer& other);
    ~CmIDLinkedList() override;
    CmIDLinkedList& operator=(const CmIDLinkedList& other);

    CmObject* clone() const override { return new CmIDLinkedList(*this); }

    // Another intrusive list's elements cannot be held here as well: copying
    // one in a mode other than kOwning takes its mode, copies nothing and
    // answers false.
    bool copyFrom(const CmContainer& other) override;

    bool add(CmObject* object) override;
    bool append(CmIDLink* element);
    bool prepend(CmIDLink* element);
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
    // Puts newElement in the place of the element at index, whose links are
    // cleared; false outside 0..count - 1.
    bool replaceAt(std::int32_t index, CmIDLink* newElement);

    // Takes an element of this list out and releases it by the mode; false
    // when its links show that it is in no list.
    bool unlink(CmIDLink* element);
    // Guarded by containsEqual, which answers false here: removes nothing.
    bool remove(CmObject* object) override;
    // Unlinks the object when an element equal to it is held.
    bool removeChecked(CmObject* object);
    bool removeAt(std::int32_t index) override;
    bool removeCurrent(CmIterator& iterator) override;
    // Take an end element out, its links cleared; the caller gets the
    // container's reference. Null when empty.
    CmIDLink* removeFirst();
    CmIDLink* removeLast();
    void removeAll() override;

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

    CmObject* at(std::int32_t index) const override;
    CmObject* findEqual(const CmObject*) const override { return nullptr; }
    bool containsEqual(const CmObject*) const override { return false; }
    std::int32_t countEqual(const CmObject*) const override { return 0; }
    // Lookups that ask each element e whether e->isEqual(object).
    CmIDLink* findEqualElement(const CmObject* object) const;
    bool containsEqualElement(const CmObject* object) const { return findEqualElement(object) != nullptr; }
    std::int32_t countEqualElement(const CmObject* object) const;
    // -1 when none.
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const;

    CmIterator* newIterator() const override;

protected:
    CmIDLink* first = nullptr;
    CmIDLink* last = nullptr;

private:
    friend class CmIDLinkedListIterator;

    // The element at index, or null.
    CmIDLink* elementAt(std::int32_t index) const;
    // Links the element between two neighbours of this list (null for an end).
    void linkBetween(CmIDLink* before, CmIDLink* element, CmIDLink* after);
    // Joins the element's neighbours and clears its links; no release.
    void detach(CmIDLink* element);
    // Takes the other's elements, count and mode, leaving it empty.
    void takeChain(CmIDLinkedList& other);
};

class CmIDLinkedListIterator : public CmIterator
{
public:
    explicit CmIDLinkedListIterator(const CmIDLinkedList& list) : list(list), element(list.first) {}

    bool isDone() const override { return element == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return element; }
    void first() override { element = list.first; }
    void last() override { element = list.last; }

private:
    friend class CmIDLinkedList;

    const CmIDLinkedList& list;
    CmIDLink* element;
};
