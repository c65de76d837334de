/*
 * Checks CmBTree at two levels: exact node shapes for small trees, and invariants for large random
 * ones. CmBTreeShape walks the nodes directly, reading root, storageSize and order from the tree,
 * so a change to the node layout has to be followed there. Its describe gives the shape as text
 * and its check gives the first broken invariant or an empty string; values reads the elements
 * through the iterator instead. The random test keeps a std::multiset in step with the tree as the
 * reference for its contents.
 */
#include "base/cmbtree.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

// Reads the nodes of a tree: its shape as text, and the B-tree invariants.
class CmBTreeShape
{
public:
    // "(2 4)[(1)(3)(5)]": each node's keys, then its children in brackets.
    static std::string describe(const CmBTree& tree) { return tree.root ? describe(tree.root) : "()"; }

    // Empty when the tree keeps every invariant, else what is broken.
    static std::string check(const CmBTree& tree)
    {
        if (!tree.root)
            return tree.storageSize == 0 ? "" : "no root but elements";
        if (tree.root->parent)
            return "root has a parent";
        // Both run through the whole recursion: keys adds up the keys of every node, and leafDepth
        // stays -1 until the first leaf sets the depth the others must match.
        std::int32_t keys = 0;
        std::int32_t leafDepth = -1;
        // The count is compared only after a complete walk, since a walk that stops at a problem
        // has not seen all the keys.
        std::string problem = check(tree, tree.root, 1, &keys, &leafDepth);
        if (problem.empty() && keys != tree.storageSize)
            problem = "count " + std::to_string(tree.storageSize) + " but " + std::to_string(keys) + " keys";
        return problem;
    }

private:
    static std::string describe(const CmBTree::Node* node)
    {
        std::string text = "(";
        for (std::int32_t k = 0; k < node->keyCount; ++k)
        {
            if (k)
                text += ' ';
            text += std::to_string(static_cast<CountedItem*>(node->keys[k])->value);
        }
        text += ")";
        if (!CmBTree::isLeaf(node))
        {
            text += "[";
            for (std::int32_t c = 0; c <= node->keyCount; ++c)
                text += describe(node->children[c]);
            text += "]";
        }
        return text;
    }

    static std::string check(const CmBTree& tree, const CmBTree::Node* node, std::int32_t depth,
                             std::int32_t* keys, std::int32_t* leafDepth)
    {
        if (node->keyCount > tree.order - 1)
            return "overfull node";
        // Nodes other than the root stay at least half full. For order 5 that is 2 to 4 keys, for
        // order 4 it is 1 to 3, since (4 - 1) / 2 rounds down. The root may hold fewer: a split
        // leaves it with one key.
        if (node != tree.root && node->keyCount < (tree.order - 1) / 2)
            return "underfull node";
        for (std::int32_t k = 1; k < node->keyCount; ++k)
            if (node->keys[k - 1]->compare(node->keys[k]) > 0)
                return "keys out of order";
        *keys += node->keyCount;
        if (CmBTree::isLeaf(node))
        {
            for (std::int32_t c = 0; c <= node->keyCount; ++c)
                if (node->children[c])
                    return "leaf with a child";
            if (*leafDepth < 0)
                *leafDepth = depth;
            return *leafDepth == depth ? "" : "leaves at different depths";
        }
        for (std::int32_t c = 0; c <= node->keyCount; ++c)
        {
            const CmBTree::Node* child = node->children[c];
            if (!child)
                return "missing child";
            if (child->parent != node)
                return "wrong parent";
            // Separating keys bound their neighbouring subtrees.
            if (c > 0 && child->keys[0]->compare(node->keys[c - 1]) < 0)
                return "child below its separator";
            // In (2 4)[(1)(3)(5)] the child (3) lies between separators 2 and 4; the first child
            // has no lower bound and the last no upper one. Keys equal to a separator may stand on
            // either side of it. The child's first and last key are enough, because its own check
            // proves the keys between are in order.
            if (c < node->keyCount && child->keys[child->keyCount - 1]->compare(node->keys[c]) > 0)
                return "child above its separator";
            std::string problem = check(tree, child, depth + 1, keys, leafDepth);
            if (!problem.empty())
                return problem;
        }
        return "";
    }
};

namespace
{

std::string values(const CmBTree& tree)
{
    std::string text;
    AutoDelete<CmIterator> it(tree.newIterator());
    while (!it->isDone())
    {
        auto* item = static_cast<CountedItem*>(it->next());
        if (!text.empty())
            text += ' ';
        text += std::to_string(item->value);
        if (item->tag != ' ')
            text += item->tag;
    }
    return text;
}

void fill(CmBTree& tree, std::vector<int> values)
{
    // The mode comes before the first add, so that the tree takes over the one reference each new
    // item has. A second call adds to what the tree already holds.
    tree.setOwnership(CmContainer::kOwning);
    for (int value : values)
        tree.add(new CountedItem(value));
}

} // namespace

TEST(CmBTree, SplitsAndMergesOfOrderThree)
{
    CmBTree tree;
    // At order 3 a node splits when a third key arrives: 1 2 3 sends the 2 up. Then 4 joins the 3,
    // and the 5 makes 3 4 5, which sends the 4 up beside the 2.
    fill(tree, {1, 2, 3});
    EXPECT_EQ(CmBTreeShape::describe(tree), "(2)[(1)(3)]");
    fill(tree, {4, 5});
    EXPECT_EQ(CmBTreeShape::describe(tree), "(2 4)[(1)(3)(5)]");
    EXPECT_EQ(tree.depth(), 2);

    // The successor 3 moves up; its emptied leaf cannot borrow from (5) and merges.
    CountedItem two(2);
    // remove looks for an equal element, so a probe on the stack is enough to delete the tree's
    // own object.
    EXPECT_TRUE(tree.remove(&two));
    EXPECT_EQ(CmBTreeShape::describe(tree), "(3)[(1)(4 5)]");
    EXPECT_EQ(tree.count(), 4);

    // A leaf left empty next to a sibling with a key to spare borrows through the parent.
    CountedItem one(1);
    EXPECT_TRUE(tree.remove(&one));
    EXPECT_EQ(CmBTreeShape::describe(tree), "(4)[(3)(5)]");
    CountedItem five(5);
    // The 5 leaves an empty leaf beside (3), which has no key to spare, so the separator 4 comes
    // down to join the 3. That empties the root, and the merged leaf becomes the new one.
    EXPECT_TRUE(tree.remove(&five)); // merges into the left sibling; the root goes
    EXPECT_EQ(CmBTreeShape::describe(tree), "(3 4)");
    EXPECT_EQ(tree.depth(), 1);
    EXPECT_FALSE(tree.remove(&five));
    EXPECT_FALSE(tree.remove(nullptr));

    tree.removeAll();
    EXPECT_EQ(CmBTreeShape::describe(tree), "()");
    EXPECT_EQ(tree.depth(), 0);
}

TEST(CmBTree, OrderBelowThreeBecomesThreeAndLargerOrdersSplitAtTheMedian)
{
    EXPECT_EQ(CmBTree(1).getOrder(), 3);
    EXPECT_EQ(CmBTree(-5).getOrder(), 3);

    CmBTree small(1);
    fill(small, {1, 2, 3});
    EXPECT_EQ(CmBTreeShape::describe(small), "(2)[(1)(3)]");

    CmBTree four(4); // a node splits at 4 keys, the key at index 2 moving up
    fill(four, {10, 20, 30, 40});
    EXPECT_EQ(CmBTreeShape::describe(four), "(30)[(10 20)(40)]");
    CmBTree five(5);
    fill(five, {10, 20, 30, 40, 50});
    EXPECT_EQ(CmBTreeShape::describe(five), "(30)[(10 20)(40 50)]");
}

TEST(CmBTree, EqualKeysAreKeptInInsertionOrder)
{
    CmBTree tree;
    tree.setOwnership(CmContainer::kOwning);
    for (auto [value, tag] :
         std::vector<std::pair<int, char>>{{3, 'a'}, {1, ' '}, {3, 'b'}, {5, ' '}, {3, 'c'}})
        EXPECT_TRUE(tree.add(new CountedItem(value, tag)));
    EXPECT_EQ(values(tree), "1 3a 3b 3c 5");
    EXPECT_EQ(CmBTreeShape::check(tree), "");

    CountedItem three(3);
    EXPECT_EQ(tree.countEqual(&three), 3);
    EXPECT_EQ(static_cast<CountedItem*>(tree.findEqual(&three))->value, 3);
    EXPECT_TRUE(tree.remove(&three));
    EXPECT_EQ(tree.countEqual(&three), 2);
    EXPECT_EQ(CmBTreeShape::check(tree), "");

    // The identity removals find that very object among its equals.
    CmObject* last3 = tree.at(2);
    // The elements are now 1 3 3 5, so index 2 is the second of two equals that compare cannot
    // tell apart.
    EXPECT_TRUE(tree.removeAt(2));
    EXPECT_FALSE(tree.contains(last3));
    EXPECT_EQ(tree.countEqual(&three), 1);
    EXPECT_EQ(CmBTreeShape::check(tree), "");
    EXPECT_FALSE(tree.removeAt(3));
    EXPECT_FALSE(tree.add(nullptr));
    EXPECT_EQ(tree.findEqual(nullptr), nullptr);
}

TEST(CmBTree, IteratesInOrderBothWays)
{
    CmBTree tree;
    fill(tree, {8, 3, 9, 1, 7, 2, 6, 4, 5, 0});
    EXPECT_EQ(values(tree), "0 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(tree.depth(), 3);

    AutoDelete<CmIterator> it(tree.newIterator());
    EXPECT_EQ(it->previous(), tree.at(0)); // from the first element it becomes done
    EXPECT_TRUE(it->isDone());
    it->last();
    std::string backwards;
    while (!it->isDone())
        backwards += std::to_string(static_cast<CountedItem*>(it->previous())->value);
    EXPECT_EQ(backwards, "9876543210");

    CmBTree empty;
    AutoDelete<CmIterator> none(empty.newIterator());
    EXPECT_TRUE(none->isDone());
    none->last();
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(none->next(), nullptr);
}

TEST(CmBTree, StaysBalancedThroughRandomInsertionsAndRemovals)
{
    // std::mt19937 gives the same sequence for a given seed on every platform, so a failing step
    // can be repeated.
    std::mt19937 random(20240611);
    for (std::int32_t order : {3, 4, 5, 8})
    {
        SCOPED_TRACE("order " + std::to_string(order));
        CmBTree tree(order);
        tree.setOwnership(CmContainer::kOwning);
        std::multiset<int> expected;
        const int aliveBefore = CountedItem::alive;
        for (int step = 0; step < 3000; ++step)
        {
            const int value = static_cast<int>(random() % 200);
            // About two steps in three add and one removes, so the tree grows while both paths
            // keep running; with only 200 values over 3000 steps duplicates are frequent.
            if (random() % 3 != 0)
            {
                ASSERT_TRUE(tree.add(new CountedItem(value)));
                expected.insert(value);
            }
            else
            {
                CountedItem probe(value);
                const bool present = expected.count(value) > 0;
                ASSERT_EQ(tree.remove(&probe), present);
                // Erasing by iterator takes out one of the equal values, as the tree does; erasing
                // by value would take out all of them.
                if (present)
                    expected.erase(expected.find(value));
            }
            if (step % 50 == 0)
            {
                ASSERT_EQ(CmBTreeShape::check(tree), "") << "step " << step;
            }
        }
        ASSERT_EQ(CmBTreeShape::check(tree), "");
        std::string text;
        for (int value : expected)
        {
            if (!text.empty())
                text += ' ';
            text += std::to_string(value);
        }
        EXPECT_EQ(values(tree), text);
        EXPECT_EQ(CountedItem::alive, aliveBefore + static_cast<int>(expected.size()));

        // Removing through the identity paths empties it again.
        while (!tree.isEmpty())
        {
            AutoDelete<CmIterator> it(tree.newIterator());
            // The loop condition keeps the count above zero for the modulo, and a remainder below
            // the count never moves the iterator past the last element.
            it->advance(static_cast<std::int32_t>(random() % tree.count()));
            ASSERT_TRUE(tree.removeCurrent(*it));
            ASSERT_EQ(CmBTreeShape::check(tree), "");
        }
        EXPECT_EQ(CountedItem::alive, aliveBefore);
    }
}

TEST(CmBTree, CopiesTakeTheOrder)
{
    CmBTree tree(5);
    fill(tree, {3, 1, 2});
    CmBTree copy(tree);
    EXPECT_EQ(copy.getOrder(), 5);
    EXPECT_EQ(values(copy), "1 2 3");
    EXPECT_NE(copy.at(0), tree.at(0)); // owning: clones

    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    for (int value : {9, 7, 8})
        list.add(new CountedItem(value));
    // A list has no order to pass on, so the tree takes the default of 3 and sorts what the list
    // held as 9 7 8.
    CmBTree fromList(static_cast<const CmContainer&>(list));
    EXPECT_EQ(fromList.getOrder(), 3);
    EXPECT_EQ(values(fromList), "7 8 9");

    fromList = tree;
    EXPECT_EQ(fromList.getOrder(), 5);
    EXPECT_EQ(values(fromList), "1 2 3");
    SharedRef<CmBTree> cloned(static_cast<CmBTree*>(tree.clone()));
    EXPECT_EQ(values(*cloned), "1 2 3");
}
