/*
 * Answers identity and order questions about interface pointers through one static object handed
 * out by its class record. Both methods first look for the framework object behind each pointer;
 * only isSameObject has a second way, through queryInterface, for other objects.
 */
#include "components/objectidentity.h"

#include "base/cmobject.h"
#include "base/metaclass.h"
#include "base/sharedref.h"

namespace
{
FUnknown* createIdentity()
{
    return &ObjectIdentity::instance();
}

MetaClass identityRecord(nullptr, createIdentity, &IObjectIdentity::iid);
} // namespace

ObjectIdentity& ObjectIdentity::instance()
{
    static ObjectIdentity identity;
    return identity;
}

std::int32_t ObjectIdentity::queryInterface(const FUID& iid, void** obj)
{
    if (iid == FUnknown::iid || iid == IObjectIdentity::iid)
    {
        *obj = static_cast<IObjectIdentity*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::int32_t ObjectIdentity::isSameObject(FUnknown* a, FUnknown* b)
{
    CmObject* objectA = unknownToCmObject(a);
    CmObject* objectB = unknownToCmObject(b);
    // Two framework objects are settled by address. A pair with only one of them goes on to the
    // comparison below.
    if (objectA && objectB)
        return objectA == objectB ? 0 : 1;
    // Any other object answers FUnknown with the one pointer that is its
    // identity.
    QueryPtr<FUnknown> identityA(a);
    QueryPtr<FUnknown> identityB(b);
    // The first test keeps two unanswered queries from passing as equal: null against null gives
    // 1.
    return identityA && identityA.get() == identityB.get() ? 0 : 1;
}

std::int32_t ObjectIdentity::compareObjects(FUnknown* a, FUnknown* b, std::int32_t* result)
{
    CmObject* objectA = unknownToCmObject(a);
    CmObject* objectB = unknownToCmObject(b);
    // Checked before result is touched, so a refused call leaves the caller's value alone.
    if (!result || !objectA || !objectB)
        return E_INVALIDARG;
    *result = objectA->compare(objectB);
    return S_OK;
}
