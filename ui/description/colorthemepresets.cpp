/*
 * Hands out one process-wide pointer, null at first and replaced by each install.
 */
#include "ui/description/colorthemepresets.h"

namespace
{
ColorThemePresets* installedPresets = nullptr;
} // namespace

ColorThemePresets* ColorThemePresets::get()
{
    return installedPresets;
}

void ColorThemePresets::install(ColorThemePresets* presets)
{
    installedPresets = presets;
}
