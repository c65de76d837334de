#pragma once

// The seam through which small controls (a slider with the "popup" style, a
// knob with "popup-slider", a value box) open a popup slider: a popup
// window with one slider that takes over the drag while the button that
// opened it is held. Popup windows belong to the application shell, which
// lies above the views and controls; it installs the opener when it starts. Until then nothing opens
// and the press does nothing.
//
// Threads: main thread only.

#include "base/point.h"

#include <cstdint>

class UValue;
class UView;

// Opens the popup for the value centred on a point (screen coordinates)
// beside the owner and runs the drag until the buttons are released.
// direction: 1 vertical, 8 horizontal (the slider's orientation flags).
using PopupSliderOpener = void (*)(UView* owner, const Point& screenPoint, UValue* value,
                                   std::int32_t direction);

// Null removes the opener; answers the one installed before.
PopupSliderOpener setPopupSliderOpener(PopupSliderOpener opener);
// False when no opener is installed.
bool openPopupSlider(UView* owner, const Point& screenPoint, UValue* value, std::int32_t direction);
