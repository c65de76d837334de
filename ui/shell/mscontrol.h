#pragma once

// MsControl: the base of the native controls that draw and operate a
// framework control (IPlatformControl): push buttons, check boxes, radio
// buttons, scroll bars, progress bars and the multi-line text editor. It
// makes the native child window inside the native window of the control's
// UWindow and keeps it in step with the control (title, enabled state,
// bounds, focus); the subclasses show the value and turn the native
// window's notifications into edits of the value.
//
// The framework control holds the object (its one reference); the pointer
// to the control inside is not counted. The native window's parent finds
// the object again with fromHandle, which knows only live controls, so a
// notification from any other window is never taken for one of them.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "platform/win32.h"
#include "ui/controls/iplatformcontrol.h"

class UControl;
class UFont;
class UView;
class UWindow;

class MsControl : public CmObject, public IPlatformControl
{
public:
    DECLARE_CLASS_NAMES(MsControl, CmObject)

    MsControl(const MsControl&) = delete;
    MsControl& operator=(const MsControl&) = delete;
    // Destroys the native window and the owned font.
    ~MsControl() override;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    void setTitle(const char16_t* text) override;
    void setEnabled(bool enabled) override;
    void setValue(UValue*) override {}
    void setBounds(const Rect& windowRect) override;
    void invalidate(const Rect& local) override;
    void setFocus() override;
    // The focus goes to the control's window when it is visible and active,
    // else to none.
    void killFocus() override;
    void updateStyle() override {}

    // A GDI font of the framework font, owned from now on (the previous one
    // deleted); nothing when none can be made.
    virtual void setFont(const UFont& font);
    // The native window reported a click (BN_CLICKED).
    virtual void onCommand() {}

    HWND getHandle() const { return hwnd; }
    UControl* getView() const { return view; }

    // The live control whose native window this is, or null.
    static MsControl* fromHandle(HWND window);
    // Keeps the desktop's keyboard focus with the native focus: a view whose
    // native window gained the focus becomes the focus view of its window,
    // and one that lost it stops being it. `other` is the native window that
    // took the focus from it or gave it (the message's wParam). When the
    // focus leaves the view's top-level window (to another window, or to none
    // because the window went inactive, disabled or hidden) the window keeps
    // the view as its focus view, to give it the keyboard again when it is
    // active again; when it goes to the window itself, the view stays the
    // focus and returnFocus hands it back.
    static void syncFocus(UView* view, bool gained, HWND other);
    // The window's native window got the keyboard while its focus view, a
    // native control, is still the desktop's focus (a dialog over the window
    // ended and gave the keyboard back to the window): the control takes it.
    static void returnFocus(UWindow* window);

protected:
    // Makes the native window (WS_CHILD | WS_VISIBLE added, titled with the
    // view's title); a failure leaves a null handle, and every call on it
    // does nothing.
    MsControl(UControl* view, LPCWSTR nativeClass, DWORD style, const Rect& windowRect, HWND parent,
              DWORD exStyle = 0);

    // Controls that take keys and the focus (buttons, check boxes, radio
    // buttons, scroll bars): the framework's procedure goes before the
    // class's, offering each key to the framework first and keeping the
    // focus in step.
    void followNativeWindow();
    // What a user's press does: the value set to newValue as an edit, the
    // view taking the focus when it can.
    void press(std::int32_t newValue);

    UControl* view; // not counted: the view holds this object
    HWND hwnd = nullptr;
    HFONT font = nullptr;

private:
    static LRESULT controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC classProcedure = nullptr; // the class's own, once followNativeWindow replaced it
};

// The window of a view as the native controls need it: its native handle,
// or null when the view is in no window or the window has no native window.
HWND nativeWindowOf(UView* view);
