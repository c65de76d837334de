/*
 * Steps a bound value by one choice per mouse press on a text display. The value holds the range,
 * unit and enabled state, and the new number goes to it as an edit. If it has edit gestures,
 * press, change and button release form one gesture.
 */
#include "ui/controls/uoptiontoggle.h"

#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
// The unit code of on/off values.
constexpr std::int32_t kSwitchUnit = 1;

// The toggle's own value when it is given none: on/off.
UValue* ownValue(UValue* given)
{
    return given ? given : new UValue();
}
} // namespace

UOptionToggle::UOptionToggle(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
                             std::int32_t displayWidth)
    : UTextDisplay(frame, style, ownValue(value), title, displayWidth)
{
    // Tests the parameter, not the member: a value made by ownValue still carries the reference
    // from new, which is given up here.
    if (!value)
        this->value->release();
    sizeToFit(0, 0);
    resetBounds();
}

UOptionToggle::~UOptionToggle() = default;

bool UOptionToggle::onMouseDown(Point&)
{
    if (!value->isEnabled())
        return true;
    // Asked once and kept, so that beginEdit and endEdit stay paired whatever the change below
    // does to the value.
    const bool brackets = value->hasEditGestures();
    if (brackets)
        value->beginEdit();
    // The maximum is tested first, so the cycle wraps. An on/off value over 0..1 goes 1 to 0 here
    // and 0 to 1 in the next branch; other units take one increment.
    if (value->getValue() == value->getMax())
        value->editIntValue(value->getMin());
    else if (value->getUnit() == kSwitchUnit)
        value->editIntValue(value->getMax());
    else
        value->increment();
    if (brackets)
    {
        // Shows the new choice while the button is still held; the gesture ends only after the
        // loop sees the button up or tracking stop.
        redraw();
        ViewDesktop& desktop = ViewDesktop::get();
        while (getMouseButtons() != 0 && desktop.trackMouseStep())
        {
        }
        value->endEdit(true);
    }
    return true;
}
