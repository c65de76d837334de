/*
 * Finds a key by its value in a walk along the list; copying is left to copyFrom and to the list's
 * assignment.
 */
#include "base/cmdictionary.h"

MetaClass CmDictionary::metaClassRecord("CmDictionary", createObject<CmDictionary>, nullptr,
                                        &CmDLinkedList::metaClassRecord);

CmDictionary::CmDictionary(const CmDictionary& other) : CmKeyedContainer()
{
    copyFrom(other);
}

CmDictionary& CmDictionary::operator=(const CmDictionary& other)
{
    CmDLinkedList::operator=(other);
    return *this;
}

CmObject* CmDictionary::keyForValue(const CmObject* value) const
{
    if (!value)
        return nullptr;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
    {
        auto* association = static_cast<CmAssociation*>(iterator->next());
        // Entries without a value are passed over. The stored value's isEqual decides, not that of
        // the argument.
        if (association->getValue() && association->getValue()->isEqual(value))
            return association->getKey();
    }
    return nullptr;
}
