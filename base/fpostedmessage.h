#pragma once

// FPostedMessage: one message waiting in the messenger's queue for its
// receiver, with the number of idle passes it still waits.

#include "base/cmobject.h"

#include <cstdint>

class FMessage;

class FPostedMessage : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FPostedMessage, CmObject)

    // Takes over the caller's reference to the message; the receiver is
    // not counted.
    FPostedMessage(FMessage* message, FUnknown* receiver, std::int32_t delay);
    FPostedMessage(const FPostedMessage&) = delete;
    FPostedMessage& operator=(const FPostedMessage&) = delete;
    ~FPostedMessage() override;

    FMessage* getMessage() const { return message; }
    FUnknown* getReceiver() const { return receiver; }
    // The passes still to wait; counting down answers whether it was due.
    std::int32_t getDelay() const { return delay; }
    void countDown() { --delay; }

    // Hands the message to the receiver: through IMessageReceiver when it
    // offers it, else through CmObject::receiveMessage; -1 when it is
    // neither.
    std::int32_t deliver();

private:
    FMessage* message;
    FUnknown* receiver;
    std::int32_t delay;
};
