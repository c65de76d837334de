#pragma once

// OverlayPopupHost: shows the configuration popup of a popup overlay gadget
// (UPopupOverlayGadget). Popup windows belong to the shell, above the
// controls, so the shell installs the host at start-up; until then a
// gadget builds nothing and springs back at once.
//
// Threads: main thread only.

class UPopupOverlayGadget;
class UView;

class OverlayPopupHost
{
public:
    virtual ~OverlayPopupHost() = default;

    // Covers the gadget's window with the mask, shows the content (the
    // host takes over its reference) centred over the gadget and runs it as
    // the modal popup; returns when the popup has closed.
    virtual void runPopup(UPopupOverlayGadget& gadget, UView* content) = 0;

    // Not owned; null removes it.
    static void install(OverlayPopupHost* host);
    [[nodiscard]] static OverlayPopupHost* get();
};
