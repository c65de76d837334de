/*
 * Keeps track of the one active pad and writes 1 to its value and 0 to that of the pad it
 * replaces. The mouse handlers lead to activate, directly or, with kHesitate, after a timer whose
 * tick goes through receiveMessage. If the pointer leaves during a text edit, the active pad stays
 * and becomes a dependent of that edit, and updateFrom ends this at the edit's next message. The
 * active pad and the watched edit are shared by all pads.
 */
#include "ui/controls/uhoverpad.h"

#include "base/fmessage.h"
#include "ui/controls/utextedit.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
// Counted; at most one pad at a time.
UHoverPad* activePad = nullptr;
// The text edit whose editing keeps the active pad; counted.
UView* watchedEditor = nullptr;

// The text edit being edited, or null.
UView* editingView()
{
    // The focus may be on a view inside the text edit, so the search climbs through the parents.
    UView* focus = ViewDesktop::get().getFocusView();
    for (UView* view = focus; view; view = view->getParent())
        if (view->isTypeOf("UTextEdit", true) && static_cast<UTextEdit*>(view)->isEditing())
            return view;
    return nullptr;
}
} // namespace

UHoverPad::UHoverPad(const Rect& frame, UValue* value, std::uint32_t style)
    : UControl(frame, nullptr, value, style)
{
}

// The copy starts without a timer; a running delay stays with the original.
UHoverPad::UHoverPad(const UHoverPad& other) : UControl(other) {}

UHoverPad::~UHoverPad()
{
    stopTimer();
    if (watchedEditor)
        watchedEditor->removeDependent(this);
    if (activePad == this)
    {
        // The pad is going: it cannot be released again.
        activePad = nullptr;
        value->setIntValue(0, true);
    }
    else
        activate(nullptr);
}

UHoverPad* UHoverPad::getActive()
{
    return activePad;
}

void UHoverPad::activate(UHoverPad* pad)
{
    if (pad == activePad)
        return;
    if (UHoverPad* previous = activePad)
    {
        // Cleared before the value changes, so that code reacting to the 0 finds no active pad.
        // The reference goes last, as it may be the one keeping the pad alive.
        activePad = nullptr;
        previous->value->setIntValue(0, true);
        previous->release();
    }
    activePad = pad;
    if (pad)
    {
        pad->addRef();
        pad->value->setIntValue(1, true);
    }
}

bool UHoverPad::modifierDown()
{
    return ViewDesktop::get().getModifiers() != 0;
}

void UHoverPad::stopTimer()
{
    if (!timer)
        return;
    timer->stop();
    timer->release();
    timer = nullptr;
}

bool UHoverPad::onMouseEnter(Point&)
{
    // A modifier pressed later, with the pointer already inside, is picked up by onMouseMove.
    if (hasStyle(kModified) && !modifierDown())
        return true;
    if (!hasStyle(kHesitate))
    {
        activate(this);
        return true;
    }
    stopTimer();
    timer = WinPlatformTimer::create(this, kHesitationMs);
    return true;
}

bool UHoverPad::onMouseMove(Point&)
{
    if (hasStyle(kModified) && !editingView())
        activate(modifierDown() ? this : nullptr);
    return true;
}

bool UHoverPad::onMouseDown(Point& local)
{
    if (hasStyle(kModified))
        activate(modifierDown() ? this : nullptr);
    return UControl::onMouseDown(local);
}

bool UHoverPad::onMouseLeave(Point&)
{
    UView* editor = editingView();
    if (editor && activePad)
    {
        // An edit already watched is not registered or counted a second time.
        if (editor != watchedEditor)
        {
            if (watchedEditor)
            {
                watchedEditor->removeDependent(activePad);
                watchedEditor->release();
            }
            editor->addRef();
            watchedEditor = editor;
            // The active pad hears the edit's change, whichever pad is left.
            watchedEditor->addDependent(activePad);
        }
        return true;
    }
    activate(nullptr);
    stopTimer();
    return true;
}

void UHoverPad::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed == watchedEditor)
    {
        // The watch is undone first, because activate may release the last reference to this pad;
        // nothing touches the object after that.
        watchedEditor->removeDependent(this);
        watchedEditor->release();
        watchedEditor = nullptr;
        activate(nullptr);
        return;
    }
    UControl::updateFrom(changed, message);
}

void UHoverPad::onTimer(WinPlatformTimer*)
{
    FMessage message("Timer");
    receiveMessage(&message);
}

std::int32_t UHoverPad::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Timer"))
    {
        // The pointer may have gone since the timer started, so its place is checked again. The
        // timer is stopped after one tick either way.
        Point where;
        if (getMousePosition(where) && isInside(where))
            activate(this);
        stopTimer();
        return 1;
    }
    if (message && message->isNamed("Wheel"))
        return 0;
    return UControl::receiveMessage(message);
}

bool UHoverPad::detached(UView* parentView)
{
    stopTimer();
    if (activePad == this)
        activate(nullptr);
    return UControl::detached(parentView);
}
