// The desktop's session and settings reach the program's windows: a session
// manager of the test's own (libSM's manager side, on a thread, listening on
// a local socket that SESSION_MANAGER names) ends the session, and the test
// owns the display's settings selection and changes the settings.

#include "platform/win32.h"
#include "platform/win32/sessionmanagerclient.h"
#include "platform/win32/windowpresenter.h"
#include "platform/win32/x11presenter.h"
#include "tests/platform/x11/messagepump.h"
#include "tests/platform/xsettingsblob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// libSM and libICE after Xlib: they define the same macros.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace
{

using x11test::pumpUntil;

// Serves a session client of the test until done() holds.
bool serveUntil(win32::SessionManagerClient& client, const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit)
    {
        pollfd waiting{client.connectionNumber(), POLLIN, 0};
        poll(&waiting, 1, 20);
        client.serve();
    }
    return done();
}

// What the manager heard from its clients, one at a time.
struct ManagerLog
{
    bool registered = false;
    std::vector<std::string> properties;
    int interactRequests = 0;
    std::vector<bool> interactDone;   // cancel-shutdown of each InteractDone
    std::vector<bool> saveYourselfDone; // success of each SaveYourselfDone
    bool closed = false;
};

// A session manager of the test: accepts a client on a local socket (one at a time) and
// answers it as a manager does (a client ID, the first checkpoint save,
// interaction granted at once); the test sends its requests.
class TestSessionManager
{
public:
    TestSessionManager()
    {
        char error[256] = {};
        if (!SmsInitialize("QfTest", "1", &TestSessionManager::newClient, this, &anyHost, sizeof error, error))
            return;
        if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error))
            return;
        for (int i = 0; i < listenerCount; ++i)
        {
            IceSetHostBasedAuthProc(listeners[i], &anyHost);
            char* where = IceGetListenConnectionString(listeners[i]);
            // Only the local socket is offered: nothing goes over the network.
            if (where && std::string(where).rfind("local/", 0) == 0 && !local)
            {
                local = listeners[i];
                address = where;
            }
            std::free(where);
        }
        if (!local || pipe(stopPipe) != 0)
            return;
        serving = std::thread([this] { run(); });
    }
    ~TestSessionManager()
    {
        if (serving.joinable())
        {
            const char stop = 1;
            (void)!write(stopPipe[1], &stop, 1);
            serving.join();
        }
        for (int fd : stopPipe)
            if (fd >= 0)
                ::close(fd);
        std::lock_guard guard(lock);
        if (client)
            dropClient();
        if (listeners)
            IceFreeListenObjs(listenerCount, listeners);
    }

    // The network address for SESSION_MANAGER; empty when the manager did not start.
    const std::string& networkId() const { return address; }

    ManagerLog log()
    {
        std::lock_guard guard(lock);
        return heard;
    }

    void saveYourself(bool shutdown, int interactStyle)
    {
        std::lock_guard guard(lock);
        if (client)
            SmsSaveYourself(client, SmSaveLocal, shutdown ? True : False, interactStyle, False);
        flush();
    }
    void shutdownCancelled()
    {
        std::lock_guard guard(lock);
        if (client)
            SmsShutdownCancelled(client);
        flush();
    }
    void die()
    {
        std::lock_guard guard(lock);
        if (client)
            SmsDie(client);
        flush();
    }

private:
    // Every client of this host's local socket is let in, without authentication.
    static Bool anyHost(char*) { return True; }

    void flush()
    {
        if (client)
            IceFlush(SmsGetIceConnection(client));
    }

    void dropClient()
    {
        IceConn ice = SmsGetIceConnection(client);
        SmsCleanUp(client);
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
        client = nullptr;
        clientIce = nullptr;
    }

    void run()
    {
        for (;;)
        {
            int clientFd = -1;
            {
                std::lock_guard guard(lock);
                clientFd = clientIce ? IceConnectionNumber(clientIce) : -1;
            }
            pollfd fds[3] = {{IceGetListenConnectionNumber(local), POLLIN, 0}, {stopPipe[0], POLLIN, 0},
                             {clientFd, POLLIN, 0}};
            if (poll(fds, 3, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            std::lock_guard guard(lock);
            if (fds[0].revents)
                accept();
            if (fds[2].revents && clientIce)
            {
                closing = false;
                const IceProcessMessagesStatus status = IceProcessMessages(clientIce, nullptr, nullptr);
                if (status == IceProcessMessagesIOError && client)
                {
                    heard.closed = true;
                    dropClient();
                }
                else if (status == IceProcessMessagesConnectionClosed || closing)
                {
                    client = nullptr;
                    clientIce = nullptr;
                }
            }
        }
    }

    void accept()
    {
        IceAcceptStatus status{};
        IceConn ice = IceAcceptConnection(local, &status);
        if (!ice)
            return;
        IceConnectStatus connect = IceConnectPending;
        while ((connect = IceConnectionStatus(ice)) == IceConnectPending)
            if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError)
                break;
        if (connect == IceConnectAccepted && !clientIce)
            clientIce = ice;
        else
            IceCloseConnection(ice);
    }

    static Status newClient(SmsConn connection, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                            char**)
    {
        auto* self = static_cast<TestSessionManager*>(data);
        self->client = connection;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        callbacks->register_client = {&registerClient, data};
        callbacks->interact_request = {&interactRequest, data};
        callbacks->interact_done = {&interactDone, data};
        callbacks->save_yourself_request = {&saveYourselfRequest, data};
        callbacks->save_yourself_phase2_request = {&saveYourselfPhase2Request, data};
        callbacks->save_yourself_done = {&saveYourselfDone, data};
        callbacks->close_connection = {&closeConnection, data};
        callbacks->set_properties = {&setProperties, data};
        callbacks->delete_properties = {&deleteProperties, data};
        callbacks->get_properties = {&getProperties, data};
        return 1;
    }
    static Status registerClient(SmsConn connection, SmPointer data, char* previousId)
    {
        std::free(previousId);
        char* id = SmsGenerateClientID(connection);
        const Status replied = SmsRegisterClientReply(connection, id);
        std::free(id);
        static_cast<TestSessionManager*>(data)->heard.registered = true;
        // A new client saves its state at once, as managers ask.
        SmsSaveYourself(connection, SmSaveLocal, False, SmInteractStyleNone, False);
        return replied;
    }
    static void interactRequest(SmsConn connection, SmPointer data, int)
    {
        ++static_cast<TestSessionManager*>(data)->heard.interactRequests;
        SmsInteract(connection);
    }
    static void interactDone(SmsConn, SmPointer data, Bool cancelShutdown)
    {
        static_cast<TestSessionManager*>(data)->heard.interactDone.push_back(cancelShutdown != False);
    }
    static void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
    static void saveYourselfPhase2Request(SmsConn, SmPointer) {}
    static void saveYourselfDone(SmsConn, SmPointer data, Bool success)
    {
        static_cast<TestSessionManager*>(data)->heard.saveYourselfDone.push_back(success != False);
    }
    static void closeConnection(SmsConn connection, SmPointer data, int count, char** reasons)
    {
        auto* self = static_cast<TestSessionManager*>(data);
        SmFreeReasons(count, reasons);
        self->heard.closed = true;
        IceConn ice = SmsGetIceConnection(connection);
        SmsCleanUp(connection);
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
        self->closing = true;
    }
    static void setProperties(SmsConn, SmPointer data, int count, SmProp** properties)
    {
        for (int i = 0; i < count; ++i)
        {
            static_cast<TestSessionManager*>(data)->heard.properties.push_back(properties[i]->name);
            SmFreeProperty(properties[i]);
        }
        std::free(properties);
    }
    static void deleteProperties(SmsConn, SmPointer, int count, char** names)
    {
        for (int i = 0; i < count; ++i)
            std::free(names[i]);
        std::free(names);
    }
    static void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

    std::mutex lock; // guards the connection and the log
    int listenerCount = 0;
    IceListenObj* listeners = nullptr;
    IceListenObj local = nullptr;
    std::string address;
    int stopPipe[2] = {-1, -1};
    std::thread serving;
    SmsConn client = nullptr;
    IceConn clientIce = nullptr;
    bool closing = false;
    ManagerLog heard;
};

// The manager runs before the first window opens the display, which is when
// the program joins the session.
class SessionEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            return;
        manager = std::make_unique<TestSessionManager>();
        if (!manager->networkId().empty())
            setenv("SESSION_MANAGER", manager->networkId().c_str(), 1);
    }
    void TearDown() override { manager.reset(); }

    std::unique_ptr<TestSessionManager> manager;
};

SessionEnvironment* const environment =
    static_cast<SessionEnvironment*>(::testing::AddGlobalTestEnvironment(new SessionEnvironment));

// What the windows heard of the session and of the desktop's settings.
struct SessionNews
{
    bool agree = false;
    std::vector<LPARAM> queries;
    std::vector<WPARAM> ends;
    std::vector<UINT> changes;             // WM_SYSCOLORCHANGE, WM_FONTCHANGE, WM_SETTINGCHANGE in order
    std::vector<std::u16string> settings; // the names WM_SETTINGCHANGE carried
} news;

LRESULT newsProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_QUERYENDSESSION:
        news.queries.push_back(lParam);
        return news.agree ? TRUE : FALSE;
    case WM_ENDSESSION:
        news.ends.push_back(wParam);
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_FONTCHANGE:
        news.changes.push_back(message);
        return 0;
    case WM_SETTINGCHANGE:
        news.changes.push_back(message);
        news.settings.emplace_back(lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
        return 0;
    default:
        return DefWindowProcW(w, message, wParam, lParam);
    }
}

class DesktopSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(environment->manager, nullptr);
        ASSERT_FALSE(environment->manager->networkId().empty()) << "the test's session manager did not start";
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = newsProcedure;
        info.lpszClassName = u"Session News";
        ASSERT_TRUE(RegisterClassExW(&info));
        window = CreateWindowExW(0, u"Session News", u"Session", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200,
                                 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter()), nullptr);
        news = SessionNews{};
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        UnregisterClassW(u"Session News", nullptr);
    }

    HWND window = nullptr;
};

} // namespace

TEST_F(DesktopSession, TheSessionManagersShutdownAsksTheWindowsAndARefusalCancelsIt)
{
    TestSessionManager& manager = *environment->manager;
    // The program joined when its display opened and saved its (empty) state
    // for the first checkpoint without asking any window.
    ASSERT_TRUE(pumpUntil([&] { return manager.log().saveYourselfDone.size() == 1; }));
    ManagerLog log = manager.log();
    EXPECT_TRUE(log.registered);
    EXPECT_EQ(log.saveYourselfDone, std::vector<bool>{true});
    for (const char* required : {SmProgram, SmUserID, SmRestartCommand, SmCloneCommand, SmRestartStyleHint})
        EXPECT_NE(std::find(log.properties.begin(), log.properties.end(), required), log.properties.end())
            << required;
    EXPECT_EQ(log.interactRequests, 0);
    EXPECT_TRUE(news.queries.empty());

    // The user logs off and the window refuses: the program asks the manager to cancel.
    news.agree = false;
    manager.saveYourself(true, SmInteractStyleAny);
    ASSERT_TRUE(pumpUntil([&] { return manager.log().saveYourselfDone.size() == 2; }));
    log = manager.log();
    EXPECT_EQ(log.interactRequests, 1);
    EXPECT_EQ(log.interactDone, std::vector<bool>{true});
    EXPECT_EQ(log.saveYourselfDone.back(), false);
    EXPECT_EQ(news.queries, std::vector<LPARAM>{ENDSESSION_LOGOFF});
    EXPECT_EQ(news.ends, std::vector<WPARAM>{FALSE});
    manager.shutdownCancelled();

    // Again, and the window agrees.
    news = SessionNews{};
    news.agree = true;
    manager.saveYourself(true, SmInteractStyleAny);
    ASSERT_TRUE(pumpUntil([&] { return manager.log().saveYourselfDone.size() == 3; }));
    log = manager.log();
    EXPECT_EQ(log.interactRequests, 2);
    EXPECT_EQ(log.interactDone, (std::vector<bool>{true, false}));
    EXPECT_EQ(log.saveYourselfDone.back(), true);
    EXPECT_EQ(news.queries, std::vector<LPARAM>{ENDSESSION_LOGOFF});
    EXPECT_EQ(news.ends, std::vector<WPARAM>{TRUE});

    // Die ends the program's session: the windows, which agreed already, are
    // not asked again, and the program leaves the manager.
    news = SessionNews{};
    manager.die();
    ASSERT_TRUE(pumpUntil([&] { return manager.log().closed; }));
    EXPECT_TRUE(news.queries.empty());

    // A client that the manager ends without a shutdown before asks the
    // windows then (served here by the test, as the presenter serves its own).
    news = SessionNews{};
    news.agree = true;
    const std::unique_ptr<win32::SessionManagerClient> unasked = win32::SessionManagerClient::connect();
    ASSERT_NE(unasked, nullptr);
    ASSERT_TRUE(serveUntil(*unasked, [&] { return manager.log().saveYourselfDone.size() == 4; }));
    manager.die();
    ASSERT_TRUE(serveUntil(*unasked, [&] { return unasked->connectionNumber() < 0; }));
    EXPECT_EQ(news.queries, std::vector<LPARAM>{ENDSESSION_LOGOFF});
    EXPECT_EQ(news.ends, std::vector<WPARAM>{TRUE});
}

namespace
{

// The test's own settings manager: a window of its own connection that owns
// the screen's settings selection and holds the settings in its property.
class TestSettingsManager
{
public:
    TestSettingsManager()
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const ::Window root = DefaultRootWindow(display);
        owner = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        selection = XInternAtom(display, ("_XSETTINGS_S" + std::to_string(DefaultScreen(display))).c_str(), False);
        property = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    }
    ~TestSettingsManager()
    {
        if (display)
        {
            XDestroyWindow(display, owner);
            XCloseDisplay(display);
        }
    }

    // Writes the settings, and, the first time, takes the selection and tells
    // the display's clients that a settings manager is there.
    void publish(const std::vector<std::uint8_t>& blob)
    {
        XChangeProperty(display, owner, property, property, 8, PropModeReplace, blob.data(),
                        static_cast<int>(blob.size()));
        if (!owning)
        {
            XSetSelectionOwner(display, selection, owner, CurrentTime);
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = DefaultRootWindow(display);
            event.xclient.message_type = XInternAtom(display, "MANAGER", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = static_cast<long>(selection);
            event.xclient.data.l[2] = static_cast<long>(owner);
            XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &event);
            owning = true;
        }
        XSync(display, False);
    }

    Display* display = nullptr;

private:
    ::Window owner = 0;
    Atom selection = 0, property = 0;
    bool owning = false;
};

} // namespace

TEST_F(DesktopSession, TheDesktopsSettingsChangesReachTheWindowsByKind)
{
    TestSettingsManager settings;
    ASSERT_NE(settings.display, nullptr);
    std::string theme = "Adwaita", font = "Sans 10";
    std::int32_t blink = 1200;
    const auto blob = [&]
    {
        return XSettingsBlob()
            .text("Net/ThemeName", theme)
            .text("Gtk/FontName", font)
            .integer("Net/CursorBlinkTime", blink)
            .bytes;
    };
    // A settings manager appears: all it has is new to the program.
    settings.publish(blob());
    ASSERT_TRUE(pumpUntil([] { return news.settings.size() == 2; }));
    EXPECT_EQ(news.changes, (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_FONTCHANGE, WM_SETTINGCHANGE, WM_SETTINGCHANGE}));
    EXPECT_EQ(news.settings, (std::vector<std::u16string>{u"Net/CursorBlinkTime", u"Net/ThemeName"}));

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<UINT> messages;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {"the theme", [&] { theme = "Adwaita-dark"; }, {WM_SYSCOLORCHANGE, WM_SETTINGCHANGE}, {u"Net/ThemeName"}},
        {"the font", [&] { font = "Sans 12"; }, {WM_FONTCHANGE}, {}},
        {"another setting", [&] { blink = 600; }, {WM_SETTINGCHANGE}, {u"Net/CursorBlinkTime"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        news = SessionNews{};
        test.change();
        settings.publish(blob());
        ASSERT_TRUE(pumpUntil([&] { return news.changes.size() == test.messages.size(); }));
        EXPECT_EQ(news.changes, test.messages);
        EXPECT_EQ(news.settings, test.names);
    }

    // A malformed blob changes nothing: the next good one is compared with
    // the settings before it, so only its own change is heard.
    news = SessionNews{};
    std::vector<std::uint8_t> broken = XSettingsBlob().text("Net/ThemeName", "Broken").bytes;
    broken.resize(broken.size() - 3);
    settings.publish(broken);
    blink = 300;
    settings.publish(blob());
    ASSERT_TRUE(pumpUntil([] { return !news.changes.empty(); }));
    // Let anything else that would come arrive.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    pumpUntil([&] { return std::chrono::steady_clock::now() > settle; });
    EXPECT_EQ(news.changes, std::vector<UINT>{WM_SETTINGCHANGE});
    EXPECT_EQ(news.settings, std::vector<std::u16string>{u"Net/CursorBlinkTime"});
}
