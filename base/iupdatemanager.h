#pragma once

// IUpdateManager: the control of the queue of deferred change notifications
// that the update handler keeps. The application flushes the queue at idle
// on the main thread. Results are 0 for success and 1 when the object has no
// identity.

#include "base/funknown.h"

class IUpdateManager : public FUnknown
{
public:
    // Drops every queued change of the object, whatever its message.
    virtual std::int32_t cancelPending(FUnknown* object) = 0;
    // Delivers the queued changes: all of them for a null object, else only
    // those of that object.
    virtual std::int32_t deliverDeferred(FUnknown* object) = 0;

    static constexpr FUID iid{0x030B780C, 0xD6E6418D, 0x8CE00BC2, 0x09C834D4};
};
