#include "network/fsystemprocess.h"

#include "base/flock.h"
#include "base/fthread.h"
#include "base/lockscope.h"
#include "platform/win32/windowpresenter.h"

#include <algorithm>
#include <vector>

MetaClass FSystemProcess::metaClassRecord("FSystemProcess", createObject<FSystemProcess>, nullptr,
                                          &CmObject::metaClassRecord);

// The one thread that watches every started process with a listener. It ends
// on its own once the list is empty; the next watched start makes a new one.
class FSystemProcessMonitor : public FThread
{
public:
    // The lock and the list are made once and never destroyed: the monitor
    // may wake for a pass while the process ends and its statics go.
    static FLock& lock()
    {
        static FLock* const processLock = new FLock("FLock");
        return *processLock;
    }
    // Under lock().
    static std::vector<FSystemProcess*>& watched()
    {
        static auto* const list = new std::vector<FSystemProcess*>;
        return *list;
    }
    // Under lock(): the running monitor or null.
    static FSystemProcessMonitor*& instance()
    {
        static FSystemProcessMonitor* monitor = nullptr;
        return monitor;
    }

    static void watch(FSystemProcess* process)
    {
        LockScope scope(lock());
        watched().push_back(process);
        if (!instance())
        {
            instance() = new FSystemProcessMonitor;
            instance()->setPriority(0);
            instance()->start();
        }
    }

    // Removes the process; the monitor may then end. Taking the lock waits
    // for a pass that may be telling this process's listener, so the process
    // can go afterwards.
    static void unwatch(FSystemProcess* process)
    {
        LockScope scope(lock());
        auto& list = watched();
        list.erase(std::remove(list.begin(), list.end(), process), list.end());
    }

protected:
    FSystemProcessMonitor() : FThread("FSystemProcess Monitor Thread") {}

    std::int32_t run() override
    {
        for (;;)
        {
            {
                LockScope scope(lock());
                auto& list = watched();
                if (list.empty())
                {
                    instance() = nullptr;
                    break;
                }
                // Over a copy: telling a listener may remove processes.
                const std::vector<FSystemProcess*> copy = list;
                for (FSystemProcess* process : copy)
                    if (process->running && process->reportIfEnded())
                        list.erase(std::remove(list.begin(), list.end(), process), list.end());
            }
            threadSleep(200);
        }
        delete this;
        return 0;
    }
};

FSystemProcess::FSystemProcess(const char* path, IProcessListener* listener, std::int32_t flags)
    : path(path ? path : ""), listener(listener), flags(flags)
{
}

FSystemProcess::~FSystemProcess()
{
    stop();
    if (listener)
        FSystemProcessMonitor::unwatch(this);
}

bool FSystemProcess::isMonitorRunning()
{
    LockScope scope(FSystemProcessMonitor::lock());
    return FSystemProcessMonitor::instance() != nullptr;
}

bool FSystemProcess::start(const std::vector<std::string>& arguments)
{
    if (running || child.isStarted())
    {
        errorText = "the process was started before";
        return false;
    }
    errorText = child.start(path, arguments, (flags & kCaptureOutput) != 0);
    running = errorText.empty();
    if (running && listener)
        FSystemProcessMonitor::watch(this);
    return running;
}

bool FSystemProcess::reportIfEnded()
{
    if (!child.hasEnded())
        return false;
    if (listener && !reported.exchange(true))
        listener->processEnded(this);
    return true;
}

bool FSystemProcess::poll()
{
    if (!running)
        return false;
    if (listener)
    {
        // Under the monitor's lock, so the two never both tell the listener.
        LockScope scope(FSystemProcessMonitor::lock());
        if (reportIfEnded())
        {
            auto& list = FSystemProcessMonitor::watched();
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
    return true;
}

bool findProcessWindow(std::int32_t processId)
{
    return processId > 0 && win32::windowPresenter().raiseProcessWindow(static_cast<DWORD>(processId));
}

bool FSystemProcess::activateWindow()
{
    return running && findProcessWindow(child.getProcessId());
}

bool FSystemProcess::startOrActivate(const std::vector<std::string>& arguments)
{
    if (activateWindow())
        return true;
    return start(arguments);
}

void FSystemProcess::stop()
{
    if (!running)
        return;
    poll();
    // Out of the monitor's hands first: it must not look at the child while
    // it is being ended.
    if (listener)
        FSystemProcessMonitor::unwatch(this);
    if (flags & kKeepRunning)
        child.detach();
    else
        child.kill();
    running = false;
}
