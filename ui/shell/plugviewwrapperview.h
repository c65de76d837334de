#pragma once

// PlugViewWrapperView: the native child window ("VelmorantPluginWrapper",
// titled "Plugin View") in which a framework window hosts a plug-in's
// embedded view. createPlugViewWindow makes it inside the native window of
// the host view's window, at size 0 until the host places it (setRect).
//
// Its window procedure offers keys to the framework first; then a size
// change of the child window (a plug-in resizing its parent) becomes the
// host frame's resize request, and a mouse press in a window of the plug-in
// moves the keyboard focus to the host view. attachView parks the child
// window under the message-only parent while the embedded view attaches
// itself to it, so nothing shows half-built, then gives it its parent back.
//
// The owner (the host) is not counted: it owns the wrapper and releases it
// when it leaves its window; the wrapper's destructor destroys the child
// window. The class is registered by the first createPlugViewWindow and
// unregistered by the exit procedure "PlugViewWrapperView".
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/shell/iplugviewwrapper.h"

class PlugViewHost;
class UView;

class PlugViewWrapperView : public CmObject, public IPlugViewWrapper
{
public:
    DECLARE_CLASS_NAMES(PlugViewWrapperView, CmObject)

    // Takes the child window; stores itself in its GWLP_USERDATA.
    PlugViewWrapperView(PlugViewHost* owner, HWND hwnd);
    ~PlugViewWrapperView() override;
    PlugViewWrapperView(const PlugViewWrapperView&) = delete;
    PlugViewWrapperView& operator=(const PlugViewWrapperView&) = delete;
    // One child window belongs to one wrapper: no copies.
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    HWND getNativeHandle() override { return hwnd; }
    void setRect(const Rect& rect) override;
    const char* getPlatformType() override { return "HWND"; }
    std::int32_t attachView() override;

    PlugViewHost* getOwner() const { return owner; }

    // The window class's name.
    static constexpr const char16_t* kClassName = u"VelmorantPluginWrapper";

private:
    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend IPlugViewWrapper* createPlugViewWindow(PlugViewHost* owner);

    PlugViewHost* owner; // not counted: it owns this wrapper
    HWND hwnd;
};

// A new wrapper child window inside the native window of the owner's
// window, with one reference for the caller; null when the owner's view is
// in no window with a native side or the child window cannot be made.
[[nodiscard]] IPlugViewWrapper* createPlugViewWindow(PlugViewHost* owner);

// A mouse press in a plug-in's windows: the focus view of the host view's
// window lets go of the keyboard focus (it hears onFocusLost) and the host
// view takes it.
void givePlugViewFocus(UView* host);
