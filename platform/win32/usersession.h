#pragma once

// The user's session: what the processes of one user share that use the
// same application-data folder (see shell32.h), as the processes of one
// logged-on user share a desktop on Windows: the global atoms
// (kernel32atom.h) and the top-level windows other processes find by class
// (sessionwindows.h). A process that names another application-data folder
// (a test's scratch folder, say) is in a session of its own.

#include <string>

namespace win32
{

// The session's host folder inside the application-data folder; with
// create, made (0700) when missing. Empty when there is no
// application-data folder or it cannot be made.
std::string sessionFolder(bool create);

} // namespace win32
