/*
 * Translates real changes of visibility into edits of the control's value. show() and hide() test
 * the visible flag first, let the style pick a direction for moveValue() and then pass on to
 * UControl, so the value is edited before the base class acts. A factory, registered through a
 * static object at the end, builds the control from a template element.
 */
#include "ui/controls/uvisibiltyswitchcontrol.h"

#include "base/onetimeprocedure.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/values/icontroller.h"
#include "ui/values/uvalue.h"

UVisibiltySwitchControl::UVisibiltySwitchControl(const Rect& frame, UValue* value, std::uint32_t style)
    : UControl(frame, nullptr, value, style)
{
}

UVisibiltySwitchControl::~UVisibiltySwitchControl() = default;

void UVisibiltySwitchControl::moveValue(bool on)
{
    const std::int32_t target = on ? value->getMax() : value->getMin();
    // The test is one-sided: with a range of 0..1 and value 0, on edits it to 1; a second call
    // finds 1 < 1 false and reports nothing.
    if (on ? value->getValue() < target : value->getValue() > target)
        value->editIntValue(target);
}

bool UVisibiltySwitchControl::show()
{
    // Tested before the base call, while the flag still tells the state from before this call.
    // kShowOn wins when both show bits are set.
    if (!hasFlag(kVisible))
    {
        if (hasStyle(kShowOn))
            moveValue(true);
        else if (hasStyle(kShowOff))
            moveValue(false);
    }
    return UControl::show();
}

bool UVisibiltySwitchControl::hide()
{
    if (hasFlag(kVisible))
    {
        if (hasStyle(kHideOn))
            moveValue(true);
        else if (hasStyle(kHideOff))
            moveValue(false);
    }
    return UControl::hide();
}

namespace
{
// The "style" words of the element.
constexpr StyleKeyword kStyleWords[] = {
    {"show-on", UVisibiltySwitchControl::kShowOn},
    {"show-off", UVisibiltySwitchControl::kShowOff},
    {"hide-on", UVisibiltySwitchControl::kHideOn},
    {"hide-off", UVisibiltySwitchControl::kHideOff},
};

// Makes the control of a "control" element of the class "visible-switch":
// the value named by the element, for the controller building it.
UView* createVisibilitySwitch(UIElement& element, IController* controller)
{
    // The type test must come before the static_cast below, which checks nothing itself.
    if (!element.isType(UIControlElement::kType))
        return nullptr;
    auto* control = static_cast<UIControlElement*>(&element);
    std::int32_t style = 0;
    control->getStyleWith(StyleTable(kStyleWords), style);
    UValue* value =
        controller && !element.getName().isEmpty() ? controller->findValue(element.getName8()) : nullptr;
    return new UVisibiltySwitchControl(control->getRect(), value, static_cast<std::uint32_t>(style));
}

bool registerVisibilitySwitch()
{
    registerControlClass("visible-switch", createVisibilitySwitch);
    return true;
}

OneTimeProcedure registration(true, registerVisibilitySwitch, "UVisibiltySwitchControl", 25);
} // namespace
