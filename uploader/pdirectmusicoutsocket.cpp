#include "uploader/pdirectmusicoutsocket.h"

#include "base/fuid.h"
#include "base/lockscope.h"
#include "uploader/pdirectmusicbackend.h"
#include "uploader/psysexevent.h"

#include <algorithm>

MetaClass PDirectMusicOutSocket::metaClassRecord("PDirectMusicOutSocket", createObject<PDirectMusicOutSocket>,
                                                 nullptr, &PMidiOutSocket::metaClassRecord);

namespace
{
constexpr double kReferenceUnitsPerSecond = 10000000.0;
// Where the stamps start when the port opens: one second.
constexpr REFERENCE_TIME kFirstStamp = 10000000;
// The distance between two events stamped one after the other.
constexpr REFERENCE_TIME kStampStep = 100;
// A buffer fuller than this is played before the next event could not fit.
constexpr DWORD kPlayAbove = 8172;
} // namespace

PDirectMusicOutSocket::PDirectMusicOutSocket() = default;

PDirectMusicOutSocket::PDirectMusicOutSocket(CmObject* owner, const GUID& portGuid, const char16_t* name,
                                             PDirectMusicBackend* backend)
    : PMidiOutSocket(owner, nullptr), portGuid(portGuid), backend(backend)
{
    setName(name);
}

PDirectMusicOutSocket::PDirectMusicOutSocket(const PDirectMusicOutSocket& other)
    : PMidiOutSocket(other), portGuid(other.portGuid), backend(other.backend)
{
}

PDirectMusicOutSocket::~PDirectMusicOutSocket()
{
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
    FLock* outputLock = backend ? &backend->getOutputLock() : nullptr;
    if (outputLock)
        outputLock->lock();
    allNotesOff();
    {
        LockScope<FLock> queueScope(queueLock);
        LockScope<FLock> portScope(portLock);
        systemPortOpen = false;
        queue.removeAll();
        if (port)
        {
            port->Activate(FALSE);
            port->Release();
        }
        port = nullptr;
        if (buffer)
            buffer->Release();
        buffer = nullptr;
    }
    if (outputLock)
        outputLock->unlock();
    return true;
}

void PDirectMusicOutSocket::sendNow(PMidiEvent* event)
{
    if (!event)
        return;
    LockScope<FLock> scope(portLock);
    if (!systemPortOpen || !port)
        return;
    writeEvent(event);
}

void PDirectMusicOutSocket::writeEvent(PMidiEvent* event)
{
    REFERENCE_TIME time = 0;
    const bool untimed = event->getStartTime() < 0.0;
    if (untimed)
    {
        untimedStamp += kStampStep;
        time = untimedStamp;
    }
    else
    {
        const double offset = backend ? backend->getClockOffset() : 0.0;
        time = static_cast<REFERENCE_TIME>((event->getStartTime() - offset) * kReferenceUnitsPerSecond);
        lastStamp += kStampStep;
        time = std::max(time, lastStamp);
        lastStamp = time;
    }
    if (event->hasFlag(PEvent::kStampAfterPrevious))
        time = lastStamp + kStampStep;

    if (event->getStatus() == PMidiEvent::kSysex)
    {
        // Its parts take stamps one after the other; the next event follows.
        REFERENCE_TIME& stamp = untimed ? untimedStamp : lastStamp;
        stamp = std::max(stamp, writeSysex(event, time));
        return;
    }
    const DWORD message = event->getStatus() | static_cast<DWORD>(event->getData1()) << 8 |
                          static_cast<DWORD>(event->getData2()) << 16;
    // A short message that cannot be written is lost, as on a broken cable.
    if (SUCCEEDED(packStructured(time, 0, message)) && usedBytes() > kPlayAbove)
        (void)playBuffer();
}

REFERENCE_TIME PDirectMusicOutSocket::writeSysex(PMidiEvent* event, REFERENCE_TIME time)
{
    auto* sysex = dynamic_cast<PSysexEvent*>(event);
    if (!sysex || sysex->getSize() <= 0)
        return time;
    if (usedBytes() > 0 && FAILED(playBuffer()))
        return time;
    const BYTE* bytes = sysex->getBytes();
    const auto total = static_cast<DWORD>(sysex->getSize());
    if (bytes[0] != PMidiEvent::kSysex)
    {
        const BYTE start = PMidiEvent::kSysex;
        if (FAILED(packUnstructured(time, 0, 1, &start)))
            return time;
        time += kStampStep;
    }
    // Every part is played at once, so the whole message leaves now; a part
    // that fails ends the message.
    for (DWORD sent = 0; sent < total; sent += kPartSize)
    {
        const DWORD size = std::min(kPartSize, total - sent);
        if (sent > 0)
            time += kStampStep;
        if (FAILED(packUnstructured(time, 0, size, bytes + sent)) || FAILED(playBuffer()))
        {
            buffer->Flush();
            break;
        }
    }
    return time;
}

void PDirectMusicOutSocket::flushOutput()
{
    LockScope<FLock> scope(portLock);
    if (systemPortOpen && usedBytes() > 0)
        (void)playBuffer();
}

HRESULT PDirectMusicOutSocket::playBuffer()
{
    if (!port || !buffer)
        return E_FAIL;
    const HRESULT result = port->PlayBuffer(buffer);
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
