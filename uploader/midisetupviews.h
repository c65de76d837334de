#pragma once

// Where a MIDI device's setup view (two menus of the system's MIDI ports
// and "Apply") comes from. The view belongs to the user interface, which is
// built above this library: it installs its maker here. Until it does, a
// MIDI device has no setup view.
//
// Threads: main thread.

class CmObject;
class PMidiDevice;

class MidiSetupViews
{
public:
    // A new view for the device with a reference for the caller, or null.
    using Maker = CmObject* (*)(PMidiDevice* device);

    // Null removes the maker.
    static void setMaker(Maker maker);
    static CmObject* make(PMidiDevice* device);
};
