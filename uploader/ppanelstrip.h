#pragma once

// PPanelStrip: the small floating panel "Devices" with one button for each
// of the studio's panel entries, in their order, under a plain background
// frame. Pressing button i (tag 1000 + i) opens that entry's panel, or
// closes it when it is open (PStudio::openPanel). The strip stands at the
// right edge of the screen, 100 pixels below its top; its buttons are as
// wide as the widest.
//
// The studio makes it on request (PStudio::showPanelStrip), follows it as a
// dependent and closes it when it stops. The strip shows the entries that
// existed when it was built.
//
// Threads: main thread, like every window.

#include "ui/shell/upanel.h"

class PPanelStrip : public UPanel
{
public:
    DECLARE_CLASS_NAMES(PPanelStrip, UPanel)

    // Builds and shows the strip.
    PPanelStrip();
    // The window part only, as every window copy.
    PPanelStrip(const PPanelStrip& other) : UPanel(other) {}

    CmObject* clone() const override { return new PPanelStrip(*this); }

    // A button's value (tag 1000 + i) opens or closes panel entry i;
    // everything else is ignored.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Tag of the first button.
    static constexpr std::int32_t kFirstTag = 1000;
};
