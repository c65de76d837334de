#pragma once

// The layer's DPC thread: it runs queued DPCs one after another at
// DISPATCH_LEVEL and fires the kernel timers. The public functions are in
// dpc.h and ketimer.h; this is their common engine.

#include "platform/nt/dpc.h"
#include "platform/nt/ketimer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace nt
{
class DpcThread
{
public:
    static DpcThread& instance();

    bool insertDpc(PKDPC dpc, PVOID argument1, PVOID argument2);
    bool removeDpc(PKDPC dpc);
    // Waits until the DPCs queued now have run.
    void flush();

    // Arms the timer for the interrupt time due, every period ms after that
    // when period > 0; returns whether it was armed before.
    bool setTimer(PKTIMER timer, ULONGLONG due, LONG period, PKDPC dpc);
    bool cancelTimer(PKTIMER timer);

    static bool isCurrentThread();

private:
    DpcThread();
    void run();
    bool insertDpcLocked(PKDPC dpc, PVOID argument1, PVOID argument2);
    void insertTimerLocked(PKTIMER timer);
    void fireDueTimersLocked(ULONGLONG now);

    std::mutex lock;
    std::condition_variable wake;
    LIST_ENTRY dpcQueue;
    LIST_ENTRY timerQueue; // armed timers, earliest first
    std::thread thread;
};
} // namespace nt
