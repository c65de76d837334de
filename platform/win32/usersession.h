#pragma once

// The user's session: what the processes of one user share that use the
// same application-data folder (see shell32.h), as the processes of one
// logged-on user share a desktop on Windows: the global atoms
// (kernel32atom.h) and the top-level windows other processes find by class
// (sessionwindows.h), whose sockets are in the user's runtime folder. A
// process that names another application-data folder (a test's scratch
// folder, say) is in a session of its own.

#include <string>

namespace win32
{

// The session's host folder inside the application-data folder; with
// create, made (0700) when missing. Empty when there is no
// application-data folder or it cannot be made.
std::string sessionFolder(bool create);

// The user's runtime folder, where the session's processes meet through
// local sockets: $XDG_RUNTIME_DIR when it is an absolute path of a folder
// that this user owns and no one else may enter; else
// /tmp/qf-runtime-<uid>, made (0700) when missing and taken only on the
// same terms. Empty when neither can be had: then no other user can stand
// in for a process of this one. Any thread.
std::string userRuntimeFolder();

} // namespace win32
