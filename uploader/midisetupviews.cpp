/*
 * Keeps one process-wide maker function, and make answers null until one is installed.
 */
#include "uploader/midisetupviews.h"

namespace
{
MidiSetupViews::Maker installed = nullptr;
}

void MidiSetupViews::setMaker(Maker maker)
{
    installed = maker;
}

CmObject* MidiSetupViews::make(PMidiDevice* device)
{
    return installed ? installed(device) : nullptr;
}
