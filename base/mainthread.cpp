/*
 * Compares thread IDs unless a test is installed.
 */
#include "base/mainthread.h"

#include "platform/win32.h"

#include <atomic>

namespace
{
const DWORD initialThread = GetCurrentThreadId();
std::atomic<MainThreadTest> installedTest{nullptr};
} // namespace

bool isMainThread()
{
    // Loaded once, so a concurrent reset to null cannot fall between check and call.
    if (MainThreadTest test = installedTest.load())
        return test();
    return GetCurrentThreadId() == initialThread;
}

void setMainThreadTest(MainThreadTest test)
{
    installedTest.store(test);
}
