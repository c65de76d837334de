#pragma once

// UWindow: the top-level view. It owns a platform window (the native side,
// IPlatformWindow, made the first time the window is shown), forwards its
// life to a controller (IController: "MsgCloseRequest", "Before Open",
// "Before Close", "Window Canceled", "Window beginModal",
// "MsgWindowOnActivate", "MsgWindowTitle", "MsgWindowSized", ...), keeps
// its own scheme, background, opacity, size limits and state, holds child
// windows and listeners, remembers its size, location, opacity and sub-view
// state between runs (the "Defaults" group named by getSettingsName), and
// registers with the desktop (UDesktop) when first shown.
//
// Ownership: an open window holds one reference on itself; closeNow
// releases it as its last step. A creator that shows a window and leaves it
// open hands its reference over that way; runModal adds its own reference
// before the modal run. Child windows are not owned while the parent lives;
// those still listed when it is destroyed are released with it. The
// controller is counted, the focus controller is not.
//
// The operations live in three files: uwindow.cpp, input from the platform
// window (uwindowinput.cpp) and position, size, limits and state
// (uwindowgeometry.cpp).
//
// Threads: main thread only. Other threads reach a window through posted
// messages ("closeWindow", "handleMouseMove") or the main-thread relay.

#include "base/fstring.h"
#include "ui/graphics/rgbcolor.h"
#include "ui/graphics/shapedwindow.h"
#include "ui/graphics/ubrush.h"
#include "ui/shell/iwindow.h"
#include "ui/values/urootview.h"

#include <cstdint>
#include <vector>

class IController;
class IPlatformWindow;
class IWindowShape;
class UColor;
class UFont;
class ULabel;
class UMenuBar;
class UScheme;

// A mouse event of the platform window, in window coordinates.
struct WindowMouseEvent
{
    static constexpr std::int32_t kMove = 0;
    static constexpr std::int32_t kLeave = 1;
    static constexpr std::int32_t kPress = 2;
    static constexpr std::int32_t kRelease = 3;
    static constexpr std::int32_t kCancel = 5;

    std::int32_t kind = kMove;
    Point point;
    // The button of a press (1 left, 2 middle, 4 right).
    std::int32_t button = 0;
    std::int32_t modifiers = 0;
};

class UWindow : public URootView, public ShapedWindow
{
public:
    DECLARE_CLASS_NAMES(UWindow, URootView)

    // Window types (getWindowType).
    static constexpr std::int32_t kDocument = 0;
    static constexpr std::int32_t kPanel = 1;
    static constexpr std::int32_t kModalDialog = 2;
    static constexpr std::int32_t kPopup = 3;
    static constexpr std::int32_t kDocumentLike = 4;
    static constexpr std::int32_t kDesktop = 5;
    static constexpr std::int32_t kOverlay = 6;
    static constexpr std::int32_t kChild = 7;

    // Style bits, given to the constructor.
    static constexpr std::uint32_t kSizable = 0x1;
    static constexpr std::uint32_t kMaximizeBox = 0x4;
    static constexpr std::uint32_t kMinimizeBox = 0x8;
    static constexpr std::uint32_t kCloseButton = 0x10;
    static constexpr std::uint32_t kOpacityFlag = 0x20;
    static constexpr std::uint32_t kTitle = 0x40;
    static constexpr std::uint32_t kBorder = 0x80;
    static constexpr std::uint32_t kNoFocusOnFront = 0x100;
    static constexpr std::uint32_t kKeyboardNavigation = 0x400;
    static constexpr std::uint32_t kSizeGrip = 0x800;
    static constexpr std::uint32_t kRememberSize = 0x1000;
    static constexpr std::uint32_t kRememberLocation = 0x2000;
    static constexpr std::uint32_t kRememberSubViews = 0x4000;
    static constexpr std::uint32_t kBackgroundDrag = 0x8000;
    static constexpr std::uint32_t kNoMargins = 0x8200;
    static constexpr std::uint32_t kCloseKeys = 0x20000;
    static constexpr std::uint32_t kTopmost = 0x200000;
    static constexpr std::uint32_t kAnimated = 0x400000;
    static constexpr std::uint32_t kClipSiblings = 0x800000;
    static constexpr std::uint32_t kFollowsParentActivation = 0x20000000;
    static constexpr std::uint32_t kRememberOpacity = 0x40000000;
    // A modal dialog takes Return and Enter from its text edits.
    static constexpr std::uint32_t kReturnFromTextEdits = 0x80000000;

    // Run-time state bits (getWindowFlags).
    static constexpr std::uint32_t kDrawn = 0x1;
    static constexpr std::uint32_t kMaximizePending = 0x4;
    static constexpr std::uint32_t kListsDescendants = 0x8;
    static constexpr std::uint32_t kRedrawSuspended = 0x10;
    static constexpr std::uint32_t kStateApplied = 0x20;
    static constexpr std::uint32_t kOwnBackground = 0x40;
    static constexpr std::uint32_t kBackgroundDragging = 0x80;
    static constexpr std::uint32_t kRegistered = 0x100;
    static constexpr std::uint32_t kShowInProgress = 0x200;
    static constexpr std::uint32_t kClosed = 0x400;
    // A panel hidden because the application lost the activation: shown
    // again when it gets it back.
    static constexpr std::uint32_t kRestoreVisible = 0x8000;

    // States.
    static constexpr std::int32_t kNormal = 0;
    static constexpr std::int32_t kMinimized = 1;
    static constexpr std::int32_t kMaximized = 2;

    // No style bits, size limits all 0.
    UWindow();
    // Size limits 80, 20, 10000, 10000; not visible until shown. The scheme
    // active while the window is built is kept (attribute "oldScheme") and
    // made the active one again when the window is first shown.
    UWindow(const Rect& frame, std::uint32_t styleFlags, const char16_t* title);
    // A copy is a new, unshown window with the same frame, style, title,
    // limits, names and appearance.
    UWindow(const UWindow& other);
    ~UWindow() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // ---- UView and URootView overrides ----

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    std::int32_t receiveMessage(FMessage* message) override;
    bool draw(Rect& update) override;
    bool drawBackground(Rect& update) override;
    bool onActivate(bool active) override;
    bool invalidRect(Rect& local) override;
    bool isUpdateDeferred() override;
    bool show() override;
    bool hide() override;
    UScheme* getScheme() override;
    UBrush* getStyle() override;
    bool onMouseDown(Point& local) override;
    bool onMouseUp(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;
    bool getMousePosition(Point& out) override;
    void setEnabled(bool on) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode& key) override;
    void setTitle(const char16_t* text) override;
    bool setFrame(const Rect& rect, bool redraw) override;
    bool sizeChanged(const Rect& oldBounds) override;
    bool constrainSize(Rect& proposed) override;
    void resetBounds() override;
    void invalidateAll() override;
    // Through the platform window, which moves its pixels on screen.
    bool scrollPixels(const Rect& area, const Point& delta) override;
    void forgetView(UView* view) override;
    // The controller when it is an object of the framework.
    CmObject* getControllerObject() override;

    // ---- Window operations ----

    virtual std::int32_t getWindowType() = 0;
    // Passes the value to the platform window's extension, when it offers
    // one (IPlatformWindowExtension).
    virtual void notifyPlatformExtension(std::int32_t value);
    // Asks the platform window's extension; false without one.
    virtual bool queryPlatformExtension(std::int32_t value);
    // 20.
    virtual std::int32_t getFixedMetric() { return 20; }
    virtual void emptyHook() {}
    // The platform window runs a blocking modal loop.
    virtual bool isInModalLoop();
    virtual bool isModalWithoutLoop();
    // Asks first (canClose, "MsgCloseRequest", the child windows); true when
    // the window closed.
    virtual bool close();
    virtual bool canClose() { return true; }
    // Closes without asking; does nothing while the window is being shown
    // and once it is closed.
    virtual void closeNow();
    // Closes as cancelled, without asking: a dialog's outcome is "not
    // accepted". Nothing while the window is being shown or once closed.
    virtual void cancel();
    virtual bool setMinimized(bool minimize);
    virtual bool setMaximized(bool maximize);
    // Screen position of the frame's top-left; kept on the desktop.
    virtual void setPosition(const Point& position);
    virtual void getPosition(Point& out);
    // The client size, limited to the size limits.
    virtual void setSize(const Point& size);
    virtual void getSize(Point& out);
    // (minimum width, minimum height, maximum width, maximum height); only
    // values above 0 replace the stored ones.
    virtual void setSizeLimits(const Rect& limits);
    virtual void getSizeLimits(Rect& out);
    virtual void setRestoreRect(const Rect& rect) { restoreRect = rect; }
    virtual void getRestoreRect(Rect& out) { out = restoreRect; }
    // A rectangle its content view hands on with the window's bounds
    // (UBaseView::setWindowRect); kept as given, apart from the view bounds
    // that getBoundsRect answers, and changes neither frame nor size.
    void setBoundsRect(const Rect& rect) { givenBoundsRect = rect; }
    [[nodiscard]] const Rect& getGivenBoundsRect() const { return givenBoundsRect; }
    // The flag word of the template its content view was built from (the
    // template's "view-style"), handed on by the view when it is attached;
    // kept as given. 0 when none was.
    void setTemplateFlag(std::uint32_t flag) { templateFlag = flag; }
    [[nodiscard]] std::uint32_t getTemplateFlag() const { return templateFlag; }
    // Moves the frame inside the primary monitor.
    virtual void placeOnScreen();
    virtual void localToScreen(Point& point);
    virtual void onSizeStart();
    virtual void onSizeEnd();
    // Restores, activates and raises the window, and the desktop gives the
    // keyboard to its focus view. Behind a modal window (an alert, a
    // dialog), that window comes to the front instead and keeps the keyboard.
    virtual void toFront();
    // The front-most window of its type on the desktop.
    virtual bool isActiveWindow();
    // The window's outline: the old shape is released, a new one is held
    // and applied at once, and again after every size change (and when the
    // native window is made); removing a shape gives the window its whole
    // rectangle back. Null removes it.
    virtual void setShape(IWindowShape* newShape);
    virtual void setBackgroundColor(const UBrush& brush);
    virtual void setOpacity(float value);
    // The focus view when it is still in the window's tree, else null (and
    // forgotten). setFocusView only stores the view; the desktop moves the
    // keyboard focus (UDesktop::takeFocusView).
    virtual UView* getFocusView();
    virtual void setFocusView(UView* view) { focusView = view; }
    virtual bool isFocusView(UView* view) { return view && getFocusView() == view; }
    virtual void addChildWindow(UWindow* child);
    virtual bool removeChildWindow(UWindow* child);
    virtual UWindow* getParentWindow() { return parentWindow; }
    virtual const std::vector<UWindow*>& getChildWindows() { return childWindows; }
    virtual void setName(const char* text) { name = text; }
    // The old bar leaves the window and is released; the new one is held
    // and shown at once when the platform window exists. True.
    virtual bool setMenuBar(UMenuBar* bar);
    virtual UScheme* getDefaultScheme();

    // ---- Non-virtual ----

    IController* getController() const { return controller; }
    // Counted; the window itself as its controller is not kept.
    void setController(IController* newController);
    IController* getFocusController() const { return focusController; }
    void setFocusController(IController* newController);
    IPlatformWindow* getPlatformWindow() const { return platformWindow; }
    // Counted; the window releases the one it had.
    void setPlatformWindow(IPlatformWindow* window);
    HWND getPlatformHandle() const;
    // The window's own menu bar (counted), or null.
    UMenuBar* getMenuBar() const { return menuBar; }
    std::int32_t getState() const { return state; }
    // The platform window reports the native state (with the messages of
    // setMinimized and setMaximized).
    void setState(std::int32_t newState);
    // Change the state without messages and pass it on.
    void setMinimizedState(bool on);
    void setMaximizedState(bool on);
    bool isMinimized() const { return state == kMinimized; }
    bool isMaximized() const { return state == kMaximized; }
    std::uint32_t getStyleFlags() const { return styleFlags; }
    bool hasStyle(std::uint32_t bits) const { return (styleFlags & bits) != 0; }
    // A sizable window with the size grip style.
    bool showsSizeGrip() const override { return (styleFlags & (kSizeGrip | kSizable)) == (kSizeGrip | kSizable); }
    bool takesReturnFromTextEdits() override
    {
        return (styleFlags & kReturnFromTextEdits) && getWindowType() == kModalDialog;
    }
    // Once the platform window exists only kMaximizeBox may change.
    void setStyleFlag(std::uint32_t bit, bool on);
    // Only before the platform window exists.
    void setStyleFlags(std::uint32_t bits);
    std::uint32_t getWindowFlags() const { return windowFlags; }
    void setRestoreVisible(bool on) { setWindowFlag(kRestoreVisible, on); }
    float getOpacity() const { return opacity; }
    IWindowShape* getShape() const { return shape; }
    // The colour that shows what lies below the window where it is drawn
    // (white switches it off); kept for the native window when it is made.
    void setTransparentColor(const UColor& color);
    // The default scheme's colour of that name as the transparent colour;
    // nothing when the scheme has no such colour.
    void setTransparentColorByName(const char* colorName);
    // Counted; null is the default scheme.
    void setScheme(UScheme* newScheme);
    const FString& getName() const { return name; }
    // The stored name; else the class of the controller object, else the
    // window's class. Stored once found.
    const FString& getSettingsName();
    void setSettingsName(const char* text) { settingsName = text; }
    std::int32_t getSettingsVersion() const { return settingsVersion; }
    void setSettingsVersion(std::int32_t version) { settingsVersion = version; }
    void setRedrawSuspended(bool on);
    // A layout gave the window its stored attributes: the remembered state
    // of its settings group is not applied over them.
    void markStateApplied() { setWindowFlag(kStateApplied, true); }
    // Whether the window was to be maximized after a layout's restore;
    // clears the wish.
    bool takeMaximizePending();
    // Shows the window and runs it modally until it closes. Document
    // windows do not run modally.
    void runModal();
    // Modal while the caller keeps its own loop (on), or not modal (off).
    void setModal(bool on);
    bool canCloseAll();
    // "closeWindow" at the next idle turn.
    void postClose();
    // Another hover pass at idle, when the view is the mouse-over view.
    void postMouseMove(UView* view);
    void notifyListeners();
    // A label of the text in the font, aligned by flags (ULabel's alignment)
    // and as wide as its text, added to the window; the window owns it.
    ULabel* addLabel(const Rect& frame, const char16_t* text, const UFont& font, std::int32_t flags);
    // The same along the window's edges: the bounds with the left edge moved
    // in by dx (flags bit 0x1), the right edge in by dx (0x2), the top down
    // by dy (0x10) and the bottom up by dy (0x20).
    ULabel* addEdgeLabel(const char16_t* text, const UFont& font, std::int32_t flags, std::int32_t dx,
                         std::int32_t dy);
    void addListener(IWindowListener* listener);
    void removeListener(IWindowListener* listener);

    // ---- Input (from the platform window) ----

    bool dispatchMouseEvent(const WindowMouseEvent& event);
    // Whether a view (or the window) accepts the hovering mouse at point.
    bool trackMouseOver(const Point& point);
    void beginBackgroundDrag(const Point& point);
    void endBackgroundDrag();

    // ---- Geometry ----

    // The platform window reports native moves and resizes: the frame is
    // the outer rectangle on the screen, the bounds the client area relative
    // to the frame's top-left (inset by border and caption). Without a
    // platform window both are the same size and the bounds start at 0, 0.
    void setFrameAndBounds(const Rect& newFrame, const Rect& newBounds);
    // Keeps a frame at the point on the desktop; true when it moved.
    bool constrainToDesktop(Point& point);
    void setStateQuietly(std::int32_t newState);

    // While a window is set, only its invalidations reach the platform.
    // Clearing it (null) invalidates every other window of the desktop and
    // has them all redraw at the next idle turn ("redrawWindow"). A window
    // that goes away while set clears it.
    static void setExclusiveRedrawWindow(UWindow* window);
    static UWindow* getExclusiveRedrawWindow();

    // ---- ShapedWindow ----

    Point getShapeSize() override;
    bool takeNativeShape(HRGN region) override;

    // Process-wide switch (a preference): minimizing a window minimizes its
    // children too, and restoring restores all of them.
    static void setMinimizeChildrenWithParent(bool on);
    static bool getMinimizeChildrenWithParent();

    // Mode 0 of the application: document windows live in a frame window.
    static bool isDocumentApplication();

protected:
    void setWindowFlag(std::uint32_t bit, bool on);
    // Applies the remembered state of the settings group once.
    void applyRememberedState();
    void storeRememberedState();
    std::int32_t sendToController(FMessage* message);
    // The "Window" message with the window as attribute.
    std::int32_t sendWindowMessage(const char* messageName);
    void finishRegistered();
    // The menu bars whose window menus list this window's children: in
    // application mode 1 this window's bar and those of its ancestors that
    // list their descendants, else the main menu bar.
    std::vector<UMenuBar*> barsListingChildren();

    std::uint32_t windowFlags = 0;
    IPlatformWindow* platformWindow = nullptr;
    IController* controller = nullptr;
    IController* focusController = nullptr;
    Rect restoreRect;
    Rect givenBoundsRect;
    std::uint32_t templateFlag = 0;
    Rect sizeLimits;
    UBrush backgroundBrush;
    FString name;
    FString settingsName;
    std::int32_t settingsVersion = 0;
    std::uint32_t styleFlags = 0;
    float opacity = 1.0f;
    std::int32_t state = kNormal;
    UView* focusView = nullptr;
    UScheme* scheme = nullptr;
    // Counted; null while the window is rectangular.
    IWindowShape* shape = nullptr;
    // The transparent colour, once one was set.
    bool transparentColorSet = false;
    RgbColor transparentColor;
    std::vector<UWindow*> childWindows;
    UWindow* parentWindow = nullptr;
    UMenuBar* menuBar = nullptr;
    std::vector<IWindowListener*> listeners;
    // The scheme active while the window was built; made active again when
    // it is first shown. Counted.
    UScheme* buildingScheme = nullptr;

private:
    class Interface;
    friend class Interface;
    // The IWindow face; forwards to the window and counts the window.
    class Interface : public IWindow
    {
    public:
        explicit Interface(UWindow& window) : window(window) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override;
        std::uint32_t addRef() override;
        std::uint32_t release() override;
        void attachToDesktop() override;
        void attachToOwner(FUnknown* owner) override;
        void show(bool visible) override;
        void setState(std::int32_t state) override;
        void toFront() override;
        const char16_t* getTitle() override;
        void setTitle(const char16_t* text) override;
        bool close() override;
        void invalidateAll() override;
        void addListener(FUnknown* listener) override;
        void removeListener(FUnknown* listener) override;
        IValue2* getValue(const char* name) override;

    private:
        UWindow& window;
    };
    Interface windowInterface{*this};

public:
    IWindow* asInterface() { return &windowInterface; }
};

// The object as a window, or null.
UWindow* asWindow(CmObject* object);

// Suspends a window's redraw for a scope; at its end the previous state
// comes back and, when redraw was not suspended before, the window repaints.
class WindowRedrawLock
{
public:
    explicit WindowRedrawLock(UView* view);
    explicit WindowRedrawLock(UWindow* window);
    ~WindowRedrawLock();
    WindowRedrawLock(const WindowRedrawLock&) = delete;
    WindowRedrawLock& operator=(const WindowRedrawLock&) = delete;

private:
    UWindow* window = nullptr;
    bool wasSuspended = false;
};
