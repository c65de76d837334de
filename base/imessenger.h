#pragma once

// The interfaces of message posting for components: IMessenger, the face of
// the process-wide messenger (FMessenger), and IMessageReceiver, which a
// target may offer to receive posted messages instead of
// CmObject::receiveMessage.

#include "base/funknown.h"

#include <cstdint>

class IMessageData;

class IMessenger : public FUnknown
{
public:
    // Posts the message (an FMessage, whose reference the messenger takes
    // over) for delivery at idle and answers 1; 0, with the message left to
    // the caller, when it is no FMessage.
    virtual std::int32_t post(FUnknown* receiver, FUnknown* message) = 0;
    // Removes the queued messages of the receiver with the name of the
    // given message, or all of them when the message is null.
    virtual std::int32_t cancel(FUnknown* receiver, FUnknown* message) = 0;
    // True when a message for the receiver (any receiver when null) waits.
    virtual bool isPending(FUnknown* receiver) = 0;

    static constexpr FUID iid{0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D};
};

class IMessageReceiver : public FUnknown
{
public:
    virtual std::int32_t receiveMessage(IMessageData* message) = 0;

    static constexpr FUID iid{0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03};
};
