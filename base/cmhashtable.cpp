/*
 * Keeps objects in an array of buckets, each a singly linked chain with its first node, last node
 * and count. bucketIndex gives an object's bucket: add places by it, and remove, findEqual and
 * contains search that bucket alone, so an object's hash must not change while it is held.
 * removeObject and countEqual walk the whole array instead. When the array cannot be allocated,
 * buckets is null and storageSize 0, and adding and searching fail. Iterators follow each chain,
 * then look for the next bucket that is not empty.
 */
#include "base/cmhashtable.h"

#include <limits>
#include <new>

MetaClass CmHashTable::metaClassRecord("CmHashTable", createObject<CmHashTable>, nullptr,
                                       &CmContainer::metaClassRecord);

CmHashTable::CmHashTable(std::int32_t bucketCount)
{
    allocateBuckets(bucketCount);
}

CmHashTable::CmHashTable(const CmHashTable& other)
    : CmContainer(), autoGrow(other.autoGrow), hashFunction(other.hashFunction)
{
    allocateBuckets(other.storageSize);
    copyFrom(other);
}

CmHashTable::CmHashTable(const CmContainer& other)
{
    // One bucket for each element counted; an empty container still gives one bucket.
    allocateBuckets(other.count());
    copyFrom(other);
}

CmHashTable::~CmHashTable()
{
    // removeAll reaches the nodes through the buckets, so it must run before they are freed.
    removeAll();
    freeBuckets();
}

CmHashTable& CmHashTable::operator=(const CmHashTable& other)
{
    if (&other != this)
    {
        removeAll();
        freeBuckets();
        // Changed while the table is empty, so that no element lies where another function put it.
        hashFunction = other.hashFunction;
        allocateBuckets(other.storageSize);
        copyFrom(other);
    }
    return *this;
}

bool CmHashTable::allocateBuckets(std::int32_t bucketCount)
{
    // A table without buckets could place nothing: there is always one.
    if (bucketCount < 1)
        bucketCount = 1;
    buckets = new (std::nothrow) Bucket[static_cast<std::size_t>(bucketCount)]{};
    storageSize = buckets ? bucketCount : 0;
    return buckets != nullptr;
}

void CmHashTable::freeBuckets()
{
    delete[] buckets;
    buckets = nullptr;
    storageSize = 0;
}

std::int32_t CmHashTable::bucketIndex(const CmObject* object, std::int32_t bucketCount) const
{
    std::int32_t index = hashFunction ? hashFunction(object, bucketCount) : object->hash(bucketCount);
    // A hash outside the range must not reach past the buckets.
    index %= bucketCount;
    // The remainder takes the sign of the hash: with 10 buckets, 23 gives bucket 3, while -3 stays
    // -3 and becomes bucket 7.
    return index < 0 ? index + bucketCount : index;
}

void CmHashTable::appendNode(Bucket& bucket, Node* node)
{
    node->next = nullptr;
    if (bucket.last)
        bucket.last->next = node;
    else
        bucket.first = node;
    bucket.last = node;
    ++bucket.count;
}

// before must be the node just ahead of node in this bucket, or null when node is the first. The
// node is deleted but its object is not released: callers fetch the object beforehand and release
// it afterwards.
void CmHashTable::unlinkNode(Bucket& bucket, Node* node, Node* before)
{
    if (before)
        before->next = node->next;
    else
        bucket.first = node->next;
    if (bucket.last == node)
        bucket.last = before;
    --bucket.count;
    --elementCount;
    delete node;
}

bool CmHashTable::rehash(std::int32_t bucketCount)
{
    if (bucketCount < 1)
        bucketCount = 1;
    // The one allocation comes before any node moves, so a failure leaves the old buckets in use
    // and complete.
    auto* fresh = new (std::nothrow) Bucket[static_cast<std::size_t>(bucketCount)]{};
    if (!fresh)
        return false;
    std::int32_t moved = 0;
    for (std::int32_t b = 0; b < storageSize; ++b)
    {
        Node* node = buckets[b].first;
        while (node)
        {
            // appendNode clears next, so it is read before the node changes chains.
            Node* next = node->next;
            appendNode(fresh[bucketIndex(node->object, bucketCount)], node);
            ++moved;
            node = next;
        }
    }
    delete[] buckets;
    buckets = fresh;
    storageSize = bucketCount;
    elementCount = moved;
    return true;
}

bool CmHashTable::add(CmObject* object)
{
    if (!object || !buckets)
        return false;
    // The integer division starts growth at two elements per bucket: with 10 buckets, 19 / 10 is 1
    // and nothing happens, while with 20 held the table goes to 100 buckets before the new element
    // is placed. If rehash fails, the element goes into the old buckets.
    if (autoGrow && elementCount / storageSize > 1 &&
        std::int64_t{storageSize} * 10 <= std::numeric_limits<std::int32_t>::max())
        rehash(storageSize * 10);
    Node* node = new (std::nothrow) Node{nullptr, object};
    if (!node)
        return false;
    appendNode(buckets[bucketIndex(object, storageSize)], node);
    ++elementCount;
    retainItem(object);
    return true;
}

bool CmHashTable::remove(CmObject* object)
{
    if (!object || !buckets)
        return false;
    Bucket& bucket = buckets[bucketIndex(object, storageSize)];
    Node* before = nullptr;
    for (Node* node = bucket.first; node; before = node, node = node->next)
        if (node->object->isEqual(object))
        {
            CmObject* element = node->object;
            // Unlinked first, so that whatever the release runs finds the table intact.
            unlinkNode(bucket, node, before);
            releaseItem(element);
            return true;
        }
    return false;
}

// Searches by identity through the whole array, so it finds the object even if its hash has
// changed since it was added.
bool CmHashTable::removeObject(const CmObject* object)
{
    if (!object)
        return false;
    for (std::int32_t b = 0; b < storageSize; ++b)
    {
        Node* before = nullptr;
        for (Node* node = buckets[b].first; node; before = node, node = node->next)
            if (node->object == object)
            {
                CmObject* element = node->object;
                unlinkNode(buckets[b], node, before);
                releaseItem(element);
                return true;
            }
    }
    return false;
}

bool CmHashTable::removeCurrent(CmIterator& iterator)
{
    CmObject* object = iterator.current();
    if (!object)
        return false;
    // An iterator of this table standing on that element moves on first; the
    // search below finds the first node holding the object, which is the
    // iterator's own unless the object is held more than once.
    auto* own = dynamic_cast<CmHashTableIterator*>(&iterator);
    if (own && &own->table == this)
    {
        // The probe shows which node the removal will take. If that is an earlier node with the
        // same object, the iterator's own node stays and the iterator does not move.
        CmHashTableIterator probe(*this);
        probe.moveTo(object);
        if (probe.node == own->node)
            own->next();
    }
    return removeObject(object);
}

bool CmHashTable::removeAt(std::int32_t index)
{
    return removeObject(at(index));
}

void CmHashTable::removeAll()
{
    // Every bucket is unhooked before any element is released, so that code
    // run by a release sees an empty table.
    Node* chain = nullptr;
    // Going down from the last bucket and putting each chain in front of the earlier ones leaves
    // the first bucket's elements to be released first.
    for (std::int32_t b = storageSize - 1; b >= 0; --b)
    {
        Bucket& bucket = buckets[b];
        if (bucket.last)
        {
            bucket.last->next = chain;
            chain = bucket.first;
        }
        bucket = Bucket{};
    }
    elementCount = 0;
    while (chain)
    {
        Node* next = chain->next;
        CmObject* object = chain->object;
        delete chain;
        releaseItem(object);
        chain = next;
    }
}

CmObject* CmHashTable::findEqual(const CmObject* object) const
{
    if (!object || !buckets)
        return nullptr;
    for (Node* node = buckets[bucketIndex(object, storageSize)].first; node; node = node->next)
        if (node->object->isEqual(object))
            return node->object;
    return nullptr;
}

bool CmHashTable::contains(const CmObject* object) const
{
    if (!object || !buckets)
        return false;
    for (Node* node = buckets[bucketIndex(object, storageSize)].first; node; node = node->next)
        if (node->object == object)
            return true;
    return false;
}

std::int32_t CmHashTable::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (std::int32_t b = 0; b < storageSize; ++b)
        for (Node* node = buckets[b].first; node; node = node->next)
            if (node->object->isEqual(object))
                ++equal;
    return equal;
}

CmIterator* CmHashTable::newIterator() const
{
    return new CmHashTableIterator(*this);
}

// Stands on the first element in bucket b or a later one. With none left, node becomes null, and
// next and previous then return null.
void CmHashTableIterator::seekForward(std::int32_t b)
{
    for (; b < table.storageSize; ++b)
        if (table.buckets[b].first)
        {
            bucket = b;
            node = table.buckets[b].first;
            return;
        }
    node = nullptr;
}

void CmHashTableIterator::seekBackward(std::int32_t b)
{
    for (; b >= 0; --b)
        if (table.buckets[b].last)
        {
            bucket = b;
            node = table.buckets[b].last;
            return;
        }
    node = nullptr;
}

void CmHashTableIterator::first()
{
    seekForward(0);
}

void CmHashTableIterator::last()
{
    seekBackward(table.storageSize - 1);
}

// Returns the element it stands on and moves afterwards, so the last element is still returned
// before the iterator runs out.
CmObject* CmHashTableIterator::next()
{
    if (!node)
        return nullptr;
    CmObject* object = node->object;
    if (node->next)
        node = node->next;
    else
        seekForward(bucket + 1);
    return object;
}

CmObject* CmHashTableIterator::previous()
{
    if (!node)
        return nullptr;
    CmObject* object = node->object;
    CmHashTable::Node* before = nullptr;
    // Nodes have no back links, so the one before is found by walking from the start of the
    // bucket. If there is none, the search goes on in the lower buckets.
    for (CmHashTable::Node* walk = table.buckets[bucket].first; walk != node; walk = walk->next)
        before = walk;
    if (before)
        node = before;
    else
        seekBackward(bucket - 1);
    return object;
}
