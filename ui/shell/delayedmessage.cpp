/*
 * Waits on the controller's idle turns until the due tick is reached, then hands the message to
 * the target once. Two counts work together: the object's total, and outsideRefs for the holders
 * alone, whose fall to zero sets fired and so cancels. The next idle turn then still runs fire,
 * which cleans up without delivering.
 */
#include "ui/shell/delayedmessage.h"

#include "base/cmcontainer.h"
#include "base/fmessage.h"
#include "base/lockscope.h"
#include "platform/win32.h"
#include "ui/shell/ucontroller.h"

DelayedMessage::DelayedMessage(CmObject* target, std::int32_t delayMs, FMessage* message, CmContainer* owner)
    : message(message), dueTime(GetTickCount() + static_cast<std::uint32_t>(delayMs > 0 ? delayMs : 0)),
      target(target), owner(owner)
{
    // Without a controller nothing calls back, so the message is never delivered and lives only as
    // long as its holders.
    if (UController* controller = UController::get())
    {
        // The object's own reference, dropped once it fired.
        CmObject::addRef();
        listening = true;
        controller->addIdleListener(this);
    }
    if (owner)
        owner->add(this);
}

DelayedMessage::~DelayedMessage()
{
    if (message)
        message->release();
}

std::uint32_t DelayedMessage::addRef()
{
    {
        LockScope<FLock> scope(lock);
        ++outsideRefs;
    }
    return CmObject::addRef();
}

std::uint32_t DelayedMessage::release()
{
    {
        LockScope<FLock> scope(lock);
        if (--outsideRefs == 0)
            fired = true; // nobody wants it any more: the next idle turn drops it
    }
    return CmObject::release();
}

bool DelayedMessage::hasFired() const
{
    LockScope<FLock> scope(lock);
    return fired;
}

std::int32_t DelayedMessage::receiveMessage(FMessage* idle)
{
    if (!idle->isNamed("Idle"))
        return 0;
    // The signed difference survives the tick counter's wrap: due at 0x10 and now at 0xFFFFFFF0
    // gives -32, so it still waits.
    if (!hasFired() && static_cast<std::int32_t>(GetTickCount() - dueTime) < 0)
        return 1;
    fire();
    return 1;
}

void DelayedMessage::fire()
{
    if (!listening)
        return;
    listening = false;
    if (UController* controller = UController::get())
        controller->removeIdleListener(this);
    bool deliver = false;
    {
        // Tested again under the lock, since a holder may have cancelled from another thread after
        // receiveMessage looked.
        LockScope<FLock> scope(lock);
        if (!fired)
        {
            fired = true;
            deliver = true;
        }
    }
    // Keeps the object while an owner that counts its elements lets go.
    CmObject::addRef();
    if (owner)
        owner->remove(this);
    if (deliver && target)
        target->receiveMessage(message);
    if (message)
    {
        message->release();
        message = nullptr;
    }
    CmObject::release();
    CmObject::release(); // the object's own reference
}
