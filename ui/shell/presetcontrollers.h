#pragma once

// PresetControllers: the presets of the editing layer as the layers below it
// see them. The layer installs its maker at start-up; until then nothing
// below it can offer presets, and get answers null.
//
// A preset controller answers a template's preset values (the preset menu,
// store and remove) for a list of the program's preset pool, taking and
// applying the presets' objects through the holder's IPresetStorage.
//
// Threads: main thread only.

#include <cstdint>

class FController;
class IPresetStorage;

class PresetControllers
{
public:
    // A new controller (the caller's reference) over the pool's list of that
    // name (made when missing), on the storage, which must outlive it; null
    // for an empty name or no storage.
    [[nodiscard]] virtual FController* createPresetController(const char16_t* listName, IPresetStorage* storage) = 0;

    // Not owned; null removes it.
    static void install(PresetControllers* controllers);
    [[nodiscard]] static PresetControllers* get();

protected:
    ~PresetControllers() = default;
};
