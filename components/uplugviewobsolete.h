#pragma once

// UPlugViewObsolete: a framework view that hosts an embedded view of the
// older generation (IEmbeddedViewOld, with IEmbeddedViewOld2 when the view
// offers it). When it joins a shown window it makes a native child window
// of its own class "UPlugViewWindowClassOld" at its place, the view
// attaches itself there, and the child window follows the view's frame.
// While attached it is an idle listener of the controller and gives the
// embedded view its idle call each turn. An older plug-in resizes itself
// by resizing its parent window: the child window's new size becomes the
// view's resize request, and the view and its window change by the same
// amounts. A mouse press in the plug-in's windows moves the keyboard focus
// to this view.
//
// The window class is registered by the start-up procedure
// "UPlugViewObsolete" and unregistered by the exit procedure of that name,
// both only when the application's controller exists. Without the class
// (or a window with a native side) no child window is made and the
// embedded view is never attached.
//
// Ownership: one reference to the embedded view, taken over from the
// creator. Cloning is refused.
//
// Threads: main thread only.

#include "components/iembeddedviewold.h"
#include "ui/values/uview.h"

class UPlugViewObsolete : public UView, public IEmbeddedViewFrameOld
{
public:
    DECLARE_CLASS_NAMES(UPlugViewObsolete, UView)

    // Takes over the caller's reference to the view (not null).
    UPlugViewObsolete(const Rect& frame, const char16_t* title, IEmbeddedViewOld* view);
    ~UPlugViewObsolete() override;
    UPlugViewObsolete(const UPlugViewObsolete&) = delete;
    UPlugViewObsolete& operator=(const UPlugViewObsolete&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UView::addRef(); }
    std::uint32_t release() override { return UView::release(); }

    // "Idle" gives the embedded view its idle call (1); "Wheel" goes to it
    // (1 when it took it).
    std::int32_t receiveMessage(FMessage* message) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode& key) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    // Ignored while the view resizes itself and its window on the embedded
    // view's request.
    bool setFrame(const Rect& rect, bool redraw) override;
    bool sizeChanged(const Rect& oldBounds) override;
    bool detached(UView* parent) override;
    bool attached(UView* parent) override;

    // IEmbeddedViewFrameOld: 1 for another view, no size or while a resize
    // runs.
    std::int32_t requestViewResize(IEmbeddedViewOld* requester, Rect* newSize) override;

    IEmbeddedViewOld* getEmbeddedView() const { return view; }
    // The child window while attached to a shown window, else null.
    HWND getChildWindow() const { return childWindow; }

    // The window class (both answer true); the procedures call them when
    // the controller exists.
    static bool registerWindowClass();
    static bool unregisterWindowClass();
    static constexpr const char16_t* kClassName = u"UPlugViewWindowClassOld";

private:
    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void destroyChildWindow();

    IEmbeddedViewOld* view;
    HWND childWindow = nullptr;
    bool resizing = false;
};
