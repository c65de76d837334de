#pragma once

// The message queue of one thread. Any thread may post to it; only its own
// thread reads it and owns its timers.
//
// A read looks at the sources in a fixed order and takes the first message
// the filter admits: posted messages, (input), the quit request, (paint),
// timers. Input and paint are not produced yet; they take their places in
// read() when windows arrive. Timers and the quit request are states rather
// than queued messages, which is why a due timer yields one WM_TIMER however
// long it has waited.
//
// The queue's thread sleeps on a waitable event (see waitableobject.h) that
// posting sets, so waits for a message and for other objects can later be
// combined in one wait.

#include "platform/win32/syncobjects.h"
#include "platform/win32/user32.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace win32
{

// The window filter that admits only messages without a window.
inline const HWND threadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct MessageFilter
{
    HWND window; // null: every message of the thread; (HWND)-1: messages without a window
    UINT first;  // first..last: the message numbers admitted; both 0: all
    UINT last;

    bool admits(HWND messageWindow, UINT message) const;
};

class MessageQueue
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t maximumPosted = 10000;

    // The calling thread's queue, created on first use and dropped when the thread ends.
    static MessageQueue& current();
    // The queue of another thread; null when that thread has none.
    static std::shared_ptr<MessageQueue> ofThread(DWORD threadId);

    MessageQueue();

    // False when the queue is full.
    bool post(const MSG& message);
    void postQuit(int exitCode);

    // Takes (remove) or copies the first admitted message; false when there is none.
    bool read(MSG& out, const MessageFilter& filter, bool remove);
    // Waits until an admitted message is there and takes it.
    void waitAndRead(MSG& out, const MessageFilter& filter);

    // Starts or restarts a timer; see SetTimer.
    UINT_PTR setTimer(UINT_PTR timerId, UINT intervalMs, TIMERPROC procedure);
    bool killTimer(UINT_PTR timerId);
    // Whether a timer with this ID is running with this procedure.
    bool hasTimer(UINT_PTR timerId, TIMERPROC procedure);

private:
    struct Timer
    {
        UINT_PTR id;
        Clock::duration interval;
        TIMERPROC procedure;
        Clock::time_point due;
    };

    bool readPosted(MSG& out, const MessageFilter& filter, bool remove);
    bool readQuit(MSG& out, const MessageFilter& filter, bool remove);
    bool readTimer(MSG& out, const MessageFilter& filter, bool remove);
    DWORD millisecondsToNextTimer(const MessageFilter& filter);

    std::mutex lock; // guards everything below
    std::deque<MSG> posted;
    bool quitRequested = false;
    int quitCode = 0;
    std::vector<Timer> timers;

    KernelRef<Event> wakeUp; // auto-reset; set by every post
};

} // namespace win32
