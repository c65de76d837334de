// What the processes of one user's session share: global atoms and the
// windows other processes find by class and post to: the tables and the
// checks, the socket road taken by a process to itself, and a peer process
// that finds a window and hands it a text; the claims of another user's
// process and of a killed one.

#include "platform/win32.h"
#include "platform/win32/kernel32atom.h"
#include "platform/win32/sessionwindows.h"
#include "platform/win32/usersession.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::u16string atomName(ATOM atom)
{
    WCHAR buffer[300] = {};
    const UINT length = GlobalGetAtomNameW(atom, buffer, 300);
    return std::u16string(buffer, length);
}

// A window class of one test and one window of it, both gone with it.
struct ClassWindow
{
    ClassWindow(const char16_t* className, WNDPROC procedure) : className(className)
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = procedure;
        info.lpszClassName = className;
        if (RegisterClassExW(&info) == 0)
            return;
        registered = true;
        window = CreateWindowExW(0, className, nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    ~ClassWindow()
    {
        destroyWindow();
        if (registered)
            UnregisterClassW(className, nullptr);
    }
    ClassWindow(const ClassWindow&) = delete;
    ClassWindow& operator=(const ClassWindow&) = delete;

    void destroyWindow()
    {
        if (window)
            DestroyWindow(window);
        window = nullptr;
    }

    const char16_t* className;
    bool registered = false;
    HWND window = nullptr;
};

class SessionShareTest : public ::testing::Test
{
protected:
    HomeEnvironment environment;
};
} // namespace

TEST_F(SessionShareTest, StringAtomsAreSharedByNameWithoutCaseAndCountedPerAdd)
{
    const ATOM first = GlobalAddAtomW(u"C:\\home\\ann\\update.chf");
    ASSERT_GE(first, 0xC000);
    EXPECT_EQ(GlobalAddAtomW(u"c:\\HOME\\ann\\update.CHF"), first) << "the same name in other case";
    const ATOM second = GlobalAddAtomW(u"other");
    EXPECT_NE(second, first);
    EXPECT_EQ(atomName(first), u"C:\\home\\ann\\update.chf") << "the name as first added";

    // Two adds need two deletes.
    EXPECT_EQ(GlobalDeleteAtom(first), 0);
    EXPECT_EQ(atomName(first), u"C:\\home\\ann\\update.chf");
    EXPECT_EQ(GlobalDeleteAtom(first), 0);
    EXPECT_EQ(atomName(first), u"");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalDeleteAtom(first), first) << "gone";
    EXPECT_EQ(atomName(second), u"other") << "the others stay";
    EXPECT_EQ(GlobalAddAtomW(u"new"), first) << "the lowest free number is taken again";
}

TEST_F(SessionShareTest, AtomNamesAreShortAndBuffersBoundTheCopy)
{
    EXPECT_EQ(GlobalAddAtomW(nullptr), 0);
    EXPECT_EQ(GlobalAddAtomW(u""), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const std::u16string longest(255, u'x');
    EXPECT_NE(GlobalAddAtomW(longest.c_str()), 0);
    EXPECT_EQ(GlobalAddAtomW((longest + u"x").c_str()), 0) << "256 characters";

    // Integer atoms are their own numbers, named "#n", and never stored.
    EXPECT_EQ(GlobalAddAtomW(u"#1234"), 1234);
    EXPECT_EQ(GlobalAddAtomW(MAKEINTATOM(77)), 77);
    EXPECT_EQ(atomName(1234), u"#1234");
    EXPECT_EQ(GlobalDeleteAtom(1234), 0);
    EXPECT_EQ(GlobalAddAtomW(u"#0"), GlobalAddAtomW(u"#0")) << "not a number of an integer atom: a name";

    const ATOM atom = GlobalAddAtomW(u"abcdef");
    WCHAR small[4] = {u'?', u'?', u'?', u'?'};
    EXPECT_EQ(GlobalGetAtomNameW(atom, small, 4), 3u);
    EXPECT_EQ(std::u16string(small), u"abc") << "cut and terminated";
    EXPECT_EQ(GlobalGetAtomNameW(atom, small, 0), 0u);
}

TEST_F(SessionShareTest, AnotherSessionHasItsOwnAtoms)
{
    const ATOM atom = GlobalAddAtomW(u"mine");
    ASSERT_NE(atom, 0);
    {
        HomeEnvironment other;
        EXPECT_EQ(atomName(atom), u"");
    }
    EXPECT_EQ(atomName(atom), u"mine");
}

// A settings folder deeper than MAX_PATH holds the session as any other.
TEST_F(SessionShareTest, ASessionLiesInADeepSettingsFolder)
{
    const std::string config = environment.root.deepName(300);
    const EnvironmentVariable deep("XDG_CONFIG_HOME", environment.root.host(config));
    const ATOM atom = GlobalAddAtomW(u"deep");
    ASSERT_NE(atom, 0);
    EXPECT_EQ(atomName(atom), u"deep");
    EXPECT_TRUE(environment.root.exists(config + "/session/atoms"));
}

namespace
{
constexpr UINT kProbe = WM_USER + 42;

struct Heard
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int count = 0;
};
Heard heard;

LRESULT hearingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
    {
        heard.message = message;
        heard.wParam = wParam;
        heard.lParam = lParam;
        ++heard.count;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

// A top-level window's class is claimed in the session; the handle that
// stands for the claiming window carries application messages through the
// socket, and a process's second window of the class takes the claim over
// when the first goes.
TEST_F(SessionShareTest, AClaimedClassCarriesApplicationMessagesToItsWindow)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = hearingProcedure;
    windowClass.lpszClassName = u"SessionShareTestClass";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(win32::findSessionWindow(u"SessionShareTestClass"), nullptr) << "no window yet";

    HWND first = CreateWindowExW(0, u"SessionShareTestClass", u"First", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExW(0, u"SessionShareTestClass", u"Second", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    HWND remote = win32::findSessionWindow(u"SessionShareTestClass");
    ASSERT_NE(remote, nullptr);
    EXPECT_NE(remote, first) << "a handle of the session, not the process's own";
    EXPECT_TRUE(win32::isSessionWindowHandle(remote));
    EXPECT_FALSE(win32::isSessionWindowHandle(first));

    // System messages do not cross; application messages do, with their numbers.
    EXPECT_FALSE(PostMessageW(remote, WM_CLOSE, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(PostMessageW(remote, kProbe, 0xC001, -7));
    MSG message{};
    while (heard.count == 0 && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    EXPECT_EQ(message.hwnd, first) << "the claiming window";
    EXPECT_EQ(heard.message, kProbe);
    EXPECT_EQ(heard.wParam, 0xC001u);
    EXPECT_EQ(heard.lParam, -7);

    DestroyWindow(first);
    ASSERT_TRUE(PostMessageW(win32::findSessionWindow(u"SessionShareTestClass"), kProbe, 2, 0));
    while (heard.count == 1 && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    EXPECT_EQ(message.hwnd, second) << "the claim went over";

    DestroyWindow(second);
    EXPECT_EQ(win32::findSessionWindow(u"SessionShareTestClass"), nullptr) << "given up with the last window";
    EXPECT_FALSE(PostMessageW(remote, kProbe, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    UnregisterClassW(u"SessionShareTestClass", nullptr);
}

namespace
{
constexpr UINT kQuestion = WM_USER + 9;

LRESULT answeringProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kQuestion)
    {
        ++heard.count;
        return static_cast<LRESULT>(wParam) * 10;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

// A message sent for an answer waits for the window on a thread of the
// claiming process, of which only a few may wait at once; each is counted
// out once it has answered, so that messages sent one after another, many
// more than those few, each reach the window and bring back its answer.
TEST_F(SessionShareTest, MessagesSentOneAfterAnotherAreEachDeliveredAndAnswered)
{
    const ClassWindow answering(u"SessionAnsweringClass", answeringProcedure);
    ASSERT_NE(answering.window, nullptr);
    HWND remote = win32::findSessionWindow(u"SessionAnsweringClass");
    ASSERT_NE(remote, nullptr);
    heard = Heard{};

    // Sent from a thread of their own, as another process would, while this
    // thread reads the window's messages.
    constexpr int kSent = 20;
    std::vector<LRESULT> answers; // the sender's until it is joined
    std::atomic<bool> sent{false};
    const DWORD reader = GetCurrentThreadId();
    std::thread sender(
        [&]
        {
            for (int n = 1; n <= kSent; ++n)
            {
                LRESULT answer = 0;
                answers.push_back(win32::sendToSessionWindow(remote, kQuestion, static_cast<WPARAM>(n), 0,
                                                             60000, answer)
                                      ? answer
                                      : -1);
            }
            sent = true;
            PostThreadMessageW(reader, WM_NULL, 0, 0);
        });
    MSG message{};
    while (!sent && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    sender.join();
    std::vector<LRESULT> expected;
    for (int n = 1; n <= kSent; ++n)
        expected.push_back(n * 10);
    EXPECT_EQ(answers, expected) << "0 is the answer of a message the window never had";
    EXPECT_EQ(heard.count, kSent);
}

namespace
{
std::u16string handedOver;

LRESULT receivingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 7)
    {
        WCHAR name[300] = {};
        const UINT length = GlobalGetAtomNameW(static_cast<ATOM>(wParam), name, 300);
        handedOver.assign(name, length);
        GlobalDeleteAtom(static_cast<ATOM>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the peer process with the arguments; its exit code.
int runPeer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{QF_SESSION_PEER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace

// Another process of the session finds the window by its class and hands it
// a text through a global atom; a process of another session finds none.
TEST_F(SessionShareTest, AnotherProcessFindsTheWindowAndHandsItATextThroughAnAtom)
{
    const ClassWindow receiving(u"SessionPeerTestFrame", receivingProcedure);
    ASSERT_NE(receiving.window, nullptr);

    EXPECT_EQ(runPeer({"NoSuchClass", "x"}), 2);
    ASSERT_EQ(runPeer({"SessionPeerTestFrame", "C:\\home\\ann\\update.chf"}), 0);
    MSG message{};
    while (handedOver.empty() && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    EXPECT_EQ(handedOver, u"C:\\home\\ann\\update.chf");

    {
        HomeEnvironment other;
        EXPECT_EQ(runPeer({"SessionPeerTestFrame", "x"}), 2) << "another session";
    }
}

namespace
{
// A peer that claims a class and keeps it until its input is closed; started
// as another user when asked (which only root may do).
class ClaimingPeer
{
public:
    ClaimingPeer(const char* className, std::optional<uid_t> asUser = std::nullopt)
    {
        int input[2], output[2];
        // Only the peer's own ends reach it (dup2 leaves them open in it), so
        // its input ends when this side closes.
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2(input[0], 0);
            dup2(output[1], 1);
            if (asUser && (setgroups(0, nullptr) != 0 || setgid(*asUser) != 0 || setuid(*asUser) != 0))
                _exit(127);
            char* argv[] = {const_cast<char*>(QF_SESSION_PEER_PATH), const_cast<char*>("--claim"),
                            const_cast<char*>(className), nullptr};
            execve(argv[0], argv, environ);
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        toPeer = input[1];
        fromPeer = output[0];
    }
    ~ClaimingPeer()
    {
        end();
        if (fromPeer >= 0)
            close(fromPeer);
    }

    // Its next line: "claimed" or "unclaimed" once its window is made, then
    // "heard N" for each probe that reaches its window. Empty when it says
    // nothing for kBoundMs (which bounds the wait of a test that went wrong).
    std::string said()
    {
        std::string line;
        char c;
        pollfd waiting{fromPeer, POLLIN, 0};
        while (fromPeer >= 0 && poll(&waiting, 1, kBoundMs) == 1 && read(fromPeer, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    static constexpr int kBoundMs = 10000;
    // Ends the peer as a crash would: it gives up nothing.
    void kill()
    {
        if (pid > 0)
            ::kill(pid, SIGKILL);
        killed = true;
        end();
    }
    // Closes its input, and waits for it: one not killed ends with 0 (a
    // sanitizer that reported a fault in it makes that another code).
    void end()
    {
        if (toPeer >= 0)
            close(toPeer);
        toPeer = -1;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && !killed)
        {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the peer ended with status " << status;
        }
        pid = -1;
    }

private:
    bool killed = false;
    pid_t pid = -1;
    int toPeer = -1;
    int fromPeer = -1;
};

// Makes a window of a class that hears WM_USER + 42, and waits for a probe
// posted to the session's handle of the class to arrive there.
void expectToClaimAndHear(const char16_t* className)
{
    const ClassWindow hearing(className, hearingProcedure);
    ASSERT_NE(hearing.window, nullptr);
    HWND remote = win32::findSessionWindow(className);
    ASSERT_NE(remote, nullptr) << "the class was not claimed";
    heard = Heard{};
    ASSERT_TRUE(PostMessageW(remote, kProbe, 5, 0));
    MSG message{};
    while (heard.count == 0 && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    EXPECT_EQ(message.hwnd, hearing.window);
}
} // namespace

// A program finds its running instance only among its user's processes: a
// window of another user's process is never found in its stead, however it
// names itself, and keeps nobody from claiming the class.
TEST_F(SessionShareTest, AnotherUsersProcessIsNeitherFoundNorInTheWay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user (nobody)";
    // The other user reads the test's home, as one who knows its name would.
    std::filesystem::permissions(environment.root.host(), std::filesystem::perms::all);
    ClaimingPeer other("SessionForeignClass", 65534);
    ASSERT_EQ(other.said(), "claimed") << "the other user's process holds no claim: nothing is tried";
    EXPECT_EQ(win32::findSessionWindow(u"SessionForeignClass"), nullptr) << "another user's window was found";
    expectToClaimAndHear(u"SessionForeignClass");
}

// A process that was killed leaves its socket behind: it stands for nobody,
// and the next window of the class claims it.
TEST_F(SessionShareTest, TheClaimOfAKilledProcessStandsForNobody)
{
    ClaimingPeer crashed("SessionCrashedClass");
    ASSERT_EQ(crashed.said(), "claimed");
    ASSERT_NE(win32::findSessionWindow(u"SessionCrashedClass"), nullptr) << "a live claim is found";
    crashed.kill();
    EXPECT_EQ(win32::findSessionWindow(u"SessionCrashedClass"), nullptr);
    expectToClaimAndHear(u"SessionCrashedClass");
}

// A second start of a program makes a window of the class its first
// instance holds: the first instance is alive, so its claim stays as it is.
// Probes posted to the session's handle of the class reach the first
// instance's window, before and after the second's window goes.
TEST_F(SessionShareTest, ALiveClaimIsNeitherTakenOverNorRemovedByASecondStart)
{
    ClaimingPeer first("SessionLiveClass");
    ASSERT_EQ(first.said(), "claimed");
    ClassWindow second(u"SessionLiveClass", hearingProcedure);
    ASSERT_NE(second.window, nullptr);
    HWND remote = win32::findSessionWindow(u"SessionLiveClass");
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(PostMessageW(remote, kProbe, 1, 0));
    EXPECT_EQ(first.said(), "heard 1") << "the second start took the class over";

    second.destroyWindow();
    remote = win32::findSessionWindow(u"SessionLiveClass");
    ASSERT_NE(remote, nullptr) << "the second start removed the first instance's socket";
    ASSERT_TRUE(PostMessageW(remote, kProbe, 2, 0));
    EXPECT_EQ(first.said(), "heard 2");
}

// The runtime folder is taken only when no one else may enter it.
TEST(UserRuntimeFolder, IsTakenOnlyWhenItIsTheUsersAlone)
{
    TempFolder root;
    root.makeFolder("open");
    root.makeFolder("closed");
    std::filesystem::permissions(root.host("open"), std::filesystem::perms::owner_all |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::group_exec);
    std::filesystem::permissions(root.host("closed"), std::filesystem::perms::owner_all);
    const std::string fallback = "/tmp/qf-runtime-" + std::to_string(geteuid());
    {
        EnvironmentVariable runtime("XDG_RUNTIME_DIR", root.host("closed"));
        EXPECT_EQ(win32::userRuntimeFolder(), root.host("closed"));
    }
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(root.host("open")), std::optional<std::string>("relative"),
          std::optional<std::string>()})
    {
        EnvironmentVariable runtime("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(win32::userRuntimeFolder(), fallback) << value.value_or("unset");
    }
    struct stat status{};
    ASSERT_EQ(lstat(fallback.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}
