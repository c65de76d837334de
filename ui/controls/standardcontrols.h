#pragma once

// The controls that stand for the schemes' standard control types
// (UScheme::createStandardControl), which the control layer installs while
// the program starts: a push button is a UTextButton, a check box and a
// radio button the scheme's own drawn ones (UCustomCheckBox,
// UCustomRadioButton) or, in the system scheme, the platform's
// (UPlatformCheckBox, UPlatformRadioButton), a scroll bar a UScrollBar, a
// slider a USlider, a progress bar the platform's (UPlatformProgressBar).
// The help button opens the online help, which belongs to the shell: the
// shell installs its maker (setHelpButtonMaker); until then there is none.
// The other types (knob, switch) have no control here (null): the view
// builder falls back to its own classes.
//
// Threads: main thread only.

#include "base/rect.h"

#include <cstdint>

class UScheme;
class UValue;
class UView;

// Makes the help button: the title argument of createStandardControl is
// its help topic. A new view with one reference, or null.
using HelpButtonMaker = UView* (*)(const Rect& size, const char16_t* topic);
// Returns the previous maker; null removes it.
HelpButtonMaker setHelpButtonMaker(HelpButtonMaker maker);

// A new view with one reference, or null.
UView* makeStandardControl(const UScheme& scheme, std::int32_t type, const Rect& size, std::uint32_t style,
                           UValue* value, const char16_t* title);
