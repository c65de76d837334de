#pragma once

// CmIntrusiveListBase<Link>: what the two intrusive lists have in common,
// CmIDLinkedList over CmIDLink elements and CmILinkedList over CmILink
// elements. The links live in the elements themselves, so linking and
// unlinking never allocate. It holds every operation the two lists share;
// each list supplies how it keeps and finds an element's predecessor: the
// doubly linked one reads the element's back link, the singly linked one
// walks from the first element. It is not a class of the registry of its
// own: both lists are registered as direct kinds of CmContainer. It is
// compiled for those two kinds of link only (cmintrusivelistbase.cpp).
//
// Each element's links belong to the list while it holds the element; an
// element is in at most one intrusive list at a time. An element that leaves
// the list, also through removeAll, has its links cleared.
//
// Equality lookups are not offered through the container interface: findEqual,
// containsEqual and countEqual answer null, false and 0, so remove removes
// nothing; unlink removes a given element and the *Element forms look up by
// equality. add refuses objects that are not of the list's kind of link.
//
// An iterator stands on an element and follows its links. It is not told of
// changes: after an element is unlinked by another path the iterator must be
// repositioned (first or last). removeCurrent through the iterator itself
// moves it on to the element that followed.

#include "base/cmcontainer.h"

#include <cstdint>

template <class Link> class CmIntrusiveListIterator;

template <class Link> class CmIntrusiveListBase : public CmContainer
{
public:
    CmIntrusiveListBase(const CmIntrusiveListBase&) = delete;
    CmIntrusiveListBase& operator=(const CmIntrusiveListBase&) = delete;
    ~CmIntrusiveListBase() override { removeAll(); }

    // Another intrusive list's elements cannot be held here as well: copying
    // one of the same kind in a mode other than kOwning takes its mode,
    // copies nothing and answers false.
    bool copyFrom(const CmContainer& other) override;

    bool add(CmObject* object) override { return append(dynamic_cast<Link*>(object)); }
    bool append(Link* element) { return linkAfter(last, element); }
    bool prepend(Link* element) { return linkAfter(nullptr, element); }
    // Puts newElement in the place of the element at index, whose links are
    // cleared; false outside 0..count - 1.
    bool replaceAt(std::int32_t index, Link* newElement);

    // Takes an element of this list out and releases it by the mode; false
    // when the list finds that it does not hold it (see locate).
    bool unlink(Link* element);
    // Guarded by containsEqual, which answers false here: removes nothing.
    bool remove(CmObject* object) override
    {
        return containsEqual(object) && unlink(dynamic_cast<Link*>(object));
    }
    // Unlinks the object when an element equal to it is held.
    bool removeChecked(CmObject* object);
    bool removeAt(std::int32_t index) override { return unlink(elementAt(index)); }
    bool removeCurrent(CmIterator& iterator) override;
    // Take an end element out, its links cleared; the caller gets the
    // container's reference. Null when empty.
    Link* removeFirst();
    Link* removeLast();
    void removeAll() override;

    CmObject* at(std::int32_t index) const override { return elementAt(index); }
    CmObject* findEqual(const CmObject*) const override { return nullptr; }
    bool containsEqual(const CmObject*) const override { return false; }
    std::int32_t countEqual(const CmObject*) const override { return 0; }
    // Lookups that ask each element e whether e->isEqual(object).
    Link* findEqualElement(const CmObject* object) const;
    bool containsEqualElement(const CmObject* object) const { return findEqualElement(object) != nullptr; }
    std::int32_t countEqualElement(const CmObject* object) const;
    // -1 when none.
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const;

    CmIterator* newIterator() const override;

protected:
    friend class CmIntrusiveListIterator<Link>;

    CmIntrusiveListBase() = default;

    // Keeps the back link of a doubly linked element; nothing for singly
    // linked ones.
    virtual void setPrevious(Link* element, Link* previous) const = 0;
    // The element before element, or null for the first.
    virtual Link* predecessorOf(const Link* element) const = 0;
    // Whether this list holds the element, as far as this kind of list can
    // tell, and the element before it (null for the first).
    virtual bool locate(const Link* element, Link** before) const = 0;

    // The element at index, or null.
    Link* elementAt(std::int32_t index) const;
    // Links the element after `before`, or in front when it is null, and
    // retains it; false for a null element.
    bool linkAfter(Link* before, Link* element);
    // Links newElement before the element at index; false outside
    // 0..count - 1.
    bool linkBefore(std::int32_t index, Link* newElement);
    // Unhooks the element that follows `before` (or the first) and clears
    // its links; no release.
    void detachAfter(Link* before, Link* element);

    Link* first = nullptr;
    Link* last = nullptr;
};

template <class Link> class CmIntrusiveListIterator : public CmIterator
{
public:
    explicit CmIntrusiveListIterator(const CmIntrusiveListBase<Link>& list) : list(list), element(list.first)
    {
    }

    bool isDone() const override { return element == nullptr; }
    CmObject* next() override;
    // Moves to the predecessor the list finds: from the first element, and
    // from one a singly linked list no longer holds, the iterator becomes
    // done.
    CmObject* previous() override;
    CmObject* current() const override { return element; }
    void first() override { element = list.first; }
    void last() override { element = list.last; }

private:
    friend class CmIntrusiveListBase<Link>;

    const CmIntrusiveListBase<Link>& list;
    Link* element;
};
