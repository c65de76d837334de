#pragma once

// The controls that stand for the schemes' standard control types
// (UScheme::createStandardControl), which the control layer installs while
// the program starts: a push button is a UTextButton, a check box and a
// radio button the scheme's own drawn ones (UCustomCheckBox,
// UCustomRadioButton) or, in the system scheme, the platform's
// (UPlatformCheckBox, UPlatformRadioButton), a scroll bar a UScrollBar.
// The other types have no control here (null).
//
// Threads: main thread only.

#include "base/rect.h"

#include <cstdint>

class UScheme;
class UValue;
class UView;

// A new view with one reference, or null.
UView* makeStandardControl(const UScheme& scheme, std::int32_t type, const Rect& size, std::uint32_t style,
                           UValue* value, const char16_t* title);
