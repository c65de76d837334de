#pragma once

// CmHashDictionary: a dictionary of key/value associations with distinct keys
// in a hash table, placed by their keys' hash (or the table's hash function,
// which is given the associations). The rules for keys, values and
// references are CmKeyedContainer's.

#include "base/cmhashtable.h"
#include "base/cmkeyedcontainer.h"

class CmHashDictionary : public CmKeyedContainer<CmHashTable>
{
public:
    DECLARE_CMOBJECT_CLASS(CmHashDictionary, CmHashTable)

    explicit CmHashDictionary(std::int32_t bucketCount = kDefaultBuckets) : CmKeyedContainer(bucketCount) {}
    // Also takes the autoGrow flag, the hash function and the bucket count.
    CmHashDictionary(const CmHashDictionary& other);
    // Takes the hash function and the bucket count, not the autoGrow flag.
    CmHashDictionary& operator=(const CmHashDictionary& other);

    CmObject* clone() const override { return new CmHashDictionary(*this); }
};
