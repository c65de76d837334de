/*
 * Moves timed MIDI records between callers and a kernel pin. On a capture port the pin's
 * dataArrived only raises a flag; captureThread then reads chunks into staging, hands each to
 * passThrough and then to collect, and Read drains what collect queued. wakeMutex guards the
 * thread's flags, queueMutex the queue and notification handle, thruMutex the routes. Activate
 * starts and joins the thread, so an output port refuses PlayBuffer and a capture port gathers
 * nothing until it has succeeded.
 */
#include "platform/win32/dmusicport.h"

#include "platform/win32/dmusicbuffer.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32sync.h"

#include <cstring>
#include <new>

namespace
{
// Bytes the thread takes from the pin at a time.
constexpr DWORD stagingSize = 8192;
constexpr DWORD thruBufferSize = 64;
} // namespace

// The port is built before its pin because openPin takes the port itself as the client. *port
// stays null unless everything succeeds.
HRESULT DirectMusicPort::create(IDMusKernelFilter* filter, DWORD index, bool capture, DWORD channelGroups,
                                DWORD* grantedChannelGroups, DirectMusicPort** port)
{
    *port = nullptr;
    DirectMusicBuffer* thruBuffer = nullptr;
    if (capture && !(thruBuffer = DirectMusicBuffer::create(thruBufferSize)))
        return E_OUTOFMEMORY;
    auto* created = new (std::nothrow) DirectMusicPort(nullptr, capture, thruBuffer);
    if (!created)
    {
        // Nothing owns the buffer until a port exists; after that the destructor releases it.
        if (thruBuffer)
            thruBuffer->Release();
        return E_OUTOFMEMORY;
    }
    if (capture)
    {
        created->queue.reset(new (std::nothrow) BYTE[queueSize]);
        created->staging.reset(new (std::nothrow) BYTE[stagingSize]);
        if (!created->queue || !created->staging)
        {
            created->Release();
            return E_OUTOFMEMORY;
        }
    }
    const HRESULT hr =
        filter->openPin(index, channelGroups, grantedChannelGroups,
                        capture ? static_cast<IDMusKernelPinClient*>(created) : nullptr, &created->pin);
    if (FAILED(hr))
    {
        created->Release();
        return hr;
    }
    *port = created;
    return S_OK;
}

DirectMusicPort::DirectMusicPort(IDMusKernelPin* pin, bool capture, DirectMusicBuffer* thruBuffer)
    : pin(pin), capture(capture), thruBuffer(thruBuffer)
{
}

DirectMusicPort::~DirectMusicPort()
{
    // The thread uses the pin, the routes and the thru buffer, so it must be joined before any of
    // them goes.
    stopThread();
    // pin is still null when create gives up before opening it.
    if (pin)
    {
        pin->close();
        pin->Release();
    }
    for (ThruRoute& route : thru)
        if (route.port)
            route.port->Release();
    if (thruBuffer)
        thruBuffer->Release();
}

HRESULT DirectMusicPort::QueryInterface(REFIID iid, void** object)
{
    if (iid == IID_IDirectMusicThru && !capture)
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, object);
}

HRESULT DirectMusicPort::Activate(BOOL activate)
{
    const bool wanted = activate != FALSE;
    if (wanted == active)
        return S_FALSE;
    // The thread is joined before the pin stops, so it never reads from a stopped pin.
    if (!wanted)
        stopThread();
    const HRESULT hr = pin->setRunning(wanted);
    if (FAILED(hr))
        return hr;
    if (wanted && capture)
    {
        // stopThread leaves this flag set; without the reset, a thread started by a second
        // activation would return at once.
        stopping = false;
        thread = std::thread(&DirectMusicPort::captureThread, this);
    }
    active = wanted;
    return S_OK;
}

void DirectMusicPort::stopThread()
{
    if (!thread.joinable())
        return;
    {
        // Setting the flag under the mutex keeps it from slipping between the thread's test and
        // its sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> guard(wakeMutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

HRESULT DirectMusicPort::PlayBuffer(IDirectMusicBuffer* buffer)
{
    if (!buffer)
        return E_POINTER;
    if (capture)
        return DMUS_E_PORT_NOT_RENDER;
    if (!active)
        return DMUS_E_SYNTHINACTIVE;
    LPBYTE data = nullptr;
    DWORD used = 0;
    REFERENCE_TIME start = 0;
    buffer->GetRawBufferPtr(&data);
    buffer->GetUsedBytes(&used);
    buffer->GetStartTime(&start);
    // The start time travels with the data because record times in a buffer are relative to it. An
    // empty buffer succeeds without reaching the pin.
    return used ? pin->write(data, used, start) : S_OK;
}

HRESULT DirectMusicPort::SetReadNotificationHandle(HANDLE event)
{
    std::lock_guard<std::mutex> guard(queueMutex);
    // The handle is borrowed and never closed here; null turns notification off.
    readEvent = event;
    return S_OK;
}

void DirectMusicPort::dataArrived()
{
    // Called from the kernel side: only wake the thread.
    {
        std::lock_guard<std::mutex> guard(wakeMutex);
        dataPending = true;
    }
    wake.notify_one();
}

void DirectMusicPort::captureThread()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(wakeMutex);
            wake.wait(lock, [this] { return dataPending || stopping; });
            if (stopping)
                return;
            // Cleared before reading, so data that arrives during the loop causes another pass
            // instead of being missed.
            dataPending = false;
        }
        while (const DWORD size = pin->read(staging.get(), stagingSize))
        {
            passThrough(staging.get(), size);
            collect(size);
        }
    }
}

void DirectMusicPort::collect(DWORD size)
{
    HANDLE notify = nullptr;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        // When the tail is too short, unread bytes move to the front. With queueStart 60000,
        // queueEnd 64000 and size 4096, only 1536 bytes are left, so 4000 bytes move and queueEnd
        // becomes 4000.
        if (queueSize - queueEnd < size && queueStart > 0)
        {
            std::memmove(queue.get(), queue.get() + queueStart, queueEnd - queueStart);
            queueEnd -= queueStart;
            queueStart = 0;
        }
        // Whole records only: what does not fit is dropped.
        DWORD offset = 0;
        while (offset < size)
        {
            DMUS_EVENTHEADER header;
            std::memcpy(&header, staging.get() + offset, sizeof(header));
            const DWORD recordSize = DMUS_EVENT_SIZE(header.cbEvent);
            if (queueSize - queueEnd >= recordSize)
            {
                std::memcpy(queue.get() + queueEnd, staging.get() + offset, recordSize);
                queueEnd += recordSize;
            }
            offset += recordSize;
        }
        notify = readEvent;
    }
    // Signalled after the lock is released, so a woken reader does not run straight into
    // queueMutex.
    if (notify)
        SetEvent(notify);
}

void DirectMusicPort::passThrough(const BYTE* records, DWORD size)
{
    // Held through PlayBuffer, so ThruChannel cannot release a destination while it is in use.
    std::lock_guard<std::mutex> guard(thruMutex);
    for (DWORD offset = 0; offset < size;)
    {
        DMUS_EVENTHEADER header;
        std::memcpy(&header, records + offset, sizeof(header));
        const BYTE* bytes = records + offset + sizeof(header);
        offset += DMUS_EVENT_SIZE(header.cbEvent);
        // Only channel messages, status 0x80 to 0xEF, are routed. The offset has already advanced,
        // so continue moves on to the next record.
        if (!(header.dwFlags & DMUS_EVENT_STRUCTURED) || header.dwChannelGroup != 1 || bytes[0] < 0x80 ||
            bytes[0] >= 0xF0)
            continue;
        const ThruRoute& route = thru[bytes[0] & 0x0F];
        if (!route.port)
            continue;
        // The status byte gets the route's channel and the data bytes go above it: 93 3C 64 routed
        // to channel 5 becomes 0x643C95.
        DWORD message = BYTE((bytes[0] & 0xF0) | route.channel);
        for (DWORD i = 1; i < header.cbEvent && i < 3; ++i)
            message |= DWORD(bytes[i]) << (8 * i);
        thruBuffer->Flush();
        if (SUCCEEDED(thruBuffer->PackStructured(header.rtDelta, 1, message)))
            route.port->PlayBuffer(thruBuffer);
    }
}

HRESULT DirectMusicPort::Read(IDirectMusicBuffer* buffer)
{
    if (!buffer)
        return E_POINTER;
    if (!capture)
        return DMUS_E_PORT_NOT_CAPTURE;
    LPBYTE out = nullptr;
    DWORD max = 0;
    buffer->Flush();
    buffer->GetRawBufferPtr(&out);
    buffer->GetMaxBytes(&max);

    std::lock_guard<std::mutex> guard(queueMutex);
    DWORD written = 0;
    REFERENCE_TIME start = 0;
    while (queueStart < queueEnd)
    {
        DMUS_EVENTHEADER header;
        std::memcpy(&header, queue.get() + queueStart, sizeof(header));
        const DWORD recordSize = DMUS_EVENT_SIZE(header.cbEvent);
        // A record that does not fit stays queued for the next Read.
        if (max - written < recordSize)
            break;
        // Queued records hold absolute times; the buffer's are relative to
        // the time of its first event.
        if (written == 0)
            start = header.rtDelta;
        // Records timed 1000 and 1250 leave with start 1000 and deltas 0 and 250. The header is
        // copied last, over the absolute time.
        header.rtDelta -= start;
        std::memcpy(out + written, queue.get() + queueStart, recordSize);
        std::memcpy(out + written, &header, sizeof(header));
        written += recordSize;
        queueStart += recordSize;
    }
    if (queueStart == queueEnd)
        queueStart = queueEnd = 0;
    if (written == 0)
        return S_FALSE;
    buffer->SetStartTime(start);
    buffer->SetUsedBytes(written);
    return S_OK;
}

HRESULT DirectMusicPort::ThruChannel(DWORD sourceChannelGroup, DWORD sourceChannel,
                                     DWORD destinationChannelGroup, DWORD destinationChannel,
                                     IDirectMusicPort* destinationPort)
{
    if (!capture)
        return DMUS_E_PORT_NOT_CAPTURE;
    // Ports of this layer have one channel group.
    if (sourceChannelGroup != 1 || sourceChannel > 15 ||
        (destinationPort && (destinationChannelGroup != 1 || destinationChannel > 15)))
        return E_INVALIDARG;
    auto* destination = dynamic_cast<DirectMusicPort*>(destinationPort);
    if (destinationPort && (!destination || destination->capture))
        return DMUS_E_PORT_NOT_RENDER;
    // Referenced before the old route is released, so setting the same port again cannot destroy
    // it. A null destination clears the route.
    if (destination)
        destination->AddRef();
    std::lock_guard<std::mutex> guard(thruMutex);
    ThruRoute& route = thru[sourceChannel];
    if (route.port)
        route.port->Release();
    route.port = destination;
    route.channel = destinationChannel;
    return S_OK;
}
