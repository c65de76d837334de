/*
 * Turns clicks and keys into edits of a value, and maps value and interaction onto a frame number
 * of the strip. onMouseDown and onKeyDown branch on the switch's kind and keep the view referenced
 * while they work, since loops, menus and targets may close its window. Where a branch brackets
 * its change, a value with edit gestures is edited between beginEdit and endEdit. The flags
 * kHighlighted and kSelected carry the pressed and hover state to getFrameOffset, from which
 * getFrameIndex builds the frame number. For command switches, updateFrom fires the command when
 * the value leaves 0.
 */
#include "ui/controls/uswitchbase.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "ui/description/uieventcollection.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/values/commandlookup.h"
#include "ui/values/imenupopupselector.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/viewdesktop.h"

#include "platform/win32.h"

namespace
{
// The events of templates' handlers a switch fires.
constexpr std::int32_t kSwitchedOnEvent = 4;
constexpr std::int32_t kSwitchedOffEvent = 5;

// Holds a view for the time of a handler that runs loops: its window may
// close meanwhile.
class HeldView
{
public:
    explicit HeldView(UView* view) : view(view) { view->addRef(); }
    ~HeldView() { view->release(); }
    // A copy would release the view a second time.
    HeldView(const HeldView&) = delete;
    HeldView& operator=(const HeldView&) = delete;

private:
    UView* view;
};
} // namespace

USwitchBase::USwitchBase(const Rect& frame, UBitmap* strip, std::uint32_t style)
    : USwitchBase(frame, nullptr, strip, style)
{
}

USwitchBase::USwitchBase(const Rect& frame, UValue* givenValue, UBitmap* strip, std::uint32_t style)
    : UControl(frame, nullptr, givenValue, style), bitmap(strip)
{
    if (!givenValue)
    {
        // A switch's own value is on/off, not the control's 0..100.
        auto* own = new UValue();
        setValueObject(own);
        // Drops the creating reference; the control keeps its own.
        own->release();
    }
    if (bitmap)
        bitmap->addRef();
}

// Copies share one strip, so each takes a reference to match the release in the destructor.
USwitchBase::USwitchBase(const USwitchBase& other) : UControl(other), bitmap(other.bitmap)
{
    if (bitmap)
        bitmap->addRef();
}

USwitchBase::~USwitchBase()
{
    if (bitmap)
        bitmap->release();
}

void USwitchBase::setBitmap(UBitmap* strip)
{
    // Taking the new reference first keeps the strip alive when the same one is set again.
    if (strip)
        strip->addRef();
    if (bitmap)
        bitmap->release();
    bitmap = strip;
    invalidate();
}

void USwitchBase::setOpacity(std::uint8_t alpha)
{
    if (!bitmap || !bitmap->isTypeOf("UDIBitmap", true))
        return;
    // The strip may be shared with clones or other holders, so the alpha goes onto a copy that
    // replaces it in this switch alone.
    auto* copy = new UDIBitmap(*static_cast<UDIBitmap*>(bitmap));
    copy->setConstantAlpha(alpha);
    bitmap->release();
    bitmap = copy;
    invalidate();
}

std::int32_t USwitchBase::getStateCount()
{
    switch (getKind())
    {
    case kOnOff:
    case kOn:
    case kMenu:
    case kCommandMenu:
        return 2;
    case kMultiple:
        // Counts from 0: a maximum of 3 gives the four states 0 to 3.
        return value->getMax() + 1;
    default:
        return 1;
    }
}

std::int32_t USwitchBase::getStateIndex()
{
    // A disabled value shows state 0 even with kInvert, because this returns before the reversal.
    if (!value->isEnabled())
        return 0;
    std::int32_t index = 0;
    const std::uint32_t kind = getKind();
    if (kind == kOnOff || kind == kOn)
        index = value->getValue() != value->getMin() ? 1 : 0;
    else if (kind == kMultiple)
        index = value->getValue();
    // Of four states, value 1 becomes 4 - 1 - 1 = 2; for on/off, on becomes 0 and off becomes 1.
    if (style & kInvert)
        index = getStateCount() - index - 1;
    return index;
}

// The order of the tests is the priority: pressed hides hover, and hover hides a look latched by
// the value.
std::int32_t USwitchBase::getFrameOffset()
{
    if (hasFlag(kHighlighted))
        return 1;
    if ((style & kRollover) && hasFlag(kSelected))
        return 2;
    const std::uint32_t kind = getKind();
    if (kind == kPush && (style & kToggle) && value->getValue() != value->getMin())
        return 1;
    if ((kind == kOff || kind == kMenu) && value->getValue() > value->getMin())
        return 1;
    return 0;
}

std::int32_t USwitchBase::getFrameIndex()
{
    const std::int32_t framesPerState = (style & kRollover) ? 3 : 2;
    // An on/off switch that is on and pressed gives 2 * 1 + 1 = 3; with kRollover and the pointer
    // over it, 3 * 1 + 2 = 5.
    return framesPerState * getStateIndex() + getFrameOffset();
}

std::int32_t USwitchBase::getFrameHeight()
{
    if (!bitmap)
        return getHeight();
    // An on/off strip 80 high has 2 * 2 frames of 20 rows. With kRollover it has 6 frames of 13,
    // and the division leaves the last 2 rows unused.
    const std::int32_t frames = ((style & kRollover) ? 3 : 2) * getStateCount();
    // A multiple switch on a value with a negative maximum has no states.
    return frames > 0 ? bitmap->getHeight() / frames : getHeight();
}

void USwitchBase::redrawWhole()
{
    Rect whole;
    getSizeRect(whole);
    redrawRect(whole);
}

void USwitchBase::setPressed(bool on)
{
    setFlag(kHighlighted, on);
    redrawWhole();
}

void USwitchBase::fireEvent(std::int32_t event)
{
    UIEventCollection::instance().fire(this, event);
}

// Returns false when the value has at most two positions or the kind is repeat; the callers then
// go to the maximum and later back. Otherwise the value moves up one and wraps: with a range of 0
// to 3, 3 is followed by 0.
bool USwitchBase::stepValue()
{
    // Widened to 64 bits because maximum minus minimum can overflow 32.
    if (getKind() == kRepeat || static_cast<std::int64_t>(value->getMax()) - value->getMin() <= 1)
        return false;
    if (value->getValue() == value->getMax())
        value->editIntValue(value->getMin());
    else
        value->increment();
    return true;
}

void USwitchBase::updateFrom(CmObject* changed, std::int32_t message)
{
    // A command switch only pulses: whatever turned it on fires the command
    // its attributes name (when they name one) and it goes back to 0.
    if ((style & kFireCommand) && changed == value && message == UValue::kChanged && value->getValue() != 0)
    {
        HeldView held(this);
        FStringIDAttribute* category = FAttributeList::find(kCommandCategoryAttribute);
        FStringIDAttribute* name = FAttributeList::find(kCommandNameAttribute);
        const char* categoryText = category ? category->text8() : nullptr;
        const char* nameText = name ? name->text8() : nullptr;
        if (categoryText && nameText)
            fireCommand(categoryText, nameText);
        // Should this reset notify again, the value is 0 by then, so the test above keeps the
        // command from firing twice.
        value->setValue(0);
    }
    UControl::updateFrom(changed, message);
}

// Runs the whole click before it returns: tracking until release where the kind allows it, the
// click notification, then the branch for the kind. False means the click was not taken; a
// disabled switch takes it without effect.
bool USwitchBase::onMouseDown(Point& local)
{
    HeldView held(this);
    if (!value->isEnabled())
        return true;
    ViewDesktop& desktop = ViewDesktop::get();
    if ((style & kModifiedClick) && desktop.getModifiers() == 0)
        return false;
    const bool brackets = value->hasEditGestures();
    const std::uint32_t kind = getKind();

    bool tracked = false;
    // Tracked kinds act on release, and only if that happens inside the switch. A value with edit
    // gestures is changed at the press instead, so that its edit can span the time the button is
    // held.
    const bool tracks = !(style & (kImmediate | kClickThrough)) && !brackets && kind != kOff &&
                        kind != kMenu && kind != kCommandMenu && kind != kRepeat && kind != kNotify &&
                        kind != kPostMessage;
    if (tracks)
    {
        setPressed(true);
        Point where = local;
        bool inside = true;
        while (getMouseButtons() != 0 && desktop.trackMouseStep())
        {
            if (!getMousePosition(where))
                continue;
            const bool nowInside = isInside(where);
            if (nowInside != inside)
            {
                inside = nowInside;
                setPressed(inside);
            }
        }
        // Reads the position once more, since the pointer may have moved after the last step.
        if (getMousePosition(where))
            inside = isInside(where);
        // Cleared without a redraw, because the branch for the kind paints next: an on/off switch
        // goes from frame 1 straight to 2 without showing 0 in between.
        setFlag(kHighlighted, false);
        if (!inside)
        {
            redrawWhole();
            return true;
        }
        tracked = true;
    }

    notifyTargetClick();
    switch (kind)
    {
    case kOnOff:
        if (brackets)
            value->beginEdit();
        // Anything but the minimum counts as on, so a value in between goes to the minimum. The
        // event is fired before the value changes, so a handler still reads the old one.
        if (value->getValue() == value->getMin())
        {
            fireEvent(kSwitchedOnEvent);
            value->editIntValue(value->getMax());
        }
        else
        {
            fireEvent(kSwitchedOffEvent);
            value->editIntValue(value->getMin());
        }
        redrawWhole();
        if (brackets)
        {
            // Keeps the edit open until the button is released.
            while (getMouseButtons() != 0 && desktop.trackMouseStep())
            {
            }
            value->endEdit(true);
        }
        break;
    case kOn:
    case kOff:
        fireEvent(kind == kOn ? kSwitchedOnEvent : kSwitchedOffEvent);
        value->editIntValue(kind == kOn ? value->getMax() : value->getMin());
        redrawWhole();
        break;
    case kMenu:
    case kCommandMenu:
    {
        setPressed(true);
        // A value with a menu of its own (IMenuPopupSelector) pops it up
        // below the switch and sets the chosen entry itself; any other
        // value gets a menu of its entries there. A command menu's value
        // then goes back to 0, ready for the next choice.
        Point corner(0, getHeight());
        void* selector = nullptr;
        if (value->queryInterface(IMenuPopupSelector::iid, &selector) == 0 && selector)
        {
            // The selector's popup takes the corner in window coordinates, while UOptionMenu below
            // takes it in screen coordinates.
            localToWindow(corner);
            auto* menu = static_cast<IMenuPopupSelector*>(selector);
            menu->runPopup(corner, this);
            // Ends the reference that queryInterface handed out.
            menu->release();
        }
        else
        {
            localToScreen(corner);
            UOptionMenu::popupMenu(corner, value, false, kind == kCommandMenu);
        }
        redrawWhole();
        if (kind == kCommandMenu)
            value->setValue(0);
        setPressed(false);
        break;
    }
    case kNotify:
    case kPostMessage:
        setPressed(true);
        // The message goes out at the press; the loop after it only keeps the pressed look until
        // release.
        sendMouseDownMessage();
        while (getMouseButtons() != 0 && desktop.trackMouseStep())
        {
        }
        setPressed(false);
        break;
    default:
    {
        setPressed(true);
        if (brackets)
            value->beginEdit();
        // A value that stepped keeps its new position. One that did not is put to the maximum here
        // and back to the minimum after the hold, which makes the click a pulse.
        const bool stepped = stepValue();
        if (!stepped)
            value->editIntValue(value->getMax());
        // After tracking the button is already up, so there is no hold left to wait for.
        if (!tracked)
        {
            std::uint32_t last = GetTickCount();
            std::uint32_t interval = 650;
            while (getMouseButtons() != 0 && desktop.trackMouseStep())
            {
                if (kind != kRepeat)
                    continue;
                const std::uint32_t now = GetTickCount();
                // The first repeat comes after 650 ms, later ones after 50. The unsigned
                // difference stays right when the tick count wraps to 0.
                if (now - last > interval)
                {
                    last = now;
                    interval = 50;
                    value->editIntValue(value->getMax());
                }
            }
        }
        // A command switch is left out because updateFrom puts its value back to 0.
        if (!stepped && !(style & kFireCommand))
        {
            if (kind == kButton)
                value->setValue(value->getMin());
            else
                value->editIntValue(value->getMin());
        }
        if (brackets)
            value->endEdit(true);
        setPressed(false);
        break;
    }
    }
    // The click has had its effect by now; false lets it go on to others as well, unless
    // kModifiedClick is set and a modifier is still held.
    if (style & kClickThrough)
        return (style & kModifiedClick) && desktop.getModifiers() != 0;
    return true;
}

bool USwitchBase::onMouseMove(Point&)
{
    return true;
}

bool USwitchBase::onMouseEnter(Point&)
{
    if (!(style & kRollover))
        return false;
    setFlag(kSelected, true);
    redrawWhole();
    return true;
}

bool USwitchBase::onMouseLeave(Point&)
{
    if (style & kRollover)
    {
        setFlag(kSelected, false);
        redrawWhole();
    }
    return true;
}

// Takes only Return and Enter. No release is awaited, so a fixed pause stands in for the time a
// button would be held. Kinds without a case of their own take the key and change nothing.
bool USwitchBase::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey != UKeyCode::kReturn && key.virtualKey != UKeyCode::kEnter)
        return false;
    if (!value->isEnabled())
        return true;
    HeldView held(this);
    const bool brackets = value->hasEditGestures();
    const std::uint32_t kind = getKind();
    switch (kind)
    {
    case kOnOff:
        notifyTargetClick();
        if (brackets)
            value->beginEdit();
        value->editIntValue(value->getValue() == value->getMin() ? value->getMax() : value->getMin());
        if (brackets)
        {
            redrawWhole();
            // The redraw comes first because the pause blocks the thread; the edit stays open for
            // the same time.
            pause(kKeyPressMs);
            value->endEdit(true);
        }
        else
            redrawWhole();
        break;
    case kPush:
    case kOn:
    case kButton:
    case kRepeat:
    {
        // A key is a pulse held for a moment, also for "on": the switch is
        // not latched by it.
        setPressed(true);
        if (brackets)
            value->beginEdit();
        const bool stepped = (kind == kPush || kind == kButton) && stepValue();
        if (!stepped)
            value->editIntValue(value->getMax());
        pause(kKeyPressMs);
        if (!stepped)
        {
            if (kind == kButton)
                value->setValue(value->getMin());
            else
                value->editIntValue(value->getMin());
        }
        if (brackets)
            value->endEdit(true);
        setPressed(false);
        break;
    }
    case kNotify:
    case kPostMessage:
    {
        setPressed(true);
        const std::uint32_t start = GetTickCount();
        sendMouseDownMessage();
        // The pressed look stays long enough to be seen.
        const std::uint32_t spent = GetTickCount() - start;
        // A target that took longer than kKeyPressMs needs no further pause, and the test keeps
        // the unsigned subtraction from wrapping to a huge wait.
        if (spent < kKeyPressMs)
            pause(kKeyPressMs - spent);
        setPressed(false);
        break;
    }
    default:
        break;
    }
    return true;
}

void USwitchBase::pause(std::uint32_t milliseconds)
{
    Sleep(milliseconds);
}

// The notify kind calls the target at once and returns its answer. The post kind hands the message
// to the messenger and returns true without an answer from the target.
bool USwitchBase::sendMouseDownMessage()
{
    CmObject* target = value->getTarget();
    const std::uint32_t kind = getKind();
    if (!target || !value->isEnabled() || (kind != kNotify && kind != kPostMessage))
        return false;
    auto* message = new FMessage("Switch Mouse Down");
    message->setInt("Tag", value->getTag());
    message->setObject("Value", value, false);
    message->setObject("Control", this, false);
    if (kind == kNotify)
    {
        const bool answer = target->receiveMessage(message) != 0;
        message->release();
        return answer;
    }
    // The messenger takes over the message.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(target, message);
    else
        message->release();
    return true;
}

void USwitchBase::drawFocus(bool focused)
{
    if (!value->isEnabled())
        return;
    if (!focused)
    {
        redrawWhole();
        return;
    }
    UDrawPort port(this);
    // A switch of 40 by 20 gets the mark (3, 3, 36, 16), which moves to (4, 4, 37, 17) while it is
    // pressed or its value is not 0.
    Rect mark(3, 3, getWidth() - 4, getHeight() - 4);
    if (hasFlag(kHighlighted) || value->getValue() != 0)
        mark.offset(1, 1);
    UPen dotted(UColor::kBlack);
    dotted.style = 1;
    port.setPen(dotted);
    port.frameRect(mark);
}
