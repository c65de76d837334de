#pragma once

// MsWindow: the native window of a framework window (UWindow), the
// IPlatformWindow it drives. createPlatformWindow makes the native window
// with the styles of the window's type and style word; its window procedure
// turns the messages into calls on the UWindow (moves and sizes, activation,
// painting, the mouse, closing, size limits) and runs the modal states.
// MsEventHandler installs createPlatformWindow as the factory of
// platformwindowfactory.h when it starts.
//
// In window mode 0 (a document application) the document windows are MDI
// children of the frame window's MDI client; every other window is a
// top-level window. Layered windows (opacity, colour key) are used when the
// platform offers them.
//
// The native window finds its object through GWLP_USERDATA; the window owns
// the object (it releases it when it closes), which destroys the native
// window with it.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "platform/win32.h"
#include "ui/shell/iplatformwindow.h"

#include <cstdint>

class UWindow;

class MsWindow : public CmObject, public IPlatformWindow
{
public:
    DECLARE_CLASS_NAMES(MsWindow, CmObject)

    MsWindow(UWindow* window, HWND hwnd, HWND sizeGrip, HWND toolTip);
    ~MsWindow() override;
    MsWindow(const MsWindow&) = delete;
    MsWindow& operator=(const MsWindow&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // The object behind a platform window, when it is one.
    static MsWindow* fromPlatformWindow(FUnknown* object);
    // How windows with the animated style (UWindow::kAnimated) are shown:
    // AnimateWindow's flags and duration, AW_BLEND over 800 ms at first.
    static void setShowAnimation(DWORD flags, DWORD milliseconds);
    // A modal state keeps its window enabled whoever disables it. A system
    // dialog over that window (SystemDialogScope) makes it an owner like any
    // other while the dialog runs: the dialog disables it, and it takes no
    // input until the dialog ends. stopKeepingEnabled answers the window that
    // was kept enabled (null when the owner is not that window), which
    // keepEnabledAgain, once the dialog has ended, enables and keeps so.
    [[nodiscard]] static HWND stopKeepingEnabled(HWND owner);
    static void keepEnabledAgain(HWND window);

    void show(bool visible) override;
    void setTitle(const char16_t* text) override;
    void setPosition(const Point& position) override;
    void setSize(const Point& size) override;
    void update() override;
    void centerOnScreen() override;
    bool activate() override;
    void setEnabled(bool enabled) override;
    void invalidRect(const Rect& rect) override;
    void drawSizeGripCorner(const Rect& updateRect) override;
    void setState(std::int32_t state) override;
    HWND getHandle() override { return hwnd; }
    Point localToScreen(const Point& point) override;
    void setStyleFlag(std::uint32_t flag, bool on) override;
    void setBackgroundColor(const UColor&) override {}
    void setOpacity(float opacity) override;
    // The pixels inside rect move by delta; what they left is painted again.
    void scrollRect(const Rect& rect, const Point& delta) override;
    void getFramePosition(bool keepScreen, Point& point) override;
    void setModalState(std::int32_t state) override;
    std::int32_t getModalState() override { return modalState; }
    bool setMouseCapture(bool on) override;
    bool addToolTip(UView* view, const char16_t* text) override;
    bool removeToolTip(UView* view) override;
    void setTransparentColor(const UColor& color) override;
    [[nodiscard]] bool getRestoreRect(Rect& rect) override;
    // From the native window's styles and menu bar, whatever its state.
    [[nodiscard]] Rect getFrameMargins() override;

    // The cursor position in client coordinates.
    bool getMousePosition(Point& point);
    // A mouse move over a native control inside, at a point of the client
    // area, with the buttons of the move (MK_*).
    void forwardMouseMove(WPARAM buttons, const POINT& client);
    UWindow* getWindow() const { return window; }

    // The procedure of the framework's window classes; what it does not
    // handle goes to the class's default procedure.
    static LRESULT windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   WNDPROC defaultProcedure);

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void reportBounds();
    void paint();
    // WM_PRINTCLIENT: the whole window into the device context.
    void printClient(HDC dc);
    // WM_APPCOMMAND: a media command as its key (Play, Stop, Prev, Next,
    // VolUp, VolDown) to the key commands; true when one ran.
    bool performMediaCommand(LPARAM lParam);
    void mouse(std::int32_t kind, UINT message, WPARAM wParam, LPARAM lParam);
    void relayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
    void onMdiActivate(HWND deactivated, HWND activated);
    [[nodiscard]] bool constrainSizing(WPARAM edge, RECT& proposed);
    void placeSizeGrip(WPARAM sizeKind);
    // A document window of a document application: an MDI child.
    bool isMdiChild() const { return mdiClient != nullptr; }

    UWindow* window; // not counted: the window owns this object
    HWND hwnd;
    HWND sizeGrip;
    HWND toolTip;
    HBRUSH brush = nullptr;
    COLORREF brushColor = 0;
    std::int32_t windowType;
    std::int32_t modalState = kNotModal;
    HWND mdiClient = nullptr; // the MDI client of a document window in a document application
    WNDPROC defaultProcedure = &DefWindowProcW; // the class's: the MDI child default for documents
};

// Makes the native window of the framework window (as a child of, or owned
// by, parentHandle when given); one reference for the caller, or null.
IPlatformWindow* createMsPlatformWindow(UWindow* window, HWND parentHandle);
