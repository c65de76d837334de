/*
 * Gives the platform's push button its keyboard press, its access key, its default look and its
 * automatic size. Sizing runs in the constructor for an empty frame and otherwise when sizeToFit
 * is called.
 */
#include "ui/controls/utextbutton.h"

#include "base/fmessage.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

#include <algorithm>

UTextButton::UTextButton(const Rect& frame, UValue* givenValue, const char16_t* title, std::uint32_t style)
    : UPlatformControl(frame, title, givenValue, style)
{
    setWantsFocus(true);
    if (frame.isEmpty())
        sizeToFit(0, 0);
}

UTextButton::~UTextButton() = default;

void UTextButton::setDefaultFlag(bool on)
{
    defaultButton = on;
    // Without a native button the flag is just stored.
    if (native)
        native->updateStyle();
}

bool UTextButton::getAccessKey(UKeyCode& key)
{
    // Storing a key with both parts 0 therefore clears the access key; key is left untouched then.
    if (shortcut.character == 0 && shortcut.virtualKey == 0)
        return false;
    key = shortcut;
    return true;
}

bool UTextButton::setAccessKey(const UKeyCode& key)
{
    shortcut = key;
    return true;
}

std::int32_t UTextButton::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return 0;
    return UPlatformControl::receiveMessage(message);
}

bool UTextButton::onKeyDown(UKeyCode& key)
{
    // A disabled button leaves the key unhandled, so others can still use it.
    if ((key.virtualKey != UKeyCode::kReturn && key.virtualKey != UKeyCode::kEnter) || !isEnabled())
        return false;
    value->editIntValue(value->getMax());
    return true;
}

void UTextButton::sizeToFit(std::int32_t, std::int32_t)
{
    if (title.isEmpty())
        return;
    Rect wanted;
    // If the platform cannot measure the title, the present frame is the starting size and the
    // scheme's minimums still apply.
    if (!measure(wanted))
        wanted = frame;
    std::int32_t width = wanted.width(), height = wanted.height();
    if (UScheme* scheme = getScheme())
    {
        // A title measured 52 wide with a scheme minimum of 75 gives 75.
        width = std::max(width, scheme->getMetric(UScheme::kButtonWidth));
        height = std::max(height, scheme->getMetric(UScheme::kButtonHeight));
    }
    Rect r = widenedByAttachment(width);
    r.bottom = r.top + height;
    applyFrame(r);
}
