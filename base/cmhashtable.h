#pragma once

// CmHashTable: a hash set of objects spread over a number of buckets. An
// element's bucket is given by the table's hash function when one is set,
// else by the element's own hash; each bucket is a list to which elements are
// appended, duplicates included, so lookups by equality look in one bucket
// only and find the earliest equal element there.
//
// The inherited size answers the bucket count. With autoGrow set, the table
// grows tenfold when it holds twice as many elements as buckets.
//
// Iteration walks the buckets in index order, each from its first element to
// its last. removeCurrent through an iterator of this table moves that
// iterator on to the element that followed; other changes leave iterators
// standing on removed elements without a valid position.

#include "base/cmcontainer.h"

#include <cstdint>

class CmHashTable : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(CmHashTable, CmContainer)

    // Answers the bucket index, 0 .. bucketCount - 1, of an object.
    using HashFunction = std::int32_t (*)(const CmObject* object, std::int32_t bucketCount);

    static constexpr std::int32_t kDefaultBuckets = 10;

    // At least one bucket.
    explicit CmHashTable(std::int32_t bucketCount = kDefaultBuckets);
    // Copies take the other's ownership mode and clone when it owns. A table
    // copy also takes the autoGrow flag, the hash function and the bucket
    // count; a copy of another kind of container gets a bucket per element.
    CmHashTable(const CmHashTable& other);
    explicit CmHashTable(const CmContainer& other);
    ~CmHashTable() override;
    // Takes the other's hash function and bucket count, not its autoGrow flag.
    CmHashTable& operator=(const CmHashTable& other);

    CmObject* clone() const override { return new CmHashTable(*this); }

    std::int32_t count() const override { return elementCount; }
    bool isEmpty() const override { return elementCount == 0; }

    bool getAutoGrow() const { return autoGrow; }
    void setAutoGrow(bool state) { autoGrow = state; }
    // Null: the elements' own hash places them.
    void setHashFunction(HashFunction function) { hashFunction = function; }
    HashFunction getHashFunction() const { return hashFunction; }

    // Spreads the elements over n new buckets (at least 1). False, with the
    // table unchanged, when the buckets cannot be allocated.
    bool rehash(std::int32_t bucketCount);

    bool add(CmObject* object) override;
    // Removes the first element of the object's bucket that isEqual it.
    bool remove(CmObject* object) override;
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(std::int32_t index) override;
    // Empties every bucket; the buckets stay.
    void removeAll() override;

    // Lookups in the object's bucket ask each element e whether e->isEqual(object).
    CmObject* findEqual(const CmObject* object) const override;
    bool contains(const CmObject* object) const override;
    std::int32_t countEqual(const CmObject* object) const override;

    CmIterator* newIterator() const override;

private:
    friend class CmHashTableIterator;

    struct Node
    {
        Node* next;
        CmObject* object;
    };
    struct Bucket
    {
        std::int32_t count;
        Node* first;
        Node* last;
    };

    bool allocateBuckets(std::int32_t bucketCount);
    void freeBuckets();
    std::int32_t bucketIndex(const CmObject* object, std::int32_t bucketCount) const;
    static void appendNode(Bucket& bucket, Node* node);
    // Unlinks the node (whose predecessor in the bucket is `before`) and frees it.
    void unlinkNode(Bucket& bucket, Node* node, Node* before);
    // Removes the first node holding that very object, releasing it by the mode.
    bool removeObject(const CmObject* object);

    bool autoGrow = false;
    std::int32_t elementCount = 0;
    Bucket* buckets = nullptr;
    HashFunction hashFunction = nullptr;
};

class CmHashTableIterator : public CmIterator
{
public:
    explicit CmHashTableIterator(const CmHashTable& table) : table(table) { first(); }

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node ? node->object : nullptr; }
    void first() override;
    void last() override;

private:
    friend class CmHashTable;

    // The first node of the first non-empty bucket from index b upwards, or
    // the last node of the last non-empty bucket from b downwards.
    void seekForward(std::int32_t b);
    void seekBackward(std::int32_t b);

    const CmHashTable& table;
    std::int32_t bucket = 0;
    CmHashTable::Node* node = nullptr;
};
