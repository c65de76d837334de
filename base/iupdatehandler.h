#pragma once

// IUpdateHandler: the registry of dependents and of deferred change
// notifications. While an update handler exists it installs itself with
// FObject::setUpdateHandler; FObject::changed and deferChanged go through it.
// Results are 0 for success and 1 when an argument is null or the object has
// no identity.

#include "base/funknown.h"

class IUpdateHandler : public FUnknown
{
public:
    virtual std::int32_t addDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual std::int32_t removeDependent(FUnknown* object, IDependent* dependent) = 0;
    // Notifies the dependents of the object at once, then calls its afterUpdate.
    virtual std::int32_t notifyNow(FUnknown* object, std::int32_t message) = 0;
    // Queues the change for the next flush of deferred changes.
    virtual std::int32_t notifyDeferred(FUnknown* object, std::int32_t message) = 0;

    static constexpr FUID iid{0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37};
};
