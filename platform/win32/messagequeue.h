#pragma once

// The message queue of one thread. Any thread may post to it; only its own
// thread reads it and owns its timers.
//
// A read first answers the messages other threads sent to the thread's
// windows (calling their procedures), then looks at the sources in a fixed
// order and takes the first message the filter admits: posted messages,
// input, the quit request, paint, timers. Timers, paint and the quit request
// are states rather than queued messages, which is why a due timer yields
// one WM_TIMER however long it has waited, and a window to paint yields
// WM_PAINT until it is validated.
//
// Before a read, the presenter's pending display events become input and
// window changes (see windowpresenter.h); when no window of the thread is
// left to paint, the painted top-level windows are presented.
//
// The queue's thread sleeps on a waitable event (see waitableobject.h) that
// posting, sending, input and the display's events set, so waits for a
// message and for other objects can be combined in one wait.

#include "platform/win32/syncobjects.h"
#include "platform/win32/user32.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32
{

// The window filter that admits only messages without a window.
inline const HWND threadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// Whom a message of the mouse or the keyboard is for: its window, or the
// window that has the keyboard when the message is read (as keys are).
enum class InputTarget
{
    Window,
    KeyboardWindow
};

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
    // Puts a message before the posted ones, to be read next (the characters of a key).
    void postFirst(const MSG& message);
    void postQuit(int exitCode);
    // Queues a message of the mouse or the keyboard; text is what a key press
    // typed. For InputTarget::KeyboardWindow, message.hwnd is the window that
    // had the keyboard when the key was pressed; the message goes to the one
    // that has it when it is read, if that window is the queue's thread's.
    void postInput(const MSG& message, std::u16string text = {}, InputTarget target = InputTarget::Window);
    // Hands a message to a window of this queue's thread from another thread
    // and waits until the owner answered it (0 when the owner ends first);
    // meanwhile the sender answers what other threads send to its own windows.
    LRESULT sendAndWait(const MSG& message);
    // Whether input waits to be read.
    bool hasInput();
    // Wakes the owner from its wait, so that it reads again (display events came in).
    void wake();

    // The text that the key press read last typed, when message is that press.
    std::u16string keyTextOf(const MSG& message);
    // What the key press read last typed, when it was a press of the
    // virtual key; else nothing.
    std::u16string lastKeyTextFor(WPARAM virtualKey);
    // The time and position of the message read last.
    DWORD lastMessageTime();
    POINT lastMessagePos();

    // Takes (remove) or copies the first admitted message; false when there is none.
    bool read(MSG& out, const MessageFilter& filter, bool remove);
    // Waits until an admitted message is there and takes it.
    void waitAndRead(MSG& out, const MessageFilter& filter);

    ~MessageQueue();

    // Starts or restarts a timer; see SetTimer. A window's timers are known
    // by the window and the ID together.
    UINT_PTR setTimer(HWND window, UINT_PTR timerId, UINT intervalMs, TIMERPROC procedure);
    bool killTimer(HWND window, UINT_PTR timerId);
    void killTimersOf(HWND window);
    // Whether a timer with this window and ID is running with this procedure.
    bool hasTimer(HWND window, UINT_PTR timerId, TIMERPROC procedure);

private:
    struct Timer
    {
        HWND window;
        UINT_PTR id;
        Clock::duration interval;
        TIMERPROC procedure;
        Clock::time_point due;
    };

    struct SentMessage
    {
        MSG message;
        LRESULT result = 0;
        KernelRef<Event> answered; // manual-reset
    };
    struct InputMessage
    {
        MSG message;
        std::u16string text;
        InputTarget target;
    };

    void answerSentMessages();
    bool readPosted(MSG& out, const MessageFilter& filter, bool remove);
    // keyboardWindow: the thread's window that has the keyboard now; null when none has.
    bool readInput(MSG& out, const MessageFilter& filter, bool remove, HWND keyboardWindow);
    bool readPaint(MSG& out, const MessageFilter& filter, bool remove);
    bool readQuit(MSG& out, const MessageFilter& filter, bool remove);
    bool readTimer(MSG& out, const MessageFilter& filter, bool remove);
    DWORD millisecondsToNextTimer(const MessageFilter& filter);

    std::mutex lock; // guards everything below
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<InputMessage> input;
    MSG lastKey{};
    std::u16string lastKeyText;
    DWORD lastTime = 0;
    POINT lastPos{};
    DWORD ownerThread = 0;
    bool quitRequested = false;
    int quitCode = 0;
    std::vector<Timer> timers;

    KernelRef<Event> wakeUp; // auto-reset; set by every post
};

} // namespace win32
