#pragma once

// What device presets need of the preset pool, which the preset layer
// builds above this library: preset lists by name (a missing one is made,
// backed by a file of that name in the "Presets" folder) with their presets
// and sub-lists. The preset layer installs its pool here; until then no
// list is found.
//
// Storing goes through the pool's own storing (the preset list value of
// editing/commands/upresetlistvalue.h), which takes the data from the
// bank's IPresetStorage and the name from its IPresetNameCallback.
//
// Names given to the pool are plain file names: banks check the names that
// come from stored data before they ask (PHostPresets::isPlainBankID).
//
// Threads: main thread.

#include "base/conststring.h"

#include <cstdint>

class CmObject;
class FAttributes;
class IPresetNameCallback;
class IPresetStorage;

class PresetList
{
public:
    virtual const char16_t* getName() = 0;
    virtual std::int32_t countPresets() = 0;
    virtual const char16_t* getPresetName(std::int32_t index) = 0;
    // With a reference for the caller; null outside the list.
    virtual FAttributes* getPreset(std::int32_t index) = 0;
    // Adds, as a new preset, what the storage makes of the owner, named by
    // the name source (by the user without one); false when nothing was
    // stored: no data, no name, or a name the list already has.
    virtual bool storePreset(CmObject* owner, IPresetStorage& storage, IPresetNameCallback* names) = 0;
    virtual bool removePreset(std::int32_t index) = 0;
    virtual std::int32_t countSubLists() = 0;
    // Borrowed; the list keeps its sub-lists.
    virtual PresetList* getSubList(std::int32_t index) = 0;
    // A new sub-list, kept by this list; null when none can be made.
    virtual PresetList* newSubList(std::int32_t kind) = 0;
    // Called when the top bank over the list goes.
    virtual void releaseList() = 0;

protected:
    ~PresetList() = default;
};

class PresetPoolLink
{
public:
    // The list of that name, made when missing; null when there is none.
    // Borrowed: the pool keeps its lists.
    virtual PresetList* getPresetList(const ConstString& name) = 0;

    static PresetPoolLink* get();
    static void set(PresetPoolLink* pool);

protected:
    ~PresetPoolLink() = default;
};
