/*
 * Carries calls both ways between the framework's view tree and an embedded plug-in view.
 * Downwards, attached sets the host frame and makes the wrapper, setFrame and sizeChanged keep the
 * child window in step, and detached takes it all down again. Upwards, requestViewResize lets the
 * plug-in change its size, and the shared resizing flag keeps setFrame and constrainSize from
 * acting on that change a second time. A non-null wrapper also marks that the embedded view has a
 * parent to leave.
 */
#include "components/uplugview.h"

#include "base/fmessage.h"
#include "base/programmingerror.h"
#include "base/sharedref.h"
#include "components/iplugviewvaluefinder.h"
#include "components/plugviewgeometry.h"
#include "ui/shell/iplugviewwrapper.h"
#include "ui/shell/plugviewwrapperview.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/uwindow.h"
#include "ui/values/icontroller.h"
#include "ui/values/ukeycode.h"

namespace
{
// The controller a value finder may be asked of: a base view's or a window's.
IController* controllerOf(UView* view)
{
    if (auto* base = dynamic_cast<UBaseView*>(view))
        return base->getController();
    if (UWindow* window = asWindow(view))
        return window->getController();
    return nullptr;
}
} // namespace

UPlugView::UPlugView(const Rect& frame, const char16_t* title, IEmbeddedView* view)
    : UView(frame, title), view(view)
{
    QF_ASSERT(view, "a plug-in view is hosted without an embedded view");
    setWantsFocus(true);
}

UPlugView::~UPlugView()
{
    // Gone while still in a window: the embedded view leaves its parent
    // window before that window goes with the wrapper.
    if (wrapper)
    {
        view->detachFromParent();
        view->setHostFrame(nullptr);
        wrapper->release();
    }
    // Gives back the reference that the constructor took over without an addRef.
    view->release();
}

std::int32_t UPlugView::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IEmbeddedViewFrame::iid)
    {
        addRef();
        *obj = static_cast<IEmbeddedViewFrame*>(this);
        return S_OK;
    }
    return UView::queryInterface(iid, obj);
}

bool UPlugView::attached(UView* parent)
{
    // Set before the attach, so that the embedded view can already reach its frame while it
    // attaches.
    view->setHostFrame(this);
    if (UWindow* window = asWindow(getWindow()); window && !window->getFocusView())
        window->setFocusView(this);
    if (!wrapper)
        wrapper = createPlugViewWindow(this);
    if (wrapper)
    {
        wrapper->setRect(frameInWindow(*this));
        // E_NOTIMPL means the wrapper leaves the attach to its caller, so the embedded view is
        // given the native handle directly; after any other answer it must not be attached a
        // second time.
        if (wrapper->attachView() == E_NOTIMPL)
            view->attachToParent(wrapper->getNativeHandle(), wrapper->getPlatformType());
    }
    return UView::attached(parent);
}

bool UPlugView::detached(UView* parent)
{
    // Only a view that was attached to a wrapper is detached from it.
    if (wrapper)
        view->detachFromParent();
    // Cleared even without a wrapper, since attached sets the frame in either case.
    view->setHostFrame(nullptr);
    if (wrapper)
    {
        wrapper->release();
        // Null lets a later attached make a new wrapper and keeps the destructor from releasing
        // this one twice.
        wrapper = nullptr;
    }
    return UView::detached(parent);
}

bool UPlugView::setFrame(const Rect& rect, bool redraw)
{
    if (resizing)
        return true;
    const Rect before = frame;
    const bool answer = UView::setFrame(rect, redraw);
    // A move without a size change still moves the child window.
    if (wrapper && before.width() == frame.width() && before.height() == frame.height() &&
        (before.left != frame.left || before.top != frame.top))
        wrapper->setRect(frameInWindow(*this));
    return answer;
}

bool UPlugView::sizeChanged(const Rect& oldBounds)
{
    UView::sizeChanged(oldBounds);
    if (wrapper)
        wrapper->setRect(frameInWindow(*this));
    // The embedded view gets only a size, with its origin at zero; its place is carried by the
    // child window.
    Rect size(0, 0, bounds.width(), bounds.height());
    view->setViewSize(&size);
    return true;
}

bool UPlugView::constrainSize(Rect& proposed)
{
    if (resizing)
        return true;
    // Zero means yes here. If 300 x 200 is proposed and the embedded view makes it 320 x 200,
    // proposed leaves with the corrected size and the answer is false.
    if (view->isResizable() == 0)
    {
        Rect constrained = proposed;
        view->constrainViewSize(&constrained);
        const bool stands = constrained == proposed;
        proposed = constrained;
        return stands;
    }
    Rect own;
    view->getViewSize(&own);
    if (proposed == own)
        return true;
    proposed = own;
    return false;
}

std::int32_t UPlugView::requestViewResize(IEmbeddedView* requester, Rect* newSize)
{
    if (requester != view || !newSize || resizing)
        return 1;
    // While the flag is set, setFrame and constrainSize answer true without acting, and a nested
    // request gets 1.
    resizeWithWindow(*this, *newSize, resizing);
    return 0;
}

bool UPlugView::findValueAt(Point* where, bool deep, UValue*& value, String& name)
{
    // Starts at the parent and stops at the first finder that answers true, so an inner controller
    // goes before an outer one.
    for (UView* ancestor = parent; ancestor; ancestor = ancestor->getParent())
    {
        QueryPtr<IPlugViewValueFinder> finder(controllerOf(ancestor));
        if (finder && finder->findValue(view, where, deep, value, name))
            return true;
    }
    return false;
}

std::int32_t UPlugView::receiveMessage(FMessage* message)
{
    // The embedded view reports a turn it took as 0, which becomes 1 for the framework.
    if (message && message->isNamed("Wheel"))
        return view->onMouseWheel(static_cast<float>(message->getInt("Distance"))) == 0 ? 1 : 0;
    return 0;
}

bool UPlugView::onKeyDown(UKeyCode& key)
{
    return view->onKeyDown(key.character, key.virtualKey, key.modifiers) == 0;
}

bool UPlugView::onKeyUp(UKeyCode& key)
{
    return view->onKeyUp(key.character, key.virtualKey, key.modifiers) == 0;
}

void UPlugView::onFocusTaken()
{
    view->setFocused(true);
}

void UPlugView::onFocusLost()
{
    view->setFocused(false);
}
