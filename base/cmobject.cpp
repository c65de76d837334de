/*
 * Gives objects their defaults: ordering and hashing by address, and updates, storage and messages
 * that do nothing. A change notice runs from notifyChanged through unknownToCmObject to
 * updateFrom, and is dropped when the sender is not a CmObject.
 */
#include "base/cmobject.h"

#include "base/sharedref.h"

#include <cstdint>

MetaClass CmObject::metaClassRecord("CmObject", createObject<CmObject>);

void CmObject::notifyChanged(FUnknown* changed, std::int32_t message)
{
    if (CmObject* object = unknownToCmObject(changed))
        updateFrom(object, message);
}

std::int32_t CmObject::compare(const CmObject* other) const
{
    // Compared as integers, since < on pointers to unrelated objects promises no particular order.
    // The resulting order can differ from run to run.
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    const auto that = reinterpret_cast<std::uintptr_t>(other);
    if (self == that)
        return 0;
    return that < self ? 1 : -1;
}

std::int32_t CmObject::hash(std::int32_t tableSize) const
{
    if (tableSize < 1)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    // Aligned objects differ little in their lowest four bits, so these are dropped: address
    // 0x1230 with 10 slots gives 0x123 = 291, slot 1. The test above keeps the divisor from being
    // zero.
    return static_cast<std::int32_t>((address >> 4) % static_cast<std::uintptr_t>(tableSize));
}

void CmObject::updateFrom(CmObject*, std::int32_t) {}

bool CmObject::readBinary(FObjectArchive&)
{
    return true;
}

bool CmObject::writeBinary(FObjectArchive&)
{
    return true;
}

bool CmObject::storeAttributes(FAttributes*)
{
    return false;
}

bool CmObject::restoreAttributes(FAttributes*)
{
    return false;
}

std::int32_t CmObject::receiveMessage(FMessage*)
{
    return 0;
}

CmObject* castToCmObject(FObject* object)
{
    if (object && object->isTypeOf("CmObject", true))
        return static_cast<CmObject*>(object);
    return nullptr;
}

CmObject* unknownToCmObject(FUnknown* unknown)
{
    // The query's reference is dropped when `object` goes; the caller's keeps
    // the object alive.
    QueryPtr<FObject> object(unknown);
    return castToCmObject(object);
}
