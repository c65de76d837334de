#pragma once

// CmDictionary: a dictionary of key/value associations with distinct keys, in
// insertion order, on a doubly linked list. Lookups walk the list, so it is
// meant for few entries; CmHashDictionary and CmBTreeDictionary serve larger
// ones. The rules for keys, values and references are CmKeyedContainer's.

#include "base/cmdlinkedlist.h"
#include "base/cmkeyedcontainer.h"

class CmDictionary : public CmKeyedContainer<CmDLinkedList>
{
public:
    DECLARE_CMOBJECT_CLASS(CmDictionary, CmDLinkedList)

    CmDictionary() = default;
    CmDictionary(const CmDictionary& other);
    CmDictionary& operator=(const CmDictionary& other);

    CmObject* clone() const override { return new CmDictionary(*this); }

    // The key of the first entry whose value isEqual the given one.
    CmObject* keyForValue(const CmObject* value) const;
};
