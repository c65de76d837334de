/*
 * Holds the one installed pool pointer, null until set is called.
 */
#include "uploader/presetpoollink.h"

namespace
{
PresetPoolLink* installed = nullptr;
}

PresetPoolLink* PresetPoolLink::get()
{
    return installed;
}

void PresetPoolLink::set(PresetPoolLink* pool)
{
    installed = pool;
}
