/*
 * Copies a hash dictionary together with the settings that decide where its entries lie.
 */
#include "base/cmhashdictionary.h"

MetaClass CmHashDictionary::metaClassRecord("CmHashDictionary", createObject<CmHashDictionary>, nullptr,
                                            &CmHashTable::metaClassRecord);

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmKeyedContainer(other.size())
{
    setAutoGrow(other.getAutoGrow());
    setHashFunction(other.getHashFunction());
    // Comes after the hash function is set, so that the copied entries are placed by it.
    copyFrom(other);
}

CmHashDictionary& CmHashDictionary::operator=(const CmHashDictionary& other)
{
    CmHashTable::operator=(other);
    return *this;
}
