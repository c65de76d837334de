/*
 * Sends MIDI to one output device, with senders not waiting for buffers the system holds. sendNow
 * either writes at once or parks a copy in pending, processQueue advances that backlog by one step
 * per pass, and outputCallback sets the event of a returned buffer, which buffersIdle and
 * sendSegment poll. These paths share current, bytesSent and pending, all under pendingLock.
 * Writing needs a successful openSystemPort first, and closeSystemPort clears systemPortOpen
 * before releaseDevice takes the buffers away.
 */
#include "uploader/pmmemidioutsocket.h"

#include "base/lockscope.h"
#include "uploader/pmmemidibackend.h"
#include "uploader/psysexevent.h"

#include <algorithm>
#include <cstring>
#include <new>

MetaClass PMmeMidiOutSocket::metaClassRecord("PMmeMidiOutSocket", createObject<PMmeMidiOutSocket>, nullptr,
                                             &PMidiOutSocket::metaClassRecord);

namespace
{
// How long closing waits for the buffers that the system still holds.
constexpr DWORD kBufferReturnMs = 1000;
constexpr double kNoteOffDelay = 0.1;

DWORD packShort(const PMidiEvent* event)
{
    // Note-on 0x90 with data 60 (0x3C) and 100 (0x64) packs to 0x00643C90; the status sits in the
    // lowest byte, as midiOutShortMsg expects.
    return event->getStatus() | static_cast<DWORD>(event->getData1()) << 8 |
           static_cast<DWORD>(event->getData2()) << 16;
}
} // namespace

PMmeMidiOutSocket::PMmeMidiOutSocket()
{
    // Set from the start, because a buffer never sent counts as free. Manual reset lets
    // buffersIdle and sendSegment test an event without clearing it.
    for (HANDLE& event : bufferEvents)
        event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    pending.setOwnership(CmContainer::kSharing);
}

PMmeMidiOutSocket::PMmeMidiOutSocket(CmObject* owner, const char16_t* name, UINT deviceId,
                                     PMmeMidiBackend* backend)
    : PMidiOutSocket(owner, nullptr), deviceId(deviceId), backend(backend)
{
    setName(name);
    for (HANDLE& event : bufferEvents)
        event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    pending.setOwnership(CmContainer::kSharing);
    PMmeMidiBackend::loadPortUid(*this, "Output ", portUid);
}

PMmeMidiOutSocket::PMmeMidiOutSocket(const PMmeMidiOutSocket& other)
    : PMidiOutSocket(other), deviceId(other.deviceId), backend(other.backend), portUid(other.portUid)
{
    // Each socket creates its own events, since its destructor closes them; handle, buffers and
    // waiting messages are not copied.
    for (HANDLE& event : bufferEvents)
        event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    pending.setOwnership(CmContainer::kSharing);
}

PMmeMidiOutSocket::~PMmeMidiOutSocket()
{
    // Must come before the events are closed: releaseDevice waits on them and the system's
    // callback sets them.
    closeSystemPort();
    for (HANDLE event : bufferEvents)
    {
        if (event)
            CloseHandle(event);
    }
}

bool PMmeMidiOutSocket::getSystemID(FUID& id) const
{
    id = portUid;
    return true;
}

bool PMmeMidiOutSocket::hasPendingOutput()
{
    LockScope<FLock> scope(pendingLock);
    return current || !pending.isEmpty();
}

std::int32_t PMmeMidiOutSocket::receiveEvent(PEvent* event)
{
    if (!event || !event->hasFlag(PEvent::kMidiFlag))
        return kNotTaken;
    // Read before the base class gets the event, so that the event is not touched after the
    // handover.
    const double startTime = event->getStartTime();
    const std::int32_t result = PMidiOutSocket::receiveEvent(event);
    if (backend)
        backend->wake(startTime);
    return result;
}

std::int32_t PMmeMidiOutSocket::receiveFlush(CmObject* source)
{
    LockScope<FLock> scope(queueLock);
    CmIDLink* link = queue.peekFirst();
    while (link)
    {
        CmIDLink* next = link->getNext();
        auto* event = static_cast<PMidiEvent*>(link);
        if (!source || event->getSourceObject() == source)
        {
            PMidiEvent* taken = takeQueued(event);
            // Note-offs are sent rather than dropped, or notes already sounding would hang.
            // sendNow takes the pending lock inside the queue lock held here, which is the
            // required order.
            if (taken->getKind() == PMidiEvent::kNoteOff)
            {
                taken->setStartTime(-1.0);
                sendNow(taken);
            }
            taken->release();
        }
        link = next;
    }
    return 0;
}

bool PMmeMidiOutSocket::openSystemPort()
{
    if (systemPortOpen)
        return true;
    HMIDIOUT opened = nullptr;
    if (midiOutOpen(&opened, deviceId, reinterpret_cast<DWORD_PTR>(&outputCallback),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
    {
        handle = nullptr;
        return false;
    }
    handle = opened;
    for (std::int32_t i = 0; i < kBufferCount; ++i)
    {
        // The braces zero the header; midiOutPrepareHeader needs dwFlags to be 0.
        auto* buffer = new (std::nothrow) Buffer{};
        if (buffer)
        {
            buffer->header.lpData = buffer->data;
            buffer->header.dwBufferLength = kBufferSize;
            if (midiOutPrepareHeader(handle, &buffer->header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
            {
                delete buffer;
                buffer = nullptr;
            }
        }
        // Stored even when null, so that releaseDevice can free the buffers prepared so far and
        // skip this one.
        buffers[i] = buffer;
        // An event may still be reset from an earlier opening whose buffer never came back; the
        // new buffer is free.
        SetEvent(bufferEvents[i]);
        if (!buffer || !bufferEvents[i])
        {
            // A socket short of buffers would hold its messages for ever.
            releaseDevice();
            return false;
        }
    }
    nextBuffer = 0;
    // Set last: sendNow writes nothing until it is true, so it does not meet half-prepared
    // buffers.
    systemPortOpen = true;
    return true;
}

bool PMmeMidiOutSocket::closeSystemPort()
{
    {
        LockScope<FLock> queueScope(queueLock);
        LockScope<FLock> pendingScope(pendingLock);
        if (!systemPortOpen)
            return true;
        // From here on nothing is written: the writers look under these locks.
        systemPortOpen = false;
        pending.removeAll();
        dropCurrent();
    }
    // Runs after both locks are released, since it can wait up to 1000 ms and would hold up
    // senders and the output thread.
    releaseDevice();
    return true;
}

void PMmeMidiOutSocket::releaseDevice()
{
    if (!handle)
        return;
    // Segments already queued finish; what the system does not hand back in
    // time is taken back, so that no buffer is freed while it holds it.
    if (WaitForMultipleObjects(kBufferCount, bufferEvents, TRUE, kBufferReturnMs) != WAIT_OBJECT_0)
        midiOutReset(handle);
    for (Buffer*& buffer : buffers)
    {
        if (buffer && midiOutUnprepareHeader(handle, &buffer->header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR)
            delete buffer;
        // A buffer the system would not give up is left to it rather than freed.
        buffer = nullptr;
    }
    midiOutClose(handle);
    handle = nullptr;
}

void PMmeMidiOutSocket::sendNow(PMidiEvent* event)
{
    if (!event)
        return;
    LockScope<FLock> scope(pendingLock);
    if (!systemPortOpen || !handle)
        return;
    // Direct writing needs all three: nothing waiting, nothing half sent and no buffer still out,
    // since a short message could otherwise overtake a segment being played.
    if (pending.isEmpty() && !current && buffersIdle())
    {
        if (event->getStatus() == PMidiEvent::kSysex)
        {
            if (auto* sysex = dynamic_cast<PSysexEvent*>(event))
            {
                sysex->addRef();
                current = sysex;
                bytesSent = 0;
                sendSegment();
            }
        }
        else
            writeShortOf(event);
        return;
    }
    if (event->getStatus() >= 0xF8)
    {
        writeShortOf(event); // real-time bytes pass a message in progress
        return;
    }
    // A copy waits: the event itself may be on its way to other ports.
    if (auto* copy = static_cast<PMidiEvent*>(event->clone()))
    {
        // All copies carry -1.0, so their due times do not reorder them among the waiting
        // messages.
        copy->setStartTime(-1.0);
        pending.insertByTime(copy);
        copy->release();
    }
}

bool PMmeMidiOutSocket::buffersIdle() const
{
    // A timeout of 0 only polls. A failed wait, as with a null event, counts as busy.
    return WaitForMultipleObjects(kBufferCount, bufferEvents, TRUE, 0) == WAIT_OBJECT_0;
}

void PMmeMidiOutSocket::writeShortOf(const PMidiEvent* event)
{
    // A short message the device refuses is lost, as on a broken cable.
    (void)writeShort(packShort(event));
}

void PMmeMidiOutSocket::dropCurrent()
{
    if (current)
        current->release();
    current = nullptr;
    bytesSent = 0;
}

void PMmeMidiOutSocket::sendSegment()
{
    if (!current)
        return;
    const std::int32_t total = current->getSize();
    const std::uint8_t* bytes = current->getBytes();
    if (total <= 0 || !bytes)
    {
        dropCurrent(); // nothing to write
        return;
    }
    const std::int32_t index = nextBuffer;
    // Still with the system: tried again on the next pass, without waiting
    // here, where the sender's queue lock is held.
    if (WaitForSingleObject(bufferEvents[index], 0) != WAIT_OBJECT_0)
        return;
    Buffer* buffer = buffers[index];
    if (!buffer)
        return;
    MIDIHDR& header = buffer->header;
    header.dwBytesRecorded = 0;
    header.dwOffset = 0;
    header.dwUser = reinterpret_cast<DWORD_PTR>(bufferEvents[index]);
    const std::int32_t remaining = total - bytesSent;
    std::int32_t taken = 0;
    DWORD length = 0;
    // Example: 200 bytes without a leading 0xF0 go out as 0xF0 plus 127 bytes, then 73 bytes.
    // bytesSent becomes 127, not 128, so the second copy starts at the right offset.
    if (bytesSent == 0 && bytes[0] != PMidiEvent::kSysex)
    {
        taken = std::min<std::int32_t>(remaining, kBufferSize - 1);
        buffer->data[0] = static_cast<char>(PMidiEvent::kSysex);
        std::memcpy(buffer->data + 1, bytes, static_cast<std::size_t>(taken));
        length = static_cast<DWORD>(taken) + 1;
    }
    else
    {
        taken = std::min<std::int32_t>(remaining, kBufferSize);
        std::memcpy(buffer->data, bytes + bytesSent, static_cast<std::size_t>(taken));
        length = static_cast<DWORD>(taken);
    }
    // midiOutLongMsg sends dwBufferLength bytes, so a short last segment must shrink it.
    header.dwBufferLength = length;
    // Reset before writing: the callback may set the event before writeLong returns, and a later
    // reset would wipe that out and leave the buffer looking busy.
    ResetEvent(bufferEvents[index]);
    if (writeLong(&header) != MMSYSERR_NOERROR)
    {
        // The system did not take the buffer: it stays free, and the message
        // is not sent rather than sent in part unnoticed.
        SetEvent(bufferEvents[index]);
        dropCurrent();
        return;
    }
    nextBuffer = (index + 1) % kBufferCount;
    bytesSent += taken;
    // The data has been copied into the buffers, so the event can go while they are still playing;
    // buffersIdle keeps later messages behind them.
    if (bytesSent >= total)
        dropCurrent();
}

double PMmeMidiOutSocket::processQueue(double now)
{
    {
        LockScope<FLock> queueScope(queueLock);
        LockScope<FLock> pendingScope(pendingLock);
        // An unfinished message goes first; a waiting one starts only once every buffer is back.
        if (current)
            sendSegment();
        else if (auto* first = buffersIdle() ? static_cast<PMidiEvent*>(pending.peekFirst()) : nullptr)
        {
            first->addRef();
            pending.unlink(first);
            if (systemPortOpen && handle)
            {
                if (auto* sysex = dynamic_cast<PSysexEvent*>(first))
                {
                    sysex->addRef();
                    current = sysex;
                    bytesSent = 0;
                    sendSegment();
                }
                else
                    writeShortOf(first);
            }
            first->release();
        }
    }
    return PMidiOutSocket::processQueue(now);
}

void PMmeMidiOutSocket::allNotesOff()
{
    LockScope<FLock> scope(queueLock);
    {
        // Confined to this block, because sendNow takes the same lock in the loop below.
        LockScope<FLock> pendingScope(pendingLock);
        pending.removeAll();
    }
    const double time = lastSentTime + kNoteOffDelay;
    CmIDLink* link = queue.peekFirst();
    while (link)
    {
        CmIDLink* next = link->getNext();
        auto* event = static_cast<PMidiEvent*>(link);
        if (event->getKind() == PMidiEvent::kNoteOff)
        {
            PMidiEvent* noteOff = takeQueued(event);
            noteOff->setStartTime(time);
            sendNow(noteOff);
            noteOff->release();
        }
        link = next;
    }
    queue.removeAll();
}

MMRESULT PMmeMidiOutSocket::writeLong(MIDIHDR* header)
{
    return midiOutLongMsg(handle, header, sizeof(MIDIHDR));
}

MMRESULT PMmeMidiOutSocket::writeShort(DWORD message)
{
    return midiOutShortMsg(handle, message);
}

// Called by the system, so it takes no lock and calls no MIDI function. For MOM_DONE param1 is the
// header, whose dwUser sendSegment filled with the buffer's event.
void PMmeMidiOutSocket::outputCallback(HMIDIOUT, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != MOM_DONE || !param1)
        return;
    // The buffer is free again.
    if (auto event = reinterpret_cast<HANDLE>(reinterpret_cast<MIDIHDR*>(param1)->dwUser))
        SetEvent(event);
}
