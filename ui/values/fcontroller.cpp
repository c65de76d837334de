/*
 * Gives controllers their common behaviour: interface queries, the main thread check before a
 * message goes on to receiveMessage, and value access for hosts built on the findValue that a
 * derived class overrides.
 */
#include "ui/values/fcontroller.h"

#include "base/mainthread.h"
#include "base/programmingerror.h"

#include "platform/win32/wintypes.h"
#include "ui/values/uvalue.h"

MetaClass FController::metaClassRecord("FController", createObject<FController>, nullptr,
                                       &CmObject::metaClassRecord);

std::int32_t FController::queryInterface(const FUID& iid, void** obj)
{
    // Each interface is its own base subobject, so the cast must name the one asked for.
    if (iid == IController::iid)
    {
        addRef();
        *obj = static_cast<IController*>(this);
        return S_OK;
    }
    if (iid == IHostController::iid)
    {
        addRef();
        *obj = static_cast<IHostController*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t FController::handleMessage(FMessage* message)
{
    QF_ASSERT(isMainThread(), "a controller is used on a thread other than the main thread");
    return receiveMessage(message);
}

IValue2* FController::getValueInterface(const char* name)
{
    UValue* value = findValue(name);
    if (!value)
        return nullptr;
    // findValue only lends the value, while the caller here receives a reference to release.
    value->addRef();
    return value;
}
