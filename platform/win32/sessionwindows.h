#pragma once

// Top-level windows that the other processes of the user's session
// (usersession.h) find by class name and post messages to, as programs on
// Windows find another process's window (FindWindowW) and post to it
// (PostMessageW); a program finds its running first instance that way.
//
// The first top-level window of a class in a process claims the class for
// the session: it binds a local socket named after the session and the
// class in the user's runtime folder (usersession.h), which no other user
// may enter, so another user's process can neither claim the class for
// this user nor pass for its running program. A class is claimed by one
// process at a time; when the claiming window goes, another window of that
// class in the process takes the claim over. A process that ends gives its
// claims up with its sockets; the socket file a killed process leaves
// behind stands for nobody and is taken over by the next claim. Another
// process's FindWindowW gets a handle that stands for the claiming window;
// PostMessageW to that handle sends the message over the socket, and a
// thread of the claiming process posts it to the window.
//
// What crosses is checked on arrival: only a process of the same user is
// heard, and only application messages (WM_USER and above) with their two
// numbers are posted; pointers mean nothing in another process. A message
// sent for an answer (sendToSessionWindow) is sent to the claiming window
// from a thread of the claiming process, which returns the window's answer
// to the sender; the sender waits a bounded time for it.
//
// Which process claims a class is chosen under a lock file beside the
// class's socket (SessionClassChoice): a claim looks for a live socket,
// takes over a dead one and binds its own while holding it, and so does a
// program that looks for its running first instance before it makes its
// own window; two processes starting together thus never both find no
// window and both go on as the first.
//
// Threads: any.

#include "platform/win32/user32.h"

#include <string>

// What GetLastError reports when an answer did not come in time.
inline constexpr DWORD ERROR_TIMEOUT = 1460;

namespace win32
{

// A top-level window was made, or is about to be destroyed.
void publishSessionWindow(HWND window, const std::u16string& className);
void withdrawSessionWindow(HWND window);

// The handle standing for another process's window of the class, null when
// no process of the session has one.
HWND findSessionWindow(const std::u16string& className);
// Whether the handle stands for another process's window.
bool isSessionWindowHandle(HWND window);
// Sends the message to the process holding the window; false with the
// last error set when it has gone (ERROR_INVALID_WINDOW_HANDLE) or the
// message cannot cross (ERROR_INVALID_PARAMETER: a system message).
bool postToSessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends the message to the process holding the window and waits, at most
// timeoutMs, for its window's answer. False with the last error set when
// the process has gone (ERROR_INVALID_WINDOW_HANDLE), the message cannot
// cross (ERROR_INVALID_PARAMETER), or no answer came in time
// (ERROR_TIMEOUT: the message may still arrive, its answer unheard).
[[nodiscard]] bool sendToSessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       DWORD timeoutMs, LRESULT& answer);

// Holds the session's choice of the process that claims a class while it
// lives. Taken by a process before it looks for the class's window
// (findSessionWindow) and makes one of its own, so that of two processes
// doing so at once the second finds the first's. Waits while another
// process holds it, which it does only for that short while or until it
// ends (a crash included). Taken again in a process that holds it, it
// holds on until the last holder goes. Without a session or runtime
// folder there is nothing to share and nothing is held.
class SessionClassChoice
{
public:
    explicit SessionClassChoice(const std::u16string& className);
    ~SessionClassChoice();
    SessionClassChoice(const SessionClassChoice&) = delete;
    SessionClassChoice& operator=(const SessionClassChoice&) = delete;

    bool isHeld() const { return held; }

private:
    std::u16string className;
    bool held = false;
};

} // namespace win32
