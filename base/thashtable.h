/*
 * Stores values in an array of chains whose number is fixed at construction. The hash picks the
 * chain when a value is added, looked up or removed by value, while removal by index and the
 * iterator walk the chains in bucket order. Iteration therefore runs bucket by bucket, not in
 * overall insertion order. Each bucket's count and the table's total must change together with the
 * links, since removal by index trusts them.
 */
#pragma once

// THashTable: plain values spread over a fixed number of buckets by a hash
// function that the owner supplies. Each bucket is a singly linked chain to
// which elements are appended, so equal elements keep their insertion order
// and lookups find the earliest. Without a hash function the table refuses
// every insertion and finds nothing.

#include "base/tcontainer.h"

#include <cstdint>
#include <new>

template <class T> class THashTableIterator;

template <class T> class THashTable : public TContainer<T>
{
public:
    // Answers the bucket index, 0 .. bucketCount - 1, of a value.
    using HashFunction = std::int32_t (*)(const T* value, std::int32_t bucketCount);

    explicit THashTable(std::int32_t bucketCount) : THashTable(nullptr, bucketCount) {}
    // A bucketCount below 1 becomes 1, so the remainder in bucketOf never divides by zero. The
    // array size is taken from the adjusted member, which is declared, and so initialised, before
    // buckets.
    THashTable(HashFunction hashFunction, std::int32_t bucketCount)
        : bucketCount(bucketCount > 0 ? bucketCount : 1), hashFunction(hashFunction),
          buckets(new Bucket[static_cast<std::size_t>(this->bucketCount)])
    {
    }
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    ~THashTable() override
    {
        removeAll();
        delete[] buckets;
    }

    TContainer<T>* newInstance() const override { return new THashTable(10); }

    std::int32_t count() const override { return elementCount; }
    std::int32_t size() const override { return bucketCount; }

    bool add(const T& value) override
    {
        if (!hashFunction)
            return false;
        // When memory runs out the answer is false before a link or count has changed.
        Node* node = new (std::nothrow) Node;
        if (!node)
            return false;
        node->value = value;
        Bucket& bucket = bucketOf(value);
        if (bucket.tail)
            bucket.tail->next = node;
        else
            bucket.head = node;
        bucket.tail = node;
        ++bucket.count;
        ++elementCount;
        return true;
    }

    bool remove(const T& value) override
    {
        if (!hashFunction)
            return false;
        Bucket& bucket = bucketOf(value);
        for (Node* node = bucket.head; node; node = node->next)
            if (node->value == value)
            {
                // Only the earliest equal element goes. The loop must end here, because the node
                // it would step from is deleted.
                unlink(bucket, node);
                return true;
            }
        return false;
    }

    // Removes the index-th element in iteration order.
    bool removeAt(std::int32_t index) override
    {
        if (index < 0 || index >= elementCount)
            return false;
        for (std::int32_t b = 0; b < bucketCount; ++b)
        {
            Bucket& bucket = buckets[b];
            // Skips whole buckets by their counts. With counts 2, 0 and 3, index 3 becomes 1 after
            // the first bucket, stays 1 after the second and removes the second node of the third.
            if (index >= bucket.count)
            {
                index -= bucket.count;
                continue;
            }
            Node* node = bucket.head;
            while (index-- > 0)
                node = node->next;
            unlink(bucket, node);
            return true;
        }
        return false;
    }

    void removeAll() override
    {
        for (std::int32_t b = 0; b < bucketCount; ++b)
        {
            Bucket& bucket = buckets[b];
            while (bucket.head)
            {
                Node* next = bucket.head->next;
                delete bucket.head;
                bucket.head = next;
            }
            // Clears the tail and the count as well; a tail left behind would make the next add
            // write to a deleted node.
            bucket = Bucket();
        }
        elementCount = 0;
    }

    // The answer points into the node and is valid until that element is removed. Changing the
    // value through it must not change its hash, or the element can no longer be found in its
    // chain.
    T* lookup(const T& value) override
    {
        if (!hashFunction)
            return this->getDefault();
        for (Node* node = bucketOf(value).head; node; node = node->next)
            if (node->value == value)
                return &node->value;
        return this->getDefault();
    }

    // Compares addresses, so a stored element whose value equals the default one still counts as
    // found.
    bool contains(const T& value) override { return hashFunction && lookup(value) != this->getDefault(); }

    TIterator<T>* newIterator() override { return new THashTableIterator<T>(*this); }

private:
    friend class THashTableIterator<T>;

    struct Node
    {
        Node* next = nullptr;
        T value;
    };
    struct Bucket
    {
        std::int32_t count = 0;
        Node* head = nullptr;
        Node* tail = nullptr;
    };

    Bucket& bucketOf(const T& value)
    {
        // The unsigned remainder keeps a faulty hash function inside the table.
        const auto index = static_cast<std::uint32_t>(hashFunction(&value, bucketCount));
        // For example, an answer of -1 in a table of 10 buckets becomes 4294967295 % 10 = 5.
        return buckets[index % static_cast<std::uint32_t>(bucketCount)];
    }

    // The node must belong to this bucket, because the walk to its predecessor stops only on
    // reaching it.
    void unlink(Bucket& bucket, Node* node)
    {
        Node* before = nullptr;
        for (Node* walk = bucket.head; walk != node; walk = walk->next)
            before = walk;
        if (before)
            before->next = node->next;
        else
            bucket.head = node->next;
        // The predecessor becomes the tail; it is null when the chain is now empty, which add
        // takes as the sign to set the head.
        if (bucket.tail == node)
            bucket.tail = before;
        delete node;
        --bucket.count;
        --elementCount;
    }

    std::int32_t bucketCount;
    HashFunction hashFunction;
    std::int32_t elementCount = 0;
    Bucket* buckets;
};

// A position is a bucket index and a node in that bucket; a null node means done. Once done in
// either direction, only first or last gives a position again. Removing the element it stands on
// invalidates the iterator, but next has already moved on from the element it answers, so that one
// may be removed.
template <class T> class THashTableIterator : public TIterator<T>
{
public:
    explicit THashTableIterator(THashTable<T>& table) : table(table) { first(); }

    bool isDone() const override { return node == nullptr; }

    T* next() override
    {
        if (!node)
            return table.getDefault();
        T* value = &node->value;
        node = node->next;
        if (!node)
            moveToBucket(bucket + 1, +1);
        return value;
    }

    T* previous() override
    {
        if (!node)
            return table.getDefault();
        T* value = &node->value;
        Node* before = nullptr;
        for (Node* walk = table.buckets[bucket].head; walk != node; walk = walk->next)
            before = walk;
        node = before;
        // The node was the head of its chain, so the walk goes on at the tail of the nearest
        // earlier non-empty bucket.
        if (!node)
            moveToBucket(bucket - 1, -1);
        return value;
    }

    T* current() override { return node ? &node->value : table.getDefault(); }
    void first() override { moveToBucket(0, +1); }
    void last() override { moveToBucket(table.bucketCount - 1, -1); }

private:
    using Node = typename THashTable<T>::Node;

    // Stands on the nearest non-empty bucket from `start` in `direction`: on
    // its head going forward, on its tail going back; done when there is none.
    void moveToBucket(std::int32_t start, std::int32_t direction)
    {
        node = nullptr;
        for (bucket = start; bucket >= 0 && bucket < table.bucketCount; bucket += direction)
        {
            const auto& candidate = table.buckets[bucket];
            if (candidate.head)
            {
                node = direction > 0 ? candidate.head : candidate.tail;
                return;
            }
        }
    }

    THashTable<T>& table;
    std::int32_t bucket = 0;
    Node* node = nullptr;
};
