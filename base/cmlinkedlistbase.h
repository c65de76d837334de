#pragma once

// CmLinkedListBase: the chain of nodes shared by CmLinkedList and
// CmDLinkedList, one node per element; the same object may be held more than
// once. It holds every operation the two lists have in common; each list
// supplies its kind of node and how it finds a node's predecessor and the
// node next to which an iterator inserts. It is not a class of the registry
// of its own: both lists are registered as direct kinds of CmContainer.
//
// A list iterator stands on a node: nodes added elsewhere are seen. An
// iterator whose node is removed by another path (remove, removeAt, a second
// iterator) has no valid position and must be repositioned with first or last,
// or deleted, before it is used again. removeCurrent through the iterator
// itself moves it on to the element that followed.

#include "base/cmcontainer.h"

#include <cstdint>

class CmLinkedListBase : public CmContainer
{
public:
    CmLinkedListBase(const CmLinkedListBase&) = delete;
    CmLinkedListBase& operator=(const CmLinkedListBase&) = delete;

    bool add(CmObject* object) override { return append(object); }
    bool append(CmObject* object);
    bool prepend(CmObject* object);
    // index == count appends; false outside 0..count.
    bool insertAt(std::int32_t index, CmObject* object);
    // Relative to the first element e with e->isEqual(reference).
    bool insertAfterEqual(const CmObject* reference, CmObject* object);
    bool insertBeforeEqual(const CmObject* reference, CmObject* object);
    // Next to the node that the list takes for the iterator's position (see
    // currentNode); false when there is none.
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
    // Removes the first node holding the iterator's current element.
    bool removeCurrent(CmIterator& iterator) override;
    void removeAll() override;

    // Adds every element of the other container in its order (no clones).
    bool appendAll(const CmContainer& other);

    // Lookups ask each element e whether e->isEqual(object).
    CmObject* at(std::int32_t index) const override;
    CmObject* findEqual(const CmObject* object) const override;
    bool contains(const CmObject* object) const override;
    std::int32_t countEqual(const CmObject* object) const override;
    std::int32_t indexOfEqualElement(const CmObject* object) const;
    std::int32_t indexOfCurrent(const CmIterator& iterator) const;

    CmIterator* newIterator() const override;

protected:
    friend class CmLinkedListIterator;

    // Every kind of node begins with these two fields.
    struct Node
    {
        Node* next;
        CmObject* object;
    };

    CmLinkedListBase() = default;

    // A node of the list's kind, whose fields linkAfter fills in (null when
    // memory is short), and its disposal. Because nodes are freed through
    // the list's kind, each list empties itself in its own destructor.
    virtual Node* newNode() const = 0;
    virtual void deleteNode(Node* node) const = 0;
    // Keeps the back link of a doubly linked node; nothing for singly
    // linked ones.
    virtual void setPrevious(Node* node, Node* previous) const = 0;
    // The node before node, or null for the head.
    virtual Node* predecessorOf(const Node* node) const = 0;
    // The node that stands for an iterator's position when inserting next to
    // it, or null.
    virtual Node* currentNode(const CmIterator& iterator) const = 0;

    // The node one of this list's own iterators stands on; null for done
    // iterators and iterators of other containers.
    Node* iteratorNode(const CmIterator& iterator) const;
    // The first node holding that very object, with the node before it.
    Node* findNode(const CmObject* object, Node** before) const;
    // Links a new node after `before`, or at the head when it is null, and
    // retains the object.
    bool linkAfter(Node* before, CmObject* object);

    Node* head = nullptr;
    Node* tail = nullptr;

private:
    Node* nodeAt(std::int32_t index) const;
    Node* findEqualNode(const CmObject* reference, Node** before) const;
    // Takes the node out and frees it; the caller releases its object.
    void unlinkNode(Node* node, Node* before);
    // Takes the node out and releases its object by the mode.
    void removeNode(Node* node, Node* before);
};

// The iterator of both linked lists. previous() asks the list for the
// predecessor: a walk from the head in a singly linked list, the back link in
// a doubly linked one. From the head the iterator becomes done.
class CmLinkedListIterator : public CmIterator
{
public:
    explicit CmLinkedListIterator(const CmLinkedListBase& list) : list(list), node(list.head) {}

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node ? node->object : nullptr; }
    void first() override { node = list.head; }
    void last() override { node = list.tail; }

private:
    friend class CmLinkedListBase;

    const CmLinkedListBase& list;
    CmLinkedListBase::Node* node;
};
