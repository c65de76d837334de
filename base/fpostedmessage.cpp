/*
 * Keeps a message alive until the entry is destroyed and passes it on when asked. Delivering
 * releases nothing, and the receiver is not counted, so it must still exist when deliver runs.
 */
#include "base/fpostedmessage.h"

#include "base/fmessage.h"
#include "base/imessenger.h"
#include "base/sharedref.h"

FPostedMessage::FPostedMessage(FMessage* message, FUnknown* receiver, std::int32_t delay)
    : message(message), receiver(receiver), delay(delay)
{
}

FPostedMessage::~FPostedMessage()
{
    if (message)
        message->release();
}

std::int32_t FPostedMessage::deliver()
{
    if (!receiver || !message)
        return -1;
    if (QueryPtr<IMessageReceiver> direct(receiver); direct)
        return direct->receiveMessage(message);
    if (CmObject* object = unknownToCmObject(receiver))
        return object->receiveMessage(message);
    return -1;
}
