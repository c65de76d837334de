#pragma once

// UConfigurationGadgetListener: connects a popup overlay gadget
// (UPopupOverlayGadget) to the commands of its window: an edit unit that
// the window's edit controller (GEditController) asks to interpret
// commands, passing "Interpret" on to the gadget, which opens its popup
// for the command it names. Everything else goes to the edit unit.
//
// It fills the controls' seam OverlayGadgetCommands at start-up: a gadget
// entering a window whose controller is an edit controller gets a listener
// there, removed again when it leaves. The first gadget to enter a window
// registers the commands of the category "Inline" with their default keys:
// "Help" (Shift+F1), "View Layout" (Shift+F2), "Settings" (Shift+F3) and
// "Key Commands" (Shift+F4).
//
// Threads: main thread only.

#include "editing/trees/geditunitcontroller.h"

class UPopupOverlayGadget;

class UConfigurationGadgetListener : public GEditUnitController
{
public:
    DECLARE_CLASS_NAMES(UConfigurationGadgetListener, GEditUnitController)

    // The gadget is not counted: it removes the listener when it leaves
    // its window.
    explicit UConfigurationGadgetListener(UPopupOverlayGadget& gadget) : gadget(gadget) {}
    CmObject* clone() const override { return nullptr; }

    std::int32_t receiveMessage(FMessage* message) override;
    [[nodiscard]] UPopupOverlayGadget& getGadget() const { return gadget; }

private:
    UPopupOverlayGadget& gadget;
};
