#pragma once

// CmBTreeDictionary: a dictionary of key/value associations with distinct
// keys in a B-tree, ordered by their keys' compare; iteration visits the
// entries in key order. The rules for keys, values and references are
// CmKeyedContainer's.

#include "base/cmbtree.h"
#include "base/cmkeyedcontainer.h"

class CmBTreeDictionary : public CmKeyedContainer<CmBTree>
{
public:
    DECLARE_CMOBJECT_CLASS(CmBTreeDictionary, CmBTree)

    explicit CmBTreeDictionary(std::int32_t order = kMinimumOrder) : CmKeyedContainer(order) {}
    CmBTreeDictionary(const CmBTreeDictionary& other);
    CmBTreeDictionary& operator=(const CmBTreeDictionary& other);

    CmObject* clone() const override { return new CmBTreeDictionary(*this); }
};
