/*
 * Answers for the two text interfaces with a counted reference, each cast to its own base, and
 * leaves other ids to FObject.
 */
#include "ui/values/stringobject.h"

#include "platform/win32/wintypes.h"

std::int32_t StringObject::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IStringResult::iid)
    {
        addRef();
        *obj = static_cast<IStringResult*>(this);
        return S_OK;
    }
    if (iid == IString::iid)
    {
        addRef();
        *obj = static_cast<IString*>(this);
        return S_OK;
    }
    return FObject::queryInterface(iid, obj);
}
