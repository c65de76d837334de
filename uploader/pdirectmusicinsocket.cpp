/*
 * Opens a DirectMusic input port and turns what arrives there into MIDI events. openSystemPort
 * goes through the backend, which calls openPort on its input thread; from then on a signal of
 * readEvent leads that thread to convertInput, which empties the port and passes the events to
 * convertEvent. Short messages leave through sendEvent, system-exclusive bytes go to
 * parseSysexBytes. On closing, the socket must leave the backend's table before its event is
 * closed. Thru connections are made in DirectMusic itself, channel by channel.
 */
#include "uploader/pdirectmusicinsocket.h"

#include "base/fthreadsnapshot.h"
#include "base/fuid.h"
#include "uploader/pdirectmusicbackend.h"
#include "uploader/pdirectmusicoutsocket.h"
#include "uploader/pmidievent.h"

#include <cstring>

MetaClass PDirectMusicInSocket::metaClassRecord("PDirectMusicInSocket", createObject<PDirectMusicInSocket>,
                                                nullptr, &PMidiInSocket::metaClassRecord);

namespace
{
constexpr double kReferenceUnitsPerSecond = 10000000.0;
constexpr std::int32_t kAllChannels = -1;

// Bytes that the status takes from an event: 0 for a status that is not
// passed on.
std::int32_t dataBytesOf(std::uint8_t status)
{
    switch (PMidiEvent::kindOf(status))
    {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 2;
    case 0xC0:
    case 0xD0:
    case 0xF1:
    case 0xF3:
    case 0xF5:
        return 1;
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        // Still passed on: these messages consist of the status alone.
        return 0;
    default:
        // Negative, because 0 is a real count; convertEvent drops such an event.
        return -1;
    }
}
} // namespace

PDirectMusicInSocket::PDirectMusicInSocket() = default;

PDirectMusicInSocket::PDirectMusicInSocket(CmObject* owner, const char16_t* name, const GUID& portGuid,
                                           PDirectMusicBackend* backend)
    : PMidiInSocket(owner, nullptr), portGuid(portGuid), backend(backend)
{
    setName(name);
}

PDirectMusicInSocket::PDirectMusicInSocket(const PDirectMusicInSocket& other)
    : PMidiInSocket(other), portGuid(other.portGuid), backend(other.backend)
{
}

PDirectMusicInSocket::~PDirectMusicInSocket()
{
    // Also takes the socket out of the backend's table, so that the input thread does not reach an
    // object that is gone.
    closeSystemPort();
}

bool PDirectMusicInSocket::getSystemID(FUID& id) const
{
    id = FUID(reinterpret_cast<const std::uint8_t*>(&portGuid));
    return true;
}

bool PDirectMusicInSocket::openSystemPort()
{
    if (systemPortOpen)
        return true;
    // openInput returns after the input thread has run openPort or the wait has timed out;
    // systemPortOpen is set at the end of a successful openPort.
    return backend && backend->openInput(this) && systemPortOpen;
}

bool PDirectMusicInSocket::openPort()
{
    IDirectMusic* directMusic = backend ? backend->getDirectMusic() : nullptr;
    if (!directMusic)
        return false;
    // DirectMusic starts a thread of its own for an input port.
    FThreadSnapshot threads;
    // Taken before the port is created, so that the thread DirectMusic starts for it shows up as
    // new.
    threads.take();
    DMUS_PORTPARAMS parameters = PDirectMusicBackend::portParameters();
    if (FAILED(directMusic->CreatePort(portGuid, &parameters, &port, nullptr)) || !port)
    {
        port = nullptr;
        return false;
    }
    if (FAILED(port->Activate(TRUE)))
    {
        releasePort();
        return false;
    }
    threads.collectNew();
    // Only a single new thread can be put down to the port. With none or several, the priority is
    // left alone and portThread stays unset.
    if (threads.getNewCount() == 1)
    {
        portThread = threads.openNew(0);
        if (portThread)
            SetThreadPriority(portThread, PDirectMusicBackend::systemPriorityFor(backend->isHighPriority()));
    }
    DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, kBufferSize};
    // Resets itself when a wait ends on it, so one signal may stand for several events;
    // convertInput therefore reads until nothing is left.
    readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (FAILED(directMusic->CreateMusicBuffer(&description, &buffer, nullptr)) || !buffer || !readEvent ||
        FAILED(port->SetReadNotificationHandle(readEvent)))
    {
        // Undoes whatever part of the opening had succeeded; releasePort tests each piece by
        // itself.
        releasePort();
        return false;
    }
    // Set last, so that a port that is only half open does not count as open.
    systemPortOpen = true;
    return true;
}

bool PDirectMusicInSocket::closeSystemPort()
{
    if (!systemPortOpen)
        return true;
    // The order matters: first out of the wait, then no more notifications, and only then may
    // releasePort close the event.
    const bool released = !backend || backend->closeInput(this);
    if (port)
        port->SetReadNotificationHandle(nullptr);
    if (!released)
        readEvent = nullptr; // the input thread may still wait on it: left open
    releasePort();
    systemPortOpen = false;
    releasePendingMessage();
    return true;
}

void PDirectMusicInSocket::releasePort()
{
    // Gives up the handle only; the thread itself belongs to DirectMusic.
    if (portThread)
        CloseHandle(portThread);
    portThread = nullptr;
    if (port)
    {
        port->Activate(FALSE);
        port->Release();
    }
    port = nullptr;
    if (buffer)
        buffer->Release();
    buffer = nullptr;
    // Already null when the input thread did not acknowledge in time, and then not closed here.
    if (readEvent)
        CloseHandle(readEvent);
    readEvent = nullptr;
}

void PDirectMusicInSocket::convertInput()
{
    if (!port || !buffer)
        return;
    for (;;)
    {
        // S_FALSE: nothing left; an error: tried again at the next read event.
        if (port->Read(buffer) != S_OK)
            return;
        // Puts reading back to the first event of the buffer that Read has just filled.
        buffer->ResetReadPtr();
        REFERENCE_TIME time = 0;
        DWORD channelGroup = 0;
        DWORD size = 0;
        LPBYTE bytes = nullptr;
        while (buffer->GetNextEvent(&time, &channelGroup, &size, &bytes) == S_OK)
        {
            if (bytes && size > 0)
                convertEvent(time, bytes, size);
        }
        // Empties the buffer for the next Read. The bytes handed to convertEvent lie in this
        // buffer, so they must not be used after this.
        buffer->Flush();
    }
}

void PDirectMusicInSocket::convertEvent(REFERENCE_TIME time, const BYTE* bytes, DWORD size)
{
    // Either way the result is in seconds on the system timer's scale. With an offset of 7 s, a
    // port time of 20000000 units gives 2 + 7 = 9 s.
    const double eventTime = backend && backend->usesSystemTimestamp()
                                 ? static_cast<double>(timeGetTime()) / 1000.0
                                 : static_cast<double>(time) / kReferenceUnitsPerSecond +
                                       (backend ? backend->getClockOffset() : 0.0);
    const std::uint8_t status = bytes[0];
    // DirectMusic may deliver a long message in parts, so a part can begin with a plain data byte
    // below 0x80 or consist of the end byte alone.
    if (status == PMidiEvent::kSysex || status == PMidiEvent::kSysexEnd || status < 0x80)
    {
        // A message or a part of one.
        parseSysexBytes(bytes, static_cast<std::int32_t>(size), eventTime);
        return;
    }
    const std::int32_t dataBytes = dataBytesOf(status);
    if (dataBytes < 0)
        return;
    // Bytes missing from a short event count as 0: 0x90 0x3C with a size of 2 gives data1 0x3C and
    // data2 0.
    const std::uint8_t data1 = dataBytes >= 1 && size > 1 ? bytes[1] : 0;
    const std::uint8_t data2 = dataBytes >= 2 && size > 2 ? bytes[2] : 0;
    auto* event = new PMidiEvent(status, data1, data2);
    if (!event)
        return;
    event->addFlags(PEvent::kReceivedFlag);
    event->setStartTime(eventTime);
    sendEvent(event);
    // Gives up the reference that came with new.
    event->release();
}

bool PDirectMusicInSocket::connectThru(PMidiOutSocket* output, std::int32_t sourceChannel,
                                       std::int32_t destinationChannel)
{
    return thru(output, sourceChannel, destinationChannel, true);
}

bool PDirectMusicInSocket::disconnectThru(PMidiOutSocket* output, std::int32_t sourceChannel,
                                          std::int32_t destinationChannel)
{
    return thru(output, sourceChannel, destinationChannel, false);
}

bool PDirectMusicInSocket::thru(PMidiOutSocket* output, std::int32_t sourceChannel,
                                std::int32_t destinationChannel, bool connect)
{
    // The connection is made between two DirectMusic ports, so an output of another back-end is
    // refused.
    auto* target = dynamic_cast<PDirectMusicOutSocket*>(output);
    const bool channelsValid = sourceChannel >= kAllChannels && sourceChannel <= 15 &&
                               destinationChannel >= 0 && destinationChannel <= 15;
    // The source may be -1 for all channels; the destination has to be one channel from 0 to 15.
    if (!port || !target || !channelsValid)
        return false;
    IDirectMusicThru* thruPort = nullptr;
    // A port need not support thru; the query fails then and nothing is connected.
    if (FAILED(port->QueryInterface(IID_IDirectMusicThru, reinterpret_cast<void**>(&thruPort))) || !thruPort)
        return false;
    // A null destination tells ThruChannel to end the connection.
    IDirectMusicPort* destination = connect ? target->getPort() : nullptr;
    // A source of -1 gives the range 0 to 15, all led to the same destination channel; a source of
    // 3 gives 3 to 3, a single pass.
    const auto first = static_cast<DWORD>(sourceChannel == kAllChannels ? 0 : sourceChannel);
    const auto last = static_cast<DWORD>(sourceChannel == kAllChannels ? 15 : sourceChannel);
    HRESULT result = E_FAIL;
    for (DWORD channel = first; channel <= last; ++channel)
        result = thruPort->ThruChannel(1, channel, 1, static_cast<DWORD>(destinationChannel), destination);
    thruPort->Release();
    return SUCCEEDED(result);
}
