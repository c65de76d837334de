#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/shell/mseventhandler.h"
#include "base/urect.h"
#include "files/fattributes.h"
#include "files/objectfile.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32atom.h"
#include "platform/win32/sessionwindows.h"
#include "platform/win32/user32modes.h"
#include "ui/shell/crashreporter.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{
constexpr LPARAM kExtended = 1 << 24;

class MsEventHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { useScratchEnvironment(); }

    OneTimeProcedure::IsolatedLists procedures;
};

// Quits the application at its third idle turn.
class QuitOnThirdIdle : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("Idle"))
            return 0;
        if (++turns == 3)
            UController::get()->requestQuit(0);
        return 1;
    }
    int turns = 0;
};
} // namespace

TEST_F(MsEventHandlerTest, KeyMessagesBecomeFrameworkKeys)
{
    struct Case
    {
        WPARAM virtualKey;
        LPARAM keyData;
        std::uint8_t modifiers;
        std::uint8_t code;
        char16_t character;
    };
    const Case cases[] = {
        {'A', 0, 0, 145, u'a'},                  // letters: virtual key + 80
        {'Z', 0, UKeyCode::kShift, 170, u'Z'},   // Shift types the capital
        {'0', 0, 0, 128, u'0'},                  // digits: virtual key + 80
        {'C', 0, UKeyCode::kControl, 147, u'c'}, // Ctrl+C carries the key's own character
        {VK_RETURN, 0, 0, 4, u'\r'},             // return counts as text
        {VK_RETURN, kExtended, 0, 19, u'\r'},    // the numeric pad's enter
        {VK_ESCAPE, 0, 0, 6, 0},                 // a control character is no text
        {VK_SPACE, 0, 0, 7, u' '},               //
        {VK_LEFT, kExtended, 0, 11, 0},          // arrows are extended keys
        {VK_LEFT, 0, 0, 28, 0},                  // without the bit: pad 4
        {46, kExtended, 0, 22, 0},               // delete
        {46, 0, 0, 38, 0},                       // the pad's decimal point
        {VK_SHIFT, 0, UKeyCode::kShift, 54, 0},  // modifier keys alone
        {163, 0, UKeyCode::kControl, 55, 0},     // right Ctrl
        {112, 0, 0, 40, 0},                      // F1
        {123, 0, 0, 51, 0},                      // F12
        {93, kExtended, 0, 58, 0},               // context-menu key
    };
    for (const Case& c : cases)
    {
        // The character comes from the keyboard's state, where the modifiers are held down.
        if (c.modifiers & UKeyCode::kShift)
            win32::injectKey(VK_SHIFT, true);
        if (c.modifiers & UKeyCode::kControl)
            win32::injectKey(VK_CONTROL, true);
        const std::optional<UKeyCode> key =
            MsEventHandler::translateKey(c.virtualKey, c.keyData, c.modifiers);
        win32::injectKey(VK_SHIFT, false);
        win32::injectKey(VK_CONTROL, false);
        ASSERT_TRUE(key.has_value()) << c.virtualKey;
        EXPECT_EQ(key->virtualKey, c.code) << c.virtualKey;
        EXPECT_EQ(key->character, c.character) << c.virtualKey;
        EXPECT_EQ(key->modifiers, c.modifiers) << c.virtualKey;
    }
    // Caps lock and keys outside the tables are no key events.
    EXPECT_FALSE(MsEventHandler::translateKey(VK_CAPITAL, 0, 0).has_value());
    EXPECT_FALSE(MsEventHandler::translateKey(0xE5, 0, 0).has_value());
    EXPECT_FALSE(MsEventHandler::translateKey(93, 0, 0).has_value());
}

TEST_F(MsEventHandlerTest, WheelNotchesCountWholeTowardZero)
{
    const auto wheel = [](std::int16_t delta)
    { return MsEventHandler::wheelDistance(static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16); };
    EXPECT_EQ(wheel(240), 2);
    EXPECT_EQ(wheel(-120), -1);
    EXPECT_EQ(wheel(100), 0);
    EXPECT_EQ(wheel(-239), -1);
}

TEST(MsEventHandlerCommandLine, TheDocumentFollowsTheProgramPath)
{
    struct Case
    {
        const char16_t* line;
        const char16_t* document;
    };
    const Case cases[] = {
        {u"\"C:\\Program Files\\quellflash\" \"C:\\My Files\\update.chf\"", u"C:\\My Files\\update.chf"},
        {u"quellflash C:\\update.chf", u"C:\\update.chf"},
        {u"\"C:\\Program Files\\quellflash\"", u""},
        {u"\"C:\\Program Files\\quellflash", u""},
        {u"quellflash", u""},
        {u"quellflash ", u""},
        {u"\"quellflash\" two words", u"two words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsEventHandler::commandLineDocument(c.line), std::u16string(c.document))
            << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
    EXPECT_EQ(MsEventHandler::commandLineDocument(nullptr), u"");
}

TEST_F(MsEventHandlerTest, TheFrameTimerDrivesIdleTurnsUntilTheApplicationQuits)
{
    UController controller(1);
    ASSERT_FALSE(controller.isQuitting());
    auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
    ASSERT_NE(handler->getFrameWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(handler->getFrameWindow())); // a dialog application's frame stays hidden

    QuitOnThirdIdle listener;
    controller.addIdleListener(&listener);
    controller.runMain(nullptr);
    controller.removeIdleListener(&listener);

    EXPECT_TRUE(controller.isQuitting());
    EXPECT_EQ(listener.turns, 3);
}

TEST_F(MsEventHandlerTest, ASecondInstanceIsRefused)
{
    UController first(1);
    ASSERT_FALSE(first.isQuitting());
    MsEventHandler second;
    EXPECT_FALSE(second.startup(1));
}

TEST_F(MsEventHandlerTest, ClosingTheFrameAsksToQuit)
{
    UController controller(1);
    auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
    SendMessageW(handler->getFrameWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(controller.isQuitting());
    EXPECT_TRUE(IsWindow(handler->getFrameWindow())); // the frame does not destroy itself
}

namespace
{
// An application of the real platform handler that records the documents
// it is asked to open.
class DocumentApplication : public UApplication
{
public:
    DocumentApplication() : UApplication(1, u"HandOverTest") {}
    bool openDocument(const char16_t* path, std::int32_t) override
    {
        opened.emplace_back(path);
        return takes;
    }
    HWND frame() const
    {
        return static_cast<MsEventHandler*>(getController()->getEventHandler())->getFrameWindow();
    }

    std::vector<std::u16string> opened;
    // Whether it takes the documents it is asked to open.
    bool takes = true;
};

// Starts the second instance in the folder with the arguments, and the
// settings (NAME=value, see secondinstance.cpp) added to this process's
// environment; its process number, 0 when it could not start.
pid_t startSecondInstance(const std::string& folder, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& settings = {})
{
    std::vector<std::string> words{QF_SECOND_INSTANCE_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = settings;
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// The exit code of a process that ended, -1 for one that did not exit.
int exitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the second instance to end; its exit code. Meanwhile this
// process's first instance, when there is one, reads its messages (the
// second waits for its answer), unless it is to answer nothing.
int waitForSecondInstance(pid_t child, bool firstInstanceAnswers = true)
{
    if (child <= 0)
        return -1;
    const bool answering = firstInstanceAnswers && UController::get();
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, answering ? WNOHANG : 0)) == 0)
        UController::get()->processOneMessage();
    return ended == child ? exitCodeOf(status) : -1;
}

int runSecondInstance(const std::string& folder, const std::vector<std::string>& arguments)
{
    return waitForSecondInstance(startSecondInstance(folder, arguments));
}

// Whether the process waits for a lock (flock) another holds, as the
// system's table of locks tells: such a waiter's line is marked "->".
bool waitsForALock(pid_t process)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
    {
        std::istringstream words(line);
        std::string number, arrow, kind, advisory, mode;
        long owner = 0;
        if (words >> number >> arrow >> kind >> advisory >> mode >> owner && arrow == "->" &&
            owner == process)
            return true;
    }
    return false;
}
} // namespace

// A second instance of the program is refused; the document it was started
// with, made a full path in its own current folder, goes to the first
// instance, which answers whether its application took it: the second
// start ends well only when it did, and tells the user when it did not, or
// when no answer came in its time; it never goes on as a second program
// beside the first. One started without a document hands over nothing.
TEST_F(MsEventHandlerTest, ASecondInstanceHandsItsDocumentToTheFirstAndEndsWellOnlyWhenItWasTaken)
{
    auto* application = new DocumentApplication;
    ASSERT_FALSE(application->hasStartFailed());
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/documents";
    std::filesystem::create_directories(folder);

    EXPECT_EQ(runSecondInstance(folder, {}), 0) << "refused";
    EXPECT_TRUE(application->opened.empty());
    enum class FirstInstance
    {
        Takes,
        Refuses,
        DoesNotAnswer, // reads no message until the second start has ended
    };
    struct Case
    {
        const char* name;
        FirstInstance first;
        int exitCode; // 0 refused after the document was taken, 2 refused and the user told
    };
    const Case cases[] = {
        {"taken", FirstInstance::Takes, 0},
        {"not taken", FirstInstance::Refuses, 2},
        // Last: the first instance answers this one once it reads its messages again.
        {"no answer in time", FirstInstance::DoesNotAnswer, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        application->takes = c.first == FirstInstance::Takes;
        application->opened.clear();
        const bool answers = c.first != FirstInstance::DoesNotAnswer;
        // Its time runs out while this process reads nothing: a short one
        // shortens the test, and any would do.
        const pid_t second = startSecondInstance(
            folder, {"update 2.chf"},
            answers ? std::vector<std::string>{} : std::vector<std::string>{"SECOND_INSTANCE_ANSWER_MS=50"});
        EXPECT_EQ(waitForSecondInstance(second, answers), c.exitCode)
            << "0 taken, 1 started beside the first, 2 told, 3 refused untold";
        if (!answers)
            continue;
        ASSERT_EQ(application->opened.size(), 1u) << "asked before the second start ended";
        EXPECT_EQ(application->opened[0], win32::windowsPathFromHost(folder + "/update 2.chf"));
    }
    application->release();
}

// The choice of the first instance is one step for the session: a start
// waits while another start chooses (holding the choice of the program's
// frame class), and then finds that one's window, as the second of two
// starts made at the same instant does.
TEST_F(MsEventHandlerTest, AStartWaitsWhileAnotherChoosesAndThenHandsItsDocumentToIt)
{
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/documents";
    std::filesystem::create_directories(folder);
    std::optional<win32::SessionClassChoice> choosing(std::in_place, u"HandOverTestFrameWindowClass");
    ASSERT_TRUE(choosing->isHeld());
    const pid_t second = startSecondInstance(folder, {"update.chf"});
    ASSERT_GT(second, 0);
    int status = 0;
    bool waiting = false;
    while (!(waiting = waitsForALock(second)) && waitpid(second, &status, WNOHANG) == 0)
        std::this_thread::yield();
    ASSERT_TRUE(waiting) << "the start went on while another chose; it ended with "
                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    // The first instance comes up meanwhile (its start takes the choice it
    // holds again) and then lets the choice go.
    auto* application = new DocumentApplication;
    ASSERT_FALSE(application->hasStartFailed());
    choosing.reset();
    EXPECT_EQ(waitForSecondInstance(second), 0) << "the waiting start did not hand its document over";
    ASSERT_EQ(application->opened.size(), 1u);
    EXPECT_EQ(application->opened[0], win32::windowsPathFromHost(folder + "/update.chf"));
    application->release();
}

// A start that tells its user why its document did not go (the first
// instance did not take it, its path is too long to hand over, or it has
// no current folder to make the path whole in) holds nothing that other
// starts wait on: while its message box stays open, a later start hands its
// document to the first instance, or, once the first instance has quit,
// becomes the first instance itself.
TEST_F(MsEventHandlerTest, AStartShowingItsMessageKeepsNoOtherStartWaiting)
{
    enum class Message
    {
        NotTaken,
        PathTooLong,
        NoCurrentFolder,
    };
    enum class Then
    {
        HandsOver,
        BecomesFirst,
    };
    struct Case
    {
        const char* name;
        Message message;
        Then then;
    };
    const Case cases[] = {
        {"not taken, then a handover", Message::NotTaken, Then::HandsOver},
        {"not taken, then a first instance", Message::NotTaken, Then::BecomesFirst},
        {"path too long, then a handover", Message::PathTooLong, Then::HandsOver},
        {"no current folder, then a first instance", Message::NoCurrentFolder, Then::BecomesFirst},
    };
    const std::filesystem::path scratch = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "held";
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = scratch / std::to_string(++round);
        const std::filesystem::path hold = folder / "hold";
        const std::filesystem::path documents = folder / "documents";
        const std::filesystem::path gone = folder / "gone";
        // The marks of a pass before ("shown", "release") must not answer for this one.
        std::filesystem::remove_all(folder);
        for (const std::filesystem::path& made : {hold, documents, gone})
            std::filesystem::create_directories(made);
        auto* application = new DocumentApplication;
        application->takes = c.message != Message::NotTaken;
        pid_t held = 0;
        pid_t later = 0;
        int laterExit = -1;
        [&]
        {
            ASSERT_FALSE(application->hasStartFailed());
            // The start that holds its message box open.
            const std::vector<std::string> holding{"SECOND_INSTANCE_HOLD=" + hold.string()};
            int status = 0;
            if (c.message == Message::NoCurrentFolder)
            {
                // Its folder goes while it waits for the choice, before it
                // makes its document's path whole.
                std::optional<win32::SessionClassChoice> choosing(std::in_place,
                                                                  u"HandOverTestFrameWindowClass");
                held = startSecondInstance(gone.string(), {"update.chf"}, holding);
                ASSERT_GT(held, 0);
                while (!waitsForALock(held) && waitpid(held, &status, WNOHANG) == 0)
                    std::this_thread::yield();
                std::filesystem::remove(gone);
            }
            else
            {
                const std::string name = c.message == Message::PathTooLong ? std::string(300, 'a') + ".chf"
                                                                           : std::string("update.chf");
                held = startSecondInstance(documents.string(), {name}, holding);
            }
            ASSERT_GT(held, 0);
            pid_t ended = 0;
            while (!std::filesystem::exists(hold / "shown") && (ended = waitpid(held, &status, WNOHANG)) == 0)
                UController::get()->processOneMessage();
            if (ended == held)
                held = 0;
            ASSERT_EQ(ended, 0) << "it ended with " << exitCodeOf(status) << " before it showed its message";

            if (c.then == Then::BecomesFirst)
            {
                application->release();
                application = nullptr;
            }
            else
            {
                application->takes = true;
                application->opened.clear();
            }
            // The later start, watched for waiting on the choice: nobody
            // else chooses now.
            later = startSecondInstance(documents.string(), {"next.chf"});
            ASSERT_GT(later, 0);
            bool waited = false;
            while ((ended = waitpid(later, &status, WNOHANG)) == 0 && !(waited = waitsForALock(later)))
            {
                if (application)
                    UController::get()->processOneMessage();
                else
                    std::this_thread::yield();
            }
            EXPECT_FALSE(waited) << "the later start waited while another showed its message";
            if (ended == later)
            {
                laterExit = exitCodeOf(status);
                later = 0;
            }
        }();
        // The held message box closes, and every start ends.
        std::ofstream(hold / "release").put('1');
        if (later > 0)
            laterExit = waitForSecondInstance(later);
        if (held > 0)
        {
            EXPECT_EQ(waitForSecondInstance(held), 2) << "the held start did not tell its message";
        }
        if (c.then == Then::BecomesFirst)
        {
            EXPECT_EQ(laterExit, 1) << "the later start did not become the first instance";
        }
        else if (application)
        {
            EXPECT_EQ(laterExit, 0) << "the later start's document was not taken";
            EXPECT_EQ(application->opened, std::vector<std::u16string>{win32::windowsPathFromHost(
                                               (documents / "next.chf").string())});
        }
        if (application)
            application->release();
    }
}

// A path longer than a global atom holds cannot be handed over: the second
// instance tells the user, with the path, and hands nothing over.
TEST_F(MsEventHandlerTest, APathTooLongToHandOverIsToldToTheUser)
{
    const std::u16string tooLong = u"C:\\" + std::u16string(252, u'a') + u".chf"; // 256
    HWND firstInstance = CreateWindowExW(0, u"STATIC", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         nullptr, nullptr);
    std::vector<std::u16string> told;
    {
        dialogscript::Script script({[&]
                                     {
                                         WCHAR text[1024] = {};
                                         GetWindowTextW(GetWindow(GetActiveWindow(), GW_CHILD), text, 1024);
                                         told.emplace_back(text);
                                     },
                                     dialogscript::key(VK_RETURN)});
        EXPECT_EQ(MsEventHandler::handOverDocument(firstInstance, tooLong),
                  MsEventHandler::HandOver::NotTaken);
        EXPECT_TRUE(script.finished());
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(u"longer than 255 characters"), std::u16string::npos);
    EXPECT_TRUE(told[0].ends_with(u"\n\n" + tooLong));
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, firstInstance, MsEventHandler::kOpenDocumentMessage,
                              MsEventHandler::kOpenDocumentMessage, PM_REMOVE))
        << "nothing handed over";
    DestroyWindow(firstInstance);
}

// The document comes from another process: only a drive's full path
// without control characters is opened; the atom is gone either way.
TEST_F(MsEventHandlerTest, AHandedOverDocumentIsOpenedOnlyWhenItIsAnAbsolutePath)
{
    auto* application = new DocumentApplication;
    ASSERT_FALSE(application->hasStartFailed());
    struct Case
    {
        const char16_t* path;
        bool opened;
    };
    const Case cases[] = {
        {u"C:\\home\\ann\\update.chf", true},
        {u"C:/home/ann/update.chf", true},
        {u"\\home\\ann\\update.chf", false},
        {u"\\\\server\\share\\update.chf", false},
        {u"update.chf", false},
        {u"..\\..\\update.chf", false},
        {u"C:\\home\\ann\\up\x01" u"date.chf", false},
        {u"C:\\home\\ann\\up\ndate.chf", false},
    };
    for (const Case& c : cases)
    {
        const std::u16string path(c.path);
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        application->opened.clear();
        const ATOM atom = GlobalAddAtomW(c.path);
        ASSERT_NE(atom, 0);
        SendMessageW(application->frame(), MsEventHandler::kOpenDocumentMessage, atom, 0);
        EXPECT_EQ(application->opened.size(), c.opened ? 1u : 0u);
        WCHAR name[16];
        EXPECT_EQ(GlobalGetAtomNameW(atom, name, 16), 0u) << "deleted";
    }
    // The longest path an atom holds arrives whole.
    const std::u16string longest = u"C:\\" + std::u16string(248, u'a') + u".chf";
    ASSERT_EQ(longest.size(), 255u);
    application->opened.clear();
    SendMessageW(application->frame(), MsEventHandler::kOpenDocumentMessage, GlobalAddAtomW(longest.c_str()), 0);
    ASSERT_EQ(application->opened.size(), 1u);
    EXPECT_EQ(application->opened[0], longest);
    application->opened.clear();
    // An integer atom names no document.
    SendMessageW(application->frame(), MsEventHandler::kOpenDocumentMessage, 0x1234, 0);
    EXPECT_TRUE(application->opened.empty());
    application->release();
}

// Holding a key: its auto-repeated presses are swallowed until it is let
// go; the idle turns go on meanwhile. A press of another key ends the wait
// and stays for the loop.
TEST_F(MsEventHandlerTest, WaitingForAKeyReleaseSwallowsItsRepeats)
{
    UController controller(1);
    auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
    HWND frame = handler->getFrameWindow();
    const auto press = [frame](WPARAM virtualKey)
    { PostMessageW(frame, WM_KEYDOWN, virtualKey, 0x40000001); };
    const auto pressesOf = [](WPARAM virtualKey)
    {
        int count = 0;
        MSG message{};
        while (PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
            count += message.wParam == virtualKey ? 1 : 0;
        return count;
    };

    UKeyCode a;
    a.virtualKey = 145;
    a.character = u'a';
    EXPECT_TRUE(controller.waitKeyRelease(a)) << "not held: returns at once";

    // Let go at the third idle turn, with two repeats waiting.
    class ReleaseOnThirdTurn : public CmObject
    {
    public:
        std::int32_t receiveMessage(FMessage* message) override
        {
            if (message->isNamed("Idle") && ++turns == 3)
                win32::injectKey('A', false);
            return 1;
        }
        int turns = 0;
    } releaser;
    controller.addIdleListener(&releaser);
    win32::injectKey('A', true);
    pressesOf('A');
    press('A');
    press('A');
    EXPECT_TRUE(controller.waitKeyRelease(a));
    EXPECT_GE(releaser.turns, 3);
    EXPECT_EQ(pressesOf('A'), 0) << "the repeats were swallowed";

    // Another key's press ends the wait and is left alone.
    releaser.turns = -1000;
    win32::injectKey('A', true);
    pressesOf('A');
    press('A');
    press('B');
    press('A');
    EXPECT_TRUE(controller.waitKeyRelease(a));
    MSG next{};
    ASSERT_TRUE(PeekMessageW(&next, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(next.wParam, static_cast<WPARAM>('B'));
    win32::injectKey('A', false);
    controller.removeIdleListener(&releaser);

    UKeyCode unknown;
    unknown.virtualKey = 54; // Shift, which is not down
    EXPECT_FALSE(controller.waitKeyRelease(unknown));
}

// The screen saver's setting found before the first change comes back when
// the handler shuts down; cancelling the mode ends a mouse capture.
TEST_F(MsEventHandlerTest, TheScreenSaverSettingComesBackAndCancelModeEndsTheCapture)
{
    BOOL active = FALSE;
    {
        UController controller(1);
        controller.enableScreenSaver(false);
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
        EXPECT_FALSE(active);
        controller.enableScreenSaver(true);
        controller.enableScreenSaver(false);

        auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
        SetCapture(handler->getFrameWindow());
        ASSERT_EQ(GetCapture(), handler->getFrameWindow());
        controller.cancelMode();
        EXPECT_EQ(GetCapture(), nullptr);
    }
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
    EXPECT_TRUE(active) << "as found before the first change";
}

namespace
{
LRESULT throwingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1)
        throw std::runtime_error("escaped");
    return DefWindowProcW(window, message, wParam, lParam);
}

// Notes what the running message box shows, then presses a key.
struct CrashBoxSeen
{
    std::u16string caption;
    std::u16string text;
    bool topmost = false;
    bool hasCancel = false;
};

dialogscript::Script::Step readCrashBox(std::vector<CrashBoxSeen>& seen)
{
    return [&seen]
    {
        HWND box = GetActiveWindow();
        CrashBoxSeen one;
        WCHAR buffer[1024] = {};
        GetWindowTextW(box, buffer, 1024);
        one.caption = buffer;
        GetWindowTextW(GetWindow(box, GW_CHILD), buffer, 1024);
        one.text = buffer;
        one.topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        one.hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
        seen.push_back(one);
    };
}
} // namespace

// An exception that escapes a message's handling is reported and told to
// the user in the platform's message box, and the loop goes on; after
// Cancel the run's further ones are handled silently. Breakpoints never warn.
TEST_F(MsEventHandlerTest, AnExceptionInTheLoopIsReportedAndTheLoopGoesOn)
{
    using namespace dialogscript;
    UController controller(1);
    CrashReporterGuard guard;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = throwingProcedure;
    windowClass.lpszClassName = u"ThrowingWindow";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    HWND window = CreateWindowExW(0, u"ThrowingWindow", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    controller.setMenuTracking(true);
    std::vector<CrashBoxSeen> seen;
    {
        Script script({readCrashBox(seen), key(VK_RETURN)});
        PostMessageW(window, WM_USER + 1, 0, 0);
        // Messages that earlier work left in the queue come first.
        for (int turn = 0; turn < 100 && seen.empty() && controller.processOneMessage(); ++turn)
        {
        }
        EXPECT_TRUE(script.finished());
    }
    ASSERT_EQ(seen.size(), 1u);
    const std::string text(seen[0].text.begin(), seen[0].text.end());
    EXPECT_EQ(text.find("A serious problem has occurred: Please try to save your project"), 0u) << text;
    EXPECT_NE(text.find("restart ui_shell_tests."), std::string::npos) << text;
    EXPECT_NE(text.find("Crash Log.txt.\n\nClick 'OK' to be informed"), std::string::npos) << text;
    EXPECT_EQ(seen[0].caption, u"Error");
    EXPECT_TRUE(seen[0].topmost);
    EXPECT_TRUE(seen[0].hasCancel);
    EXPECT_FALSE(controller.isMenuTracking());
    EXPECT_FALSE(CrashReporter::warningsSuppressed()) << "OK keeps the warnings";

    CrashRecord breakpoint;
    breakpoint.code = 0x80000003;
    EXPECT_EQ(CrashReporter::dispatchExceptionFilter(breakpoint), 1) << "no box for a breakpoint";

    {
        Script script({readCrashBox(seen), key(VK_ESCAPE)}); // Cancel
        PostMessageW(window, WM_USER + 1, 0, 0);
        EXPECT_TRUE(controller.processOneMessage());
        EXPECT_TRUE(script.finished());
    }
    EXPECT_TRUE(CrashReporter::warningsSuppressed());
    PostMessageW(window, WM_USER + 1, 0, 0);
    EXPECT_TRUE(controller.processOneMessage());
    EXPECT_EQ(seen.size(), 2u) << "silent after Cancel";

    DestroyWindow(window);
    UnregisterClassW(u"ThrowingWindow", nullptr);
}

// A document application's frame keeps its place in the "Frame" settings;
// a place off the screen comes back to the screen's corner with its size.
TEST_F(MsEventHandlerTest, ADocumentApplicationKeepsItsFramePlace)
{
    {
        UController controller(0);
        auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
        MoveWindow(handler->getFrameWindow(), 30, 40, 500, 400, FALSE);
    }
    FAttributes stored;
    ASSERT_TRUE(loadObjectFileAs(u"Frame", "frame", &stored));
    auto* size = static_cast<URect*>(stored.getObjectOfClass("size", "URect"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->left, 30);
    EXPECT_EQ(size->top, 40);
    EXPECT_EQ(size->right, 530);
    EXPECT_EQ(size->bottom, 440);
    size->release();
    EXPECT_EQ(stored.getInt64Value("maximized"), 0);

    FAttributes offScreen;
    offScreen.setInt64("maximized", 0);
    offScreen.setObject("size", new URect(5000, 5000, 5600, 5300), true);
    ASSERT_TRUE(saveObjectFileAs(u"Frame", "frame", &offScreen, false));
    UController controller(0);
    auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
    RECT frame{};
    GetWindowRect(handler->getFrameWindow(), &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.right, 600);
    EXPECT_EQ(frame.bottom, 300);
    handler->startApplication(nullptr);
    EXPECT_TRUE(IsWindowVisible(handler->getFrameWindow()));
    EXPECT_FALSE(IsZoomed(handler->getFrameWindow())) << "not maximized, as stored";
}
