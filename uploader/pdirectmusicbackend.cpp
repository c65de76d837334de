/*
 * Runs the two threads behind the DirectMusic sockets and hands work to them. The input thread
 * sleeps on a table of handles, the control event in slot 0 and then one read event per open
 * input. To open, a socket is put in openRequest and the control event is set; the thread opens
 * the port, enters it in the table and releases the acknowledgement semaphore. Closing edits the
 * table first and then waits for the same acknowledgement. The output thread walks the device's
 * sockets and picks its next wait from what they still hold.
 */
#include "uploader/pdirectmusicbackend.h"


#include "base/fthread.h"
#include "base/lockscope.h"
#include "uploader/pdirectmusicinsocket.h"
#include "uploader/pdirectmusicoutsocket.h"
#include "uploader/pportowner.h"

namespace
{
// How long a request waits for the input thread to acknowledge it.
constexpr DWORD kAcknowledgementMs = 2000;
// A REFERENCE_TIME counts steps of 100 ns, so ten million of them make a second.
constexpr double kReferenceUnitsPerSecond = 10000000.0;

// FThread's indexes of the two priorities: time-critical, highest.
std::int32_t threadPriorityFor(bool high)
{
    return high ? 5 : 4;
}
} // namespace

class PDirectMusicBackend::InputThread : public FThread
{
public:
    explicit InputThread(PDirectMusicBackend& backend) : FThread("DirectMusic input"), backend(backend) {}

protected:
    std::int32_t run() override
    {
        HANDLE waited[MAXIMUM_WAIT_OBJECTS];
        while (!isStopRequested())
        {
            DWORD waitCount = 0;
            {
                // The table is copied so that the wait runs without the lock; otherwise openInput
                // and closeInput would block for as long as no input arrives.
                LockScope<FLock> scope(backend.inputLock);
                waitCount = static_cast<DWORD>(backend.count);
                std::copy(backend.handles, backend.handles + waitCount, waited);
            }
            const DWORD result = WaitForMultipleObjects(waitCount, waited, FALSE, INFINITE);
            if (isStopRequested())
                break;
            // When several handles are signalled the lowest index is reported, so requests come
            // before input.
            if (result == WAIT_OBJECT_0)
            {
                backend.serveRequest();
                // Released whether or not the port opened, and also for a wake-up without a
                // request; openInput reads the outcome from the table.
                ReleaseSemaphore(backend.acknowledgement, 1, nullptr);
            }
            else if (result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + waitCount)
            {
                LockScope<FLock> scope(backend.inputLock);
                // The handle is passed, not its index, because closeInput may have moved the
                // entries since the copy was made.
                backend.convertInputOf(waited[result - WAIT_OBJECT_0]);
            }
            else
            {
                // The table cannot be waited on: wait for the next request
                // rather than turning round and round.
                WaitForSingleObject(backend.controlEvent, INFINITE);
                // The wait above used up the auto-reset signal, so it is set again for the table
                // wait to find the request.
                SetEvent(backend.controlEvent);
            }
        }
        return kExitCode;
    }

    // The thread waits without a time limit and would not look at the stop request unless
    // something signalled it.
    void onStopRequested() override { SetEvent(backend.controlEvent); }

private:
    static constexpr std::int32_t kExitCode = 3366;
    PDirectMusicBackend& backend;
};

class PDirectMusicBackend::OutputThread : public POutputThread
{
public:
    explicit OutputThread(PPortOwner* device) : POutputThread("DirectMusic output"), device(device) {}

protected:
    std::int32_t run() override
    {
        DWORD wait = INFINITE;
        while (!isStopRequested())
        {
            waitForWork(wait);
            if (isStopRequested())
                break;
            // One time for the whole pass, so that all sockets judge what is due by the same
            // moment.
            const double now = PMidiOutSocket::currentTime();
            bool unfinished = false;
            bool queued = false;
            const std::int32_t count = device->countOwnedPorts(true);
            for (std::int32_t i = 0; i < count; ++i)
            {
                auto* socket = dynamic_cast<PDirectMusicOutSocket*>(device->getOwnedPort(true, i));
                if (!socket || !socket->isOpen())
                    continue;
                socket->processQueue(now);
                unfinished = unfinished || !socket->isIdle();
                queued = queued || socket->countQueued() > 0;
            }
            // An unfinished message on one socket outweighs timed events on another: the wait is
            // then 0, not 2 ms. With neither, the thread sleeps until it is woken.
            wait = unfinished ? 0 : queued ? kPassMs : INFINITE;
        }
        return kExitCode;
    }

private:
    static constexpr DWORD kPassMs = 2;
    static constexpr std::int32_t kExitCode = 3367;

    PPortOwner* const device;
};

PDirectMusicBackend::PDirectMusicBackend(IDirectMusic* directMusic) : directMusic(directMusic)
{
    if (!directMusic)
        return;
    directMusic->AddRef();
    // Without a clock the ports still work; measureClockOffset then leaves the offset at 0.
    if (FAILED(directMusic->GetMasterClock(nullptr, &masterClock)))
        masterClock = nullptr;
}

PDirectMusicBackend::~PDirectMusicBackend()
{
    stopOutput();
    stopInput();
    if (masterClock)
        masterClock->Release();
    if (directMusic)
        directMusic->Release();
}

bool PDirectMusicBackend::startInput()
{
    if (!directMusic || thread)
        return false;
    // Objects a thread left running still waits on are not reused.
    controlEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Starts at 0, so that the first handshake waits for a real answer.
    acknowledgement = CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr);
    {
        // The table has to be in place before the thread starts, as copying it is the first thing
        // the thread does.
        LockScope<FLock> scope(inputLock);
        handles[0] = controlEvent;
        sockets[0] = nullptr;
        count = 1;
        openRequest = nullptr;
    }
    auto* started = new InputThread(*this);
    started->setPriority(threadPriorityFor(highPriority.load()));
    if (!controlEvent || !acknowledgement || !started->start())
    {
        delete started;
        // Either object may be missing here, so each is tested before it is closed, and both end
        // up null for the next attempt.
        for (HANDLE* object : {&controlEvent, &acknowledgement})
        {
            if (*object)
                CloseHandle(*object);
            *object = nullptr;
        }
        LockScope<FLock> scope(inputLock);
        count = 0;
        return false;
    }
    thread = started;
    measureClockOffset();
    return true;
}

bool PDirectMusicBackend::startOutput(PPortOwner* device)
{
    if (!device)
        return false;
    auto started = std::make_unique<OutputThread>(device);
    (void)started->setPriority(threadPriorityFor(highPriority.load()));
    return outputThread.start(std::move(started));
}

bool PDirectMusicBackend::stopOutput()
{
    return outputThread.stop();
}

bool PDirectMusicBackend::isOutputRunning() const
{
    return outputThread.isRunning();
}

void PDirectMusicBackend::wakeOutput()
{
    outputThread.wake();
}

bool PDirectMusicBackend::stopInput()
{
    if (!thread)
        return true;
    InputThread* stopping = thread;
    // Cleared before the wait, so that the backend counts as stopped from here on, even if the
    // thread does not end in time.
    thread = nullptr;
    const bool ended = stopping->terminate();
    {
        LockScope<FLock> scope(inputLock);
        // Sockets still in the table are dropped, not closed. A later closeInput finds no entry
        // and, with no thread, returns true at once.
        count = 0;
        openRequest = nullptr;
    }
    if (!ended)
    {
        // Still running: it keeps its object and the handles it waits on.
        controlEvent = nullptr;
        acknowledgement = nullptr;
        return false;
    }
    delete stopping;
    CloseHandle(controlEvent);
    CloseHandle(acknowledgement);
    controlEvent = nullptr;
    acknowledgement = nullptr;
    return true;
}

bool PDirectMusicBackend::isInputRunning() const
{
    return thread != nullptr;
}

std::int32_t PDirectMusicBackend::countOpenInputs() const
{
    LockScope<FLock> scope(inputLock);
    // Slot 0 is the control event: a count of 3 means two open inputs. A count of 0 means that the
    // thread is not running.
    return count > 0 ? count - 1 : 0;
}

void PDirectMusicBackend::drainAcknowledgements()
{
    // A wait of 0 ms takes one count from the semaphore if there is one, so the loop ends when it
    // is empty.
    while (WaitForSingleObject(acknowledgement, 0) == WAIT_OBJECT_0)
    {
    }
}

bool PDirectMusicBackend::handshake()
{
    // Must come before the event is set: a leftover count would end the wait below before the
    // thread had looked at the new request.
    drainAcknowledgements();
    SetEvent(controlEvent);
    return WaitForSingleObject(acknowledgement, kAcknowledgementMs) == WAIT_OBJECT_0;
}

bool PDirectMusicBackend::openInput(PDirectMusicInSocket* socket)
{
    if (!socket || !thread)
        return false;
    {
        LockScope<FLock> scope(inputLock);
        // The count includes the control event, so 64 means 63 open inputs and a full table.
        if (count > kMaxOpenInputs)
        {
            OutputDebugStringA("DirectMusic: no more input ports can be open at once\n");
            return false;
        }
        openRequest = socket;
    }
    // Called with the lock free, because serveRequest needs it on the other thread. The result is
    // not used: the table tells whether the socket was taken, even if the answer came late.
    handshake();
    LockScope<FLock> scope(inputLock);
    // A request the thread did not take in time is withdrawn.
    openRequest = nullptr;
    for (std::int32_t i = 1; i < count; ++i)
    {
        if (sockets[i] == socket)
            return true;
    }
    return false;
}

void PDirectMusicBackend::serveRequest()
{
    LockScope<FLock> scope(inputLock);
    PDirectMusicInSocket* socket = openRequest;
    openRequest = nullptr;
    // The port opens with the input lock held. If that fails the table stays as it was, which
    // openInput reports as false.
    if (!socket || count > kMaxOpenInputs || !socket->openPort())
        return;
    handles[count] = socket->getReadEvent();
    sockets[count] = socket;
    ++count;
}

bool PDirectMusicBackend::closeInput(PDirectMusicInSocket* socket)
{
    {
        LockScope<FLock> scope(inputLock);
        for (std::int32_t i = 1; i < count; ++i)
        {
            if (sockets[i] != socket)
                continue;
            // Closes the gap in both tables alike, so that an index still means the same socket in
            // each. With sockets A, B, C in slots 1 to 3, closing A moves B to 1 and C to 2, and
            // the count falls from 4 to 3.
            std::copy(handles + i + 1, handles + count, handles + i);
            std::copy(sockets + i + 1, sockets + count, sockets + i);
            --count;
            break;
        }
    }
    // The thread may still wait on the old table until it has looked again.
    return !thread || handshake();
}

void PDirectMusicBackend::convertInputOf(HANDLE readEvent)
{
    // Starts behind the control event. An event whose socket has been closed since the wait
    // matches nothing and is dropped.
    for (std::int32_t i = 1; i < count; ++i)
    {
        if (handles[i] == readEvent)
        {
            sockets[i]->convertInput();
            return;
        }
    }
}

void PDirectMusicBackend::measureClockOffset()
{
    const double now = static_cast<double>(timeGetTime()) / 1000.0;
    REFERENCE_TIME clockTime = 0;
    // With the timer at 12 s and the clock at 50000000 units, which is 5 s, the offset is 7 s.
    if (masterClock && SUCCEEDED(masterClock->GetTime(&clockTime)))
        clockOffset.store(now - static_cast<double>(clockTime) / kReferenceUnitsPerSecond);
    else
        clockOffset.store(0.0);
}

void PDirectMusicBackend::setHighPriority(bool high)
{
    // The exchange returns the former value, so an unchanged choice touches no thread.
    if (highPriority.exchange(high) == high)
        return;
    if (thread)
        thread->setPriority(threadPriorityFor(high));
    LockScope<FLock> scope(inputLock);
    for (std::int32_t i = 1; i < count; ++i)
    {
        // Null when the socket could not tell which thread DirectMusic had started for its port.
        if (HANDLE portThread = sockets[i]->getPortThread())
            SetThreadPriority(portThread, systemPriorityFor(high));
    }
}

DMUS_PORTPARAMS PDirectMusicBackend::portParameters()
{
    DMUS_PORTPARAMS parameters{};
    parameters.dwSize = sizeof(DMUS_PORTPARAMS);
    // Names the fields that are filled in; DirectMusic chooses the rest itself.
    parameters.dwValidParams = DMUS_PORTPARAMS_CHANNELGROUPS;
    parameters.dwChannelGroups = 1;
    return parameters;
}

int PDirectMusicBackend::systemPriorityFor(bool high)
{
    return high ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_HIGHEST;
}
