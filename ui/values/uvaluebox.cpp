/*
 * Implements a numeric field that turns mouse, wheel, key and typed input into changes of one
 * value and paints text, arrows, value bar and title around it. resetBounds splits the frame, and
 * both hit testing and drawing derive their areas from the resulting bounds, so the two must
 * change together. Presses inside the display area go through onMouseDown, while trackMouse
 * handles the arrows and bar outside it. Held buttons run loops that poll the desktop until
 * release, holding a reference to the box meanwhile. Typed text comes back through updateFrom,
 * which closes the editor before writing the value.
 */
#include "ui/values/uvaluebox.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fstring.h"
#include "platform/win32.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/editmodifierservice.h"
#include "ui/values/inplacetexteditor.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/slidermode.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
// One variable serves every box, and onMouseDown reads it at each press, so a new mode applies
// from the next press and leaves a running hold loop alone.
std::int32_t mouseMode = UValueBox::kDragStepMode;

// Steps of a normalized position for values of a wide range.
constexpr float kCoarseStep = 0.01f;
// These are fractions of the whole range: on a value from 0 to 1000 the coarse step moves 10 units
// and the fine step half a unit.
constexpr float kFineStep = 0.0005f;
// The comparison in step is strict, so a range of 0 to 149 still moves by increment and decrement,
// while 0 to 150 moves by fractions.
constexpr std::int32_t kWideRange = 149;
constexpr std::int32_t kPageSteps = 10;
// The gap between the arrows and the title.
constexpr std::int32_t kTitleGap = 6;
// The scheme's small font of LED looks, its field border metric, its
// colour of disabled text and its brush behind the arrows.
constexpr std::int32_t kLedFont = 2;
constexpr std::int32_t kBorderMetric = 5;
constexpr std::int32_t kInactiveColor = 21;
constexpr std::int32_t kArrowBrush = 0;
// The standard colour of a value bar's parts the scheme does not name.
constexpr std::int32_t kValueBarFallback = 15;
// The scheme's control frames of an enabled and a disabled value.
constexpr std::int32_t kControlFrame = 7;
constexpr std::int32_t kControlFrameInactive = 8;
// A press this close above the display area's bottom is on the value bar.
constexpr std::int32_t kValueBarReach = 6;
// The popup slider's orientations (popupsliderservice.h).
constexpr std::int32_t kVerticalSlider = 1;
constexpr std::int32_t kHorizontalSlider = 8;
// Dragging steps once per this many pixels.
constexpr std::int32_t kDragPixelsPerStep = 3;

// Repetition while a button is held: the delay before the second and the
// third step, then the pace.
struct RepeatPace
{
    DWORD second;
    DWORD third;
    DWORD then;
};
constexpr RepeatPace kClickPace{300, 100, 30};
constexpr RepeatPace kArrowPace{200, 50, 50};

// stepsDone counts the steps already made, the first included, so callers pass 1 or more. With
// kClickPace the steps fall at about 0, 300, 400, 430 ms, and with kArrowPace at 0, 200, 250, 300
// ms.
DWORD delayAfter(const RepeatPace& pace, std::int32_t stepsDone)
{
    return stepsDone == 1 ? pace.second : stepsDone == 2 ? pace.third : pace.then;
}
} // namespace

// style must stay declared ahead of displayWidth in the class, because arrowWidth() reads it while
// displayWidth is being initialized. The display size is taken from the frame as passed in, before
// sizeToFit widens it for a title.
UValueBox::UValueBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title)
    : UValueControl(frame, nullptr, title), style(style), displayWidth(frame.width() - arrowWidth()),
      displayHeight(frame.height())
{
    if (value)
        setValue(value);
    else
    {
        auto* own = new UIntValue(0, 100);
        setValue(own);
        // The constructor gives up its own reference here, so the value lives on through the
        // control it was handed to.
        own->release();
    }
    if (!getTitle().isEmpty() && !(style & kSizeDisplay))
        sizeToFit(0, 0);
    // Needed even after sizeToFit, which does nothing without a title and returns early when the
    // frame already fits.
    resetBounds();
    setWantsFocus(true);
    // Right clicks step (mode 1) or start text input (mode 2).
    setFlag(kRightClicks, true);
}

// The editors and the pressed arrow are left at their defaults on purpose: a copy sharing the
// editor pointers would release references it never took.
UValueBox::UValueBox(const UValueBox& other)
    : UValueControl(other), style(other.style), displayWidth(other.displayWidth),
      displayHeight(other.displayHeight)
{
}

UValueBox::~UValueBox()
{
    // Closing comes first because it can move the open editor into closedEditor, whose reference
    // is then dropped below.
    closeTextEditor();
    if (closedEditor)
        closedEditor->release();
}

std::int32_t UValueBox::getMouseMode()
{
    return mouseMode;
}

void UValueBox::setMouseMode(std::int32_t mode)
{
    checkThread();
    mouseMode = mode;
}

// kNoUpDown wins over kLed. A width of 0 also tells trackArrows and drawBackground that there are
// no arrows at all.
std::int32_t UValueBox::arrowWidth() const
{
    if (style & kNoUpDown)
        return 0;
    return (style & kLed) ? kLedArrowWidth : kArrowWidth;
}

bool UValueBox::reversed() const
{
    return value && value->getUnit() == kReversedUnit;
}

std::int32_t UValueBox::titleWidth()
{
    if (getTitle().isEmpty())
        return 0;
    return measureStringWidth(schemeFont((style & kLed) ? kLedFont : UScheme::kLabelFont),
                              getTitle().text16());
}

// The display area starts at the frame's top left; the arrows begin at bounds.right and the title
// follows them. With a title the width is capped at displayWidth, so extra frame width goes to the
// title; without one the display area grows with the frame. Clamping at 0 keeps a frame smaller
// than its arrows or bar from giving a negative size.
void UValueBox::resetBounds()
{
    std::int32_t width = frame.width() - arrowWidth();
    if (!getTitle().isEmpty())
        width = std::min(width, displayWidth);
    const std::int32_t bottom = frame.height() - ((style & kHorizValueBar) ? kValueBarHeight : 0);
    bounds = URect(0, 0, std::max(width, 0), std::max(bottom, 0));
}

void UValueBox::sizeToFit(std::int32_t marginX, std::int32_t marginY)
{
    (void)marginX;
    (void)marginY;
    checkThread();
    if (getTitle().isEmpty())
        return;
    resetBounds();
    // For example, a 50 pixel frame with normal arrows keeps a 40 pixel display. With a 30 pixel
    // title and a border metric of 2 the frame becomes 30 + 40 + 6 + 4 + 10 = 90, and resetBounds
    // still yields 40 for the display, so repeated fitting does not grow it.
    const std::int32_t width =
        titleWidth() + bounds.width() + kTitleGap +
        ((style & kLed) ? kLedArrowWidth : 2 * schemeMetric(kBorderMetric, 2) + kArrowWidth);
    // The bar's height is added to the original height here and taken off again in resetBounds. A
    // titled box made 20 high becomes 27 with a 20 pixel display, whereas an untitled one stays 20
    // and its display shrinks to 13.
    const std::int32_t height = displayHeight + ((style & kHorizValueBar) ? kValueBarHeight : 0);
    if (width == frame.width() && height == frame.height())
        return;
    Rect r = frame;
    r.right = r.left + width;
    r.bottom = r.top + height;
    setFrameThroughParent(r);
}

// ---- Steps ----

void UValueBox::step(std::int32_t n)
{
    checkThread();
    if (!value || n == 0)
        return;
    // Widened to 64 bits before subtracting, since the span between two 32-bit limits can overflow
    // 32 bits.
    const std::int64_t range = static_cast<std::int64_t>(value->getMax()) - value->getMin();
    if (!value->isStepwise() && range > kWideRange)
    {
        // All n steps are applied in one move: n = 3 with the coarse step adds 0.03, and a value
        // at 0.99 stops at 1.0 through the clamp.
        const float delta = static_cast<float>(n) * (value->hasFineSteps() ? kFineStep : kCoarseStep);
        value->setNormalized(std::clamp(value->getNormalized() + delta, 0.0f, 1.0f));
        value->valueEdited();
        return;
    }
    for (std::int32_t k = std::abs(n); k > 0; --k)
    {
        if (n > 0)
            value->increment();
        else
            value->decrement();
    }
}

// The value must not be null here or in endChange. Each call needs its endChange on every path, or
// a value with gestures is left in an open edit.
void UValueBox::beginChange()
{
    if (value->hasEditGestures())
        value->beginEdit();
}

void UValueBox::endChange()
{
    if (value->hasEditGestures())
        value->endEdit(true);
    if (!(style & kCloseAfterChange))
        return;
    URootView* window = getRootView();
    FMessenger* messenger = FMessenger::instance();
    // The close request is posted rather than carried out here, because callers go on using the
    // box after endChange returns.
    if (window && messenger)
        messenger->post(window, new FMessage("closeWindow"));
}

// ---- Keys and the wheel ----

bool UValueBox::onKeyDown(UKeyCode& key)
{
    checkThread();
    if (!value)
        return false;
    // Zero doubles as "not our key": the function then returns false without opening an edit, so
    // the key stays unhandled.
    std::int32_t steps = 0;
    if (key.modifiers == UKeyCode::kControl && key.character == u'+')
        steps = 1;
    else if (key.modifiers == UKeyCode::kControl && key.character == u'-')
        steps = -1;
    else if (key.modifiers == 0)
    {
        switch (key.virtualKey)
        {
        case UKeyCode::kUp:
            steps = 1;
            break;
        case UKeyCode::kDown:
            steps = -1;
            break;
        case UKeyCode::kPageUp:
            steps = kPageSteps;
            break;
        case UKeyCode::kPageDown:
            steps = -kPageSteps;
            break;
        default:
            break;
        }
    }
    if (steps == 0)
        return false;
    // A page key's ten increments share one gesture and therefore count as a single edit.
    beginChange();
    for (std::int32_t k = std::abs(steps); k > 0; --k)
    {
        if (steps > 0)
            value->increment();
        else
            value->decrement();
    }
    endChange();
    return true;
}

std::int32_t UValueBox::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UValueControl::receiveMessage(message);
    // A disabled value and axis 2 still report the message as handled, without touching the value.
    if (!isValueEnabled() || message->getInt("Axis") == 2)
        return 1;
    std::int64_t distance = message->getInt("Distance");
    if (reversed())
        distance = -distance;
    value->beginEdit();
    // Only the sign of the distance counts, so a large distance in one message is still one step.
    step(distance > 0 ? 1 : -1);
    value->endEdit(false);
    return 1;
}

// ---- The mouse ----

bool UValueBox::wantsFocus()
{
    // A box with a popup slider style refuses the focus outright, whatever the mouse mode.
    if (!UValueControl::wantsFocus() || (style & (kPopupSlider | kPopupVertiSlider)))
        return false;
    if ((style & kHorizValueBar) && ViewDesktop::get().getLastMouseButton() == kLeftButton)
    {
        // A press on the value bar is for the bar, not for typing.
        Point p;
        // If the mouse position cannot be had, the press is treated as lying outside the bar and
        // the focus is accepted.
        return !getMousePosition(p) || p.y < bounds.bottom - kValueBarReach;
    }
    return true;
}

// Checks run from specific to general: reset click, value bar, middle button, then the mouse mode.
// The bar and middle button therefore behave alike in all modes. Returning true means the press is
// used up, which is also the answer for a disabled value.
bool UValueBox::onMouseDown(Point& local)
{
    checkThread();
    if (!isValueEnabled() || resetToDefaultOnClick(*getValue()))
        return true;
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t button = desktop.getLastMouseButton();
    const bool alt = desktop.getModifiers() == UKeyCode::kAlt;
    if ((style & kHorizValueBar) && button == kLeftButton && local.y >= bounds.height() - kValueBarReach)
    {
        // In touch mode only the handle is taken, which trackMouse finds.
        if (SliderMode::get() == SliderMode::kTouch)
            return false;
        openPopupSlider(true);
        return true;
    }
    if (button == kMiddleButton)
    {
        middleButtonSteps(local);
        return true;
    }
    const bool hasSliderStyle = (style & (kPopupSlider | kPopupVertiSlider)) != 0;
    switch (mouseMode)
    {
    case kTextInputMode:
        // Without Alt, text input opens unless a slider style is set. With Alt the choice flips,
        // except that kNoSlider sends Alt to text input as well. A box with neither slider style
        // gets the vertical slider on Alt, since only kPopupSlider asks for the horizontal one.
        if (alt ? hasSliderStyle || (style & kNoSlider) : !hasSliderStyle)
            startTextInput();
        else
            openPopupSlider((style & kPopupSlider) != 0);
        return true;
    case kClickStepMode:
    case kDragStepMode:
        if (alt && !(style & kNoSlider))
        {
            openPopupSlider(false);
            return true;
        }
        if (mouseMode == kDragStepMode && button == kRightButton)
        {
            startTextInput();
            return true;
        }
        // Tested before the stepping below, so the second press of a double click only moves the
        // focus and does not change the value again.
        if (desktop.isDoubleClick())
        {
            if (!hasFocus() && canTakeFocus())
                takeFocus();
            return true;
        }
        if (mouseMode == kClickStepMode)
            repeatClickSteps((button == kRightButton) != reversed() ? 1 : -1);
        else if (button == kLeftButton)
            dragSteps();
        return true;
    default:
        return false;
    }
}

void UValueBox::repeatClickSteps(std::int32_t direction)
{
    ViewDesktop& desktop = ViewDesktop::get();
    // Tracking can let other code run that drops the box, so the extra reference keeps it alive
    // until endChange is done. The release must stay last.
    addRef();
    // The entire hold is one gesture, however many steps repeat within it.
    beginChange();
    step(direction);
    std::int32_t done = 1;
    DWORD due = GetTickCount() + delayAfter(kClickPace, done);
    while (desktop.getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        const DWORD now = GetTickCount();
        // The signed difference keeps the comparison right when the tick counter wraps around.
        // Comparing now < due directly would misjudge the times around the wrap.
        if (static_cast<std::int32_t>(now - due) < 0)
            continue;
        step(direction);
        ++done;
        // Counted from now and not from the old due time, so a delayed loop turn does not cause a
        // burst of catch-up steps.
        due = now + delayAfter(kClickPace, done);
    }
    endChange();
    release();
}

void UValueBox::dragSteps()
{
    ViewDesktop& desktop = ViewDesktop::get();
    addRef();
    // The drag makes the box's window active and gives the activation back
    // to the window that had it, however the drag ends.
    URootView* previous = desktop.getActiveWindow();
    // The previously active window could go away during the drag, so it is held until the
    // activation has been handed back.
    if (previous)
        previous->addRef();
    if (URootView* own = getRootView())
        desktop.activateWindow(own);
    beginChange();
    Point last;
    getMousePosition(last);
    std::int32_t accumulated = 0;
    bool moved = false;
    while (desktop.getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        Point now;
        // Only vertical movement counts; a purely sideways move is ignored.
        if (!getMousePosition(now) || now.y == last.y)
            continue;
        accumulated += last.y - now.y; // upwards is more
        last = now;
        const std::int32_t sign = reversed() ? -1 : 1;
        if (!moved)
        {
            moved = true;
            // The first movement steps at once, whatever its length, but its pixels stay in
            // accumulated. Moving up 2 pixels gives one step, and one more pixel makes 3 and gives
            // the second.
            step(sign * (accumulated > 0 ? 1 : -1));
            continue;
        }
        const std::int32_t steps = accumulated / kDragPixelsPerStep;
        if (steps == 0)
            continue;
        step(sign * steps);
        // Division and remainder both round towards zero, so leftovers keep their sign: -7 pixels
        // give -2 steps and leave -1 for the next move.
        accumulated %= kDragPixelsPerStep;
    }
    endChange();
    if (previous)
    {
        desktop.activateWindow(previous);
        previous->release();
    }
    release();
}

void UValueBox::middleButtonSteps(const Point& press)
{
    ViewDesktop& desktop = ViewDesktop::get();
    addRef();
    beginChange();
    // The first step happens before any movement and goes up. Afterwards the direction follows the
    // pointer, and at exactly the height of the press the last direction holds.
    bool up = true;
    Point now = press;
    do
    {
        if (now.y != press.y)
            up = now.y < press.y;
        const std::int32_t count = (desktop.getModifiers() & UKeyCode::kShift) ? 2 : 1;
        for (std::int32_t k = 0; k < count; ++k)
        {
            if (up)
                value->increment();
            else
                value->decrement();
        }
        // There is no timer here: the pace is one round per trackMouseStep.
        getMousePosition(now);
    } while ((desktop.getMouseButtons() & kMiddleButton) && desktop.trackMouseStep());
    endChange();
    release();
}

// Takes frame coordinates, because the arrows and the bar lie outside the display area that
// onMouseDown covers. False passes the press on.
bool UValueBox::trackMouse(Point& framePoint)
{
    checkThread();
    if (!isValueEnabled())
        return true;
    if (resetToDefaultOnClick(*getValue()))
        return false;
    if (trackArrows(framePoint))
        return true;
    if (style & kHorizValueBar)
    {
        const Rect strip = valueBarStrip();
        const Rect taken = SliderMode::get() == SliderMode::kTouch ? valueBarHandle(strip) : strip;
        if (taken.pointInside(framePoint))
        {
            openPopupSlider(true);
            return true;
        }
    }
    return false;
}

// Runs the complete hold, from press to release, and returns false only when the press missed both
// arrows. The pointer may slide from one arrow to the other, which changes direction, or off both,
// which pauses the steps until it returns.
bool UValueBox::trackArrows(const Point& framePoint)
{
    if (arrowWidth() == 0)
        return false;
    const Rect up(bounds.right, 0, bounds.right + kArrowWidth, frame.height() / 2);
    const Rect down(bounds.right, frame.height() / 2, bounds.right + kArrowWidth, frame.height());
    const auto areaAt = [&](const Point& p) { return up.pointInside(p) ? 1 : down.pointInside(p) ? 2 : 0; };
    if (areaAt(framePoint) == 0)
        return false;
    ViewDesktop& desktop = ViewDesktop::get();
    addRef();
    std::int32_t done = 0;
    // Due immediately, so the first pass through the loop makes the first step without waiting.
    DWORD due = GetTickCount();
    Point where = framePoint;
    for (;;)
    {
        const std::int32_t area = areaAt(where);
        if (area != pressedArrow)
        {
            // Drawing reads this field to show the held arrow pushed in. LED arrows have no button
            // frame, so they need no repaint.
            pressedArrow = area;
            if (!(style & kLed))
                invalidateParentFrame();
        }
        const DWORD now = GetTickCount();
        if (area != 0 && static_cast<std::int32_t>(now - due) >= 0)
        {
            // Unlike the click and drag loops, each arrow step is its own gesture, and
            // kCloseAfterChange posts its request after each of them.
            beginChange();
            if ((area == 1) != reversed())
                value->increment();
            else
                value->decrement();
            endChange();
            ++done;
            due = now + delayAfter(kArrowPace, done);
        }
        if (desktop.getMouseButtons() == 0 || !desktop.trackMouseStep())
            break;
        Point local;
        // The mouse position is local to the display area, while the arrow rectangles are in frame
        // coordinates, hence the shift.
        if (getMousePosition(local))
            where = Point(local.x + bounds.left, local.y + bounds.top);
    }
    // Cleared after the loop so that the arrow is drawn released however the hold ended.
    pressedArrow = 0;
    if (!(style & kLed))
        invalidateParentFrame();
    release();
    return true;
}

// The slider is anchored at the frame's middle, 5 pixels under the display area, or 10 pixels
// right of it at half the frame's height.
bool UValueBox::openPopupSlider(bool below)
{
    checkThread();
    Point at = below ? Point(bounds.left + frame.width() / 2, bounds.bottom + 5)
                     : Point(bounds.right + 10, bounds.top + frame.height() / 2);
    // Frame coordinates to local, then to the screen.
    at.x -= bounds.left;
    at.y -= bounds.top;
    localToScreen(at);
    // The leading :: is required: the member of the same name would otherwise hide the free
    // function.
    return ::openPopupSlider(this, at, value, below ? kHorizontalSlider : kVerticalSlider);
}

// ---- Text input ----

bool UValueBox::startTextInput()
{
    checkThread();
    // Only one editor may be open at a time; a second request is refused and leaves the first
    // alone.
    if (textEditor || !value || !getRootView())
        return false;
    String text;
    value->toString(text);
    UFont font = schemeFont((style & kLed) ? kLedFont : UScheme::kLabelFont);
    UView* editor = makeInPlaceTextEditor(Rect(0, 0, bounds.width(), bounds.height()), text.text16(), font,
                                          UDrawDevice::kAlignRight, this);
    if (!editor)
        return false;
    if (!addView(editor))
    {
        // The editor arrives with a reference that belongs to this function, so a failed addView
        // has to drop it.
        editor->release();
        return false;
    }
    // The last closed editor is let go only once its successor is in place; if opening fails it
    // simply stays kept.
    if (closedEditor)
        std::exchange(closedEditor, nullptr)->release();
    textEditor = editor;
    listenToDesktop(true);
    if (editor->canTakeFocus())
        editor->takeFocus();
    return true;
}

void UValueBox::closeTextEditor()
{
    if (!textEditor)
        return;
    listenToDesktop(false);
    // The field is emptied before removeView, so a nested call from the removal, such as detached
    // or notifyHook, finds no editor and returns.
    UView* editor = std::exchange(textEditor, nullptr);
    if (removeView(editor))
    {
        if (closedEditor)
            closedEditor->release();
        // The editor's reference moves to closedEditor instead of being released, because this can
        // be running inside that editor's own key handling.
        closedEditor = editor;
    }
    invalidate();
}

void UValueBox::updateFrom(CmObject* changed, std::int32_t message)
{
    // The comparison with value matters when the box's own value is a string value: its changes
    // must take the normal path and not be mistaken for typed text.
    auto* written = changed != value ? dynamic_cast<UStringValue*>(changed) : nullptr;
    if (!written || message != 1 || !textEditor)
    {
        UValueControl::updateFrom(changed, message);
        return;
    }
    // Copied before the editor closes, so the text no longer depends on the editor or its string
    // value.
    const FString text(written->getTextString());
    closeTextEditor();
    // The value may have been disabled while the editor was open; the typed text is then dropped.
    if (!isValueEnabled())
        return;
    beginChange();
    value->setString(text.text16()); // an edit: the target hears of it
    endChange();
}

void UValueBox::notifyHook(std::uint32_t)
{
    // Startup and shutdown of this listening belong to startTextInput and closeTextEditor, so the
    // test for an open editor covers a late call.
    if (textEditor && ViewDesktop::get().getFocusView() != textEditor)
        closeTextEditor();
}

bool UValueBox::detached(UView* oldParent)
{
    // Done ahead of the base class so that no editor stays open and the desktop listening ends
    // with the box's removal.
    closeTextEditor();
    return UValueControl::detached(oldParent);
}

// ---- Drawing ----

Rect UValueBox::valueBarStrip()
{
    Rect strip(bounds.left + 1, bounds.bottom, bounds.right - 1, bounds.bottom + kValueBarHeight);
    if (style & kBorder)
    {
        // With a border metric of 2 the inset is -1, which grows the strip by one pixel on every
        // side; a metric of 1 leaves it unchanged.
        const std::int32_t inset = 1 - schemeMetric(kBorderMetric, 2);
        strip = Rect(strip.left + inset, strip.top + inset, strip.right - inset, strip.bottom - inset);
    }
    return strip;
}

Rect UValueBox::valueBarHandle(const Rect& strip) const
{
    const float position = value ? value->getNormalized() : 0.0f;
    // Subtracting the handle's 3 pixels keeps it inside the strip at full scale. For a strip from
    // 2 to 37, position 0.5 puts the left edge at 2 + 16 = 18, and position 1 at 34, ending
    // exactly at 37.
    const std::int32_t left =
        strip.left + static_cast<std::int32_t>(std::lround(position * static_cast<float>(strip.width() - 3)));
    return Rect(left, strip.top, left + 3, strip.bottom);
}

bool UValueBox::drawBackground(Rect& update)
{
    (void)update;
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    // With no arrows, border, bar or title there is nothing to paint, and the background fill is
    // skipped too.
    if ((style & kNoUpDown) && !(style & (kBorder | kHorizValueBar)) && getTitle().isEmpty())
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    const bool enabled = isValueEnabled();
    Rect area(bounds.left, bounds.top, bounds.right + arrowWidth(),
              bounds.bottom + ((style & kHorizValueBar) ? kValueBarHeight : 0));
    if (!(style & kTransparent))
    {
        port.setBrush(scheme->getBrush(UScheme::kDataFieldBack));
        port.fillRect(area);
    }
    if (style & kBorder)
    {
        if (style & kLed)
        {
            port.setPen(scheme->getPen(UScheme::kFrame));
            port.frameRect(area);
        }
        else
        {
            const std::int32_t b = schemeMetric(kBorderMetric, 2);
            // The control frame is drawn around the area, b pixels outside it, which is why
            // sizeToFit allows for twice the border metric.
            scheme->drawStandard(port, Rect(area.left - b, area.top - b, area.right + b, area.bottom + b),
                                 enabled ? kControlFrame : kControlFrameInactive, nullptr);
        }
    }
    if (arrowWidth() > 0)
    {
        const std::int32_t middle = frame.height() / 2;
        const Rect halves[2] = {Rect(bounds.right, 0, bounds.right + arrowWidth(), middle),
                                Rect(bounds.right, middle, bounds.right + arrowWidth(), frame.height())};
        if (!(style & kLed))
        {
            port.setBrush(scheme->getBrush(kArrowBrush));
            port.fillRect(Rect(bounds.right, 0, bounds.right + arrowWidth(), frame.height()));
        }
        if (enabled)
            port.setPenColor(0);
        else
            port.setPen(scheme->getPen(kInactiveColor));
        for (int half = 0; half < 2; ++half)
        {
            const Rect& r = halves[half];
            if (!(style & kLed))
                scheme->drawButtonFrame(port, r, pressedArrow == half + 1);
            // Three rows of 1, 3 and 5 pixels, pointing up in the upper half.
            const std::int32_t cx = (r.left + r.right) / 2;
            const std::int32_t cy = (r.top + r.bottom) / 2;
            for (std::int32_t row = 0; row < 3; ++row)
            {
                // Row 0 is the one pixel tip: it lies above the centre in the upper half and below
                // it in the lower half, with the wider rows growing towards the other side.
                const std::int32_t y = half == 0 ? cy - 1 + row : cy + 1 - row;
                port.moveTo(Point(cx - row, y));
                // The end point is one past the last pixel. With cx = 5, row 2 runs from 3 to 8
                // and covers the five pixels 3 to 7.
                port.lineTo(Point(cx + row + 1, y));
            }
        }
    }
    if (style & kHorizValueBar)
    {
        Rect strip = valueBarStrip();
        strip.right -= 1;
        // Trims the strip to the thin visible bar. Without a border only 2 of its 7 rows remain,
        // so the area that takes a press is taller than what is drawn.
        strip = Rect(strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 4);
        const Rect handle = valueBarHandle(strip);
        const auto fill = [&](const char* name, const Rect& r)
        {
            UColor color;
            scheme->getColor(name, kValueBarFallback, color);
            port.setBrush(UBrush(color));
            if (!r.isEmpty())
                port.fillRect(r);
        };
        fill("valuebarback", strip);
        Rect filled(strip.left, strip.top, handle.left, strip.bottom);
        if (style & kBilinear)
        {
            const std::int32_t centre = (strip.left + strip.right) / 2;
            // Fills between the middle and the nearer edge of the handle. For a strip from 2 to 37
            // the centre is 19; a handle at 18 to 21 would give a rectangle from 21 back to 19,
            // which is why fill tests for an empty one.
            filled = handle.left < centre ? Rect(handle.right, strip.top, centre, strip.bottom)
                                          : Rect(centre, strip.top, handle.left, strip.bottom);
        }
        fill("valuebar", filled);
        // Painted last so the handle lies on top of the back and the filled part.
        fill("valuebarhandle", handle);
    }
    if (!getTitle().isEmpty())
    {
        UFont font = schemeFont((style & kLed) ? kLedFont : UScheme::kLabelFont);
        font.setColor(scheme->getColor(enabled ? UScheme::kLabelColor : kInactiveColor));
        port.setFont(font);
        const Rect titleRect(bounds.right + arrowWidth(), 0, frame.width(), frame.height());
        port.drawStringInRect(getTitle().text16(), titleRect, UDrawDevice::kAlignLeft, kTitleGap);
    }
    return true;
}

bool UValueBox::drawContent(Rect& update)
{
    // While the editor is open it covers the display area, so the value's own text is left out to
    // keep it from showing beneath.
    if (value && !textEditor)
    {
        UDrawPort port(this);
        Rect all;
        getSizeRect(all);
        String text;
        value->toString(text);
        UFont font = schemeFont((style & kLed) ? kLedFont : UScheme::kLabelFont);
        if (UScheme* scheme = getScheme())
            font.setColor(scheme->getColor(isValueEnabled() ? UScheme::kDataFieldFore : kInactiveColor));
        port.setFont(font);
        port.drawStringInRect(text.text16(), all, UDrawDevice::kAlignRight, 3);
    }
    return UView::drawContent(update);
}
