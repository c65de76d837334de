#pragma once

// DescriptionPresetLists: the program's preset pool as the place where the
// presets declared by UI descriptions go. Installed during static
// initialisation, so that every description made current hands its
// presets to the pool's lists (kept in the pool file, kind 0).
//
// A description is read again on each reload and at each start, so a
// preset whose name its list already holds is not added a second time:
// the one there (perhaps changed by the user) stays.
//
// Threads: main thread only.

#include "ui/description/descriptionpresets.h"

class FPresetPool;

class DescriptionPresetLists : public DescriptionPresets
{
public:
    explicit DescriptionPresetLists(FPresetPool& pool) : pool(pool) {}

    bool addPreset(const char16_t* listName, const char16_t* presetName, CmObject* object,
                   bool stored) override;

    // The lists of the program's pool (FPresetPool::instance).
    static DescriptionPresetLists& programLists();

private:
    FPresetPool& pool;
};
