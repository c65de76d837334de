/*
 * Gives each thread a queue, created on the thread's first call to current() and listed in a
 * process-wide map where ofThread finds it. Producers change the queue's state under its lock and
 * then set the wake-up event; the owner's read gathers one message from that state, and
 * waitAndRead alternates reading with sleeping on the event. Sent messages take a path of their
 * own: the sender blocks on an event of the entry while the owner runs the window procedure,
 * stores the result and sets that event. Window procedures run without the queue's lock, since
 * they may come back into the same queue.
 */
#include "platform/win32/messagequeue.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32sync.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/user32message.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <unordered_map>

namespace win32
{
namespace
{
// A shorter interval is raised to this in setTimer: a request for 3 ms runs every 10 ms.
constexpr UINT minimumTimerInterval = 10;

// Timer IDs are unique in the process, so a timer procedure shared by several
// threads' timers can tell them apart.
std::atomic<UINT_PTR> lastTimerId{0};

// The map shares ownership with the thread, so a queue obtained through ofThread stays usable by
// its holder even if its thread ends meanwhile. The lock guards the map alone; each queue has its
// own.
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
        // Erasing drops only the map's reference. The queue member is released after this body,
        // when the guard is gone, so the queue's destructor does not run here under the list's
        // lock.
        list.byThread.erase(threadId);
    }
};

thread_local QueueOfThread queueOfThread;
} // namespace

bool MessageFilter::admits(HWND messageWindow, UINT message) const
{
    // With threadMessagesOnly a message must have no window; with a null filter window each one
    // passes; otherwise the windows must be equal.
    if (window == threadMessagesOnly ? messageWindow != nullptr : window && messageWindow != window)
        return false;
    // WM_QUIT passes whatever the number range, but only after the window test above. As it has no
    // window, a filter for one particular window still holds it back.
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

// Records the constructing thread as the owner, so a queue has to be built on the thread that will
// read it, as current() does.
MessageQueue::MessageQueue()
    : ownerThread(GetCurrentThreadId()), wakeUp(makeKernelObject<Event>(false, false))
{
}

MessageQueue::~MessageQueue()
{
    // Senders still waiting get 0: the thread that would answer them has ended.
    for (const std::shared_ptr<SentMessage>& message : sent)
        message->answered->set();
}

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

// Ignores maximumPosted, so it cannot fail. Several calls come out in reverse: putting "a" and
// then "b" first makes the owner read "b" before "a".
void MessageQueue::postFirst(const MSG& message)
{
    {
        std::lock_guard guard(lock);
        posted.push_front(message);
    }
    wakeUp->set();
}

void MessageQueue::postInput(const MSG& message, std::u16string text, InputTarget target)
{
    {
        std::lock_guard guard(lock);
        input.push_back(InputMessage{message, std::move(text), target});
    }
    wakeUp->set();
}

LRESULT MessageQueue::sendAndWait(const MSG& message)
{
    auto entry = std::make_shared<SentMessage>();
    entry->message = message;
    entry->answered = makeKernelObject<Event>(true, false);
    {
        std::lock_guard guard(lock);
        sent.push_back(entry);
    }
    wakeUp->set();
    // While it waits, the sending thread answers what is sent to it: two threads sending to
    // each other (the owner asking back while it answers) must not wait for each other forever.
    MessageQueue& own = current();
    WaitableObject* objects[2] = {entry->answered.get(), own.wakeUp.get()};
    // Any result but the first object means the sender's own queue was woken. This wait uses up
    // that auto-reset signal, but posted messages and input stay queued, and waitAndRead looks at
    // the queue before it sleeps, so none of them is missed.
    while (waitForObjects(objects, 2, false, INFINITE) != WAIT_OBJECT_0)
        own.answerSentMessages();
    std::lock_guard guard(lock);
    return entry->result;
}

bool MessageQueue::hasInput()
{
    std::lock_guard guard(lock);
    return !input.empty();
}

void MessageQueue::wake()
{
    wakeUp->set();
}

void MessageQueue::answerSentMessages()
{
    for (;;)
    {
        std::shared_ptr<SentMessage> next;
        {
            std::lock_guard guard(lock);
            if (sent.empty())
                return;
            next = sent.front();
            // Taken off before delivery, so a procedure that reads the queue itself goes on with
            // the next entry instead of receiving this one again.
            sent.pop_front();
        }
        // The procedure runs without the lock: it may post, send or read the queue itself.
        const LRESULT result = deliverToWindow(next->message.hwnd, next->message.message,
                                               next->message.wParam, next->message.lParam);
        {
            std::lock_guard guard(lock);
            next->result = result;
        }
        // Set only after the result is stored, because the sender reads the result as soon as it
        // wakes.
        next->answered->set();
    }
}

std::u16string MessageQueue::keyTextOf(const MSG& message)
{
    std::lock_guard guard(lock);
    // Before any key press was taken, lastKey is all zeros and the text empty. A key that was only
    // looked at, not removed, is not recorded either.
    if (message.hwnd != lastKey.hwnd || message.message != lastKey.message ||
        message.wParam != lastKey.wParam || message.lParam != lastKey.lParam || message.time != lastKey.time)
        return {};
    return lastKeyText;
}

std::u16string MessageQueue::lastKeyTextFor(WPARAM virtualKey)
{
    std::lock_guard guard(lock);
    return lastKey.wParam == virtualKey ? lastKeyText : std::u16string();
}

DWORD MessageQueue::lastMessageTime()
{
    std::lock_guard guard(lock);
    return lastTime;
}

POINT MessageQueue::lastMessagePos()
{
    std::lock_guard guard(lock);
    return lastPos;
}

// Keeps a flag and a code, not a queue entry: a second call before the quit is read replaces the
// first code, and the owner still gets one WM_QUIT.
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
    readDisplayEvents();
    // Must come before the lock is taken below: it locks the same non-recursive mutex and runs
    // window procedures.
    answerSentMessages();
    HWND toPaint = nullptr;
    // Asks with a filter that admits everything, so a window still to be painted holds back
    // presenting even when the caller's filter would hide its WM_PAINT.
    const bool paintWaiting = nextWindowToPaint(ownerThread, MessageFilter{nullptr, 0, 0}, toPaint);
    if (!paintWaiting)
        presentPendingWindows(ownerThread);
    HWND keyboardWindow = WindowLock().table().keyboardWindow();
    if (keyboardWindow && GetWindowThreadProcessId(keyboardWindow, nullptr) != ownerThread)
        keyboardWindow = nullptr;
    std::lock_guard guard(lock);
    // The order of the calls is the priority. The first that finds a message fills out and the
    // rest are skipped, so a timer is reached only when nothing else is admitted.
    const bool found = readPosted(out, filter, remove) || readInput(out, filter, remove, keyboardWindow) ||
                       readQuit(out, filter, remove) || readPaint(out, filter, remove) ||
                       readTimer(out, filter, remove);
    if (found && remove)
    {
        lastTime = out.time;
        lastPos = out.pt;
    }
    return found;
}

void MessageQueue::waitAndRead(MSG& out, const MessageFilter& filter)
{
    while (!read(out, filter, true))
    {
        WaitableObject* event = wakeUp.get();
        // A message that arrives between the failed read and this wait leaves the event set, so
        // the wait returns at once. Waking proves nothing by itself: the cause may be a message
        // the filter rejects, hence the loop.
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

bool MessageQueue::readInput(MSG& out, const MessageFilter& filter, bool remove, HWND keyboardWindow)
{
    // Retargets before filtering, so the filter sees the present window. A key queued for window A
    // is read for B if the keyboard has moved to B in this thread; with no keyboard window here,
    // the message keeps the window it has.
    if (keyboardWindow)
        for (InputMessage& waiting : input)
            if (waiting.target == InputTarget::KeyboardWindow)
                waiting.message.hwnd = keyboardWindow;
    auto found = std::find_if(input.begin(), input.end(),
                              [&filter](const InputMessage& m)
                              { return filter.admits(m.message.hwnd, m.message.message); });
    if (found == input.end())
        return false;
    out = found->message;
    if (remove)
    {
        // Only key presses replace the remembered key, so its text survives the key's release and
        // mouse messages read in between.
        if (out.message == WM_KEYDOWN || out.message == WM_SYSKEYDOWN)
        {
            lastKey = out;
            lastKeyText = found->text;
        }
        input.erase(found);
    }
    return true;
}

bool MessageQueue::readPaint(MSG& out, const MessageFilter& filter, bool)
{
    HWND window = nullptr;
    // Paint is a state of the window: reading WM_PAINT does not take it away, painting does.
    if (!nextWindowToPaint(ownerThread, filter, window))
        return false;
    out = MSG{window, WM_PAINT, 0, 0, GetTickCount(), {}};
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
    auto earliest = timers.end();
    // Picks the admitted timer that has been due longest, so a timer with a short interval cannot
    // starve the others. On a tie the one earlier in the list wins.
    for (auto t = timers.begin(); t != timers.end(); ++t)
        if (filter.admits(t->window, WM_TIMER) && (earliest == timers.end() || t->due < earliest->due))
            earliest = t;
    const Clock::time_point now = Clock::now();
    if (earliest == timers.end() || earliest->due > now)
        return false;
    out = MSG{earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->procedure),
              GetTickCount(),   {}};
    // Counts from the read, not from the old due time, so missed periods are dropped: a 100 ms
    // timer due at 500 and read at 730 is next due at 830.
    if (remove)
        earliest->due = now + earliest->interval;
    return true;
}

DWORD MessageQueue::millisecondsToNextTimer(const MessageFilter& filter)
{
    std::lock_guard guard(lock);
    std::optional<Clock::time_point> next;
    for (const Timer& timer : timers)
        if (filter.admits(timer.window, WM_TIMER) && (!next || timer.due < *next))
            next = timer.due;
    if (!next)
        return INFINITE;
    // Rounds up so that the wait does not end before the timer is due: 1.2 ms left gives 2.
    // Rounding down would wake the owner early and have it spin with waits of 0 until then. An
    // overdue timer gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
    return wait > 0 ? static_cast<DWORD>(wait) : 0;
}

UINT_PTR MessageQueue::setTimer(HWND window, UINT_PTR timerId, UINT intervalMs, TIMERPROC procedure)
{
    const auto interval = std::chrono::milliseconds(std::max(intervalMs, minimumTimerInterval));
    const Clock::time_point due = Clock::now() + interval;
    std::lock_guard guard(lock);
    auto running = std::find_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == timerId; });
    // A window's timer keeps the ID it was given; a thread timer needs one that already runs.
    if (running != timers.end() && (window || timerId != 0))
    {
        *running = Timer{window, timerId, interval, procedure, due};
        return window && timerId == 0 ? 1 : timerId;
    }
    if (window)
    {
        timers.push_back(Timer{window, timerId, interval, procedure, due});
        return timerId == 0 ? 1 : timerId;
    }
    // A thread timer whose ID is not running gets a fresh one, whatever was asked for: if the
    // counter stands at 4, a request for 7 returns 5, and the caller must use 5 from then on.
    const UINT_PTR id = ++lastTimerId;
    timers.push_back(Timer{nullptr, id, interval, procedure, due});
    return id;
}

bool MessageQueue::killTimer(HWND window, UINT_PTR timerId)
{
    std::lock_guard guard(lock);
    // WM_TIMER is made only at the moment of reading, so a timer removed while due leaves no
    // message of its own behind in the queue.
    return std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == timerId; }) > 0;
}

void MessageQueue::killTimersOf(HWND window)
{
    std::lock_guard guard(lock);
    std::erase_if(timers, [window](const Timer& t) { return t.window == window; });
}

// Restarting a timer through setTimer replaces its procedure, after which the earlier procedure no
// longer matches here.
bool MessageQueue::hasTimer(HWND window, UINT_PTR timerId, TIMERPROC procedure)
{
    std::lock_guard guard(lock);
    return std::any_of(timers.begin(), timers.end(),
                       [&](const Timer& t)
                       { return t.window == window && t.id == timerId && t.procedure == procedure; });
}

} // namespace win32
