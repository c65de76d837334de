/*
 * Stores one borrowed pointer that install overwrites and get reads back unchanged.
 */
#include "ui/shell/presetcontrollers.h"

namespace
{
PresetControllers* installed = nullptr;
}

void PresetControllers::install(PresetControllers* controllers)
{
    installed = controllers;
}

PresetControllers* PresetControllers::get()
{
    return installed;
}
