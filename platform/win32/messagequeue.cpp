#include "platform/win32/messagequeue.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32sync.h"
#include "platform/win32/kernel32thread.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace win32
{
namespace
{
constexpr UINT minimumTimerInterval = 10;

// Timer IDs are unique in the process, so a timer procedure shared by several
// threads' timers can tell them apart.
std::atomic<UINT_PTR> lastTimerId{0};

struct QueueList
{
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> byThread;
};

QueueList& queueList()
{
    static QueueList* list = new QueueList; // never destroyed: threads may end while the process exits
    return *list;
}

// Lists the calling thread's queue while the thread runs.
struct QueueOfThread
{
    std::shared_ptr<MessageQueue> queue;
    DWORD threadId = 0;

    ~QueueOfThread()
    {
        if (!queue)
            return;
        QueueList& list = queueList();
        std::lock_guard guard(list.lock);
        list.byThread.erase(threadId);
    }
};

thread_local QueueOfThread queueOfThread;
} // namespace

bool MessageFilter::admits(HWND messageWindow, UINT message) const
{
    if (window == threadMessagesOnly ? messageWindow != nullptr : window && messageWindow != window)
        return false;
    return (first == 0 && last == 0) || message == WM_QUIT || (message >= first && message <= last);
}

MessageQueue& MessageQueue::current()
{
    if (!queueOfThread.queue)
    {
        queueOfThread.queue = std::make_shared<MessageQueue>();
        queueOfThread.threadId = GetCurrentThreadId();
        QueueList& list = queueList();
        std::lock_guard guard(list.lock);
        list.byThread[queueOfThread.threadId] = queueOfThread.queue;
    }
    return *queueOfThread.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ofThread(DWORD threadId)
{
    QueueList& list = queueList();
    std::lock_guard guard(list.lock);
    auto found = list.byThread.find(threadId);
    return found != list.byThread.end() ? found->second : nullptr;
}

MessageQueue::MessageQueue() : wakeUp(makeKernelObject<Event>(false, false)) {}

bool MessageQueue::post(const MSG& message)
{
    {
        std::lock_guard guard(lock);
        if (posted.size() >= maximumPosted)
            return false;
        posted.push_back(message);
    }
    wakeUp->set();
    return true;
}

void MessageQueue::postQuit(int exitCode)
{
    {
        std::lock_guard guard(lock);
        quitRequested = true;
        quitCode = exitCode;
    }
    wakeUp->set();
}

bool MessageQueue::read(MSG& out, const MessageFilter& filter, bool remove)
{
    std::lock_guard guard(lock);
    // Sent messages, input and paint take their places in this order when windows arrive.
    return readPosted(out, filter, remove) || readQuit(out, filter, remove) || readTimer(out, filter, remove);
}

void MessageQueue::waitAndRead(MSG& out, const MessageFilter& filter)
{
    while (!read(out, filter, true))
    {
        WaitableObject* event = wakeUp.get();
        waitForObjects(&event, 1, false, millisecondsToNextTimer(filter));
    }
}

bool MessageQueue::readPosted(MSG& out, const MessageFilter& filter, bool remove)
{
    auto found = std::find_if(posted.begin(), posted.end(),
                              [&filter](const MSG& m) { return filter.admits(m.hwnd, m.message); });
    if (found == posted.end())
        return false;
    out = *found;
    if (remove)
        posted.erase(found);
    return true;
}

bool MessageQueue::readQuit(MSG& out, const MessageFilter& filter, bool remove)
{
    if (!quitRequested || !filter.admits(nullptr, WM_QUIT))
        return false;
    out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, GetTickCount(), {}};
    if (remove)
        quitRequested = false;
    return true;
}

bool MessageQueue::readTimer(MSG& out, const MessageFilter& filter, bool remove)
{
    if (timers.empty() || !filter.admits(nullptr, WM_TIMER))
        return false;
    auto earliest = std::min_element(timers.begin(), timers.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    const Clock::time_point now = Clock::now();
    if (earliest->due > now)
        return false;
    out = MSG{nullptr,        WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->procedure),
              GetTickCount(), {}};
    if (remove)
        earliest->due = now + earliest->interval;
    return true;
}

DWORD MessageQueue::millisecondsToNextTimer(const MessageFilter& filter)
{
    std::lock_guard guard(lock);
    if (timers.empty() || !filter.admits(nullptr, WM_TIMER))
        return INFINITE;
    Clock::time_point next = timers.front().due;
    for (const Timer& timer : timers)
        next = std::min(next, timer.due);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return wait > 0 ? static_cast<DWORD>(wait) : 0;
}

UINT_PTR MessageQueue::setTimer(UINT_PTR timerId, UINT intervalMs, TIMERPROC procedure)
{
    const auto interval = std::chrono::milliseconds(std::max(intervalMs, minimumTimerInterval));
    const Clock::time_point due = Clock::now() + interval;
    std::lock_guard guard(lock);
    auto running =
        std::find_if(timers.begin(), timers.end(), [timerId](const Timer& t) { return t.id == timerId; });
    if (timerId != 0 && running != timers.end())
    {
        *running = Timer{timerId, interval, procedure, due};
        return timerId;
    }
    const UINT_PTR id = ++lastTimerId;
    timers.push_back(Timer{id, interval, procedure, due});
    return id;
}

bool MessageQueue::killTimer(UINT_PTR timerId)
{
    std::lock_guard guard(lock);
    return std::erase_if(timers, [timerId](const Timer& t) { return t.id == timerId; }) > 0;
}

bool MessageQueue::hasTimer(UINT_PTR timerId, TIMERPROC procedure)
{
    std::lock_guard guard(lock);
    return std::any_of(timers.begin(), timers.end(),
                       [&](const Timer& t) { return t.id == timerId && t.procedure == procedure; });
}

} // namespace win32
