#pragma once

// DescriptionPresets: where the presets that a description declares go.
// A "preset" resource names a file of the skin holding one stored object;
// the description reads it (UIDescription::loadPresets) and hands the
// object over here. The preset lists belong to the editing library, which
// builds on this one and installs itself during static initialisation;
// until it does, a description's presets are not read.
//
// Threads: install during static initialisation; the calls come on the
// main thread.

class CmObject;

class DescriptionPresets
{
public:
    // Adds the object (the caller's reference taken over in every case)
    // under presetName at the end of the preset list listName, made when
    // there is none. stored: the preset is kept with the user's presets
    // (and may be changed); otherwise it lives only while the program runs.
    // False when it was not added.
    virtual bool addPreset(const char16_t* listName, const char16_t* presetName, CmObject* object,
                           bool stored) = 0;

    // The installed lists, or null.
    static DescriptionPresets* get();
    // Not owned; null removes it.
    static void install(DescriptionPresets* presets);

protected:
    ~DescriptionPresets() = default;
};
