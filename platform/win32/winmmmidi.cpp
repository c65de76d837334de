/*
 * Carries out the MIDI calls on the devices of the providers. Each open device is a port in one
 * table, found by its handle; a call takes a shared pointer to the port and works on it after the
 * table's lock is released, so a close on another thread cannot free it in mid-call. Output
 * buffers pass through a queue to a worker thread of the port, while the provider pushes input in,
 * to be copied into queued buffers. The header flags carry a buffer's state through prepare,
 * queue, done and unprepare, in that order.
 */
#include "platform/win32/winmmmidi.h"

#include "platform/win32/kernel32sync.h"
#include "platform/win32/midiprovider.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace
{
// Longest system-exclusive buffer one midiOutLongMsg takes.
constexpr DWORD maxLongMessage = 65536;

// Header flags are read by the owner of the buffer while a device thread
// hands it back, so they change atomically.
void markDone(MIDIHDR* header)
{
    // A failed exchange loads the current flags into old, so the new value is worked out afresh:
    // 0x6 (prepared, queued) becomes 0x3 (prepared, done). The release order pairs with the
    // acquire in flagsOf, so a thread that sees MHDR_DONE there also sees the bytes and the count
    // written before it.
    std::atomic_ref<DWORD> flags(header->dwFlags);
    DWORD old = flags.load();
    while (!flags.compare_exchange_weak(old, (old & ~MHDR_INQUEUE) | MHDR_DONE, std::memory_order_release))
    {
    }
}

void markQueued(MIDIHDR* header)
{
    // Clears the done mark of an earlier round in the same step that sets the queued one: a reused
    // header goes from 0x3 to 0x6 without ever showing both.
    std::atomic_ref<DWORD> flags(header->dwFlags);
    DWORD old = flags.load();
    while (!flags.compare_exchange_weak(old, (old & ~MHDR_DONE) | MHDR_INQUEUE, std::memory_order_release))
    {
    }
}

DWORD flagsOf(const MIDIHDR* header)
{
    // The cast is needed only because atomic_ref wants a non-const object; nothing is written.
    return std::atomic_ref<DWORD>(const_cast<MIDIHDR*>(header)->dwFlags).load(std::memory_order_acquire);
}

// Where an open device reports: a function, an event or nobody.
struct Notifier
{
    DWORD kind = CALLBACK_NULL;
    DWORD_PTR target = 0;
    DWORD_PTR instance = 0;

    template <typename Handle, typename Function>
    void notify(Handle handle, UINT message, DWORD_PTR param1, DWORD_PTR param2) const
    {
        // A null function is skipped quietly. An event carries neither message nor parameters, so
        // whoever waits on it must look at the header flags to find the finished buffers.
        if (kind == CALLBACK_FUNCTION && target != 0)
            reinterpret_cast<Function>(target)(handle, message, instance, param1, param2);
        else if (kind == CALLBACK_EVENT)
            SetEvent(reinterpret_cast<HANDLE>(target));
    }
};

// Bits outside CALLBACK_TYPEMASK are ignored, and notifier is written only once the kind is
// accepted. Other kinds stop here, which is why notify has no branch for them.
MMRESULT makeNotifier(DWORD_PTR callback, DWORD_PTR instance, DWORD flags, Notifier& notifier)
{
    const DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION && kind != CALLBACK_EVENT)
        return MMSYSERR_INVALFLAG;
    notifier = {kind, callback, instance};
    return MMSYSERR_NOERROR;
}

MMRESULT checkHeader(const MIDIHDR* header, UINT size)
{
    // A size below that of MIDIHDR means that fields used later could lie outside the caller's
    // memory; a larger one passes.
    return header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr ? MMSYSERR_INVALPARAM
                                                                                    : MMSYSERR_NOERROR;
}

MMRESULT prepare(MIDIHDR* header, UINT size)
{
    if (MMRESULT result = checkHeader(header, size))
        return result;
    // Keeps the other flags, so preparing a header twice changes nothing.
    header->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT unprepare(MIDIHDR* header, UINT size)
{
    if (MMRESULT result = checkHeader(header, size))
        return result;
    // A queued header is still held by a port and has to stay prepared until markDone clears
    // MHDR_INQUEUE. One that was never prepared passes and stays as it is.
    if (flagsOf(header) & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// A header that may be queued now: prepared and not queued already.
MMRESULT checkQueueable(const MIDIHDR* header, UINT size)
{
    if (MMRESULT result = checkHeader(header, size))
        return result;
    // A single load, so that both tests judge the same moment.
    const DWORD flags = flagsOf(header);
    if (!(flags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (flags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    return MMSYSERR_NOERROR;
}

// An open output: its thread sends the queued system-exclusive buffers in
// turn and hands each back.
class MidiOutPort
{
public:
    // Starts no thread: the worker needs a shared pointer to the port, which does not exist yet
    // during construction. Hence the separate start.
    MidiOutPort(std::shared_ptr<MidiOutputDevice> device, HMIDIOUT handle, Notifier notifier)
        : device(std::move(device)), handle(handle), notifier(notifier)
    {
    }

    void start(const std::shared_ptr<MidiOutPort>& self)
    {
        // The thread keeps the port alive until it ends, also when the port
        // is closed from inside one of its callbacks.
        worker = std::thread([self] { self->run(); });
        // The worker may be running already, but it finds an empty queue, as midiOutOpen gives out
        // the handle only after start.
        std::lock_guard guard(lock);
        workerId = worker.get_id();
    }

    // Called with neither lock held, so a callback may send or queue on this port.
    void notify(UINT message, DWORD_PTR param1, DWORD_PTR param2) const
    {
        notifier.notify<HMIDIOUT, MIDIOUTCALLBACK>(handle, message, param1, param2);
    }

    MMRESULT sendShort(DWORD message)
    {
        // Waits while the worker sends a buffer, so a short message falls between two buffers and
        // not inside one.
        std::lock_guard guard(sendLock);
        return device->sendShort(message) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
    }

    void queueLong(MIDIHDR* header)
    {
        // Marked before it is queued: the worker could otherwise send it and mark it done first,
        // and the late mark would leave it queued for ever.
        markQueued(header);
        std::lock_guard guard(lock);
        queue.push_back(header);
        // The worker and the callers of reset and stop wait on the same condition, so waking just
        // one could wake the wrong one.
        changed.notify_all();
    }

    // Takes the whole queue so that the worker finds nothing more, waits for the buffer in its
    // hands, then returns the taken ones in queue order on the calling thread. During a callback
    // on the worker busy is still true, so waiting there would never end.
    void reset()
    {
        std::deque<MIDIHDR*> taken;
        {
            std::unique_lock guard(lock);
            taken.swap(queue);
            // The buffer being sent comes back on the device thread; wait
            // for that, unless this is that thread calling from its callback.
            if (std::this_thread::get_id() != workerId)
                changed.wait(guard, [this] { return !busy; });
        }
        for (MIDIHDR* header : taken)
        {
            // Marked before the callback, which may unprepare the header or queue it again at
            // once.
            markDone(header);
            notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
        }
        // Taken only after the callbacks, since one that sends a short message needs this
        // non-recursive lock itself. The status byte is the lowest: channel 2 gives 0x7BB2, that
        // is status 0xB2, controller 0x7B (123) and value 0.
        std::lock_guard guard(sendLock);
        for (DWORD channel = 0; channel < 16; ++channel)
            (void)device->sendShort(0xB0 | channel | 123u << 8);
    }

    // False while buffers are queued or being sent. A buffer already handed
    // back whose callback still runs is waited for, so that a caller who
    // saw MHDR_DONE can close.
    bool stop()
    {
        {
            std::unique_lock guard(lock);
            // Tests sending and not busy, because busy also covers the callback after the
            // hand-back, which is waited out below instead of refused.
            if (!queue.empty() || sending)
                return false;
            if (std::this_thread::get_id() != workerId)
                changed.wait(guard, [this] { return !busy; });
            stopping = true;
            changed.notify_all();
        }
        // The lock is released by now, as the worker must take it to see stopping; joining under
        // it would hang. A thread cannot join itself, hence the detach.
        if (std::this_thread::get_id() == worker.get_id())
            worker.detach();
        else
            worker.join();
        device->close();
        return true;
    }

    const std::shared_ptr<MidiOutputDevice> device;

private:
    // Holds lock except during the send and the callback. For each buffer busy and sending are set
    // together, sending is cleared when the buffer is marked done, and busy only after its
    // callback has returned.
    void run()
    {
        std::unique_lock guard(lock);
        for (;;)
        {
            changed.wait(guard, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            MIDIHDR* header = queue.front();
            queue.pop_front();
            busy = true;
            sending = true;
            guard.unlock();
            {
                // Taken with lock released, so the two are never held together and queueLong does
                // not wait for a slow device.
                std::lock_guard send(sendLock);
                (void)device->sendSysex(reinterpret_cast<const BYTE*>(header->lpData),
                                        header->dwBufferLength);
            }
            guard.lock();
            sending = false;
            // Done under the same hold of lock that clears sending: whoever sees MHDR_DONE and
            // then calls stop has to wait for lock, and so finds sending false.
            markDone(header);
            guard.unlock();
            notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
            guard.lock();
            busy = false;
            changed.notify_all();
        }
    }

    const HMIDIOUT handle;
    const Notifier notifier;
    std::mutex sendLock; // one send at a time to the device
    std::mutex lock;
    std::condition_variable changed; // with lock
    std::deque<MIDIHDR*> queue;      // guarded by lock
    bool busy = false;               // guarded by lock: a buffer is being sent or handed back
    bool sending = false;            // guarded by lock: a buffer is being sent
    bool stopping = false;           // guarded by lock
    std::thread::id workerId;        // guarded by lock
    std::thread worker;
};

// An open input: the provider hands it what the device hears, and it fills
// the queued buffers.
class MidiInPort final : public MidiInputSink
{
public:
    MidiInPort(std::shared_ptr<MidiInputDevice> device, HMIDIIN handle, Notifier notifier)
        : device(std::move(device)), handle(handle), notifier(notifier)
    {
    }

    void notify(UINT message, DWORD_PTR param1, DWORD_PTR param2) const
    {
        notifier.notify<HMIDIIN, MIDIINCALLBACK>(handle, message, param1, param2);
    }

    void receiveShort(DWORD message) override
    {
        std::lock_guard delivering(deliveryLock);
        DWORD stamp = 0;
        {
            std::lock_guard guard(lock);
            if (!started)
                return;
            // Unsigned subtraction stays right when the clock wraps: from a start at 0xFFFFFFF0 to
            // a reading of 0x10 it gives 0x20, 32 ms.
            stamp = timeGetTime() - startTime;
        }
        notify(MIM_DATA, message, stamp);
    }

    void receiveSysex(const BYTE* data, std::size_t size) override
    {
        std::lock_guard delivering(deliveryLock);
        // Each round puts one piece into the front buffer. Ten bytes ending in 0xF7 with two
        // 8-byte buffers queued: the first round copies 8 and hands back a full buffer, the second
        // copies 2 and hands back on the end mark.
        while (size > 0)
        {
            MIDIHDR* full = nullptr;
            DWORD stamp = 0;
            {
                // Looked at again in every round, because the callback below may have reset the
                // device or used the time to add buffers.
                std::lock_guard guard(lock);
                if (!started || queue.empty())
                    return; // nowhere to put it: lost, as on a real port
                MIDIHDR* header = queue.front();
                // No bytes yet means that this piece opens the buffer, so the stamp tells when its
                // first byte came and not when it filled.
                if (header->dwBytesRecorded == 0)
                    bufferTime = timeGetTime() - startTime;
                // Never zero: a full buffer leaves the queue at once and midiInAddBuffer refuses
                // empty ones, so every round takes at least one byte.
                std::size_t count =
                    std::min<std::size_t>(size, header->dwBufferLength - header->dwBytesRecorded);
                // 0xF7 ends a system-exclusive message. Only the part that fits is searched, as a
                // mark further on belongs to a later round; cutting just behind it keeps the next
                // message out of this buffer.
                const BYTE* end = static_cast<const BYTE*>(std::memchr(data, 0xF7, count));
                if (end != nullptr)
                    count = end - data + 1;
                std::memcpy(header->lpData + header->dwBytesRecorded, data, count);
                header->dwBytesRecorded += static_cast<DWORD>(count);
                data += count;
                size -= count;
                if (end != nullptr || header->dwBytesRecorded == header->dwBufferLength)
                {
                    queue.pop_front();
                    full = header;
                    stamp = bufferTime;
                }
            }
            if (full != nullptr)
            {
                // Outside lock, so that the callback can add the buffer again; it may then take
                // the rest of this same data.
                markDone(full);
                notify(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(full), stamp);
            }
        }
    }

    void addBuffer(MIDIHDR* header)
    {
        // receiveSysex reads a zero count as an unused buffer and otherwise appends at that
        // offset, so the count of an earlier use must go before the header is queued.
        header->dwBytesRecorded = 0;
        markQueued(header);
        std::lock_guard guard(lock);
        queue.push_back(header);
    }

    void start()
    {
        std::lock_guard guard(lock);
        // Starting again while running changes nothing, so the stamps go on counting from the
        // first start.
        if (!started)
        {
            started = true;
            startTime = timeGetTime();
        }
    }

    // Stops input and hands back the buffer holding part of a message, or
    // (all) every queued buffer.
    void stop(bool all)
    {
        std::lock_guard delivering(deliveryLock);
        std::deque<MIDIHDR*> taken;
        DWORD stamp = 0;
        {
            std::lock_guard guard(lock);
            started = false;
            stamp = bufferTime;
            if (all)
                taken.swap(queue);
            else if (!queue.empty() && queue.front()->dwBytesRecorded > 0)
            {
                taken.push_back(queue.front());
                queue.pop_front();
            }
        }
        // Only the front buffer can hold bytes, since the next is not touched until it has left.
        // One stamp is therefore enough, and empty buffers get 0.
        for (MIDIHDR* header : taken)
        {
            markDone(header);
            notify(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header),
                   header->dwBytesRecorded > 0 ? stamp : 0);
        }
    }

    bool hasBuffers()
    {
        std::lock_guard guard(lock);
        return !queue.empty();
    }

    const std::shared_ptr<MidiInputDevice> device;

private:
    const HMIDIIN handle;
    const Notifier notifier;
    // Held while input is handed to the callback and while buffers are
    // handed back, so that no callback of a buffer runs once a stop or
    // reset returns; recursive for a callback that resets its own device.
    std::recursive_mutex deliveryLock;
    // Taken after deliveryLock where both are needed and given up before any callback. addBuffer,
    // start and hasBuffers take this one alone, so they do not wait for a running callback.
    std::mutex lock;
    std::deque<MIDIHDR*> queue; // guarded by lock
    bool started = false;       // guarded by lock
    DWORD startTime = 0;        // guarded by lock
    DWORD bufferTime = 0;       // guarded by lock: stamp of the first byte in the front buffer
};

// The open devices by handle. Handles are never reused, so a closed handle
// stays invalid.
struct OpenPorts
{
    // Held for work on the table only, not across device calls or callbacks.
    std::mutex lock;
    ULONG_PTR lastHandle = 0;                                 // guarded by lock
    std::map<HMIDIOUT, std::shared_ptr<MidiOutPort>> outputs; // guarded by lock
    std::map<HMIDIIN, std::shared_ptr<MidiInPort>> inputs;    // guarded by lock
    // Keyed by the address of the device object, so a second opening is noticed only if every
    // listing gives the same object for the same device.
    std::set<const void*> devicesInUse;                       // guarded by lock
};

OpenPorts& openPorts()
{
    static OpenPorts ports;
    return ports;
}

// An unknown, closed or null handle gives null, which the callers turn into MMSYSERR_INVALHANDLE.
std::shared_ptr<MidiOutPort> findOutput(HMIDIOUT handle)
{
    OpenPorts& ports = openPorts();
    std::lock_guard guard(ports.lock);
    auto it = ports.outputs.find(handle);
    return it == ports.outputs.end() ? nullptr : it->second;
}

std::shared_ptr<MidiInPort> findInput(HMIDIIN handle)
{
    OpenPorts& ports = openPorts();
    std::lock_guard guard(ports.lock);
    auto it = ports.inputs.find(handle);
    return it == ports.inputs.end() ? nullptr : it->second;
}

// Reserves a device for one opening; false when it is open already.
bool reserve(const void* device)
{
    OpenPorts& ports = openPorts();
    std::lock_guard guard(ports.lock);
    // insert tells whether the entry is new, so test and reservation are one step under the lock.
    return ports.devicesInUse.insert(device).second;
}

// Undoes reserve when the device then fails to open. The close calls erase the entry themselves,
// together with the handle.
void release(const void* device)
{
    OpenPorts& ports = openPorts();
    std::lock_guard guard(ports.lock);
    ports.devicesInUse.erase(device);
}

template <typename Handle> Handle newHandle()
{
    OpenPorts& ports = openPorts();
    std::lock_guard guard(ports.lock);
    // Counting before use makes 1 the first handle, so null stays free to mean none. Inputs and
    // outputs share the counter, so their handles never have the same number.
    return reinterpret_cast<Handle>(++ports.lastHandle);
}

void copyName(const std::u16string& name, WCHAR (&target)[MAXPNAMELEN])
{
    // Leaves room for the zero: a name of 40 units keeps 31, with the zero at index 31. Units
    // behind the zero are not written, so the callers pass a cleared structure.
    const std::size_t count = std::min<std::size_t>(name.size(), MAXPNAMELEN - 1);
    std::copy_n(name.begin(), count, target);
    target[count] = 0;
}

MMRESULT errorText(MMRESULT error, LPWSTR text, UINT count)
{
    static const std::map<MMRESULT, const char16_t*> texts = {
        {MMSYSERR_NOERROR, u"The command completed."},
        {MMSYSERR_ERROR, u"The device reported an error."},
        {MMSYSERR_BADDEVICEID, u"There is no MIDI device with that number."},
        {MMSYSERR_NOTENABLED, u"The device is not enabled."},
        {MMSYSERR_ALLOCATED, u"The MIDI device is already in use by another program or part of this one."},
        {MMSYSERR_INVALHANDLE, u"The device handle is not valid or no longer open."},
        {MMSYSERR_NODRIVER, u"There is no driver for the device."},
        {MMSYSERR_NOMEM, u"There is not enough memory for the command."},
        {MMSYSERR_NOTSUPPORTED, u"The device does not support that command."},
        {MMSYSERR_BADERRNUM, u"There is no text for that error number."},
        {MMSYSERR_INVALFLAG, u"A flag given to the command is not valid."},
        {MMSYSERR_INVALPARAM, u"A parameter given to the command is not valid."},
        {MIDIERR_UNPREPARED, u"The buffer has not been prepared."},
        {MIDIERR_STILLPLAYING, u"Buffers are still in use by the device."},
        {MIDIERR_NOMAP, u"There is no MIDI map."},
        {MIDIERR_NOTREADY, u"The MIDI device is busy."},
        {MIDIERR_NODEVICE, u"The MIDI device is no longer present."},
        {MIDIERR_INVALIDSETUP, u"The MIDI setup is not valid."},
    };
    if (text == nullptr || count == 0)
        return MMSYSERR_INVALPARAM;
    // An unknown code returns before anything is written to text.
    auto it = texts.find(error);
    if (it == texts.end())
        return MMSYSERR_BADERRNUM;
    const std::u16string_view message(it->second);
    // count includes the terminating zero: with a count of 5 the first text is cut to its first
    // four characters, and a count of 1 gives an empty string.
    const std::size_t length = std::min<std::size_t>(message.size(), count - 1);
    std::copy_n(message.begin(), length, text);
    text[length] = 0;
    return MMSYSERR_NOERROR;
}
} // namespace

UINT midiOutGetNumDevs()
{
    return static_cast<UINT>(listMidiOutputs().size());
}

UINT midiInGetNumDevs()
{
    return static_cast<UINT>(listMidiInputs().size());
}

MMRESULT midiOutGetDevCapsW(UINT_PTR deviceId, MIDIOUTCAPSW* caps, UINT size)
{
    if (caps == nullptr)
        return MMSYSERR_INVALPARAM;
    // The list is fetched anew at each call, so a device number is an index into the list of that
    // moment.
    const auto devices = listMidiOutputs();
    if (deviceId >= devices.size())
        return MMSYSERR_BADDEVICEID;
    // Built whole and then copied up to size: a smaller structure of the caller gets the leading
    // fields, a larger one keeps its own tail. Fields not set here are zero.
    MIDIOUTCAPSW full{};
    full.vDriverVersion = 0x0100;
    copyName(devices[deviceId]->name(), full.szPname);
    full.wTechnology = MOD_MIDIPORT;
    full.wChannelMask = 0xFFFF;
    std::memcpy(caps, &full, std::min<std::size_t>(size, sizeof full));
    return MMSYSERR_NOERROR;
}

MMRESULT midiInGetDevCapsW(UINT_PTR deviceId, MIDIINCAPSW* caps, UINT size)
{
    if (caps == nullptr)
        return MMSYSERR_INVALPARAM;
    const auto devices = listMidiInputs();
    if (deviceId >= devices.size())
        return MMSYSERR_BADDEVICEID;
    MIDIINCAPSW full{};
    full.vDriverVersion = 0x0100;
    copyName(devices[deviceId]->name(), full.szPname);
    std::memcpy(caps, &full, std::min<std::size_t>(size, sizeof full));
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (handle == nullptr)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    Notifier notifier;
    if (MMRESULT result = makeNotifier(callback, instance, flags, notifier))
        return result;
    const auto devices = listMidiOutputs();
    if (deviceId >= devices.size())
        return MMSYSERR_BADDEVICEID;
    const auto& device = devices[deviceId];
    // Reserved before the device is opened, so of two threads racing for it only one reaches open.
    // A failed open has to give the reservation back.
    if (!reserve(device.get()))
        return MMSYSERR_ALLOCATED;
    if (!device->open())
    {
        release(device.get());
        return MMSYSERR_ERROR;
    }
    const HMIDIOUT opened = newHandle<HMIDIOUT>();
    auto port = std::make_shared<MidiOutPort>(device, opened, notifier);
    port->start(port);
    {
        OpenPorts& ports = openPorts();
        std::lock_guard guard(ports.lock);
        ports.outputs.emplace(opened, port);
    }
    *handle = opened;
    // Comes after the table entry and the caller's handle are set, so the callback can already use
    // the device.
    port->notify(MOM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    auto port = findOutput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // A refusal leaves the port in the table and working, so the caller can wait or reset and then
    // close again.
    if (!port->stop())
        return MIDIERR_STILLPLAYING;
    {
        // Handle and reservation go in one locked step, so no thread finds the handle gone but the
        // device still taken.
        OpenPorts& ports = openPorts();
        std::lock_guard guard(ports.lock);
        ports.outputs.erase(handle);
        ports.devicesInUse.erase(port->device.get());
    }
    // The local pointer keeps the port alive for this last message, though the handle is no longer
    // valid by now.
    port->notify(MOM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    auto port = findOutput(handle);
    return port ? port->sendShort(message) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    // Tests only that the handle is open. Nothing ties the header to this device, so a header
    // prepared here also counts as prepared for another.
    return findOutput(handle) ? prepare(header, size) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    return findOutput(handle) ? unprepare(header, size) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    auto port = findOutput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // Has to precede the length test, since it is what refuses a null header.
    if (MMRESULT result = checkQueueable(header, size))
        return result;
    if (header->dwBufferLength > maxLongMessage)
        return MMSYSERR_INVALPARAM;
    port->queueLong(header);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT handle)
{
    auto port = findOutput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (handle == nullptr)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    Notifier notifier;
    if (MMRESULT result = makeNotifier(callback, instance, flags, notifier))
        return result;
    const auto devices = listMidiInputs();
    if (deviceId >= devices.size())
        return MMSYSERR_BADDEVICEID;
    const auto& device = devices[deviceId];
    if (!reserve(device.get()))
        return MMSYSERR_ALLOCATED;
    const HMIDIIN opened = newHandle<HMIDIIN>();
    // Built before the device is opened, because it is the sink that open is given. Input that
    // arrives at once is dropped, as started is false until midiInStart.
    auto port = std::make_shared<MidiInPort>(device, opened, notifier);
    if (!device->open(*port))
    {
        release(device.get());
        return MMSYSERR_ERROR;
    }
    {
        // The device was given a plain reference; this entry is what keeps the port alive once the
        // function returns.
        OpenPorts& ports = openPorts();
        std::lock_guard guard(ports.lock);
        ports.inputs.emplace(opened, port);
    }
    *handle = opened;
    port->notify(MIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN handle)
{
    auto port = findInput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // midiInStop leaves empty buffers queued, so an owner who still has some calls midiInReset
    // before closing.
    if (port->hasBuffers())
        return MIDIERR_STILLPLAYING;
    // Closed while the table still holds the port, which the device has as its sink.
    port->device->close();
    {
        OpenPorts& ports = openPorts();
        std::lock_guard guard(ports.lock);
        ports.inputs.erase(handle);
        ports.devicesInUse.erase(port->device.get());
    }
    port->notify(MIM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return findInput(handle) ? prepare(header, size) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return findInput(handle) ? unprepare(header, size) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    auto port = findInput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    if (MMRESULT result = checkQueueable(header, size))
        return result;
    // A buffer without room would count as full before it took a byte and come straight back
    // empty.
    if (header->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    port->addBuffer(header);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle)
{
    auto port = findInput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->start();
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN handle)
{
    auto port = findInput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    // Empty buffers stay queued, so input can go on after another midiInStart without adding them
    // again.
    port->stop(false);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN handle)
{
    auto port = findInput(handle);
    if (!port)
        return MMSYSERR_INVALHANDLE;
    port->stop(true);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutGetErrorTextW(MMRESULT error, LPWSTR text, UINT count)
{
    return errorText(error, text, count);
}

MMRESULT midiInGetErrorTextW(MMRESULT error, LPWSTR text, UINT count)
{
    return errorText(error, text, count);
}
