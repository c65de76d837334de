#pragma once

// UDesktop: the one object that stands for the screen and every window on
// it. It is a window itself (type 5) but never shown. It keeps the
// registered windows front to back, the active window, the window under the
// mouse and the one that captured it, the keyboard focus and the navigation
// between views, the cursor and the wait cursor, the count of open modal
// windows and the monitors.
//
// While it lives it is the controller's desktop (ShellDesktop: idle turn,
// closing every window, modal state, wait cursor, the application's
// activation), the views' desktop (ViewDesktop: focus, mouse state,
// cursor), and the runner of modal windows for other threads
// (ShellDialogs). The window list does not own its windows; windows still
// in it when the desktop goes are released with it.
//
// Threads: main thread only.

#include "files/useralert.h"
#include "ui/shell/idesktop.h"
#include "ui/shell/shelldesktop.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/uwindow.h"
#include "ui/values/viewdesktop.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CmContainer;
class UCursor;

class UDesktop : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UDesktop, UWindow)

    // Desktop flag bits, beside the window's own.
    static constexpr std::uint32_t kClosingAll = 0x400;
    static constexpr std::uint32_t kActivateFrontDocument = 0x1000;
    static constexpr std::uint32_t kRestoringLayout = 0x2000;
    static constexpr std::uint32_t kFrameWindowExists = 0x4000;

    // Becomes the desktop of the process and installs itself in the
    // controller (when there is one) and as the views' desktop.
    UDesktop();
    UDesktop(const UDesktop&) = delete;
    UDesktop& operator=(const UDesktop&) = delete;
    ~UDesktop() override;

    // The desktop, or null.
    static UDesktop* get();

    // There is one desktop: it is not copied.
    CmObject* clone() const override { return nullptr; }
    // Also IDesktop.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::int32_t getWindowType() override { return kDesktop; }
    // Passes the message to every registered window; 1.
    std::int32_t receiveMessage(FMessage* message) override;
    // The application's activation: the focus is put aside and restored.
    bool onActivate(bool active) override;
    bool isInModalLoop() override { return modalDepth > 0; }
    bool isModalWithoutLoop() override { return modalDepth > 0; }
    void closeNow() override {}
    bool getMousePosition(Point& out) override;
    // The keyboard focus view.
    UView* getFocusView() override { return keyboardFocus; }
    void forgetView(UView* view) override;
    void setDesktopFlag(std::uint32_t bit, bool on) { setWindowFlag(bit, on); }

    // ---- Window list ----

    void addWindow(UWindow* window);
    void removeWindow(UWindow* window);
    bool containsWindow(UWindow* window) const;
    void moveToFront(UWindow* window);
    void moveToBack(UWindow* window);
    std::int32_t getWindowCount() const { return static_cast<std::int32_t>(windows.size()); }
    // Front first.
    const std::vector<UWindow*>& getWindows() const { return windows; }
    UWindow* findWindow(const std::function<bool(UWindow*)>& accept) const;
    UWindow* findWindowByType(std::int32_t type) const;
    bool isFrontOfItsType(UWindow* window) const;
    UWindow* findWindowByController(IController* controller) const;
    UWindow* findWindowByTitle(const char16_t* text) const;
    // Appends every accepted window, front first; true when one was.
    bool collectWindows(const std::function<bool(UWindow*)>& accept, std::vector<UWindow*>& list) const;
    // A window is of a class when it or its first sub-view is (null: any
    // window); of a controller class when its controller object is (null:
    // any window); of a model when it answers 1 to "ModelCompare" with the
    // model ("Model", null: any window) or the list of models ("Models").
    bool collectWindowsByClass(const char* className, std::vector<UWindow*>& list) const;
    UWindow* findWindowByControllerClass(const char* className) const;
    bool collectWindowsByControllerClass(const char* className, std::vector<UWindow*>& list) const;
    UWindow* findWindowBySettingsNameAndModel(const char* settingsName, CmObject* model) const;
    UWindow* findWindowByClassAndModel(const char* className, CmObject* model) const;
    UWindow* findWindowByClassAndModels(const char* className, CmContainer* models) const;
    bool collectWindowsByClassAndModel(const char* className, CmObject* model,
                                       std::vector<UWindow*>& list) const;
    bool collectWindowsByClassAndModels(const char* className, CmContainer* models,
                                        std::vector<UWindow*>& list) const;
    // Closes the windows of the class (at most 1000); true when one was closed.
    bool closeAllOfClass(const char* className);
    // Appends the sub-views of that class of every window.
    void collectViewsByName(const char* className, std::vector<UView*>& list, bool deep) const;
    // Closes the desktop's children, then every window, front first; false
    // (and everything stays open) when one refuses.
    bool closeAll();
    // A window that goes away leaves the list and is no longer the mouse,
    // capture or active window.
    void forgetWindow(UWindow* window);

    // ---- Activation and mouse ----

    void onWindowActivated(UWindow* window, bool active);
    UWindow* getActiveWindow() const { return activeWindow; }
    // Moves the mouse cursor to a point of the screen.
    void setMousePosition(const Point& point);
    // The value of the front-most view under the mouse in the window under
    // it that has one (with editableOnly, one that can be edited), and its
    // name; false when none has.
    bool findValueAtMouse(UValue*& value, String& name, bool editableOnly);
    void setMouseWindow(UWindow* window) { mouseWindow = window; }
    UWindow* getMouseWindow() const { return mouseWindow; }
    // The new capture window's platform window takes the capture; the
    // window under the mouse, when another, hears that the mouse left.
    void setCaptureWindow(UWindow* window);
    UWindow* getCaptureWindow() const { return captureWindow; }

    // ---- Keyboard focus ----

    void updateFocusView(UWindow* window);
    // Null does nothing; kClearFocus takes the focus from its view (which
    // stops being its window's focus view).
    void takeFocusView(UView* view);
    static inline UView* const kClearFocus = reinterpret_cast<UView*>(-1);
    // In a window with keyboard navigation: the nearest ancestor that can
    // take the focus takes it (not in a modal dialog), else the next view
    // in tab order. False in other windows.
    bool passFocusOn(UView* view);
    void setEditingView(UView* view) { editingView = view; }
    UView* getEditingView() const { return editingView; }
    // With a window: only when the editing view is in it.
    void endEditing(UWindow* window);
    // direction 0 tab order, 1 horizontal, 2 vertical. True when taken.
    // The views that take part want the focus, are shown and enabled, and
    // a control among them has its value enabled (a greyed button is
    // skipped, as the platform's dialogs skip disabled controls). An
    // ancestor of the focus view that offers IFocusNavigation
    // (ifocusnavigation.h) decides first.
    bool moveFocus(bool forward, bool controlsOnly, std::int32_t direction);
    // The first view of the tree in tab order that moveFocus would stop
    // at; null when none.
    static UView* firstInTabOrder(UView& root);
    // Tab, Shift+Tab, Left and Right; true when taken.
    virtual bool handleNavigationKey(const UKeyCode& key);
    // A key no focus view took: navigation (presses only), then the front
    // modal dialog, the front popup and, unless a modal window is open, the
    // front document windows.
    bool dispatchKey(const UKeyCode& key, bool down);

    // ---- Cursors ----

    // Counted; null clears (the arrow shows).
    void setCursor(UCursor* cursor, UView* owner);
    // What the native window should show now.
    UCursor* refreshCursor();
    UCursor* getCursor() const { return cursor; }
    UView* getCursorOwner() const { return cursorOwner; }
    void setWaitCursor(bool on, UCursor* shown = nullptr);
    bool isWaitCursorShown() const { return waitCursor != nullptr; }
    void showCursor(bool show);
    // Sets the cursor after keeping the current one and its owner; popCursor
    // sets the kept one again (false when none is kept).
    void pushCursor(UCursor* pushed, UView* owner);
    bool popCursor();

    // ---- Modal state ----

    void changeModalDepth(bool up);
    std::int32_t getModalDepth() const { return modalDepth; }

    // ---- Screens ----

    // The virtual screen; the desktop's frame follows it.
    Rect getScreenRect();
    std::int32_t getMonitorCount();
    std::int32_t getPrimaryMonitorIndex();
    bool getMonitorRect(std::int32_t index, Rect& out, bool workArea);
    // Moves the rectangle inside the monitor that holds the point, inset by
    // the amount; false (unchanged) when no monitor holds the point.
    bool getMonitorRectAt(const Point& point, Rect& rect, std::int32_t inset);
    Rect getMainScreenRect();
    void placeInPrimaryMonitor(Rect& rect);
    // The first monitor the rectangle overlaps or touches; 0 when none.
    std::int32_t monitorIndexOf(const Rect& rect);
    // The size of the main screen, or of the primary monitor within it
    // when there are several and the result is at least 100 wide, at 0, 0.
    Rect getPrimaryScreenSize();

    // The idle turn: the views that listen get the idle tick; after a
    // document window was removed, the front document window comes to the
    // front (unless a modal window is open).
    void onIdle(std::uint32_t now);

private:
    // The faces the desktop shows the controller, the views and the relay.
    class ShellSide : public ShellDesktop
    {
    public:
        explicit ShellSide(UDesktop& desktop) : desktop(desktop) {}
        void onIdle(std::uint32_t now) override { desktop.onIdle(now); }
        bool closeAllWindows() override { return desktop.closeAll(); }
        bool isInModalLoop() override { return desktop.isInModalLoop(); }
        void setWaitCursor(bool on) override { desktop.setWaitCursor(on); }
        bool isWaitCursorShown() override { return desktop.isWaitCursorShown(); }
        void showCursor(bool show) override { desktop.showCursor(show); }
        void setActive(bool active) override { desktop.onActivate(active); }
        bool onKeyDown(const UKeyCode& key) override { return desktop.dispatchKey(key, true); }
        bool onKeyUp(const UKeyCode& key) override { return desktop.dispatchKey(key, false); }

    private:
        UDesktop& desktop;
    };
    class ViewSide : public ViewDesktop
    {
    public:
        explicit ViewSide(UDesktop& desktop) : desktop(desktop) {}
        UView* getFocusView() override { return desktop.keyboardFocus; }
        // For views null clears the focus.
        void takeFocusView(UView* view) override { desktop.takeFocusView(view ? view : kClearFocus); }
        void forgetView(UView* view) override { desktop.forgetView(view); }
        std::int32_t getLastMouseButton() override;
        std::int32_t getMouseButtons() override;
        std::int32_t getModifiers() override;
        // The controller's double-click test; false without one.
        bool isDoubleClick() override;
        UCursor* getCurrentCursor() override { return desktop.cursor; }
        bool setCursor(UCursor* newCursor, UView* view) override;
        // A turn of the controller (timerTick); false without one.
        bool trackMouseStep() override;
        // The controller's keepResponsive; nothing without one.
        void keepResponsive() override;
        bool dispatchKeyDown(const UKeyCode& key) override { return desktop.dispatchKey(key, true); }
        bool passFocusOn(UView* view) override { return desktop.passFocusOn(view); }
        UView* getEditingView() override { return desktop.editingView; }
        void endEditing() override { desktop.endEditing(nullptr); }
        URootView* getActiveWindow() override { return desktop.activeWindow; }
        // Brings a window of the list to the front, which activates it.
        void activateWindow(URootView* window) override;

    private:
        UDesktop& desktop;
    };
    class DialogSide : public ShellDialogs
    {
    public:
        // A modal alert (ualertcontroller.h).
        std::int32_t runAlert(const char16_t* text, std::int32_t kind, const char16_t* firstButton,
                              const char16_t* secondButton, const char16_t* thirdButton,
                              bool* notAgain) override;
        void runModal(CmObject* window) override;
    };

    // The IDesktop face; counts the desktop.
    class ServiceSide : public IDesktop
    {
    public:
        explicit ServiceSide(UDesktop& desktop) : desktop(desktop) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return desktop.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return desktop.addRef(); }
        std::uint32_t release() override { return desktop.release(); }
        IValue2* getValueAtMouse() override;
        IWindow* getFrontDocumentWindow() override;
        IWindow* getFrontPanel() override;
        std::int32_t getValueAtMouse2(IValue2*& value, IStringResult* name) override;
        std::int32_t getMousePosition(std::int32_t& x, std::int32_t& y) override;
        std::int32_t setMousePosition(std::int32_t x, std::int32_t y) override;

    private:
        UDesktop& desktop;
    };

    // Shows a cursor on the platform (null: the arrow).
    static void showPlatformCursor(UCursor* shown);
    // The user alerts of code below the shell (files/useralert.h): an alert
    // of their kind on the main thread, asked for through the main-thread
    // relay from other threads.
    static void showUserAlert(const ConstString& text, AlertKind kind);
    bool canTakeFocus(UView* view) const;
    UView* moveInTabOrder(UView* focus, bool forward, bool controlsOnly);
    // The view that the nearest ancestor of the focus view offering
    // IFocusNavigation leads to; null when none leads anywhere.
    static UView* askNavigatingAncestors(UView* focus, bool forward, bool controlsOnly, std::int32_t direction);
    UView* nearestInDirection(UView* focus, bool forward, std::int32_t direction);

    UView* keyboardFocus = nullptr;
    UView* savedFocusView = nullptr;
    UView* editingView = nullptr;
    UWindow* activeWindow = nullptr;
    UWindow* mouseWindow = nullptr;
    UWindow* captureWindow = nullptr;
    std::vector<UWindow*> windows;
    std::int32_t modalDepth = 0;
    UCursor* cursor = nullptr;
    UView* cursorOwner = nullptr;
    UCursor* waitCursor = nullptr;
    // The cursors and owners pushCursor kept, newest last; counted.
    std::vector<std::pair<UCursor*, UView*>> cursorStack;

    ShellSide shellSide{*this};
    ViewSide viewSide{*this};
    DialogSide dialogSide;
    ServiceSide serviceSide{*this};
};
