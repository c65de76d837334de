#include "uploader/pquellbridgefirmwarereader.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fthread.h"
#include "base/lockscope.h"

namespace
{
constexpr const char* kReadMessage = "FirmwareRead";
} // namespace

class PQuellbridgeFirmwareReader::ReadThread : public FThread
{
public:
    explicit ReadThread(PQuellbridgeFirmwareReader& reader) : FThread("FirmwareReader"), reader(reader) {}

protected:
    std::int32_t run() override
    {
        reader.readOnThread();
        return 0;
    }

private:
    PQuellbridgeFirmwareReader& reader;
};

PQuellbridgeFirmwareReader::PQuellbridgeFirmwareReader(const FNPath& path) : path(path) {}

PQuellbridgeFirmwareReader::~PQuellbridgeFirmwareReader()
{
    // No thread runs here: a running one holds a reference.
    if (firmware)
        firmware->release();
}

bool PQuellbridgeFirmwareReader::start()
{
    if (thread || done)
        return false;
    thread = new ReadThread(*this);
    // The thread's reference, let go on the main thread once it ended.
    addRef();
    if (!thread->start())
    {
        delete thread;
        thread = nullptr;
        release();
        return false;
    }
    return true;
}

void PQuellbridgeFirmwareReader::cancel()
{
    cancelled.store(true);
}

bool PQuellbridgeFirmwareReader::stop()
{
    cancel();
    if (!thread)
        return true;
    {
        LockScope<FLock> scope(postLock);
        abandoned = true;
    }
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<FObject*>(this));
    // The reading stops at its next block; only a read the system does not
    // return from keeps it longer.
    if (!thread->terminate())
    {
        // Left running: it keeps its reference, so the reader and the thread
        // object it runs in stay.
        thread = nullptr;
        return false;
    }
    letThreadGo();
    return true;
}

void PQuellbridgeFirmwareReader::readOnThread()
{
    firmware = new PQuellbridgeFirmware(path, this);
    LockScope<FLock> scope(postLock);
    if (abandoned)
        return;
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(static_cast<FObject*>(this), new FMessage(kReadMessage));
}

void PQuellbridgeFirmwareReader::letThreadGo()
{
    delete thread;
    thread = nullptr;
    release();
}

std::int32_t PQuellbridgeFirmwareReader::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed(kReadMessage) || !thread)
        return 0;
    // The thread posted its end as its last step: it ends at once.
    while (!thread->waitForEnd(FThread::kStopGraceMs))
        OutputDebugStringA("PQuellbridgeFirmwareReader: waiting for the reading thread to end\n");
    done = true;
    // The dependents may let the reader go while they hear of it.
    addRef();
    letThreadGo();
    changed(1); // the reading has ended
    release();
    return 1;
}
