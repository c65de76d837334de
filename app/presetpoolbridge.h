#pragma once

// PresetPoolBridge: the program's preset pool (FPresetPool) as the device
// layer sees it (PresetPoolLink): a device's bank names a list of the pool,
// made when missing as a list with a file of its own in the "Presets"
// folder. Each pool list and sub-list gets one stand-in for the run, so the
// banks may keep the lists they were handed.
//
// install makes the program's pool the one the device layer asks; the
// program's start does that once.
//
// Threads: main thread, like the pool.

#include "uploader/presetpoollink.h"

#include <map>
#include <memory>

class FPresetList;

class PresetPoolBridge final : public PresetPoolLink
{
public:
    PresetPoolBridge();
    PresetPoolBridge(const PresetPoolBridge&) = delete;
    PresetPoolBridge& operator=(const PresetPoolBridge&) = delete;
    ~PresetPoolBridge();

    PresetList* getPresetList(const ConstString& name) override;

    // The stand-in of a pool list, made on first use; null for none.
    PresetList* linkOf(FPresetList* list);

    // Installs the program's bridge for the run.
    static void install();

private:
    class ListLink;
    std::map<FPresetList*, std::unique_ptr<ListLink>> links;
};
