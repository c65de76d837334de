/*
 * Joins the desktop's session manager through libSM and turns its shutdown requests into questions
 * to the program's windows. connect() registers the callbacks; serve() then lets libICE read
 * messages, and the callbacks, running inside that call under the lock, record the stage of the
 * save, send short replies or queue tasks. serve() runs the queued tasks afterwards with the lock
 * released, because asking the windows can lead back into serve(). The outcome is sent only if the
 * connection is still open and the save still awaits it.
 */
#include "platform/win32/sessionmanagerclient.h"

#include "platform/win32/user32endsession.h"
#include "platform/win32/user32message.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

// libSM and libICE last: their macros (Bool, Status, True, False) must not reach our headers.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace win32
{

namespace
{

// Writing to a manager that went away must fail as an error of the
// connection, not end the process with SIGPIPE: the signal is blocked on this
// thread while the connection is used, and one that it raised is taken back.
class SigpipeBlocked
{
public:
    SigpipeBlocked()
    {
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigset_t pending;
        // A SIGPIPE that was pending beforehand is not ours, so the destructor must leave it
        // pending.
        sigpending(&pending);
        wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    }
    ~SigpipeBlocked()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending && sigismember(&pending, SIGPIPE) == 1)
        {
            // The zero timeout takes the signal without waiting. This has to come before the old
            // mask returns, or the signal would be delivered at that moment.
            const timespec none{};
            sigtimedwait(&pipeSignal, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

private:
    sigset_t pipeSignal{};
    sigset_t previous{};
    bool wasPending = false;
};

// libICE's own handlers print and end the process; a lost or confused
// manager only closes the connection (serve sees the error).
void ignoreIoError(IceConn) {}
void ignoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void ignoreSmError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

void quietenLibraries()
{
    // The handlers apply to the whole process, so they are installed once, even if several threads
    // connect.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       IceSetIOErrorHandler(&ignoreIoError);
                       IceSetErrorHandler(&ignoreIceError);
                       SmcSetErrorHandler(&ignoreSmError);
                   });
}

std::string programPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminating zero, so the string is built from the returned length. If the
    // link cannot be read, a fixed name stands in.
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("quellflash");
}

std::string userName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    // An unknown user is reported as success with a null result, so both are tested. The name lies
    // in the local buffer and is copied by the return; without a name the numeric id serves.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(getuid());
}

} // namespace

struct SessionManagerClient::Impl
{
    // Work that a callback leaves for serve(), since it needs the lock released or the connection
    // out of use by libICE.
    enum class Task
    {
        AskWindows,
        Die
    };
    // The stage of a shutdown save. Anything but None means that SaveYourselfDone is still owed;
    // checkpoints are answered at once and never enter it.
    enum class Save
    {
        None,
        AwaitingInteraction, // asked the manager for the right to interact
        AskingWindows
    };

    mutable std::mutex lock; // guards the connection and everything below
    SmcConn connection = nullptr;
    int descriptor = -1;
    Save save = Save::None;
    int interactStyle = SmInteractStyleNone;
    bool interacting = false;    // the manager granted interaction: InteractDone is owed
    bool cancelled = false;      // the manager cancelled the shutdown while the windows were asked
    bool windowsAgreed = false;  // the windows agreed to the end of the session
    bool runningTasks = false;   // an outer serve() does the tasks
    std::deque<Task> tasks;

    // The caller holds the lock. A second call does nothing, so a lost manager, Die and the
    // destructor can each close the connection in any order.
    void close()
    {
        if (!connection)
            return;
        SigpipeBlocked blocked;
        SmcCloseConnection(connection, 0, nullptr);
        connection = nullptr;
        descriptor = -1;
    }

    void setProperties()
    {
        std::string program = programPath();
        std::string user = userName();
        char restartStyle = SmRestartNever;
        // The values point into the local strings, which must outlive the SmcSetProperties call.
        // The restart and clone commands are lists of one element, the program's path without
        // arguments.
        SmPropValue programValue{static_cast<int>(program.size()), program.data()};
        SmPropValue userValue{static_cast<int>(user.size()), user.data()};
        SmPropValue styleValue{1, &restartStyle};
        char programName[] = SmProgram, userId[] = SmUserID, restart[] = SmRestartCommand, clone[] = SmCloneCommand,
             hint[] = SmRestartStyleHint;
        char array8[] = SmARRAY8, list[] = SmLISTofARRAY8, card8[] = SmCARD8;
        SmProp properties[] = {{programName, array8, 1, &programValue},
                               {userId, array8, 1, &userValue},
                               {restart, list, 1, &programValue},
                               {clone, list, 1, &programValue},
                               {hint, card8, 1, &styleValue}};
        SmProp* listed[] = {&properties[0], &properties[1], &properties[2], &properties[3], &properties[4]};
        SmcSetProperties(connection, static_cast<int>(std::size(listed)), listed);
    }

    // The manager's requests, called by libSM inside IceProcessMessages with the lock held.
    static void saveYourself(SmcConn connection, SmPointer data, int, Bool shutdown, int style, Bool)
    {
        Impl& self = *static_cast<Impl*>(data);
        if (!shutdown)
        {
            // A checkpoint: the program keeps nothing for the next session.
            SmcSaveYourselfDone(connection, True);
            return;
        }
        // Each shutdown starts afresh: an agreement left from an earlier, cancelled one would make
        // a later Die skip the windows.
        self.interactStyle = style;
        self.interacting = false;
        self.cancelled = false;
        self.windowsAgreed = false;
        // Style Any asks for a normal dialog, the other interactive style for an error dialog. If
        // the request cannot be made, control falls through and the windows are asked without
        // interaction; interacting stays false, so no InteractDone is sent.
        if (style != SmInteractStyleNone &&
            SmcInteractRequest(connection, style == SmInteractStyleAny ? SmDialogNormal : SmDialogError, &interact,
                               data))
        {
            self.save = Save::AwaitingInteraction;
            return;
        }
        self.save = Save::AskingWindows;
        self.tasks.push_back(Task::AskWindows);
    }

    static void interact(SmcConn, SmPointer data)
    {
        Impl& self = *static_cast<Impl*>(data);
        // Only a save that still waits for the grant may use it; after a cancellation the windows
        // are not asked.
        if (self.save != Save::AwaitingInteraction)
            return;
        self.interacting = true;
        self.save = Save::AskingWindows;
        self.tasks.push_back(Task::AskWindows);
    }

    // Queued rather than done here, because the connection must not be closed while
    // IceProcessMessages is using it.
    static void die(SmcConn, SmPointer data) { static_cast<Impl*>(data)->tasks.push_back(Task::Die); }

    static void shutdownCancelled(SmcConn connection, SmPointer data)
    {
        Impl& self = *static_cast<Impl*>(data);
        // In this stage no AskWindows task has been queued, so the answer is sent here. Once the
        // windows are being asked, askWindows() sends it instead.
        if (self.save == Save::AwaitingInteraction)
        {
            // Not asked yet: the save is given up.
            self.save = Save::None;
            SmcSaveYourselfDone(connection, False);
        }
        else if (self.save == Save::AskingWindows)
            self.cancelled = true;
    }

    static void saveComplete(SmcConn, SmPointer) {}

    void askWindows()
    {
        // Runs without the lock, since the windows may run modal loops that call serve(). The
        // connection may be closed by the time it returns, which is why the state is checked
        // again.
        const bool agreed = endSession(ENDSESSION_LOGOFF);
        std::lock_guard guard(lock);
        if (!connection || save != Save::AskingWindows)
            return;
        SigpipeBlocked blocked;
        // A cancellation is requested only if a window refused, the style allows it and the
        // manager has not cancelled already. With the errors-only style a refusal therefore sends
        // InteractDone with False, then SaveYourselfDone with False.
        if (interacting)
            SmcInteractDone(connection, !agreed && interactStyle == SmInteractStyleAny && !cancelled ? True : False);
        SmcSaveYourselfDone(connection, agreed ? True : False);
        IceFlush(SmcGetIceConnection(connection));
        save = Save::None;
        interacting = false;
        windowsAgreed = agreed;
    }

    void endProgramSession()
    {
        bool ask = false;
        {
            std::lock_guard guard(lock);
            // The flag is copied under the lock, which is then released for the question. The
            // windows' answer is dropped, as the connection closes either way.
            ask = !windowsAgreed;
        }
        if (ask)
            (void)endSession(ENDSESSION_LOGOFF);
        std::lock_guard guard(lock);
        close();
    }
};

std::unique_ptr<SessionManagerClient> SessionManagerClient::connect()
{
    const char* address = std::getenv("SESSION_MANAGER");
    if (!address || !*address)
        return nullptr;
    quietenLibraries();
    auto impl = std::make_unique<Impl>();
    SmcCallbacks callbacks{};
    // The callbacks keep the raw address of the Impl. It stays valid when the unique_ptr moves
    // into the client, because only the pointer moves and not the object.
    callbacks.save_yourself.callback = &Impl::saveYourself;
    callbacks.save_yourself.client_data = impl.get();
    callbacks.die.callback = &Impl::die;
    callbacks.die.client_data = impl.get();
    callbacks.save_complete.callback = &Impl::saveComplete;
    callbacks.save_complete.client_data = impl.get();
    callbacks.shutdown_cancelled.callback = &Impl::shutdownCancelled;
    callbacks.shutdown_cancelled.client_data = impl.get();
    char error[256] = {};
    char* clientId = nullptr;
    SigpipeBlocked blocked;
    SmcConn connection = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                           SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                               SmcShutdownCancelledProcMask,
                                           &callbacks, nullptr, &clientId, sizeof error, error);
    if (!connection)
        return nullptr;
    // The library allocates the id and the caller frees it. It is not kept, as the program does
    // not resume an earlier session.
    std::free(clientId);
    std::lock_guard guard(impl->lock);
    impl->connection = connection;
    impl->descriptor = IceConnectionNumber(SmcGetIceConnection(connection));
    impl->setProperties();
    IceFlush(SmcGetIceConnection(connection));
    return std::unique_ptr<SessionManagerClient>(new SessionManagerClient(std::move(impl)));
}

SessionManagerClient::SessionManagerClient(std::unique_ptr<Impl> made) : impl(std::move(made)) {}

SessionManagerClient::~SessionManagerClient()
{
    std::lock_guard guard(impl->lock);
    impl->close();
}

int SessionManagerClient::connectionNumber() const
{
    std::lock_guard guard(impl->lock);
    return impl->descriptor;
}

void SessionManagerClient::serve()
{
    {
        std::lock_guard guard(impl->lock);
        SigpipeBlocked blocked;
        // Every message already waiting; IceProcessMessages waits for one.
        for (;;)
        {
            if (!impl->connection)
                break;
            // The zero timeout only tests for input. Waiting inside IceProcessMessages would hold
            // the lock and block every other caller.
            pollfd waiting{impl->descriptor, POLLIN, 0};
            if (poll(&waiting, 1, 0) <= 0)
                break;
            if (IceProcessMessages(SmcGetIceConnection(impl->connection), nullptr, nullptr) ==
                IceProcessMessagesIOError)
            {
                // The manager went away: nothing more will be asked.
                impl->close();
                // Queued tasks go too, as nobody is left to answer. A question already under way
                // finds the connection closed and sends nothing.
                impl->tasks.clear();
                break;
            }
        }
        // A nested or concurrent call stops here; the tasks it queued are picked up by the loop of
        // the call that set the flag.
        if (impl->runningTasks)
            return;
        impl->runningTasks = true;
    }
    for (;;)
    {
        Impl::Task task;
        {
            std::lock_guard guard(impl->lock);
            // The queue is found empty and the flag cleared under one lock, so no task is
            // stranded: a call that queues one later sees the flag down and runs it itself.
            if (impl->tasks.empty())
            {
                impl->runningTasks = false;
                return;
            }
            task = impl->tasks.front();
            impl->tasks.pop_front();
        }
        if (task == Impl::Task::AskWindows)
            impl->askWindows();
        else
            impl->endProgramSession();
    }
}

} // namespace win32
