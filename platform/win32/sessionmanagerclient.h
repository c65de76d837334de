#pragma once

// The program as a client of the desktop's session manager (the X session
// management protocol, through libSM and libICE), so that the end of the
// user's session reaches it as the system tells it on Windows.
//
// connect() joins the manager that SESSION_MANAGER names; without one, or
// when it does not answer, there is no client and nothing is shown. The
// program registers as one that is not restarted in the next session
// (SmRestartNever). What the manager asks:
// - SaveYourself with shutdown (the user logs off or shuts down): the client
//   asks for the right to interact with the user when the manager allows it
//   (interaction style Any or Errors), and, once granted, every top-level
//   window is asked through win32::endSession(ENDSESSION_LOGOFF)
//   (WM_QUERYENDSESSION, then WM_ENDSESSION with the outcome). The client
//   answers InteractDone, asking the manager to cancel the shutdown when a
//   window refused and the style is Any (the only one that may cancel), and
//   SaveYourselfDone with success false when a window refused. With style
//   None the windows are asked at once, without interaction.
// - SaveYourself without shutdown (a checkpoint): the program keeps no state
//   for the session, so it is done at once and no window is asked.
// - ShutdownCancelled before the windows were asked: the save is given up
//   (SaveYourselfDone, success false).
// - Die: the program's session is over: the windows are asked as above
//   unless they already agreed to this end, and the connection is closed.
//   A program whose windows agreed quits by itself, as it does on Windows.
//
// The manager's messages are read by serve(), which the X presenter calls on
// the thread that owns the windows when the connection (connectionNumber) is
// readable; it also does what they asked. Asking the windows may run modal
// loops that read the display again and so call serve() again: such a nested
// call only reads messages, and what they ask waits for the outer call.
//
// libICE's error handlers, which end the process by default, are replaced
// by ones that only close the connection; a lost manager closes it too.
// Writing to a manager that went away does not raise SIGPIPE.
//
// Threads: any thread may call serve() and the destructor; the client locks
// itself and never holds its lock while windows are asked.

#include <memory>

namespace win32
{

class SessionManagerClient
{
public:
    // Null when SESSION_MANAGER is unset or empty, or the manager does not answer.
    [[nodiscard]] static std::unique_ptr<SessionManagerClient> connect();
    ~SessionManagerClient();
    SessionManagerClient(const SessionManagerClient&) = delete;
    SessionManagerClient& operator=(const SessionManagerClient&) = delete;

    // The connection's descriptor to wait on; -1 once it is closed.
    [[nodiscard]] int connectionNumber() const;
    // Reads the manager's waiting messages and does what they ask (above).
    void serve();

private:
    struct Impl;
    explicit SessionManagerClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace win32
