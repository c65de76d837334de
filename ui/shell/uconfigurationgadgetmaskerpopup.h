#pragma once

// UConfigurationGadgetMaskerPopup: the translucent cover laid over a window
// while a popup overlay gadget's configuration popup is open: a popup of
// the gadget's mask colour at half opacity.
//
// Threads: main thread only.

#include "ui/shell/upopupwindow.h"

struct RgbColor;

class UConfigurationGadgetMaskerPopup : public UPopupWindow
{
public:
    DECLARE_CLASS_NAMES(UConfigurationGadgetMaskerPopup, UPopupWindow)

    static constexpr float kOpacity = 0.5f;

    UConfigurationGadgetMaskerPopup(const Rect& frame, const RgbColor& mask);
    CmObject* clone() const override { return new UConfigurationGadgetMaskerPopup(*this); }

    // The screen area of the window, clipped to the main screen.
    [[nodiscard]] static Rect coverOf(URootView& window);
};
