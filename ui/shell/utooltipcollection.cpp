#include "ui/shell/utooltipcollection.h"

#include "base/cmlinkedlist.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/itooltiplistener.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/values/uview.h"

#include <algorithm>

namespace
{
bool toolTipsEnabled = true;

// The platform window of the root view's window, with a reference for the
// caller, or null.
IPlatformWindow* platformWindowOf(UView* rootView)
{
    UView* top = rootView ? rootView->getWindow() : nullptr;
    if (!top || !top->isTypeOf("UWindow", true))
        return nullptr;
    IPlatformWindow* platform = static_cast<UWindow*>(top)->getPlatformWindow();
    void* asked = nullptr;
    if (!platform || platform->queryInterface(IPlatformWindow::iid, &asked) != S_OK || !asked)
        return nullptr;
    return static_cast<IPlatformWindow*>(asked);
}
} // namespace

bool areToolTipsEnabled()
{
    return toolTipsEnabled;
}

void setToolTipsEnabled(bool enabled)
{
    toolTipsEnabled = enabled;
}

UView* findTipView(UView* rootView, const Point& point)
{
    if (!rootView)
        return nullptr;
    CmLinkedList under;
    rootView->collectViewsAt(point, under, true, nullptr);
    // Back to front: the last one with a tip is the front-most.
    for (std::int32_t index = under.count() - 1; index >= 0; --index)
    {
        UView* view = asView(under.at(index));
        if (view && view != rootView && view->hasTooltip())
            return view;
    }
    return nullptr;
}

void getTipText(UView* rootView, const Point& point, UView* tipView, String& out)
{
    out.assign16(u"");
    if (!tipView)
        return;
    Point local = point;
    if (rootView && rootView != tipView)
    {
        // The tip view's own coordinates from the root view's.
        rootView->localToWindow(local);
        tipView->windowToLocal(local);
    }
    tipView->getTooltip(out, &local);
}

UToolTipCollection::~UToolTipCollection()
{
    releaseShownIn();
}

UToolTipCollection& UToolTipCollection::get()
{
    static UToolTipCollection collection;
    return collection;
}

bool UToolTipCollection::update(UView* rootView, const Point& point)
{
    UView* tipView = findTipView(rootView, point);
    UDesktop* desktop = UDesktop::get();
    if (tipView && desktop && desktop->getEditingView() == tipView)
        return true;
    if (!tipView)
    {
        hide();
        return true;
    }
    String text;
    getTipText(rootView, point, tipView, text);
    // The same tip of the same view stays as it is (the platform keeps
    // counting its delay); another view gets its own native tip even when
    // its text is the same, since the native tip covers its view alone.
    if (text.equals(currentText) && tipView == currentView)
        return true;
    hide();
    if ((flags & kShowNative) && !text.isEmpty())
    {
        // The native tip is one line.
        String oneLine(text);
        oneLine.replaceText16(u"\r\n", u",", true);
        oneLine.replaceChars16(u"\r\n", u',');
        if (IPlatformWindow* platform = platformWindowOf(rootView))
        {
            (void)platform->addToolTip(tipView, oneLine.text16());
            shownIn = platform;
        }
    }
    currentView = tipView;
    currentText.assign(text);
    if ((flags & kNotifyListeners) && !listeners.empty())
    {
        // A listener may remove itself while it is told.
        const std::vector<IToolTipListener*> told = listeners;
        for (IToolTipListener* listener : told)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
                listener->tipChanged(rootView, point, tipView);
    }
    return true;
}

bool UToolTipCollection::hide()
{
    if (currentView && shownIn)
        (void)shownIn->removeToolTip(currentView);
    releaseShownIn();
    currentView = nullptr;
    currentText.assign16(u"");
    return true;
}

void UToolTipCollection::forgetView(UView* view)
{
    if (!view)
        return;
    if (currentView && (currentView == view || currentView->isDescendantOf(view)))
        hide();
    const std::vector<IToolTipListener*> told = listeners;
    for (IToolTipListener* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->detach(view);
}

void UToolTipCollection::addListener(IToolTipListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UToolTipCollection::removeListener(IToolTipListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void UToolTipCollection::releaseShownIn()
{
    if (shownIn)
        shownIn->release();
    shownIn = nullptr;
}
