#pragma once

// MsProgressBar: the native progress bar of a UPlatformProgressBar (see
// MsControl). It shows the value's normalized position in percent, rounded
// to the nearest; with the view's marquee style (bit 0x4) it only shows
// that work goes on, one step on every change of the value.
//
// Threads: main thread only.

#include "ui/shell/mscontrol.h"

class MsProgressBar : public MsControl
{
public:
    DECLARE_CLASS_NAMES(MsProgressBar, MsControl)

    static constexpr std::uint32_t kMarqueeStyle = 0x4;

    MsProgressBar(UControl* view, const Rect& windowRect, HWND parent);

    void setValue(UValue* value) override;
    // The marquee follows the view's style again.
    void updateStyle() override;

    // The bar's position for a normalized value: percent, rounded half up.
    [[nodiscard]] static int positionOf(float normalized);

private:
    bool marquee;
};
