#pragma once

// CmBTree: a B-tree of objects ordered by their compare. Insertion, removal
// and lookup are logarithmic; iteration visits the elements in ascending
// order. Equal objects are allowed and keep their insertion order.
//
// The order is the maximum number of children of a node (at least 3, the
// default, which makes a 2-3 tree): a node holds at most order - 1 keys, and
// every node but the root at least (order - 1) / 2.
//
// Insertion and removal move keys between nodes, so iterators are discarded
// after any change to the tree.

#include "base/cmcontainer.h"

#include <cstdint>

class CmBTree : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(CmBTree, CmContainer)

    static constexpr std::int32_t kMinimumOrder = 3;

    // Orders below 3 become 3.
    explicit CmBTree(std::int32_t order = kMinimumOrder);
    // Copies take the other's ownership mode and clone when it owns; a tree
    // copy also takes the order.
    CmBTree(const CmBTree& other);
    explicit CmBTree(const CmContainer& other);
    ~CmBTree() override;
    CmBTree& operator=(const CmBTree& other);

    CmObject* clone() const override { return new CmBTree(*this); }

    std::int32_t getOrder() const { return order; }
    // The number of levels; 0 for an empty tree.
    std::int32_t depth() const;

    // Puts the object after the elements equal to it. False for null, and
    // with the tree unchanged when a node cannot be allocated.
    bool add(CmObject* object) override;
    // Removes one element e with object->compare(e) == 0.
    bool remove(CmObject* object) override;
    // These two remove that very object.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(std::int32_t index) override;
    void removeAll() override;

    // One element e with object->compare(e) == 0, found by descending the tree.
    CmObject* findEqual(const CmObject* object) const override;
    // Counts the elements e with object->compare(e) == 0.
    std::int32_t countEqual(const CmObject* object) const override;

    CmIterator* newIterator() const override;

private:
    friend class CmBTreeIterator;
    // The tests read the node structure through it.
    friend class CmBTreeShape;

    struct Node
    {
        std::int32_t keyCount;
        Node* parent;
        // order slots: one spare for the moment before a split.
        CmObject** keys;
        // order + 1 slots, all null in a leaf.
        Node** children;
    };

    Node* newNode() const;
    static void freeNode(Node* node);
    static bool isLeaf(const Node* node) { return node->children[0] == nullptr; }
    static std::int32_t childIndex(const Node* parent, const Node* child);
    // Where an object goes among the keys of a node: after the keys not
    // greater than it.
    static std::int32_t insertionPosition(const Node* node, const CmObject* object);
    // Where the keys equal to an object begin among the keys of a node.
    static std::int32_t lowerPosition(const Node* node, const CmObject* object);
    static void insertKey(Node* node, std::int32_t index, CmObject* key, Node* rightChild);
    // The node and index of an element equal to (or, with identity, that is)
    // the object, searching the subtree under `node`.
    Node* locate(Node* node, const CmObject* object, bool identity, std::int32_t* index) const;
    // Removes the element that locate finds for the object; false for null
    // and when there is none.
    bool removeLocated(const CmObject* object, bool identity);
    // Takes the key out of the tree and rebalances it, then releases the key.
    void removeKey(Node* node, std::int32_t index);
    void rebalance(Node* node);
    // Merges the parent's child j + 1 into child j, with the parent's key j
    // between their keys; the parent loses that key and child j + 1.
    void mergeChildren(Node* parent, std::int32_t j);
    void releaseSubtree(Node* node);

    std::int32_t order;
    Node* root = nullptr;
};

class CmBTreeIterator : public CmIterator
{
public:
    explicit CmBTreeIterator(const CmBTree& tree) : tree(tree) { first(); }

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node ? node->keys[index] : nullptr; }
    void first() override;
    void last() override;

private:
    // Stands on the first or the last key of the subtree (done for null).
    void toLeftmost(CmBTree::Node* subtree);
    void toRightmost(CmBTree::Node* subtree);
    // From the end of a leaf, goes up to the first key beyond it in the
    // direction of the walk; done when there is none.
    void climb(bool forward);

    const CmBTree& tree;
    CmBTree::Node* node = nullptr;
    std::int32_t index = 0;
};
