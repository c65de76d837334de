/*
 * Joins raw system-exclusive bytes into one pending event and sends it on when its end byte comes.
 * parseSysexBytes starts, extends and finishes that event under pendingLock. Closing the port,
 * releasePendingMessage and the destructor discard a half-joined event under the same lock. The
 * thru calls are refused here with false.
 */
#include "uploader/pmidiinsocket.h"

#include "base/lockscope.h"
#include "uploader/psysexevent.h"

MetaClass PMidiInSocket::metaClassRecord("PMidiInSocket", createObject<PMidiInSocket>, nullptr,
                                         &PMidiOutput::metaClassRecord);

PMidiInSocket::PMidiInSocket() = default;

PMidiInSocket::PMidiInSocket(CmObject* owner, const char* systemPortName)
    : PMidiSocket<PMidiOutput>(owner, systemPortName, "system")
{
    flags |= kNoPassThrough;
}

PMidiInSocket::PMidiInSocket(const PMidiInSocket& other) : PMidiSocket<PMidiOutput>(other) {}

PMidiInSocket::~PMidiInSocket()
{
    LockScope<FLock> scope(pendingLock);
    dropPending();
}

bool PMidiInSocket::openSystemPort()
{
    systemPortOpen = true;
    return true;
}

bool PMidiInSocket::closeSystemPort()
{
    if (systemPortOpen)
    {
        LockScope<FLock> scope(pendingLock);
        dropPending();
        systemPortOpen = false;
    }
    return true;
}

bool PMidiInSocket::connectThru(PMidiOutSocket*, std::int32_t, std::int32_t)
{
    return false;
}

bool PMidiInSocket::disconnectThru(PMidiOutSocket*, std::int32_t, std::int32_t)
{
    return false;
}

void PMidiInSocket::releasePendingMessage()
{
    LockScope<FLock> scope(pendingLock);
    dropPending();
}

void PMidiInSocket::dropPending()
{
    if (pending)
        pending->release();
    pending = nullptr;
}

// Given F0 01 02 in one call and 03 F7 in the next, the second call completes a five-byte event
// that bears the first call's time. A status byte such as 0xF8 in between matches no branch and
// leaves the message as it was.
void PMidiInSocket::parseSysexBytes(const std::uint8_t* bytes, std::int32_t count, double time)
{
    if (!bytes)
        return;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::uint8_t byte = bytes[i];
        PSysexEvent* complete = nullptr;
        {
            // Taken afresh for each byte, so a close on another thread can drop the message
            // between two bytes. The bytes after that find pending null and are skipped until the
            // next 0xF0.
            LockScope<FLock> scope(pendingLock);
            if (byte == PMidiEvent::kSysex)
            {
                dropPending();
                pending = new PSysexEvent;
                if (!pending)
                    continue;
                pending->setStartTime(time);
                // Receivers tell by the source which system port a reply came from.
                pending->setSourceObject(this);
                if (!pending->appendByte(byte))
                    dropPending();
            }
            else if (byte < 0x80)
            {
                if (pending && !pending->appendByte(byte))
                    dropPending(); // beyond the bound: the message is lost
            }
            else if (byte == PMidiEvent::kSysexEnd && pending)
            {
                if (pending->appendByte(byte))
                    complete = pending;
                else
                    pending->release();
                // Cleared in both cases: the reference of a finished event has passed to complete,
                // which is released after sending.
                pending = nullptr;
            }
        }
        // Sent outside the lock: the receivers may take their time.
        if (complete)
        {
            sendEvent(complete);
            complete->release();
        }
    }
}
