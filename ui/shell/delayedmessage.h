#pragma once

// DelayedMessage: a message delivered once to a target at the first idle
// turn after a delay. It listens to the controller's idle turns and releases
// itself after delivery. Releasing the last reference its holders have
// before that cancels it: the next idle turn drops it without delivering.
// An owner container lists it until it fires.
//
// Threads: made on the main thread; holders may release it from any thread
// (the lock makes that release and the firing safe against each other).
// Delivery happens on the main thread.

#include "base/cmobject.h"
#include "base/flock.h"

#include <atomic>
#include <cstdint>

class CmContainer;
class FMessage;

class DelayedMessage : public CmObject
{
public:
    // Takes over the caller's reference to the message. The target is not
    // counted. The caller holds the one reference the object starts with.
    DelayedMessage(CmObject* target, std::int32_t delayMs, FMessage* message, CmContainer* owner = nullptr);
    DelayedMessage(const DelayedMessage&) = delete;
    DelayedMessage& operator=(const DelayedMessage&) = delete;

    std::uint32_t addRef() override;
    std::uint32_t release() override;

    // "Idle": fires once due.
    std::int32_t receiveMessage(FMessage* message) override;

    bool hasFired() const;

private:
    ~DelayedMessage() override;
    void fire();

    FMessage* message;
    std::uint32_t dueTime;
    CmObject* target;
    mutable FLock lock;
    bool fired = false;           // guarded by lock
    std::int32_t outsideRefs = 1; // guarded by lock: references of holders, not the object's own
    CmContainer* owner;
    bool listening = false;
};
