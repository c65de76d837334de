/*
 * Keeps objects in a balanced tree ordered by their compare, equal ones included. An insertion
 * goes into a leaf and splits overfull nodes upwards; a removal takes a key out of a leaf and lets
 * rebalance borrow or merge upwards. Between calls all leaves lie at one depth, a node has at most
 * order - 1 keys, and one other than the root has at least (order - 1) / 2. Iterators and both
 * repairs climb by the parent links, so each step that moves a child must set its link too.
 */
#include "base/cmbtree.h"

#include <algorithm>
#include <new>

MetaClass CmBTree::metaClassRecord("CmBTree", createObject<CmBTree>, nullptr, &CmContainer::metaClassRecord);

CmBTree::CmBTree(std::int32_t order) : order(std::max(order, kMinimumOrder)) {}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(), order(other.order)
{
    copyFrom(other);
}

CmBTree::CmBTree(const CmContainer& other) : order(kMinimumOrder)
{
    copyFrom(other);
}

CmBTree::~CmBTree()
{
    removeAll();
}

CmBTree& CmBTree::operator=(const CmBTree& other)
{
    if (&other != this)
    {
        // The nodes' arrays are sized by order, so the old nodes must be gone before it changes;
        // copyFrom then builds new ones of the new size.
        removeAll();
        order = other.order;
        copyFrom(other);
    }
    return *this;
}

// The arrays have room for one key and one child more than a node keeps, because add overfills a
// node before splitting it. With order 5 there are 5 key slots and 6 child slots, while a settled
// node has at most 4 keys and 5 children.
CmBTree::Node* CmBTree::newNode() const
{
    Node* node = new (std::nothrow) Node{0, nullptr, nullptr, nullptr};
    if (!node)
        return nullptr;
    node->keys = new (std::nothrow) CmObject* [static_cast<std::size_t>(order)] {};
    node->children = new (std::nothrow) Node* [static_cast<std::size_t>(order) + 1] {};
    if (!node->keys || !node->children)
    {
        // Either array may be null here, which delete[] accepts.
        freeNode(node);
        return nullptr;
    }
    return node;
}

void CmBTree::freeNode(Node* node)
{
    delete[] node->keys;
    delete[] node->children;
    delete node;
}

std::int32_t CmBTree::depth() const
{
    // All leaves are equally deep, so the leftmost path gives the depth of the whole tree.
    std::int32_t levels = 0;
    for (const Node* node = root; node; node = node->children[0])
        ++levels;
    return levels;
}

// The search has no bound: child must really be one of parent's children.
std::int32_t CmBTree::childIndex(const Node* parent, const Node* child)
{
    std::int32_t j = 0;
    while (parent->children[j] != child)
        ++j;
    return j;
}

// Answers the place after any equal keys, which is also the index of the child to descend into.
// For 20 among 10, 20, 20, 30 it is 3. The two ends are tested first, so objects added in
// ascending or descending order are placed with few comparisons.
std::int32_t CmBTree::insertionPosition(const Node* node, const CmObject* object)
{
    const std::int32_t count = node->keyCount;
    if (count == 0 || object->compare(node->keys[0]) < 0)
        return 0;
    if (object->compare(node->keys[count - 1]) >= 0)
        return count;
    std::int32_t k = count - 1;
    while (k > 0 && object->compare(node->keys[k - 1]) < 0)
        --k;
    return k;
}

// The place before any equal keys: for 20 among 10, 20, 20, 30 it is 1. Together with
// insertionPosition it bounds the children that can hold equal elements, here 1 to 3.
std::int32_t CmBTree::lowerPosition(const Node* node, const CmObject* object)
{
    std::int32_t k = 0;
    while (k < node->keyCount && object->compare(node->keys[k]) > 0)
        ++k;
    return k;
}

// Puts rightChild directly to the right of the new key. Keys A, C with children a, b, c become A,
// B, C with a, b, n, c when B and n go in at index 1. The node needs a free slot in both arrays;
// in a leaf the children are null and so is rightChild.
void CmBTree::insertKey(Node* node, std::int32_t index, CmObject* key, Node* rightChild)
{
    const std::int32_t count = node->keyCount;
    std::copy_backward(node->keys + index, node->keys + count, node->keys + count + 1);
    node->keys[index] = key;
    std::copy_backward(node->children + index + 1, node->children + count + 1, node->children + count + 2);
    node->children[index + 1] = rightChild;
    if (rightChild)
        rightChild->parent = node;
    node->keyCount = count + 1;
}

bool CmBTree::add(CmObject* object)
{
    if (!object)
        return false;

    Node* leaf = root;
    // Equal keys are passed on the right at each level, so a new object comes after the equal ones
    // already held.
    while (leaf && !isLeaf(leaf))
        leaf = leaf->children[insertionPosition(leaf, object)];

    // Every node that the insertion fills to overflowing splits and needs a
    // new sibling, and a split root a new root besides. They are allocated
    // before anything changes, so a failure leaves the tree as it was.
    std::int32_t needed = 1;
    if (leaf)
    {
        needed = 0;
        // Only an unbroken chain of full nodes from the leaf upwards splits. With order 5, a leaf
        // of 4 keys under a root of 4 keys needs 3 nodes: one sibling for each and a new root. If
        // the parent has room, one is enough.
        for (const Node* node = leaf; node && node->keyCount == order - 1; node = node->parent)
            needed += node == root ? 2 : 1;
    }
    // A tree of 2^31 elements is at most 32 levels deep.
    Node* spare[40];
    std::int32_t spareCount = 0;
    for (; spareCount < needed; ++spareCount)
    {
        spare[spareCount] = newNode();
        if (!spare[spareCount])
        {
            while (spareCount > 0)
                freeNode(spare[--spareCount]);
            return false;
        }
    }

    if (!leaf)
    {
        root = spare[--spareCount];
        insertKey(root, 0, object, nullptr);
    }
    else
    {
        insertKey(leaf, insertionPosition(leaf, object), object, nullptr);
        Node* node = leaf;
        while (node->keyCount == order)
        {
            // With order 5, keys 1 to 5 split at median 2: the node keeps 1 and 2, 3 moves up, and
            // the new right node takes 4 and 5 with the last three children.
            const std::int32_t median = node->keyCount / 2;
            CmObject* middleKey = node->keys[median];
            Node* right = spare[--spareCount];
            right->keyCount = node->keyCount - median - 1;
            std::copy(node->keys + median + 1, node->keys + node->keyCount, right->keys);
            std::copy(node->children + median + 1, node->children + node->keyCount + 1, right->children);
            // The moved children still name the old node as parent; in a leaf they are null.
            for (std::int32_t c = 0; c <= right->keyCount; ++c)
                if (right->children[c])
                    right->children[c]->parent = right;
            std::fill(node->keys + median, node->keys + node->keyCount, nullptr);
            std::fill(node->children + median + 1, node->children + node->keyCount + 1, nullptr);
            node->keyCount = median;

            if (node == root)
            {
                Node* top = spare[--spareCount];
                // The old root must be child 0 before insertKey runs, which places only the child
                // to the right of the key.
                top->children[0] = node;
                node->parent = top;
                insertKey(top, 0, middleKey, right);
                root = top;
                break;
            }
            // The median goes in front of the parent's key whose left child
            // the node is: with equal keys about, searching the parent by
            // compare could pick another place and break the order.
            Node* parent = node->parent;
            // This may fill the parent to order keys in turn, which the loop then splits.
            insertKey(parent, childIndex(parent, node), middleKey, right);
            node = parent;
        }
    }
    // The reference is taken only now, so a failed add leaves the object's count untouched.
    retainItem(object);
    ++storageSize;
    return true;
}

// Finds an element that compares equal or, with identity, that very object, and writes index only
// on success. For a particular 20 in a node with keys 10, 20, 20, 30, children 1 and 2 are
// searched recursively and child 3 by the loop. Both modes steer by compare, so an element whose
// order changed while in the tree may not be found.
CmBTree::Node* CmBTree::locate(Node* node, const CmObject* object, bool identity, std::int32_t* index) const
{
    while (node)
    {
        for (std::int32_t k = 0; k < node->keyCount; ++k)
            if (identity ? node->keys[k] == object : object->compare(node->keys[k]) == 0)
            {
                *index = k;
                return node;
            }
        if (isLeaf(node))
            return nullptr;
        const std::int32_t position = insertionPosition(node, object);
        // Elements equal to the object may lie in every child between the
        // first key not less than it and its insertion position; an equal one
        // is found in the last of them, the object itself may be in any.
        if (identity)
            for (std::int32_t c = lowerPosition(node, object); c < position; ++c)
                if (Node* found = locate(node->children[c], object, true, index))
                    return found;
        node = node->children[position];
    }
    return nullptr;
}

bool CmBTree::removeLocated(const CmObject* object, bool identity)
{
    if (!object)
        return false;
    std::int32_t index = 0;
    Node* node = locate(root, object, identity, &index);
    if (!node)
        return false;
    removeKey(node, index);
    return true;
}

bool CmBTree::remove(CmObject* object)
{
    // The element taken out is one that compares equal, which need not be the object passed.
    return removeLocated(object, false);
}

bool CmBTree::removeCurrent(CmIterator& iterator)
{
    // Searching by identity keeps an equal neighbour from being removed instead. The iterator is
    // not adjusted: the node it stands on may be shifted or freed, so it must be set by first or
    // last before further use.
    return removeLocated(iterator.current(), true);
}

bool CmBTree::removeAt(std::int32_t index)
{
    return removeLocated(at(index), true);
}

void CmBTree::removeKey(Node* node, std::int32_t index)
{
    CmObject* removed = node->keys[index];
    if (!isLeaf(node))
    {
        // An inner key is replaced by its in-order successor, which leaves a leaf.
        Node* leaf = node->children[index + 1];
        while (!isLeaf(leaf))
            leaf = leaf->children[0];
        // The successor is the smallest key to the right, so the order holds, and the gap is now
        // in a leaf, where no child has to be rehung.
        node->keys[index] = leaf->keys[0];
        node = leaf;
        index = 0;
    }
    std::copy(node->keys + index + 1, node->keys + node->keyCount, node->keys + index);
    node->keys[--node->keyCount] = nullptr;
    rebalance(node);
    --storageSize;
    // Released once the tree is consistent again.
    releaseItem(removed);
}

// Repairs a node that fell below the minimum. With order 5 the minimum is 2: a node left with 1
// key borrows from a sibling that has 3 or more, or merges with one that has 2, giving 1 + 1 + 2 =
// 4 keys, exactly the most allowed. A borrow ends the work, because the parent's key count stays
// the same.
void CmBTree::rebalance(Node* node)
{
    const std::int32_t minimum = (order - 1) / 2;
    while (node != root && node->keyCount < minimum)
    {
        Node* parent = node->parent;
        const std::int32_t j = childIndex(parent, node);
        if (j < parent->keyCount)
        {
            // Node 5, separator 10 and sibling 20, 30, 40 become 5, 10, then 20, then 30, 40. The
            // sibling's first child lies between 10 and 20, so it goes to the right of the 10.
            Node* sibling = parent->children[j + 1];
            if (sibling->keyCount > minimum)
            {
                // Borrow through the parent from the right.
                insertKey(node, node->keyCount, parent->keys[j], sibling->children[0]);
                parent->keys[j] = sibling->keys[0];
                std::copy(sibling->keys + 1, sibling->keys + sibling->keyCount, sibling->keys);
                std::copy(sibling->children + 1, sibling->children + sibling->keyCount + 1,
                          sibling->children);
                --sibling->keyCount;
                sibling->keys[sibling->keyCount] = nullptr;
                sibling->children[sibling->keyCount + 1] = nullptr;
                return;
            }
            mergeChildren(parent, j);
        }
        else
        {
            Node* sibling = parent->children[j - 1];
            if (sibling->keyCount > minimum)
            {
                // Borrow through the parent from the left.
                Node* moved = sibling->children[sibling->keyCount];
                // insertKey can only add a child to the right of a key; here the child comes in at
                // the far left, so the arrays are shifted and the parent link is set by hand.
                std::copy_backward(node->keys, node->keys + node->keyCount, node->keys + node->keyCount + 1);
                std::copy_backward(node->children, node->children + node->keyCount + 1,
                                   node->children + node->keyCount + 2);
                node->keys[0] = parent->keys[j - 1];
                node->children[0] = moved;
                if (moved)
                    moved->parent = node;
                ++node->keyCount;
                parent->keys[j - 1] = sibling->keys[sibling->keyCount - 1];
                sibling->children[sibling->keyCount] = nullptr;
                sibling->keys[--sibling->keyCount] = nullptr;
                return;
            }
            mergeChildren(parent, j - 1);
        }
        // The merge took a key from the parent, which may now be short itself.
        node = parent;
    }
    // The root may go below the minimum, but not stay empty. After a merge took its last key, its
    // one remaining child becomes the root and the tree loses a level; an empty leaf root leaves
    // no tree at all.
    if (root && root->keyCount == 0)
    {
        Node* old = root;
        root = old->children[0];
        if (root)
            root->parent = nullptr;
        freeNode(old);
    }
}

// Joins child j, the separating key j and child j + 1 into the left node; together they must not
// exceed order - 1 keys. insertKey also points the moved children to the left node, so the right
// one can be freed.
void CmBTree::mergeChildren(Node* parent, std::int32_t j)
{
    Node* left = parent->children[j];
    Node* right = parent->children[j + 1];
    insertKey(left, left->keyCount, parent->keys[j], right->children[0]);
    for (std::int32_t k = 0; k < right->keyCount; ++k)
        insertKey(left, left->keyCount, right->keys[k], right->children[k + 1]);
    freeNode(right);
    std::copy(parent->keys + j + 1, parent->keys + parent->keyCount, parent->keys + j);
    // Keys close up from j + 1 but children from j + 2, since child j stays and only the right one
    // disappears.
    std::copy(parent->children + j + 2, parent->children + parent->keyCount + 1, parent->children + j + 1);
    --parent->keyCount;
    parent->keys[parent->keyCount] = nullptr;
    parent->children[parent->keyCount + 1] = nullptr;
}

void CmBTree::removeAll()
{
    // The tree is unhooked before any element is released, so that code run
    // by a release sees an empty tree.
    Node* top = root;
    root = nullptr;
    storageSize = 0;
    if (top)
        releaseSubtree(top);
}

// Goes through the subtree in order, so elements are released in ascending order, and frees each
// node after its children.
void CmBTree::releaseSubtree(Node* node)
{
    for (std::int32_t k = 0; k <= node->keyCount; ++k)
    {
        if (node->children[k])
            releaseSubtree(node->children[k]);
        if (k < node->keyCount)
            releaseItem(node->keys[k]);
    }
    freeNode(node);
}

// Among several equal elements, the one met first on the way down from the root is returned, not
// necessarily the first in order.
CmObject* CmBTree::findEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    std::int32_t index = 0;
    const Node* node = locate(root, object, false, &index);
    return node ? node->keys[index] : nullptr;
}

std::int32_t CmBTree::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    // The whole tree is walked, so the cost depends on its size and not on the number of matches.
    std::int32_t equal = 0;
    CmBTreeIterator iterator(*this);
    while (!iterator.isDone())
        if (object->compare(iterator.next()) == 0)
            ++equal;
    return equal;
}

CmIterator* CmBTree::newIterator() const
{
    return new CmBTreeIterator(*this);
}

void CmBTreeIterator::first()
{
    toLeftmost(tree.root);
}

void CmBTreeIterator::last()
{
    toRightmost(tree.root);
}

// An empty tree passes a null subtree, which leaves node null and the iterator done.
void CmBTreeIterator::toLeftmost(CmBTree::Node* subtree)
{
    node = subtree;
    index = 0;
    while (node && !CmBTree::isLeaf(node))
        node = node->children[0];
}

void CmBTreeIterator::toRightmost(CmBTree::Node* subtree)
{
    node = subtree;
    while (node && !CmBTree::isLeaf(node))
        node = node->children[node->keyCount];
    if (node)
        index = node->keyCount - 1;
}

// Leaves a finished subtree for the next key on the way up. Coming out of child 1, the walk
// forward stands on the parent's key 1 and the walk backward on key 0. Out of the last child, or
// backward out of child 0, it climbs further; above the root node becomes null and the walk is
// over.
void CmBTreeIterator::climb(bool forward)
{
    for (;;)
    {
        CmBTree::Node* parent = node->parent;
        if (!parent)
        {
            node = nullptr;
            return;
        }
        const std::int32_t j = CmBTree::childIndex(parent, node);
        node = parent;
        if (forward ? j < parent->keyCount : j > 0)
        {
            index = forward ? j : j - 1;
            return;
        }
    }
}

// Returns the current element and then moves on. Behind an inner key comes the leftmost leaf key
// of the child to its right; behind the last key of a leaf, an ancestor's key found by climb.
CmObject* CmBTreeIterator::next()
{
    if (!node)
        return nullptr;
    CmObject* object = node->keys[index];
    if (!CmBTree::isLeaf(node))
        toLeftmost(node->children[index + 1]); // the successor
    else if (index + 1 < node->keyCount)
        ++index;
    else
        climb(true);
    return object;
}

CmObject* CmBTreeIterator::previous()
{
    // Once a walk has run off either end, neither direction resumes it; first or last must set the
    // position again.
    if (!node)
        return nullptr;
    CmObject* object = node->keys[index];
    if (!CmBTree::isLeaf(node))
        toRightmost(node->children[index]); // the predecessor
    else if (index > 0)
        --index;
    else
        climb(false);
    return object;
}
