#pragma once

// The user-interface services: message queues and timers. Windows, their
// messages, painting and input are in user32window.h, user32message.h,
// user32paint.h and user32focus.h.
//
// Every thread gets its message queue the first time it calls one of these
// functions. Other threads can post to a thread only once it has its queue.

#include "platform/win32/wintypes.h"

struct MSG
{
    HWND hwnd; // null for thread messages and thread timers
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // GetTickCount when posted (timers: when read)
    POINT pt;
};
using LPMSG = MSG*;

// The procedure of a timer; it receives (null, WM_TIMER, timer ID, GetTickCount()).
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR timerId, DWORD time);

constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Appends a message to the thread's queue. FALSE with ERROR_INVALID_THREAD_ID
// when the thread has no queue, ERROR_NOT_ENOUGH_QUOTA when 10,000 messages
// are waiting in it already.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the calling thread's queue answer WM_QUIT (wParam = exitCode) once
// the messages posted before are read.
void PostQuitMessage(int exitCode);

// Reading a queue. The window filter is null for all messages of the thread,
// (HWND)-1 for those without a window, or one window; the range first..last
// (both 0: all) selects by message number, and WM_QUIT passes any range.
// Messages sent by other threads are answered first; then messages come in
// this order: posted messages in the order posted, input, the quit request,
// WM_PAINT for a window to paint, then due timers.
//
// A timer does not queue messages: when it is due, a read yields one WM_TIMER
// for it (lParam = its procedure), however many intervals have passed, and
// taking that message starts the next interval.

// Non-blocking: TRUE when a message was there; PM_REMOVE takes it off the queue.
BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT removeFlags);

// Waits for a message and takes it: TRUE, or 0 for WM_QUIT, or -1 on a bad
// argument.
BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last);

// Hands a message to its receiver: a window message to the window's
// procedure (answering what it answers). A WM_TIMER with a procedure calls
// that procedure, but only when the timer is still running on this thread
// with that procedure: the procedure address travels in lParam, and a posted
// message must not make the thread call an address of its choosing. A
// window of another thread, or one that is gone, gets nothing (0).
LRESULT DispatchMessageW(const MSG* message);

// Thread timers (window null): a timerId of a running timer of the calling
// thread restarts that timer with the new interval and procedure; any other
// value gives a new timer with a new ID, which is returned. Window timers
// (a window of the calling thread) are known by window and ID: the same pair
// restarts the timer; the ID (1 for an ID of 0) is returned, and WM_TIMER
// comes with the window, to its procedure unless a timer procedure is given.
// Intervals below 10 ms count as 10 ms. Returns 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR timerId, UINT intervalMs, TIMERPROC procedure);
// Stops a timer of the calling thread; FALSE when it has none with that ID.
BOOL KillTimer(HWND window, UINT_PTR timerId);
