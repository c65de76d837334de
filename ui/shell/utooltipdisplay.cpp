/*
 * Publishes the tip of one view at a time as a string value. The collection sets the view through
 * tipChanged, idle messages refresh the text as the mouse moves, and detach clears view,
 * dependency, idle listening and text together.
 */
#include "ui/shell/utooltipdisplay.h"

#include "base/fmessage.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/utooltipcollection.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uview.h"

#include <cstring>

UToolTipDisplay::UToolTipDisplay() : tipValue(new UStringValue)
{
    UToolTipCollection::get().addListener(this);
}

UToolTipDisplay::~UToolTipDisplay()
{
    UToolTipCollection::get().removeListener(this);
    listenToIdle(false);
    if (tipView)
        tipView->removeDependent(this);
    tipView = nullptr;
    tipValue->release();
}

UValue* UToolTipDisplay::findValue(const char* name)
{
    return name && std::strcmp(name, "tipValue") == 0 ? tipValue : nullptr;
}

void UToolTipDisplay::tipChanged(UView* rootView, const Point& point, UView* view)
{
    // Lets go of the former view first, so its dependency is removed before the pointer is
    // overwritten; with no former view this does nothing.
    detach(tipView);
    tipView = view;
    if (tipView)
        tipView->addDependent(this);
    listenToIdle(true);
    lastMouse = point;
    if (rootView)
        rootView->localToScreen(lastMouse);
    String text;
    getTipText(rootView, point, tipView, text);
    tipValue->setString(text);
}

void UToolTipDisplay::detach(UView* view)
{
    // A null view means whatever view is current; a view other than the current one is ignored.
    if (!tipView || (view && view != tipView))
        return;
    tipView->removeDependent(this);
    tipView = nullptr;
    listenToIdle(false);
    tipValue->setString(ConstString(u""));
}

std::int32_t UToolTipDisplay::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Idle"))
        return 0;
    UDesktop* desktop = UDesktop::get();
    Point mouse;
    // An unmoved mouse ends the turn early, so the tip is not read again at every idle message.
    if (!desktop || !desktop->getMousePosition(mouse) || mouse == lastMouse)
        return 1;
    lastMouse = mouse;
    if (tipView)
    {
        Point local = mouse;
        tipView->screenToLocal(local);
        String text;
        tipView->getTooltip(text, &local);
        tipValue->setString(text);
    }
    return 1;
}

void UToolTipDisplay::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message == 2 && changed && changed == tipView)
        detach(tipView);
}

void UToolTipDisplay::listenToIdle(bool on)
{
    if (on == idleRegistered)
        return;
    UController* controller = UController::get();
    // Without a controller the flag stays as it was, so a later call tries again.
    if (!controller)
        return;
    if (on)
        controller->addIdleListener(this);
    else
        controller->removeIdleListener(this);
    idleRegistered = on;
}
