/*
 * Passes what happens to a value on to an outside listener: edits come in through updateFrom and
 * gestures as named messages through receiveMessage. Both confirm that the object is a UValue
 * before casting it.
 */
#include "ui/values/uplugtarget.h"

#include "base/fmessage.h"
#include "platform/win32/wintypes.h"
#include "ui/values/iplugvaluelistener.h"
#include "ui/values/uvalue.h"

MetaClass UPlugTarget::metaClassRecord("UPlugTarget", createObject<UPlugTarget>, nullptr,
                                       &CmObject::metaClassRecord);

void UPlugTarget::updateFrom(CmObject* changed, std::int32_t)
{
    if (!listener || !changed || !changed->isTypeOf("UValue", true))
        return;
    auto* value = static_cast<UValue*>(changed);
    // The listener is stored as a plain FUnknown and cast without a query, so it must have been
    // handed in as an IPlugValueListener.
    static_cast<IPlugValueListener*>(listener)->valueEdited(value, value->getTag());
}

std::int32_t UPlugTarget::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool begin = message->isNamed("BeginEdit");
    if (!begin && !message->isNamed("EndEdit"))
        return 0;
    CmObject* object = message->getObject("Value");
    void* gesture = nullptr;
    // Gestures are optional for a listener, so the interface is queried for each message and
    // released after use.
    if (object && object->isTypeOf("UValue", true) && listener &&
        listener->queryInterface(IPlugEditGesture::iid, &gesture) == S_OK && gesture)
    {
        auto* edits = static_cast<IPlugEditGesture*>(gesture);
        auto* value = static_cast<UValue*>(object);
        if (begin)
            edits->beginEdit(value);
        else
            edits->endEdit(value);
        edits->release();
    }
    // The message counts as handled even when the listener takes no gestures.
    return 1;
}
