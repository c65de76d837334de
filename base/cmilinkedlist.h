#pragma once

// CmILinkedList: a singly linked list of CmILink objects whose link lives in
// the elements themselves, so linking and unlinking never allocate. Adding at
// either end and taking the first element are constant time; everything else
// walks from the first element, which also finds out whether an element named
// by the caller is held by this list.
//
// Each element's link belongs to this list while it holds the element; an
// element is in at most one intrusive list at a time. removeAll leaves the
// elements' links as they were; they are set afresh when an element is linked
// again.
//
// Equality lookups are not offered through the container interface: findEqual,
// containsEqual and countEqual answer null, false and 0, so remove removes
// nothing; unlink removes a given element and the *Element forms look up by
// equality. add refuses objects that are not CmILinks.
//
// An iterator stands on an element and follows its link. It is not told of
// changes: after an element is unlinked by another path the iterator must be
// repositioned (first or last). removeCurrent through the iterator itself
// moves it on to the element that followed.

#include "base/cmcontainer.h"
#include "base/cmilink.h"

#include <cstdint>

class CmILinkedList : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(CmILinkedList, CmContainer)

    CmILinkedList() = default;
    // Copies take the other's ownership mode and hold clones when it owns.
    CmILinkedList(const CmILinkedList& other);
    explicit CmILinkedList(const CmContainer& other);
    ~CmILinkedList() override;
    CmILinkedList& operator=(const CmILinkedList& other);

    CmObject* clone() const override { return new CmILinkedList(*this); }

    // Another intrusive list's elements cannot be held here as well: copying
    // one in a mode other than kOwning takes its mode, copies nothing and
    // answers false.
    bool copyFrom(const CmContainer& other) override;

    bool add(CmObject* object) override;
    bool append(CmILink* element);
    bool prepend(CmILink* element);
    // Relative to the first element e with e->isEqual(reference).
    bool insertAfterEqual(const CmObject* reference, CmILink* newElement);
    bool insertBeforeEqual(const CmObject* reference, CmILink* newElement);
    // Next to the iterator's current element; false when it is done or the
    // element is not in this list.
    bool insertAfterCurrent(const CmIterator& iterator, CmILink* newElement);
    bool insertBeforeCurrent(const CmIterator& iterator, CmILink* newElement);
    // Before the element at index; false outside 0..count - 1 (append adds at
    // the end).
    bool insertAt(std::int32_t index, CmILink* newElement);
    // Puts newElement in the place of the element at index, whose link is
    // cleared; false outside 0..count - 1.
    bool replaceAt(std::int32_t index, CmILink* newElement);

    // Takes an element of this list out and releases it by the mode; false
    // when this list does not hold it.
    bool unlink(CmILink* element);
    // Guarded by containsEqual, which answers false here: removes nothing.
    bool remove(CmObject* object) override;
    // Unlinks the object when an element equal to it is held.
    bool removeChecked(CmObject* object);
    bool removeAt(std::int32_t index) override;
    bool removeCurrent(CmIterator& iterator) override;
    // Take an end element out, its link cleared; the caller gets the
    // container's reference. Null when empty.
    CmILink* removeFirst();
    CmILink* removeLast();
    void removeAll() override;

    CmObject* at(std::int32_t index) const override;
    CmObject* findEqual(const CmObject*) const override { return nullptr; }
    bool containsEqual(const CmObject*) const override { return false; }
    std::int32_t countEqual(const CmObject*) const override { return 0; }
    // Lookups that ask each element e whether e->isEqual(object).
    CmILink* findEqualElement(const CmObject* object) const;
    bool containsEqualElement(const CmObject* object) const { return findEqualElement(object) != nullptr; }
    std::int32_t countEqualElement(const CmObject* object) const;
    // -1 when none.
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const;

    CmIterator* newIterator() const override;

protected:
    CmILink* first = nullptr;
    CmILink* last = nullptr;

private:
    friend class CmILinkedListIterator;

    // Finds that very element; before gets its predecessor (null for the
    // first). False when this list does not hold it.
    bool findElement(const CmILink* element, CmILink** before) const;
    // Links the element after `before`, or in front when it is null.
    void linkAfter(CmILink* before, CmILink* element);
    // Unhooks the element that follows `before` (or the first) and clears its
    // link; no release.
    void detachAfter(CmILink* before, CmILink* element);
};

class CmILinkedListIterator : public CmIterator
{
public:
    explicit CmILinkedListIterator(const CmILinkedList& list) : list(list), element(list.first) {}

    bool isDone() const override { return element == nullptr; }
    CmObject* next() override;
    // Finds the predecessor by walking from the first element; from the first
    // element the iterator becomes done.
    CmObject* previous() override;
    CmObject* current() const override { return element; }
    void first() override { element = list.first; }
    void last() override { element = list.last; }

private:
    friend class CmILinkedList;

    const CmILinkedList& list;
    CmILink* element;
};
