/*
 * Maps a scheme's standard control type to a new view. A static initialiser hands
 * makeStandardControl to UScheme, so a request made on a scheme arrives here with its type and
 * arguments. The one piece of changeable state is the help button maker: setHelpButtonMaker
 * replaces it and the help case reads it at each request, so a change affects later requests only.
 */
#include "ui/controls/standardcontrols.h"

#include "ui/controls/ucustomcheckbox.h"
#include "ui/controls/uplatformcheckbox.h"
#include "ui/controls/uplatformprogressbar.h"
#include "ui/controls/uscrollbar.h"
#include "ui/controls/uslider.h"
#include "ui/controls/utextbutton.h"
#include "ui/graphics/uscheme.h"

namespace
{
// Null is a constant initialiser, so the pointer is ready before any dynamic initialiser, here or
// in another source file, can call setHelpButtonMaker.
HelpButtonMaker helpButtonMaker = nullptr;

[[maybe_unused]] const bool installed = []
{
    UScheme::setStandardControlMaker(makeStandardControl);
    return true;
}();
} // namespace

HelpButtonMaker setHelpButtonMaker(HelpButtonMaker maker)
{
    HelpButtonMaker previous = helpButtonMaker;
    helpButtonMaker = maker;
    return previous;
}

UView* makeStandardControl(const UScheme& scheme, std::int32_t type, const Rect& size, std::uint32_t style,
                           UValue* value, const char16_t* title)
{
    const bool system = scheme.isTypeOf("USystemScheme", true);
    switch (type)
    {
    case UScheme::kPushButton:
        return new UTextButton(size, value, title, style);
    case UScheme::kHelpButton:
        return helpButtonMaker ? helpButtonMaker(size, title) : nullptr;
    case UScheme::kCheckBox:
        if (system)
            return new UPlatformCheckBox(size, value, title);
        return new UCustomCheckBox(size, value, title);
    case UScheme::kRadioButton:
        if (system)
            return new UPlatformRadioButton(size, value, title);
        return new UCustomRadioButton(size, value, title);
    case UScheme::kScrollBar:
        return new UScrollBar(size, style, value);
    case UScheme::kSlider:
        return new USlider(size, style, value);
    case UScheme::kProgressBar:
        return new UPlatformProgressBar(size, value, style);
    default:
        // makeKnob relies on this null for kKnob to go on to its own UKnob.
        return nullptr;
    }
}
