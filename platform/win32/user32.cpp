/*
 * Gives threads their message loop and timers by checking arguments, setting the last error and
 * handing the work to a MessageQueue. Posting looks up the queue of the thread named; the other
 * functions use the calling thread's own. A loop reads with GetMessageW or PeekMessageW and passes
 * the result to DispatchMessageW, which calls a timer procedure or delivers to the window. Windows
 * are checked before a queue is asked to filter by them or to time for them.
 */
#include "platform/win32/user32.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/user32window.h"
#include "platform/win32/windowinternal.h"

using namespace win32;

namespace
{
// Null and threadMessagesOnly are filters rather than handles, so they pass without the IsWindow
// test.
bool isValidWindowFilter(HWND window)
{
    if (window == nullptr || window == threadMessagesOnly || IsWindow(window))
        return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}
} // namespace

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared pointer keeps the queue alive through the post, even if its thread ends
    // meanwhile.
    std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(threadId);
    if (!queue)
    {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (!queue->post(MSG{nullptr, message, wParam, lParam, GetTickCount(), {}}))
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    MessageQueue::current().postQuit(exitCode);
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT removeFlags)
{
    if (!message)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!isValidWindowFilter(window))
        return FALSE;
    return MessageQueue::current().read(*message, MessageFilter{window, first, last},
                                        (removeFlags & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last)
{
    if (!message)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        // This is not zero, so a loop that only tests for non-zero goes on after an error; callers
        // must tell -1 apart.
        return -1;
    }
    if (!isValidWindowFilter(window))
        return -1;
    MessageQueue::current().waitAndRead(*message, MessageFilter{window, first, last});
    return message->message == WM_QUIT ? 0 : TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message)
        return 0;
    // A window procedure must run on the thread that owns the window, so a live window of another
    // thread is refused too.
    if (message->hwnd && (!IsWindow(message->hwnd) ||
                          GetWindowThreadProcessId(message->hwnd, nullptr) != GetCurrentThreadId()))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A timer without a procedure has lParam 0 and goes on to the window delivery below.
    if (message->message == WM_TIMER && message->lParam != 0)
    {
        const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        // Called outside the queue's lock: the procedure may set or kill timers.
        if (MessageQueue::current().hasTimer(message->hwnd, message->wParam, procedure))
            procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (message->hwnd)
        return deliverToWindow(message->hwnd, message->message, message->wParam, message->lParam);
    return 0;
}

namespace
{
// A window's timers run on the window's own thread.
bool isOwnWindow(HWND window)
{
    // A null window means a thread timer, which belongs to the caller by definition.
    if (!window)
        return true;
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}
} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR timerId, UINT intervalMs, TIMERPROC procedure)
{
    if (!isOwnWindow(window))
        return 0;
    return MessageQueue::current().setTimer(window, timerId, intervalMs, procedure);
}

BOOL KillTimer(HWND window, UINT_PTR timerId)
{
    if (!isOwnWindow(window))
        return FALSE;
    if (!MessageQueue::current().killTimer(window, timerId))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
