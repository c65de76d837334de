/*
 * Registers the dictionary's class record and copies dictionaries: the copy constructor starts an
 * empty tree of the same order, then fills it through copyFrom.
 */
#include "base/cmbtreedictionary.h"

MetaClass CmBTreeDictionary::metaClassRecord("CmBTreeDictionary", createObject<CmBTreeDictionary>, nullptr,
                                             &CmBTree::metaClassRecord);

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmKeyedContainer(other.getOrder())
{
    copyFrom(other);
}

CmBTreeDictionary& CmBTreeDictionary::operator=(const CmBTreeDictionary& other)
{
    CmBTree::operator=(other);
    return *this;
}
