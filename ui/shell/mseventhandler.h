#pragma once

// MsEventHandler: the platform event handler of this host. It owns the
// application's frame window (shown only by document applications, window
// mode 0, where an MDI client inside it holds the document windows), whose
// 10 ms timer drives the controller's idle turns, takes messages from the
// thread's queue, offers key presses to the controller before the windows
// get them, and answers the state of the mouse and the keyboard.
//
// The frame window also hears what the system tells every program: the end
// of the user's session (WM_QUERYENDSESSION: the application quits as on
// Quit, or refuses), a change of the system colours (the frame's class
// background and the schemes follow), a change of the display (the shared
// back buffer goes, to be made again at the screen's new size), and
// changes of the settings and fonts (nothing to do).
//
// Keys for a native control (a text field or editor, a button, a scroll
// bar, a combo box or a list box) go to the control unoffered: the
// framework's procedures of those controls offer them from there (the text
// controls to their view, the others through dispatchKeyMessage), so each
// key is heard once. Keys for a window that belongs to no framework window
// are not offered at all.
//
// Threads: main thread only, the thread that made the controller.

#include "platform/win32.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/values/ukeycode.h"

#include <optional>
#include <string>

class MsEventHandler final : public IPlatformEventHandler
{
public:
    // answerMs: how long a second start waits for the first instance to
    // answer its handover (tests make it short).
    explicit MsEventHandler(DWORD answerMs = kHandOverAnswerMs) : handOverAnswerMs(answerMs) {}
    MsEventHandler(const MsEventHandler&) = delete;
    MsEventHandler& operator=(const MsEventHandler&) = delete;
    ~MsEventHandler();

    // A key message as the framework's key event: the key code of the
    // framework's key table, the character it types and the modifiers
    // given; none for keys without either (caps lock, unknown keys).
    static std::optional<UKeyCode> translateKey(WPARAM virtualKey, LPARAM keyData, std::uint8_t modifiers);
    // The Distance of a "Wheel" message: whole notches of 120, toward zero.
    static std::int64_t wheelDistance(WPARAM wParam);
    // A wheel message of a framework window as "Wheel" with its Distance:
    // offered to the view being edited, then to the views under the mouse
    // (lParam, screen coordinates) of the window under it, deepest first,
    // unless another window holds the capture; nothing in a disabled
    // window. True when a view took it.
    static bool routeMouseWheel(WPARAM wParam, LPARAM lParam);
    // The application gains or loses the activation (the frame window and
    // the framework's native windows hear it): when that changes, visible
    // panels hide on deactivation and come back on activation (a panel
    // that follows its parent's activation only while its parent is the
    // active window); then the controller is told.
    static void setApplicationActive(bool active);
    // The document a command line names: everything after the first blank
    // that follows the program path (quoted or not), without quotation
    // marks; empty when there is none.
    static std::u16string commandLineDocument(const char16_t* commandLine);
    // The message a second instance of the program sends to the frame window
    // of the first one: wParam is a global atom naming the document to open;
    // the answer is 1 when the application took the document (opened it or
    // keeps it for the window it is about to show), else 0.
    static constexpr UINT kOpenDocumentMessage = 0x42A;
    // The flag of UApplication::openDocument for a document that a second
    // start of the program handed over (checked to be a full path): the
    // start was refused, and it ends with an error unless the application
    // answers true.
    static constexpr std::int32_t kHandedOverDocument = 1;
    // How long a second instance waits for the first one to answer: its
    // main thread answers whenever it reads its queue, alerts included.
    static constexpr DWORD kHandOverAnswerMs = 30000;
    // Whether a document path handed over by another process may be opened:
    // a drive's full path ("C:\...") without control characters or
    // quotation marks, nothing else (no relative path, no other machine's).
    static bool isDocumentPath(const std::u16string& path);
    // How a handover ended.
    enum class HandOver
    {
        Taken,    // the first instance took the document
        Gone,     // the first instance went meanwhile: this start goes on
        NotTaken, // the document did not reach a first instance that runs (the user is told)
    };
    // A second instance: the document of its command line, made a full
    // path in the current folder, goes to the first instance's frame
    // window as a global atom, and the first instance answers whether its
    // application took it. A path longer than an atom holds (255
    // characters) cannot go; a first instance that does not take the
    // document, or does not answer in answerMs, keeps it from opening: the
    // user is told in a message box, with the path. A window of this very
    // process (as a test makes one) answers only from this thread's queue:
    // the message is posted to it and counts as taken. Called with the
    // session's choice of the first instance let go: it waits for the
    // answer and may hold a message box open, and no other start may wait
    // on that.
    [[nodiscard]] static HandOver handOverDocument(HWND firstInstance, const std::u16string& document,
                                                   DWORD answerMs = kHandOverAnswerMs);
    // Whether this start found the program running and was refused with a
    // document that did not reach it.
    bool documentNotTaken() const { return notTaken; }

    HWND getFrameWindow() const { return frameWindow; }
    // The MDI client inside the frame, which holds the document windows;
    // only in window mode 0.
    HWND getMdiClient() const { return mdiClient; }

    bool startup(std::int32_t mode) override;
    void shutdown(bool startFailed) override;
    void startApplication(UApplication* application) override;
    void runLoop() override;
    void stopLoop() override { running = false; }
    void flushEvents() override;
    bool processMessage() override;
    bool hasPendingEvents() override;
    bool waitKeyRelease(const UKeyCode& key) override;
    bool detectDoubleClick() override;
    bool detectDragStart() override;
    void getMousePosition(Point& where) override;
    void setMousePosition(const Point& where) override;
    std::int32_t getMouseButtons() override;
    std::int32_t getModifiers() override;
    bool isEscapePressed() override;
    void enableScreenSaver(bool on) override;
    // Sends the frame window the cancel-mode message (the mouse capture ends).
    void cancelMode() override;
    // Nothing to do on this platform.
    void setModalState(bool) override {}

    // Offers a key message (a press or release, also of a system key) to
    // the controller; true when it took the key. False without offering
    // while the message loop offered this very message already, so that a
    // window procedure that calls it first for every message offers no key
    // twice.
    bool dispatchKeyMessage(const MSG& message);

private:
    void destroyFrameWindow();
    // Pre-translation, translation and dispatch of the current message.
    void handleMessage();
    // The document another instance handed over; the atom is deleted. True
    // when the application took it.
    bool openHandedOverDocument(WPARAM atom);
    // The document of the command line (flags 0) or one handed over
    // (kHandedOverDocument), opened by the application; true
    // when it took it.
    static bool openDocument(UApplication* application, const std::u16string& document, std::int32_t flags);
    // The frame's place of a document application ("Frame" settings).
    RECT storedFrameRect(RECT fallback);
    void storeFrame();
    static LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A mouse move a native control inside a framework window took is the
    // framework window's too (it tracks the views under the mouse).
    static void forwardMouseMove(const MSG& message);
    // Before an idle turn: the window under the mouse hears that the mouse
    // left it when the cursor moved outside its client area (the native
    // windows hear of moves only while the mouse is over them).
    void checkMouseLeave();
    // Whether the message loop offers a key message before the window gets
    // it: not one for a native control, nor one for a window outside every
    // framework window.
    bool offersFirst(const MSG& message) const;

    std::int32_t mode = 1;
    // The "Frame" settings asked for the frame to start maximized (or had
    // nothing to say).
    bool startMaximized = true;
    std::u16string className;
    HWND frameWindow = nullptr;
    // Whether startup made the main thread a COM apartment (shutdown ends it).
    bool comInitialized = false;
    HWND mdiClient = nullptr;
    bool running = false;
    bool flushing = false;
    // Set when the message loop offered the key being processed and the
    // controller did not take it.
    bool keyOffered = false;
    // Set once enableScreenSaver changed the system's setting, which was
    // savedScreenSaver before.
    bool screenSaverChanged = false;
    bool notTaken = false;
    DWORD handOverAnswerMs;
    bool savedScreenSaver = true;
    // The cursor position at the last mouse-leave check.
    POINT lastCursor{-1, -1};
    MSG currentMessage{};
};
