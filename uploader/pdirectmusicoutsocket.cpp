/*
 * Turns MIDI events into time-stamped entries of a DirectMusic buffer. sendNow picks what goes
 * out, writeEvent stamps it and packs a short message or hands a system-exclusive one to
 * writeSysexPart; short messages stay in the buffer until playBuffer runs. Senders come in through
 * sendNow and the output thread through processQueue, and both share the current message and the
 * stamps under portLock. Locks nest in the order output, queue, port, wait, and FLock has to be
 * re-entrant, since processQueue calls sendNow with portLock held.
 */
#include "uploader/pdirectmusicoutsocket.h"

#include "base/fuid.h"
#include "base/lockscope.h"
#include "base/sharedref.h"
#include "uploader/pdirectmusicbackend.h"
#include "uploader/psysexevent.h"

#include <algorithm>

MetaClass PDirectMusicOutSocket::metaClassRecord("PDirectMusicOutSocket", createObject<PDirectMusicOutSocket>,
                                                 nullptr, &PMidiOutSocket::metaClassRecord);

namespace
{
// One unit is 100 nanoseconds, so the stamp step below is 10 microseconds.
constexpr double kReferenceUnitsPerSecond = 10000000.0;
// Where the stamps start when the port opens: one second.
constexpr REFERENCE_TIME kFirstStamp = 10000000;
// The distance between two events stamped one after the other.
constexpr REFERENCE_TIME kStampStep = 100;
// A buffer fuller than this is played before the next event could not fit.
constexpr DWORD kPlayAbove = 8172;
} // namespace

PDirectMusicOutSocket::PDirectMusicOutSocket()
{
    // The queue keeps its own reference to each event, so a copy queued by sendNow outlives the
    // local SharedRef.
    waitQueue.setOwnership(CmContainer::kSharing);
}

PDirectMusicOutSocket::PDirectMusicOutSocket(CmObject* owner, const GUID& portGuid, const char16_t* name,
                                             PDirectMusicBackend* backend)
    : PMidiOutSocket(owner, nullptr), portGuid(portGuid), backend(backend)
{
    waitQueue.setOwnership(CmContainer::kSharing);
    setName(name);
}

PDirectMusicOutSocket::PDirectMusicOutSocket(const PDirectMusicOutSocket& other)
    : PMidiOutSocket(other), portGuid(other.portGuid), backend(other.backend)
{
    waitQueue.setOwnership(CmContainer::kSharing);
}

PDirectMusicOutSocket::~PDirectMusicOutSocket()
{
    // Takes the backend's output lock if the port is still open, so the backend must still exist
    // here.
    closeSystemPort();
}

bool PDirectMusicOutSocket::getSystemID(FUID& id) const
{
    id = FUID(reinterpret_cast<const std::uint8_t*>(&portGuid));
    return true;
}

bool PDirectMusicOutSocket::openSystemPort()
{
    if (systemPortOpen)
        return true;
    IDirectMusic* directMusic = backend ? backend->getDirectMusic() : nullptr;
    if (!directMusic)
        return false;
    LockScope<FLock> outputScope(backend->getOutputLock());
    DMUS_PORTPARAMS parameters = PDirectMusicBackend::portParameters();
    IDirectMusicPort* opened = nullptr;
    if (FAILED(directMusic->CreatePort(portGuid, &parameters, &opened, nullptr)) || !opened)
        return false;
    if (FAILED(opened->Activate(TRUE)))
    {
        opened->Release();
        return false;
    }
    DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, kBufferSize};
    IDirectMusicBuffer* made = nullptr;
    if (FAILED(directMusic->CreateMusicBuffer(&description, &made, nullptr)) || !made)
    {
        opened->Activate(FALSE);
        opened->Release();
        return false;
    }
    // The port is published only when complete; a failure above releases what was made and leaves
    // the members untouched.
    LockScope<FLock> portScope(portLock);
    port = opened;
    buffer = made;
    untimedStamp = kFirstStamp;
    lastStamp = kFirstStamp;
    systemPortOpen = true;
    return true;
}

bool PDirectMusicOutSocket::closeSystemPort()
{
    if (!systemPortOpen)
        return true;
    // Locked by hand, because a socket without a backend has no lock to give a LockScope.
    FLock* outputLock = backend ? &backend->getOutputLock() : nullptr;
    if (outputLock)
        outputLock->lock();
    // Has to run while systemPortOpen is still true, since sendNow drops everything once it is
    // false.
    allNotesOff();
    {
        LockScope<FLock> queueScope(queueLock);
        LockScope<FLock> portScope(portLock);
        systemPortOpen = false;
        queue.removeAll();
        {
            LockScope<FLock> waitScope(waitLock);
            waitQueue.removeAll();
        }
        if (port)
        {
            port->Activate(FALSE);
            port->Release();
        }
        port = nullptr;
        if (buffer)
            buffer->Release();
        buffer = nullptr;
        endCurrentMessage();
    }
    if (outputLock)
        outputLock->unlock();
    return true;
}

void PDirectMusicOutSocket::sendNow(PMidiEvent* event)
{
    // Kept until the event is written, so that choosing, stamping and packing are one step for
    // other threads.
    LockScope<FLock> scope(portLock);
    if (!systemPortOpen || !port)
        return;
    PMidiEvent* chosen = event;
    PMidiEvent* taken = nullptr;
    {
        LockScope<FLock> waitScope(waitLock);
        if (currentMessage && event != currentMessage)
        {
            // Nothing may land inside the message: the event waits (as a
            // copy, since the sender's event may be linked elsewhere).
            if (event)
            {
                SharedRef<CmObject> copy(event->clone());
                if (auto* waiting = dynamic_cast<PEvent*>(copy.get()))
                    waitQueue.insertByTime(waiting);
            }
            chosen = currentMessage;
        }
        else if (!currentMessage && !waitQueue.isEmpty())
        {
            // The new event joins the queue and the earliest one leaves, which keeps the order by
            // start time. With 2.0 and 3.0 waiting, a new event at 2.5 makes 2.0 go out and leaves
            // 2.5 and 3.0.
            if (event)
            {
                SharedRef<CmObject> copy(event->clone());
                if (auto* waiting = dynamic_cast<PEvent*>(copy.get()))
                    waitQueue.insertByTime(waiting);
            }
            taken = takeWaiting();
            chosen = taken;
            // Asked only to make room: a whole message is not started then.
            if (!event && taken->getStatus() == PMidiEvent::kSysex)
                chosen = nullptr;
        }
    }
    if (chosen)
        writeEvent(chosen);
    // Gives back the reference from takeWaiting; a message that was just started lives on through
    // the one writeSysexPart took.
    if (taken)
        taken->release();
}

PMidiEvent* PDirectMusicOutSocket::takeWaiting()
{
    PEvent* first = waitQueue.peekFirst();
    if (!first)
        return nullptr;
    // Taken before the unlink, or the event could be destroyed when the queue lets go of it. The
    // cast below holds because sendNow queues only clones of PMidiEvents.
    first->addRef();
    waitQueue.unlink(first);
    return static_cast<PMidiEvent*>(first);
}

void PDirectMusicOutSocket::writeEvent(PMidiEvent* event)
{
    REFERENCE_TIME time = 0;
    if (event->getStartTime() < 0.0)
    {
        untimedStamp += kStampStep;
        time = untimedStamp;
    }
    else
    {
        const double offset = backend ? backend->getClockOffset() : 0.0;
        // A start of 12.5 s with a clock offset of 2.0 s gives 105,000,000. If lastStamp is
        // already there, the event moves to 105,000,100, so timed stamps keep rising even for
        // equal or late start times.
        time = static_cast<REFERENCE_TIME>((event->getStartTime() - offset) * kReferenceUnitsPerSecond);
        lastStamp += kStampStep;
        time = std::max(time, lastStamp);
        lastStamp = time;
    }
    if (event->hasFlag(PEvent::kStampAfterPrevious))
        time = lastStamp + kStampStep;

    if (event->getStatus() == PMidiEvent::kSysex)
    {
        writeSysexPart(event, time);
        return;
    }
    // Status goes in the lowest byte: 0x90, 0x3C, 0x64 become 0x00643C90.
    const DWORD message = event->getStatus() | static_cast<DWORD>(event->getData1()) << 8 |
                          static_cast<DWORD>(event->getData2()) << 16;
    // A short message that cannot be written is lost, as on a broken cable.
    if (SUCCEEDED(packStructured(time, 0, message)) && usedBytes() > kPlayAbove)
        (void)playBuffer();
}

void PDirectMusicOutSocket::writeSysexPart(PMidiEvent* event, REFERENCE_TIME time)
{
    // Short messages packed earlier are played first, so they stay ahead of the message and leave
    // the buffer free for the part.
    if (usedBytes() > 0)
        (void)playBuffer();
    if (!currentMessage)
    {
        auto* sysex = dynamic_cast<PSysexEvent*>(event);
        if (!sysex || sysex->getSize() <= 0)
            return;
        // The message is sent over several calls, so it needs a reference of its own until
        // endCurrentMessage.
        sysex->addRef();
        currentMessage = sysex;
        bytesSent = 0;
        if (sysex->getBytes()[0] != PMidiEvent::kSysex)
        {
            const BYTE start = PMidiEvent::kSysex;
            if (FAILED(packUnstructured(time, 0, 1, &start)))
            {
                endCurrentMessage();
                return;
            }
            time += kStampStep;
        }
    }
    const auto total = static_cast<DWORD>(currentMessage->getSize());
    // A 600-byte message leaves as parts of 256, 256 and 88 bytes; an added start byte is not
    // counted in bytesSent.
    const DWORD size = std::min(kPartSize, total - bytesSent);
    if (FAILED(packUnstructured(time, 0, size, currentMessage->getBytes() + bytesSent)) || FAILED(playBuffer()))
    {
        // The rest would arrive as a message with a hole in it.
        if (buffer)
            buffer->Flush();
        endCurrentMessage();
        return;
    }
    bytesSent += size;
    if (bytesSent >= total)
        endCurrentMessage();
}

void PDirectMusicOutSocket::endCurrentMessage()
{
    if (currentMessage)
        currentMessage->release();
    currentMessage = nullptr;
    bytesSent = 0;
}

void PDirectMusicOutSocket::scheduleEvent(PMidiEvent* event)
{
    PMidiOutSocket::scheduleEvent(event);
    // An untimed event on an idle socket needs no wake-up, because it was sent at once and left
    // nothing behind.
    if (backend && (event->getStartTime() >= 0.0 || !isIdle()))
        backend->wakeOutput();
}

double PDirectMusicOutSocket::processQueue(double now)
{
    LockScope<FLock> queueScope(queueLock);
    {
        // Held from the check to the write, so no sender can start a message in between. Each call
        // handles one part or one waiting event, and the time queue is served only when neither is
        // left.
        LockScope<FLock> portScope(portLock);
        if (currentMessage)
        {
            sendNow(nullptr);
            return 0.0;
        }
        PMidiEvent* waiting = nullptr;
        {
            LockScope<FLock> waitScope(waitLock);
            waiting = takeWaiting();
        }
        if (waiting)
        {
            if (systemPortOpen && port)
            {
                writeEvent(waiting);
                // Nothing else would play it: no send follows on this thread.
                if (usedBytes() > 0)
                    (void)playBuffer();
            }
            // Read before the release, which may destroy the event.
            const double startTime = waiting->getStartTime();
            waiting->release();
            return startTime;
        }
    }
    return PMidiOutSocket::processQueue(now);
}

void PDirectMusicOutSocket::allNotesOff()
{
    LockScope<FLock> queueScope(queueLock);
    for (;;)
    {
        {
            LockScope<FLock> portScope(portLock);
            LockScope<FLock> waitScope(waitLock);
            if (waitQueue.isEmpty())
                break;
            // With the port closed sendNow returns without taking anything, and the loop would
            // never end.
            if (!systemPortOpen || !port)
            {
                waitQueue.removeAll();
                break;
            }
        }
        // Each round sends one part of the current message or, with none, takes out the first
        // waiting event, so the queue runs empty; queueLock keeps senders from adding more
        // meanwhile.
        sendNow(nullptr);
    }
    PMidiOutSocket::allNotesOff();
}

bool PDirectMusicOutSocket::isIdle()
{
    // Same order as in sendNow, port before wait; the reverse could deadlock with a sender.
    LockScope<FLock> portScope(portLock);
    LockScope<FLock> waitScope(waitLock);
    return !currentMessage && waitQueue.isEmpty();
}

std::int32_t PDirectMusicOutSocket::countWaiting()
{
    LockScope<FLock> waitScope(waitLock);
    return waitQueue.count();
}

void PDirectMusicOutSocket::flushOutput()
{
    // Short events would otherwise stay packed until the buffer is nearly full or a
    // system-exclusive part follows.
    LockScope<FLock> scope(portLock);
    if (systemPortOpen && usedBytes() > 0)
        (void)playBuffer();
}

HRESULT PDirectMusicOutSocket::playBuffer()
{
    if (!port || !buffer)
        return E_FAIL;
    const HRESULT result = port->PlayBuffer(buffer);
    // Emptied even when playing failed, so that stale events are not sent again with the next
    // ones.
    buffer->Flush();
    return result;
}

DWORD PDirectMusicOutSocket::usedBytes() const
{
    DWORD used = 0;
    if (!buffer || FAILED(buffer->GetUsedBytes(&used)))
        return 0;
    return used;
}

HRESULT PDirectMusicOutSocket::packStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message)
{
    return buffer ? buffer->PackStructured(time, channelGroup, message) : E_FAIL;
}

HRESULT PDirectMusicOutSocket::packUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size,
                                                const BYTE* bytes)
{
    return buffer ? buffer->PackUnstructured(time, channelGroup, size, const_cast<BYTE*>(bytes)) : E_FAIL;
}
