#pragma once

// ColorThemePresetLists: the program's preset pool as the place where the
// presets of colour themes are kept (it fills the description layer's seam
// ColorThemePresets; the program's pool is installed during static
// initialisation). A theme's list is the pool's list of its preset list
// name, kept in a file of its own ("<theme>ColorTheme.pxml") and made on
// first use; its presets hold theme states as the colour theme manager
// stores them.
//
// Threads: main thread only.

#include "ui/description/colorthemepresets.h"

class FPresetList;
class FPresetPool;

class ColorThemePresetLists : public ColorThemePresets
{
public:
    explicit ColorThemePresetLists(FPresetPool& pool) : pool(pool) {}

    CmObject* presetObject(UColorTheme& theme, std::int32_t index) override;
    // A UPresetView in a row over a UPresetListValue that stores and
    // restores the theme through the colour theme manager.
    UView* createPresetView(UColorTheme& theme, const Point& position) override;
    void addPresetItems(UColorTheme& theme, UMenu& menu, CmObject* target) override;

    // The lists of the program's pool (FPresetPool::instance).
    static ColorThemePresetLists& programLists();

private:
    // The theme's list, found or made; borrowed from the pool.
    FPresetList* listOf(UColorTheme& theme);

    FPresetPool& pool;
};
