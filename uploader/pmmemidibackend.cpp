/*
 * Serves the output sockets from one looping thread and keeps the persistent port IDs. Each pass
 * hands the sockets the current time in seconds and publishes in nextDue a due time gathered from
 * their answers; wake compares an event's time with it and leaves the thread waiting unless the
 * event comes earlier.
 */
#include "uploader/pmmemidibackend.h"

#include "base/cmuid.h"
#include "base/fthread.h"
#include "base/fuid.h"
#include "base/mmcss.h"
#include "files/fdefaultpool.h"
#include "uploader/pmmemidioutsocket.h"
#include "uploader/pportowner.h"
#include "uploader/pstudio.h"

#include <cmath>

class PMmeMidiBackend::OutputThread : public POutputThread
{
public:
    OutputThread(PPortOwner* device, std::atomic<double>& nextDue)
        : POutputThread("Windows MIDI output"), device(device), nextDue(nextDue)
    {
    }

protected:
    std::int32_t run() override
    {
        nextDue.store(PMidiOutSocket::kNothingDue);
        setMmcssPriority(true, true);
        while (!isStopRequested())
        {
            waitForWork(kPassMs);
            const double now = static_cast<double>(timeGetTime()) / 1000.0;
            // Each pass starts again from nothing due, so a time from an earlier pass does not
            // linger once its event is sent.
            double due = PMidiOutSocket::kNothingDue;
            const std::int32_t count = device->countOwnedPorts(true);
            for (std::int32_t i = 0; i < count; ++i)
            {
                if (auto* socket = dynamic_cast<PMmeMidiOutSocket*>(device->getOwnedPort(true, i)))
                    due = std::min(due, std::trunc(socket->processQueue(now)));
            }
            nextDue.store(due);
        }
        setMmcssPriority(false, false);
        return kExitCode;
    }

private:
    static constexpr DWORD kPassMs = 2;
    static constexpr std::int32_t kExitCode = 1324;

    PPortOwner* const device;
    std::atomic<double>& nextDue;
};

PMmeMidiBackend::PMmeMidiBackend() : nextDue(PMidiOutSocket::kNothingDue) {}

PMmeMidiBackend::~PMmeMidiBackend()
{
    stopOutput();
}

bool PMmeMidiBackend::startOutput(PPortOwner* device)
{
    if (!device)
        return false;
    auto started = std::make_unique<OutputThread>(device, nextDue);
    // With the scheduler present, run raises its own priority. Without it the priority is set
    // before the start, while this function still owns the thread object.
    if (!isMmcssAvailable())
        (void)started->setPriority(threadPriorityFor(highPriority.load()));
    return outputThread.start(std::move(started));
}

bool PMmeMidiBackend::stopOutput()
{
    return outputThread.stop();
}

bool PMmeMidiBackend::isRunning() const
{
    return outputThread.isRunning();
}

void PMmeMidiBackend::wake(double startTime)
{
    if (nextDue.load() > startTime)
        outputThread.wake();
}

void PMmeMidiBackend::setHighPriority(bool high)
{
    // The exchange stores the flag in any case, so a later startOutput picks it up; a running
    // thread is touched only when the value changed and the scheduler is missing.
    if (highPriority.exchange(high) == high || isMmcssAvailable())
        return;
    outputThread.setPriority(threadPriorityFor(high));
}

std::int32_t PMmeMidiBackend::threadPriorityFor(bool high)
{
    // Time-critical, else the highest of the normal priorities.
    return high ? 5 : 4;
}

void PMmeMidiBackend::loadPortUid(const PPort& port, const char* direction, FUID& uid)
{
    String device;
    if (!port.getDeviceName(device) || port.getName().isEmpty() || !PStudio::instance())
        return;
    // The direction brings its own trailing space: "Input " and a port named Synth give "PortUID
    // Input Synth".
    String key("PortUID ");
    key.append8(direction);
    key.append(port.getName());
    String group(device);
    FDefaultPool& defaults = FDefaultPool::instance();
    if (auto* stored =
            dynamic_cast<CmUID*>(defaults.getObjectOfClass(group.text8(), key.text8(), "CmObject", 0)))
    {
        uid = stored->uid;
        return;
    }
    // A failed generate stores nothing, so the next load tries again.
    if (!uid.generate())
        return;
    auto* kept = new CmUID;
    kept->uid = uid;
    defaults.setObject(group.text8(), key.text8(), kept, 0);
}
