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
// numbers are posted; pointers mean nothing in another process.
//
// Threads: any.

#include "platform/win32/user32.h"

#include <string>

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

} // namespace win32
