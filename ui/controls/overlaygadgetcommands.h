#pragma once

// OverlayGadgetCommands: lets a popup overlay gadget (UPopupOverlayGadget)
// hear the commands of its window, so that the command its attributes name
// opens its popup as a press does. The editing layer above, whose window
// controllers interpret commands, installs it at start-up; until then a
// gadget opens only when pressed.
//
// Threads: main thread only.

class UPopupOverlayGadget;

class OverlayGadgetCommands
{
public:
    virtual ~OverlayGadgetCommands() = default;

    // The gadget entered a window (it is attached) or is leaving it.
    virtual void attach(UPopupOverlayGadget& gadget) = 0;
    virtual void detach(UPopupOverlayGadget& gadget) = 0;

    // Not owned; null removes it.
    static void install(OverlayGadgetCommands* commands);
    [[nodiscard]] static OverlayGadgetCommands* get();
};
