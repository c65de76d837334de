#pragma once

// CmDLinkedList: a doubly linked list of objects, one node per element; the
// same object may be held more than once. It offers CmLinkedList's operations
// with the same meanings; the back links make taking the last element,
// walking backwards and inserting next to an iterator constant time.
//
// A list iterator stands on a node: nodes added elsewhere are seen. An
// iterator whose node is removed by another path (remove, removeAt, a second
// iterator) has no valid position and must be repositioned with first or last,
// or deleted, before it is used again. removeCurrent through the iterator
// itself moves it on to the element that followed.

#include "base/cmcontainer.h"

#include <cstdint>

class CmDLinkedList : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(CmDLinkedList, CmContainer)

    CmDLinkedList() = default;
    // Copies take the other's ownership mode and clone when it owns.
    CmDLinkedList(const CmDLinkedList& other);
    explicit CmDLinkedList(const CmContainer& other);
    ~CmDLinkedList() override;
    CmDLinkedList& operator=(const CmDLinkedList& other);

    CmObject* clone() const override { return new CmDLinkedList(*this); }

    bool add(CmObject* object) override { return append(object); }
    bool append(CmObject* object);
    bool prepend(CmObject* object);
    // index == count appends; false outside 0..count.
    bool insertAt(std::int32_t index, CmObject* object);
    // Relative to the first element e with e->isEqual(reference).
    bool insertAfterEqual(const CmObject* reference, CmObject* object);
    bool insertBeforeEqual(const CmObject* reference, CmObject* object);
    // Next to the node the iterator stands on; false when it is done or is
    // not an iterator of this list.
    bool insertAfterCurrent(const CmIterator& iterator, CmObject* object);
    bool insertBeforeCurrent(const CmIterator& iterator, CmObject* object);
    bool replaceAt(std::int32_t index, CmObject* object);

    // Take an end element out; the caller gets the container's reference.
    CmObject* removeFirst();
    CmObject* removeLast();
    // Removes the first node holding that very object, releasing it by the mode.
    bool unlink(CmObject* object);
    bool remove(CmObject* object) override { return unlink(object); }
    // Removes the index-th element's object, which is the first node holding
    // that object (an earlier node when the object is held more than once).
    bool removeAt(std::int32_t index) override;
    bool removeCurrent(CmIterator& iterator) override;
    void removeAll() override;

    // Adds every element of the other container in its order (no clones).
    bool appendAll(const CmContainer& other);

    // Lookups ask each element e whether e->isEqual(object).
    CmObject* at(std::int32_t index) const override;
    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return findEqual(object) != nullptr; }
    bool contains(const CmObject* object) const override;
    std::int32_t countEqual(const CmObject* object) const override;
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const;

    CmIterator* newIterator() const override;

private:
    friend class CmDLinkedListIterator;

    struct Node
    {
        Node* next;
        CmObject* object;
        Node* previous;
    };

    Node* nodeAt(std::int32_t index) const;
    Node* findNode(const CmObject* object) const;
    Node* findEqualNode(const CmObject* reference) const;
    // The node of one of this list's iterators, or null.
    Node* iteratorNode(const CmIterator& iterator) const;
    // Links a new node after `before`, or at the head when it is null.
    bool linkAfter(Node* before, CmObject* object);
    void unlinkNode(Node* node);

    Node* head = nullptr;
    Node* tail = nullptr;
};

class CmDLinkedListIterator : public CmIterator
{
public:
    explicit CmDLinkedListIterator(const CmDLinkedList& list) : list(list), node(list.head) {}

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node ? node->object : nullptr; }
    void first() override { node = list.head; }
    void last() override { node = list.tail; }

private:
    friend class CmDLinkedList;

    const CmDLinkedList& list;
    CmDLinkedList::Node* node;
};
