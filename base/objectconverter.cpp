/*
 * Hands out the IConverter base, counted for the caller, and leaves other interface requests to
 * CmObject.
 */
#include "base/objectconverter.h"

std::int32_t ObjectConverter::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IConverter::iid)
    {
        addRef();
        *obj = static_cast<IConverter*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}
