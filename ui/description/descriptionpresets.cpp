/*
 * Holds one borrowed pointer, null until install sets it; a later install replaces the earlier.
 */
#include "ui/description/descriptionpresets.h"

namespace
{
DescriptionPresets* installedPresets = nullptr;
} // namespace

DescriptionPresets* DescriptionPresets::get()
{
    return installedPresets;
}

void DescriptionPresets::install(DescriptionPresets* presets)
{
    installedPresets = presets;
}
