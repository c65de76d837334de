/*
 * Translates two menu messages into calls on a plug-in's target and its answers into message
 * results. The target is held by one reference from construction or copying until destruction.
 */
#include "ui/shell/upluginmenutarget.h"

#include "base/fmessage.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/umenuitem.h"

namespace
{
UMenuItem* itemOf(FMessage* message)
{
    CmObject* object = message->getObject("MenuItem");
    return object && object->isTypeOf("UMenuItem", true) ? static_cast<UMenuItem*>(object) : nullptr;
}
} // namespace

UPluginMenuTarget::UPluginMenuTarget(IPluginMenuTarget* target) : target(target)
{
    if (target)
        target->addRef();
}

UPluginMenuTarget::UPluginMenuTarget(const UPluginMenuTarget& other) : CmObject(other), target(other.target)
{
    if (target)
        target->addRef();
}

UPluginMenuTarget::~UPluginMenuTarget()
{
    if (target)
        target->release();
}

std::int32_t UPluginMenuTarget::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool select = message->isNamed("MenuSelect");
    const bool canSelect = message->isNamed("MenuCanSelect");
    if (!select && !canSelect)
        return 0;
    // Tested after the names, so that other messages answer 0 even without a target.
    if (!target)
        return -1;
    // Null when the message carries no object or one of another class. A select then still answers
    // 1, without a call; a can-select answers 0.
    UMenuItem* item = itemOf(message);
    if (select)
    {
        if (item)
            target->onMenuSelect(item->getInterface());
        return 1;
    }
    if (!item)
        return 0;
    const std::int32_t answer = target->onMenuCanSelect(item->getInterface());
    if (answer == S_OK)
        return 1;
    return answer == E_NOTIMPL ? 100 : 0;
}
