/*
 * Keeps the one installed command listener as a borrowed pointer, null until install is called.
 */
#include "ui/controls/overlaygadgetcommands.h"

namespace
{
OverlayGadgetCommands* installed = nullptr;
} // namespace

void OverlayGadgetCommands::install(OverlayGadgetCommands* commands)
{
    installed = commands;
}

OverlayGadgetCommands* OverlayGadgetCommands::get()
{
    return installed;
}
