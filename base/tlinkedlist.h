/*
 * Implements both lists once in TListBase and lets the node type select the differences at compile
 * time. Insertion and removal keep head, tail and nodeCount in step, with head and tail both null
 * exactly when the list is empty. Removing by value, by index or at either end goes through
 * unlink, which repairs the links before it deletes the node. Iterators point straight at nodes,
 * and next steps off a node before answering its value, so that element may be removed during a
 * forward walk.
 */
#pragma once

// Linked lists of plain values: TLinkedList (singly linked) and TDLinkedList
// (doubly linked). Both append at the tail and keep one node per element;
// they differ only in how a node finds its predecessor, which makes removing
// at the tail and walking backwards cheap for the doubly linked list.

#include "base/tcontainer.h"

#include <cstdint>
#include <new>

template <class T> struct TLinkedListNode
{
    // Tested with if constexpr in the templates, so code that names previous is discarded for this
    // node type, which has no such member.
    static constexpr bool kDoublyLinked = false;
    TLinkedListNode* next = nullptr;
    T value;
};

template <class T> struct TDLinkedListNode
{
    static constexpr bool kDoublyLinked = true;
    TDLinkedListNode* next = nullptr;
    T value;
    // Null for the head; add, prepend and unlink each have to maintain it.
    TDLinkedListNode* previous = nullptr;
};

template <class T, class Node> class TListIterator;

// The storage and operations both lists share.
template <class T, class Node> class TListBase : public TContainer<T>
{
public:
    TListBase() = default;
    TListBase(const TListBase&) = delete;
    TListBase& operator=(const TListBase&) = delete;
    ~TListBase() override { removeAll(); }

    std::int32_t count() const override { return nodeCount; }

    bool add(const T& value) override
    {
        Node* node = new (std::nothrow) Node;
        if (!node)
            return false;
        node->value = value;
        // Must come before tail moves to the new node; for the first element it stores null.
        if constexpr (Node::kDoublyLinked)
            node->previous = tail;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++nodeCount;
        return true;
    }

    // Links a new node in front of the head; false when no node can be had.
    bool prepend(const T& value)
    {
        Node* node = new (std::nothrow) Node;
        if (!node)
            return false;
        node->value = value;
        node->next = head;
        if constexpr (Node::kDoublyLinked)
        {
            if (head)
                head->previous = node;
        }
        head = node;
        // The list was empty, so the new node is also the last one.
        if (!tail)
            tail = node;
        ++nodeCount;
        return true;
    }

    bool remove(const T& value) override
    {
        for (Node* node = head; node; node = node->next)
            if (node->value == value)
            {
                // Returning at once matters: unlink deletes the node whose next the loop would
                // read.
                unlink(node);
                return true;
            }
        return false;
    }

    bool removeAt(std::int32_t index) override
    {
        Node* node = nodeAt(index);
        if (!node)
            return false;
        unlink(node);
        return true;
    }

    void removeAll() override
    {
        while (head)
        {
            Node* next = head->next;
            delete head;
            head = next;
        }
        // Without this the next add would link its node to a deleted one.
        tail = nullptr;
        nodeCount = 0;
    }

    T* at(std::int32_t index) override
    {
        Node* node = nodeAt(index);
        return node ? &node->value : this->getDefault();
    }

    // The caller owns the iterator and deletes it; the list must outlive it.
    TIterator<T>* newIterator() override { return new TListIterator<T, Node>(*this); }

    // Unlink the first or the last node and answer its value; the default
    // value when the list is empty.
    T removeFirst()
    {
        if (!head)
            return *this->getDefault();
        // Copied first, because unlink deletes the node that holds the value.
        T value = head->value;
        unlink(head);
        return value;
    }
    T removeLast()
    {
        if (!tail)
            return *this->getDefault();
        T value = tail->value;
        unlink(tail);
        return value;
    }

private:
    friend class TListIterator<T, Node>;

    // Counts from the head in both lists, so index 2 takes two steps; an index outside 0 to
    // nodeCount - 1 gives null.
    Node* nodeAt(std::int32_t index) const
    {
        if (index < 0 || index >= nodeCount)
            return nullptr;
        Node* node = head;
        while (index-- > 0)
            node = node->next;
        return node;
    }

    // The singly linked form walks from the head, so removeLast and a step backwards take time in
    // proportion to the position. The node must be in this list, or the walk runs past the end.
    Node* predecessorOf(const Node* node) const
    {
        if constexpr (Node::kDoublyLinked)
            return node->previous;
        Node* before = nullptr;
        for (Node* walk = head; walk != node; walk = walk->next)
            before = walk;
        return before;
    }

    void unlink(Node* node)
    {
        Node* before = predecessorOf(node);
        if (before)
            before->next = node->next;
        else
            head = node->next;
        // With a follower the tail stays as it is. Otherwise the predecessor becomes the tail:
        // removing C from A, B, C leaves B as tail, and removing a sole node leaves head and tail
        // null.
        if (node->next)
        {
            if constexpr (Node::kDoublyLinked)
                node->next->previous = before;
        }
        else
            tail = before;
        delete node;
        --nodeCount;
    }

    std::int32_t nodeCount = 0;
    Node* head = nullptr;
    Node* tail = nullptr;
};

template <class T, class Node> class TListIterator : public TIterator<T>
{
public:
    explicit TListIterator(TListBase<T, Node>& list) : list(list), node(list.head) {}

    bool isDone() const override { return node == nullptr; }
    T* next() override
    {
        if (!node)
            return list.getDefault();
        T* value = &node->value;
        node = node->next;
        return value;
    }
    T* previous() override
    {
        if (!node)
            return list.getDefault();
        T* value = &node->value;
        // Null when the node was the head, which ends the walk; first or last starts it again.
        node = list.predecessorOf(node);
        return value;
    }
    T* current() override { return node ? &node->value : list.getDefault(); }
    void first() override { node = list.head; }
    void last() override { node = list.tail; }

private:
    TListBase<T, Node>& list;
    Node* node;
};

template <class T> class TLinkedList : public TListBase<T, TLinkedListNode<T>>
{
public:
    TContainer<T>* newInstance() const override { return new TLinkedList; }
};

template <class T> class TDLinkedList : public TListBase<T, TDLinkedListNode<T>>
{
public:
    TContainer<T>* newInstance() const override { return new TDLinkedList; }
};

template <class T> using TLinkedListIterator = TListIterator<T, TLinkedListNode<T>>;
template <class T> using TDLinkedListIterator = TListIterator<T, TDLinkedListNode<T>>;
