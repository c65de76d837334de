#pragma once

// MsEventHandler: the platform event handler of this host. It owns the
// application's frame window (shown only by document applications, window
// mode 0, where an MDI client inside it holds the document windows), whose
// 10 ms timer drives the controller's idle turns, takes messages from the
// thread's queue, offers key presses to the controller before the windows
// get them (except those typed into a native text control, whose own
// procedure hands them to its view), and answers the state of the mouse and
// the keyboard.
//
// Threads: main thread only, the thread that made the controller.

#include "platform/win32.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/values/ukeycode.h"

#include <optional>
#include <string>

class MsEventHandler : public IPlatformEventHandler
{
public:
    MsEventHandler() = default;
    MsEventHandler(const MsEventHandler&) = delete;
    MsEventHandler& operator=(const MsEventHandler&) = delete;
    ~MsEventHandler();

    // A key message as the framework's key event: the key code of the
    // framework's key table, the character it types and the modifiers
    // given; none for keys without either (caps lock, unknown keys).
    static std::optional<UKeyCode> translateKey(WPARAM virtualKey, LPARAM keyData, std::uint8_t modifiers);
    // The Distance of a "Wheel" message: whole notches of 120, toward zero.
    static std::int64_t wheelDistance(WPARAM wParam);
    // The document a command line names: everything after the first blank
    // that follows the program path (quoted or not), without quotation
    // marks; empty when there is none.
    static std::u16string commandLineDocument(const char16_t* commandLine);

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
    bool detectDoubleClick() override;
    bool detectDragStart() override;
    void getMousePosition(Point& where) override;
    std::int32_t getMouseButtons() override;
    std::int32_t getModifiers() override;
    bool isEscapePressed() override;

private:
    void destroyFrameWindow();
    static LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Offers a key message to the controller; true when it took the key.
    bool offerKey(const MSG& message);

    std::int32_t mode = 1;
    std::u16string className;
    HWND frameWindow = nullptr;
    // Whether startup made the main thread a COM apartment (shutdown ends it).
    bool comInitialized = false;
    HWND mdiClient = nullptr;
    bool running = false;
    bool flushing = false;
    MSG currentMessage{};
};
