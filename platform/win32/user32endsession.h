#pragma once

// The end of the user's session (logging off, shutting the machine down or
// restarting it), as the system tells it to the programs: every top-level
// window is asked whether the session may end (WM_QUERYENDSESSION with the
// reason in lParam, ENDSESSION_LOGOFF for a log-off, 0 for a shutdown);
// the first window that answers FALSE stops the asking. Then every window
// that was asked is told the outcome (WM_ENDSESSION, wParam TRUE when the
// session ends). A program whose windows agreed ends itself; nothing here
// ends the process.
//
// endSession is what the system does then: on an X display the desktop's
// session manager reaches it through the presenter's session client
// (sessionmanagerclient.h); tests call it as the system would.
//
// Threads: any thread; windows of other threads are asked through
// SendMessageW and answer on their own threads.

#include "platform/win32/wintypes.h"

namespace win32
{

// True when every top-level window of the process agreed.
[[nodiscard]] bool endSession(LPARAM reason);

} // namespace win32
