/*
 * Drives the shared part of a mouse gesture: phases, hooks, feedback drawing, window activation
 * and input polling. A subclass's track loop asks stillTracking and readPointer for input and
 * passes each step to notifyHooks, which records the phase, tells the viewer if asked and then
 * calls the hooks. Afterwards perform hands the result to the performer, if one is set, and
 * otherwise reports false.
 */
#include "editing/trees/gmanipulator.h"

#include "base/fmessage.h"
#include "editing/trees/gmanipulationhook.h"
#include "editing/trees/gviewer.h"
#include "ui/graphics/udrawport.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/values/viewdesktop.h"

GManipulator::GManipulator()
{
    hooks.setOwnership(CmContainer::kOwning);
}

GManipulator::GManipulator(GViewer* view, const Point& startPoint)
    : view(view), startPoint(startPoint), phase(kStart), flags(kTellsController)
{
    hooks.setOwnership(CmContainer::kOwning);
}

// The performer is not copied, so a copy has none until one is set. Hooks are cloned because each
// list owns its own; a hook whose clone is null, such as GDrawFeedbackManipHook, is left out.
GManipulator::GManipulator(const GManipulator& other)
    : CmObject(other), view(other.view), startPoint(other.startPoint), phase(other.phase), flags(other.flags),
      overlay(other.overlay)
{
    hooks.setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < other.hooks.count(); ++i)
        if (CmObject* copy = other.hooks.at(i)->clone())
            hooks.add(copy);
}

GManipulator::~GManipulator() = default;

bool GManipulator::perform()
{
    return performer && performer->perform(this);
}

void GManipulator::addHook(GManipulationHook* hook)
{
    if (hook)
        hooks.add(hook);
}

bool GManipulator::hasHookOfKind(std::int32_t kind) const
{
    for (std::int32_t i = 0; i < hooks.count(); ++i)
        if (static_cast<GManipulationHook*>(hooks.at(i))->getKind() == kind)
            return true;
    return false;
}

void GManipulator::notifyHooks(const Point& point, std::int32_t newPhase, bool withViewer)
{
    // Comes first because the hooks choose what to do by getPhase().
    phase = newPhase;
    if (withViewer && view)
        view->manipulatorPhase(this, point);
    for (std::int32_t i = 0; i < hooks.count(); ++i)
        static_cast<GManipulationHook*>(hooks.at(i))->manipulate(this, point);
}

void GManipulator::notifyFeedbackHooks(bool afterScroll, const Point& point)
{
    const std::int32_t saved = phase;
    // Posing as kEnd makes a feedback hook erase and stop, while kMove makes it draw again. The
    // real phase is put back below, and neither the viewer nor the other hooks hear of this.
    phase = afterScroll ? kMove : kEnd;
    for (std::int32_t i = 0; i < hooks.count(); ++i)
        if (auto* feedback = dynamic_cast<GDrawFeedbackManipHook*>(hooks.at(i)))
            feedback->manipulate(this, point);
    phase = saved;
}

UDrawPort* GManipulator::getFeedbackPort(UView* target) const
{
    return UOverlayPainter::createPort(target ? target : view);
}

void GManipulator::restoreFeedback(const Rect& rect, UView* target)
{
    overlay.repaint(rect, target ? target : view, true);
}

GManipulator::GestureActivation::GestureActivation(GViewer* viewer)
{
    UDesktop* desktop = UDesktop::get();
    UWindow* window = viewer ? asWindow(viewer->getWindow()) : nullptr;
    // If the window is already active, activated stays null and the destructor changes nothing.
    if (!desktop || !window || desktop->getActiveWindow() == window)
        return;
    previous = desktop->getActiveWindow();
    activated = window;
    desktop->onWindowActivated(window, true);
}

GManipulator::GestureActivation::~GestureActivation()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop || !activated)
        return;
    // Either window may have closed while the gesture ran its nested loop, so each pointer is
    // looked up in the desktop before it is used.
    if (previous && desktop->containsWindow(previous))
        desktop->onWindowActivated(previous, true);
    else if (desktop->containsWindow(activated))
        desktop->onWindowActivated(activated, false);
}

bool GManipulator::stillTracking()
{
    ViewDesktop& desktop = ViewDesktop::get();
    // The button test comes first, so no tracking step runs once all buttons are up.
    return desktop.getMouseButtons() != 0 && desktop.trackMouseStep();
}

bool GManipulator::readPointer(Point& out) const
{
    return view && view->getMousePosition(out);
}

std::int32_t GManipulator::modifiers()
{
    return ViewDesktop::get().getModifiers();
}

bool GManipulator::escapePressed()
{
    UController* controller = UController::get();
    return controller && controller->isEscapePressed();
}

std::int32_t GManipulator::sendToViewer(CmObject* action)
{
    if (!view)
        return 0;
    FMessage message("Interpret");
    message.setObject("Action", action, false);
    return view->receiveMessage(&message);
}

// ---- GNullManipulator ----

GNullManipulator::GNullManipulator(bool handled)
{
    phase = handled ? kStart : kIdle;
    flags = handled ? kTellsController : 0;
    performer = this;
}

GNullManipulator::GNullManipulator(const GNullManipulator& other) : GManipulator(other), IManipulatorPerformer()
{
    // The base copy leaves the performer null; it has to be this object, or perform() would report
    // false even for a handled press.
    performer = this;
}

bool GNullManipulator::perform(GManipulator*)
{
    return phase > kIdle;
}
