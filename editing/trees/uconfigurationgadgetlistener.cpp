/*
 * Ties overlay gadgets to the command handling of their window. A static initialiser installs
 * gadgetCommands as the handler for gadgets coming and going. attach then adds a listener to the
 * window's edit controller, and detach finds it again by its gadget and removes it. Between the
 * two, the listener offers "Interpret" messages to the gadget first.
 */
#include "editing/trees/uconfigurationgadgetlistener.h"

#include "base/fmessage.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/trees/geditcontroller.h"
#include "ui/controls/overlaygadgetcommands.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"

#include <iterator>

namespace
{
GEditController* editControllerOfWindow(UPopupOverlayGadget& gadget)
{
    URootView* window = gadget.getRootView();
    return window ? GEditController::editControllerOf(window->getControllerObject()) : nullptr;
}

// The commands gadgets are usually bound to, with their default keys
// (Shift+F1 to Shift+F4), registered with the command manager once.
void registerInlineKeys()
{
    // Remembers the manager, not just that registration happened: without a manager the next
    // attach tries again, and a different one gets the keys too.
    static GCommandManager* registeredWith = nullptr;
    GCommandManager* commands = GCommandManager::instance();
    if (!commands || commands == registeredWith)
        return;
    registeredWith = commands;
    // F2 to F4 are written as kF1 plus 1 to 3, which relies on the key codes being consecutive.
    static const GDefaultKey keys[] = {
        {"Inline", "Help", 0, UKeyCode::kF1, UKeyCode::kShift},
        {"Inline", "View Layout", 0, UKeyCode::kF1 + 1, UKeyCode::kShift},
        {"Inline", "Settings", 0, UKeyCode::kF1 + 2, UKeyCode::kShift},
        {"Inline", "Key Commands", 0, UKeyCode::kF1 + 3, UKeyCode::kShift},
    };
    commands->registerDefaultKeys(keys, static_cast<std::int32_t>(std::size(keys)));
}

// A gadget's listener is a unit of its window's edit controller while the
// gadget is in that window; the controller owns it.
class EditUnitGadgetCommands : public OverlayGadgetCommands
{
public:
    void attach(UPopupOverlayGadget& gadget) override
    {
        registerInlineKeys();
        GEditController* controller = editControllerOfWindow(gadget);
        // A gadget attached twice to the same controller keeps its one listener.
        if (!controller || findListener(*controller, gadget))
            return;
        auto* listener = new UConfigurationGadgetListener(gadget);
        // Once added, the listener belongs to the controller; if it is refused, the reference from
        // new is given up here.
        if (!controller->addUnit(listener))
            listener->release();
    }
    void detach(UPopupOverlayGadget& gadget) override
    {
        // The controller is found through the gadget's window, so this must run while the gadget
        // is still in it. The listener holds a plain reference to the gadget and must not outlive
        // it.
        if (GEditController* controller = editControllerOfWindow(gadget))
            if (UConfigurationGadgetListener* listener = findListener(*controller, gadget))
                controller->removeUnit(listener);
    }

private:
    static UConfigurationGadgetListener* findListener(GEditController& controller,
                                                      UPopupOverlayGadget& gadget)
    {
        // Compares gadgets by address, since a window may hold several gadgets with a listener
        // each; units of other kinds fail the cast and are passed over.
        for (std::int32_t i = 0; i < controller.countUnits(); ++i)
            if (auto* listener = dynamic_cast<UConfigurationGadgetListener*>(controller.getUnit(i));
                listener && &listener->getGadget() == &gadget)
                return listener;
        return nullptr;
    }
};

EditUnitGadgetCommands gadgetCommands;

bool installGadgetCommands()
{
    OverlayGadgetCommands::install(&gadgetCommands);
    return true;
}
// Must stay below gadgetCommands: objects in one source file are initialised in order of
// definition.
const bool commandsInstalled = installGadgetCommands();
} // namespace

std::int32_t UConfigurationGadgetListener::receiveMessage(FMessage* message)
{
    // Only a result of 1 ends the handling; a command the gadget doesn't take, or a null message,
    // goes on to the edit unit.
    if (message && message->isNamed("Interpret") && gadget.receiveMessage(message) == 1)
        return 1;
    return GEditUnitController::receiveMessage(message);
}
