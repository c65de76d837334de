#pragma once

// ColorThemePresets: where the presets of colour themes are kept. Each
// theme has its own preset list (UColorTheme::presetListName, a list kept in
// a file of its own); a preset holds a whole theme state as the colour theme
// manager stores it (UColorThemeManager::storePreset). The preset lists and
// their views belong to the editing library, which builds on this one and
// installs itself during static initialisation; until it does, the theme
// menu and the theme editor offer no presets.
//
// The theme menu is the shell's (UMenu), named here by declaration only.
//
// Threads: install during static initialisation; the calls come on the
// main thread.

#include "base/point.h"

#include <cstdint>

class CmObject;
class UColorTheme;
class UMenu;
class UView;

class ColorThemePresets
{
public:
    // The object of the preset at the flat index of the theme's list
    // (breadth first through its sub-lists, as the menu numbers them), with
    // a reference for the caller; null when there is none.
    [[nodiscard]] virtual CmObject* presetObject(UColorTheme& theme, std::int32_t index) = 0;
    // A view at position that chooses the theme's presets and stores its
    // state as a new one (the caller's reference); null when the presets
    // cannot be kept. The theme must outlive the view.
    [[nodiscard]] virtual UView* createPresetView(UColorTheme& theme, const Point& position) = 0;
    // Appends one item per preset of the theme's list to the menu (a
    // submenu per sub-list), tagged with its flat index and sent to target.
    virtual void addPresetItems(UColorTheme& theme, UMenu& menu, CmObject* target) = 0;

    // The installed lists, or null.
    [[nodiscard]] static ColorThemePresets* get();
    // Not owned; null removes it.
    static void install(ColorThemePresets* presets);

protected:
    ~ColorThemePresets() = default;
};
