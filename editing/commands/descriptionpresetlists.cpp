/*
 * Offers the preset pool as the destination for presets from UI descriptions, installed by a
 * static initialiser. An object handed to addPreset is released on both paths that refuse it
 * before the list is asked to add it.
 */
#include "editing/commands/descriptionpresetlists.h"

#include "base/cmobject.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"

#include <string_view>

namespace
{
bool installLists()
{
    DescriptionPresets::install(&DescriptionPresetLists::programLists());
    return true;
}
const bool listsInstalled = installLists();
} // namespace

DescriptionPresetLists& DescriptionPresetLists::programLists()
{
    static DescriptionPresetLists lists(FPresetPool::instance());
    return lists;
}

bool DescriptionPresetLists::addPreset(const char16_t* listName, const char16_t* presetName, CmObject* object,
                                       bool stored)
{
    FPresetList* list = listName && presetName && object
                            ? pool.getPresetList(listName, FPresetList::kInPoolFile, nullptr)
                            : nullptr;
    if (!list)
    {
        if (object)
            object->release();
        return false;
    }
    // The comparison is exact: with "Warm" in the list a second "Warm" is dropped, while "warm" is
    // passed on to the list.
    for (std::int32_t i = 0; i < list->countPresets(); ++i)
        if (const char16_t* name = list->getPresetName(i); name && std::u16string_view(name) == presetName)
        {
            object->release();
            return false;
        }
    return list->addPreset(object, presetName, stored, -1) >= 0;
}
