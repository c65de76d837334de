/*
 * Installs one shared factory while static objects are being initialised, and builds a preset
 * controller over a pool list whenever it is asked for one.
 */
#include "editing/commands/programpresetcontrollers.h"

#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetcontroller.h"
#include "editing/commands/upresetlistvalue.h"

namespace
{
// The constant exists only so that its initialiser runs the installation.
[[maybe_unused]] const bool installed = []
{
    PresetControllers::install(&ProgramPresetControllers::instance());
    return true;
}();
} // namespace

ProgramPresetControllers& ProgramPresetControllers::instance()
{
    static ProgramPresetControllers controllers;
    return controllers;
}

FController* ProgramPresetControllers::createPresetController(const char16_t* listName, IPresetStorage* storage)
{
    if (!listName || !*listName || !storage)
        return nullptr;
    FPresetList* list = FPresetPool::instance().findOrCreateList(listName, false);
    if (!list)
        return nullptr;
    // The controller takes over the new value's reference, so nothing is released here.
    return new UPresetController(new UPresetListValue(nullptr, list, storage));
}
