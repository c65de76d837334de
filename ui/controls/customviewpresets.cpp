/*
 * Keeps one process-wide, unowned pointer; whoever installs presets removes it before destroying
 * them.
 */
#include "ui/controls/customviewpresets.h"

namespace
{
CustomViewPresets* installed = nullptr;
} // namespace

void CustomViewPresets::install(CustomViewPresets* presets)
{
    installed = presets;
}

CustomViewPresets* CustomViewPresets::get()
{
    return installed;
}
