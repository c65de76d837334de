#pragma once

// ProgramPresetControllers: the preset controllers that layers below this
// one ask for (ui/shell/presetcontrollers.h), over lists of the program's
// preset pool. Installed at start-up.
//
// Threads: main thread only.

#include "ui/shell/presetcontrollers.h"

class ProgramPresetControllers : public PresetControllers
{
public:
    // A UPresetController over a UPresetListValue in storage mode.
    [[nodiscard]] FController* createPresetController(const char16_t* listName, IPresetStorage* storage) override;

    static ProgramPresetControllers& instance();
};
