/*
 * Opens a system MIDI input, queues buffers for long messages and turns what the callback receives
 * into events. The main thread and the callback meet at systemPortOpen: it is set before input
 * starts and cleared before the device is reset, and the callback drops data while it is false.
 * Time stamps count from the start of input, so startTime is added to place them on the system
 * timer.
 */
#include "uploader/pmmemidiinsocket.h"

#include "base/fthreadsnapshot.h"
#include "base/mmcss.h"
#include "uploader/pmidievent.h"
#include "uploader/pmmemidibackend.h"

#include <new>

MetaClass PMmeMidiInSocket::metaClassRecord("PMmeMidiInSocket", createObject<PMmeMidiInSocket>, nullptr,
                                            &PMidiInSocket::metaClassRecord);

namespace
{
constexpr std::uint8_t kActiveSensing = 0xFE;

int systemPriorityFor(bool high)
{
    return high ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_HIGHEST;
}
} // namespace

PMmeMidiInSocket::PMmeMidiInSocket() = default;

PMmeMidiInSocket::PMmeMidiInSocket(CmObject* owner, const char16_t* name, UINT deviceId,
                                   PMmeMidiBackend* backend)
    : PMidiInSocket(owner, nullptr), deviceId(deviceId), backend(backend)
{
    // The name must be set before the ID is loaded, because the defaults key is built from it.
    setName(name);
    PMmeMidiBackend::loadPortUid(*this, "Input ", portUid);
}

// The handle, buffers and thread are not copied, so the two sockets never close the same device;
// the ID is taken over without reading the defaults again.
PMmeMidiInSocket::PMmeMidiInSocket(const PMmeMidiInSocket& other)
    : PMidiInSocket(other), deviceId(other.deviceId), backend(other.backend), portUid(other.portUid)
{
}

PMmeMidiInSocket::~PMmeMidiInSocket()
{
    // Closing has to happen here, since a base destructor no longer reaches this class's override.
    closeSystemPort();
}

bool PMmeMidiInSocket::getSystemID(FUID& id) const
{
    id = portUid;
    return true;
}

bool PMmeMidiInSocket::openSystemPort()
{
    if (systemPortOpen)
        return true;
    // The snapshot must come before midiInOpen, or the callback thread would already be in it and
    // not show up as new.
    FThreadSnapshot threads;
    threads.take();
    HMIDIIN opened = nullptr;
    if (midiInOpen(&opened, deviceId, reinterpret_cast<DWORD_PTR>(&inputCallback),
                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
    {
        handle = nullptr;
        return false;
    }
    handle = opened;
    for (Buffer*& buffer : buffers)
    {
        buffer = new (std::nothrow) Buffer{};
        if (buffer)
        {
            buffer->header.lpData = buffer->data;
            buffer->header.dwBufferLength = kBufferSize;
            // The data pointer and length must be in the header before it is prepared. On either
            // failure the buffer is set to null, which the test below takes as the sign to give
            // up.
            if (midiInPrepareHeader(handle, &buffer->header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
            {
                delete buffer;
                buffer = nullptr;
            }
            else if (midiInAddBuffer(handle, &buffer->header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
            {
                (void)midiInUnprepareHeader(handle, &buffer->header, sizeof(MIDIHDR));
                delete buffer;
                buffer = nullptr;
            }
        }
        if (!buffer)
        {
            // If the third buffer fails, the first two are unprepared and freed, and the null
            // entries are skipped.
            releaseDevice();
            return false;
        }
    }
    // Both are set before midiInStart because a message may arrive at once: the callback would
    // drop it with the flag still false, or stamp it from an old start time.
    startTime = timeGetTime();
    systemPortOpen = true;
    midiInStart(handle);

    // The system's callback thread is the one that came with the opening.
    threads.collectNew();
    // With no new thread, or several, the callback thread cannot be told apart; its priority then
    // stays as it is and it does not join the scheduler task.
    if (threads.getNewCount() == 1)
    {
        callbackThread = threads.openNew(0);
        // A socket without a backend runs at high priority.
        if (callbackThread && !isMmcssAvailable())
            SetThreadPriority(callbackThread, systemPriorityFor(!backend || backend->isHighPriority()));
        callbackThreadFound.store(callbackThread != nullptr);
    }
    return true;
}

bool PMmeMidiInSocket::closeSystemPort()
{
    if (!systemPortOpen)
        return true;
    // Buffers that the system hands back from here on are not queued again.
    systemPortOpen = false;
    callbackThreadFound.store(false);
    if (callbackThread)
        CloseHandle(callbackThread);
    callbackThread = nullptr;
    // The device goes first, so that no callback is still adding bytes to the pending message when
    // it is released.
    releaseDevice();
    releasePendingMessage();
    return true;
}

void PMmeMidiInSocket::releaseDevice()
{
    if (!handle)
        return;
    // Hands back every buffer; no callback of them runs once it returns.
    midiInReset(handle);
    for (Buffer*& buffer : buffers)
    {
        if (buffer && midiInUnprepareHeader(handle, &buffer->header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR)
            delete buffer;
        // A buffer the system would not give up is left to it rather than freed.
        buffer = nullptr;
    }
    midiInClose(handle);
    handle = nullptr;
}

void PMmeMidiInSocket::applyThreadPriority(bool high)
{
    if (callbackThread && !isMmcssAvailable())
        SetThreadPriority(callbackThread, systemPriorityFor(high));
}

double PMmeMidiInSocket::stampTime(DWORD stamp) const
{
    // The sum wraps at 32 bits just as the system timer does: a start of 4,294,967,000 plus a
    // stamp of 500 gives 204, that is 0.204 seconds.
    return static_cast<double>(static_cast<DWORD>(startTime + stamp)) / 1000.0;
}

void PMmeMidiInSocket::inputCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                     DWORD_PTR param2)
{
    reinterpret_cast<PMmeMidiInSocket*>(instance)->received(message, param1, param2);
}

void PMmeMidiInSocket::received(UINT message, DWORD_PTR param1, DWORD_PTR param2)
{
    // The found flag is tested first, so a callback that runs too early does not use up the one
    // registration. The exchange then lets a single callback through.
    if (callbackThreadFound.load() && !callbackThreadRegistered.exchange(true))
        mmcssTask = applyMmcss(true, true, nullptr);
    const DWORD stamp = static_cast<DWORD>(param2);
    switch (message)
    {
    case MIM_DATA:
    {
        // The bytes are packed from the lowest up: 0x643C90 gives status 0x90 and data bytes 0x3C
        // and 0x64.
        const auto status = static_cast<std::uint8_t>(param1);
        if (status == kActiveSensing || !systemPortOpen)
            return;
        auto* event = new PMidiEvent(status, static_cast<std::uint8_t>(param1 >> 8),
                                     static_cast<std::uint8_t>(param1 >> 16));
        if (!event)
            return;
        event->addFlags(PEvent::kReceivedFlag);
        const bool arrival = backend && backend->usesSystemTimestamp();
        event->setStartTime(arrival ? static_cast<double>(timeGetTime()) / 1000.0 : stampTime(stamp));
        sendEvent(event);
        // Gives up the reference held since creation, once the event has been sent.
        event->release();
        return;
    }
    case MIM_LONGDATA:
    case MIM_LONGERROR:
    {
        auto* header = reinterpret_cast<MIDIHDR*>(param1);
        if (!header || !systemPortOpen)
            return;
        // The bytes of a faulty long message are not parsed, but its buffer is still queued again;
        // otherwise four such errors would leave the device without buffers.
        if (message == MIM_LONGDATA)
            parseSysexBytes(reinterpret_cast<const std::uint8_t*>(header->lpData),
                            static_cast<std::int32_t>(header->dwBytesRecorded), stampTime(stamp));
        header->dwBytesRecorded = 0;
        midiInAddBuffer(handle, header, sizeof(MIDIHDR));
        return;
    }
    default:
        return;
    }
}
