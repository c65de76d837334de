#pragma once

// UController: the application's controller, one per process, made and
// deleted by the application object. It starts the platform event handler,
// owns the main loop and the quit protocol, and runs the idle processing
// that delivers deferred work on the main thread: idle listeners ("Idle"
// with "CurrentTicks"), idle tasks, releases handed over with releaseLater,
// the values' deferred change notifications and the messenger's posted
// messages. It dispatches keys to the global key handlers, the focus view
// and the application, and keeps the state of the last mouse press.
//
// While it exists it is the main thread's test of the values
// (setMainThreadTest): the main thread is the thread that made it.
//
// Threads: made, used and deleted on the main thread. addIdleListener,
// removeIdleListener (idleLock), releaseLater (releaseLock), isMainThread,
// isQuitting, and the idle tasks of IApplicationController may be used from
// any thread; whatever they hand over is called and released on the main
// thread.

#include "base/cmobject.h"
#include "base/flock.h"
#include "base/point.h"
#include "ui/shell/iapplicationcontroller.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FMessage;
class FNPath;
class String;
class IPlatformEventHandler;
class MsEventHandler;
class ShellDesktop;
class UApplication;
class UDesktop;
class UMenuBar;
class UWindow;
struct UKeyCode;

// A global key handler, asked before the views.
class IKeyHandler
{
public:
    virtual bool onKeyDown(const UKeyCode& key) = 0;
    virtual bool onKeyUp(const UKeyCode& key) = 0;

protected:
    ~IKeyHandler() = default;
};

class UController : public CmObject, public IApplicationController
{
public:
    DECLARE_CLASS_NAMES(UController, CmObject)

    // Mode 0 document application, 1 dialog application, 3 as 1 and the
    // frame window never ends the application. The handler is not owned; a
    // null handler is the platform's own (MsEventHandler). When the handler
    // does not start, the controller is quitting from the start.
    explicit UController(std::int32_t mode, IPlatformEventHandler* handler = nullptr);
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;
    ~UController() override;

    // The controller, or null when there is none.
    static UController* get();

    // Deleted by its application: counting does nothing.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    // "Notification" shows its "Text" in an alert, "Quit" asks to quit.
    std::int32_t receiveMessage(FMessage* message) override;

    // The main loop: starts the application on the platform and processes
    // messages until the application quits; at the end releases what waits
    // in the release list.
    void runMain(UApplication* application);

    // Asks the application (canQuit with the flags) and then every window;
    // true once quitting (for good). A refusal leaves the application
    // running. Flags: 0 the user quits, kSessionEndQuit the user's session
    // ends (log-off or shutdown).
    static constexpr std::int32_t kSessionEndQuit = 1;
    bool requestQuit(std::int32_t flags);
    void postQuit(CmObject* target);
    void postNotification(CmObject* target, const char16_t* text);

    // One idle turn. With throttle at most one turn every 10 ms: a turn
    // called more than 5 ms early sleeps 5 ms first. True.
    bool onIdle(bool throttle);
    // True while an idle turn runs (work started from it must not re-enter
    // the loop; commands fired then are posted instead).
    bool isInIdleTurn() const { return inIdle; }
    // Between steps of long work on the main thread: keeps deferred work and
    // at most every 250 ms one message going.
    void keepResponsive();
    // Waits for and processes one message; true while not quitting.
    bool processOneMessage();
    // Processes one waiting message, else delivers deferred work; true while
    // not quitting.
    bool processEvent();
    void processPendingEvents();
    // A popup's loop: processes messages one at a time until the window is
    // closed or the application quits. The window is held meanwhile.
    void runPopupLoop(UWindow* window);
    void setEventProcessingSuspended(bool suspended) { eventProcessingSuspended = suspended; }
    // Deferred change notifications, posted messages, then the
    // notifications those caused.
    void flushDeferred();

    // Not counted: a listener removes itself before it goes. A listener
    // removed during an idle turn is not called again, also in that turn;
    // one added during a turn hears from the next one on.
    void addIdleListener(CmObject* listener);
    void removeIdleListener(CmObject* listener);
    // Takes over the caller's reference and releases it at the next idle
    // turn, on the main thread.
    void releaseLater(FUnknown* object);

    // Not owned; asked in the order added.
    void addKeyHandler(IKeyHandler* handler);
    void removeKeyHandler(IKeyHandler* handler);
    // Key dispatch: key handlers, for a modifier key alone (Shift, Ctrl,
    // Alt) the views under the mouse from the deepest up, the focus view,
    // the desktop (keyboard navigation, then its front windows), then the
    // application; true when one took the key.
    bool onKeyDown(const UKeyCode& key);
    bool onKeyUp(const UKeyCode& key);

    // The desktop of the shell, which the controller makes (UDesktop) and
    // which installs itself here; not owned, null for none.
    void setDesktop(ShellDesktop* newDesktop) { desktop = newDesktop; }
    ShellDesktop* getDesktop() const { return desktop; }
    IPlatformEventHandler* getEventHandler() const { return eventHandler; }
    std::int32_t getMode() const { return mode; }

    // The main menu bar of the main frame window (counted; null for none),
    // shown when the main loop starts. A bar that replaces another is shown
    // at once; the old one's platform bar goes.
    void setMainMenuBar(UMenuBar* bar);
    UMenuBar* getMainMenuBar() const { return mainMenuBar; }

    bool setMenuTracking(bool tracking);
    bool isMenuTracking() const { return menuTracking; }
    void setInMenuLoop(bool inLoop) { inMenuLoop = inLoop; }
    void setActive(bool newActive);

    void setLastMouseDown(const Point& position, std::int16_t button);
    std::int16_t getLastMouseButton() const { return lastMouseButton; }
    Point getLastMousePosition() const { return lastMousePosition; }
    std::int32_t getDragDelay() const { return dragDelay; }
    // Milliseconds a press must last before it drags ("Drag Delay").
    void setDragDelay(std::int32_t milliseconds) { dragDelay = milliseconds; }

    // Forwarded to the platform event handler.
    bool waitKeyRelease(const UKeyCode& key);
    void cancelMode();
    bool hasPendingEvents();
    void enableScreenSaver(bool on);

    // The standard folders (borrowed; null before they are set up, and the
    // common files folder when the system has none) and names.
    const FNPath* getApplicationFolder() const;
    const FNPath* getTempFolder() const;
    const FNPath* getSystemFolder() const;
    const FNPath* getSettingsFolder() const;
    const FNPath* getCommonFilesFolder() const;
    // The program file's name without its folder.
    std::u16string getApplicationFileName() const;
    // The maker's folder of the settings and common files ("Velmorant");
    // a new name counts from the next set-up of the folders.
    std::u16string getVendorFolderName() const;
    void setVendorFolderName(const char16_t* name);
    // A new copy of a folder: 1 application, 2 system, 3 temporary, 4
    // settings; null for other kinds. The caller releases it.
    [[nodiscard]] FNPath* getFolder(std::int32_t kind) const;
    // The logged-on user's and the computer's name; false when the system
    // gives none.
    bool getUserName(String& out) const;
    bool getComputerName(String& out) const;

    std::int32_t updateModifiers();
    void setModifiers(std::int32_t bits) { modifiers = bits; }
    void setModifierBits(std::int32_t bits, bool on);
    std::int32_t getMouseButtons();

    // "Shift", "Ctrl", "Alt", "Meta" joined by "+".
    static std::string getModifierText(std::int32_t flags);
    static std::int32_t parseModifierNames(const char* text);

    // Sleeps until the tick count reaches the value.
    static void sleepUntil(std::uint32_t tick);

    // IApplicationController
    bool timerTick() override;
    std::int32_t addIdleTask(IIdleTask* task) override;
    std::int32_t removeIdleTask(IIdleTask* task) override;
    void setWaitCursor(bool on) override;
    bool isWaitCursorShown() override;
    void showCursor(bool show) override;
    std::int32_t beginProgress(const char16_t* title) override;
    std::int32_t beginProgressWindow(IController* controller) override;
    std::int32_t endProgress() override;
    bool hasModalWindow() override;
    void sleep(std::int32_t milliseconds) override;
    std::uint32_t getTickCount() override;
    bool isQuitting() override { return quitting.load(); }
    bool isActive() override { return active; }
    bool isMainThread() override;
    bool isEscapePressed() override;
    std::int32_t getModifiers() override { return modifiers; }
    bool isDoubleClick() override;
    bool isDragStart() override;

private:
    // Framework key codes of the modifier keys pressed alone.
    static constexpr std::uint8_t kShiftKey = 54;
    static constexpr std::uint8_t kAltKey = 56;

    void deliverIdleListeners(std::uint32_t now);
    // A modifier key alone goes to the views under the mouse first, so that
    // the view the mouse is over can show what the modifier would do.
    bool offerModifierToViewsUnderMouse(const UKeyCode& key, bool down);
    // While a progress window is open: a waiting message is processed (not
    // from inside another such step), and an aborted progress ends.
    void serveProgress();
    void emptyReleaseList();
    bool isIdleListener(CmObject* listener);

    std::int32_t mode;
    std::atomic<bool> quitting{false};
    // Inactive until the platform activates the application's first window,
    // which is when the application (UApplication::isActive) hears of it.
    bool active = false;
    bool menuTracking = false;
    bool inIdle = false;
    bool inMenuLoop = false;
    bool eventProcessingSuspended = false;
    bool startFailed = false;
    std::int32_t modifiers = 0;
    std::int32_t dragDelay = 200;
    std::uint32_t nextIdleTime = 0;
    std::uint32_t lastResponsiveCall = 0;
    std::uint32_t lastResponsiveProcessing = 0;

    IPlatformEventHandler* eventHandler;
    std::unique_ptr<MsEventHandler> ownHandler;
    ShellDesktop* desktop = nullptr;
    // The desktop the controller made; released after the platform handler
    // shut down.
    UDesktop* ownDesktop = nullptr;

    // Re-entrant: a listener may add or remove listeners on the main thread.
    FLock idleLock;
    std::vector<CmObject*> idleListeners; // guarded by idleLock
    std::vector<IIdleTask*> idleTasks;    // guarded by idleLock; sorted by address

    FLock releaseLock;
    std::vector<FUnknown*> releaseList; // guarded by releaseLock

    std::vector<IKeyHandler*> keyHandlers;
    UMenuBar* mainMenuBar = nullptr;

    // The open progress window (counted), and the byte its abort sets.
    UWindow* progressWindow = nullptr;
    std::uint8_t progressCancel = 0;
    bool servingProgress = false;

    Point lastMousePosition;
    std::int16_t lastMouseButton = 0;
    std::int16_t doubleClickState = -1;
    bool dragStarted = false;
};
