/*
 * Orders address keys so that a sorted container can find an entry by identity.
 */
#include "base/fpointer.h"

#include <cstdint>

MetaClass FPointer::metaClassRecord("FPointer", createObject<FPointer>, nullptr, &CmObject::metaClassRecord);

std::int32_t FPointer::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FPointer", true))
        return -1;
    // Compared as integers, because the language leaves the order of unrelated pointers
    // unspecified.
    const auto mine = reinterpret_cast<std::uintptr_t>(pointer);
    const auto theirs = reinterpret_cast<std::uintptr_t>(static_cast<const FPointer*>(other)->pointer);
    if (mine == theirs)
        return 0;
    return theirs < mine ? 1 : -1;
}
