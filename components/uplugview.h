#pragma once

// UPlugView: a framework view that hosts a plug-in's embedded view
// (IEmbeddedView). When it joins a shown window it makes the window
// layer's wrapper child window at its own place (createPlugViewWindow),
// and the embedded view attaches itself there; the child window follows
// the view's frame, in window coordinates, and the embedded view hears the
// view's size, keys, wheel turns and focus. As the embedded view's frame
// (IEmbeddedViewFrame) it lets the plug-in ask for a new size: the view
// and its window grow or shrink by the same amounts. Without a wrapper
// (a window without a native side) it is a plain view and the embedded
// view is never attached.
//
// Ownership: the view owns one reference to the embedded view, taken over
// from its creator, and the wrapper while it is in a shown window.
// Cloning is refused: both belong to one view.
//
// Threads: main thread only.

#include "ui/shell/iembeddedview.h"
#include "ui/shell/plugviewhost.h"
#include "ui/values/uview.h"

class IPlugViewWrapper;

class UPlugView : public UView, public IEmbeddedViewFrame, public PlugViewHost
{
public:
    DECLARE_CLASS_NAMES(UPlugView, UView)

    // Takes over the caller's reference to the view (not null).
    UPlugView(const Rect& frame, const char16_t* title, IEmbeddedView* view);
    ~UPlugView() override;
    UPlugView(const UPlugView&) = delete;
    UPlugView& operator=(const UPlugView&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UView::addRef(); }
    std::uint32_t release() override { return UView::release(); }

    // "Wheel" goes to the embedded view; 1 when it took it.
    std::int32_t receiveMessage(FMessage* message) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode& key) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    // Ignored while the view resizes itself and its window on the embedded
    // view's request: the window's layout must not move it again.
    bool setFrame(const Rect& rect, bool redraw) override;
    bool sizeChanged(const Rect& oldBounds) override;
    // A resizable embedded view constrains the proposal; any other keeps
    // its own size.
    bool constrainSize(Rect& proposed) override;
    // Asks the controllers above (of base views and windows) for
    // IPlugViewValueFinder.
    bool findValueAt(Point* where, bool deep, UValue*& value, String& name) override;
    bool detached(UView* parent) override;
    bool attached(UView* parent) override;

    // IEmbeddedViewFrame: 1 for another view, no size or while a resize runs.
    std::int32_t requestViewResize(IEmbeddedView* requester, Rect* newSize) override;

    IEmbeddedView* getEmbeddedView() override { return view; }
    // The wrapper child window while attached to a shown window, else null.
    IPlugViewWrapper* getWrapper() const { return wrapper; }

private:
    UView* getHostView() override { return this; }
    IEmbeddedViewFrame* getHostFrame() override { return this; }

    IEmbeddedView* view;
    bool resizing = false;
    IPlugViewWrapper* wrapper = nullptr;
};
