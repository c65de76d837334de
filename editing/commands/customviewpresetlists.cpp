/*
 * Connects custom views to the preset pool. A static initialiser installs the one list object, and
 * a view's category then selects the pool list that is searched for names and objects. Both
 * lookups use the same running index, which is resolved to a list and a position in it. Values
 * made here carry the storage adapter, which turns a view's setup into a preset object and back.
 */
#include "editing/commands/customviewpresetlists.h"

#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetlistvalue.h"
#include "ui/controls/ucustomview.h"

#include <string_view>

namespace
{
// The owner of a custom view's preset value is the view itself.
class ViewSetupStorage : public IPresetStorage
{
public:
    CmObject* createPresetObject(CmObject* owner) override
    {
        // An owner that is no custom view yields null instead of a preset.
        auto* view = dynamic_cast<UCustomView*>(owner);
        return view ? view->createPreset() : nullptr;
    }
    void applyPresetObject(CmObject* owner, CmObject* object) override
    {
        if (auto* view = dynamic_cast<UCustomView*>(owner))
            (void)view->applyPreset(object);
    }
};

ViewSetupStorage viewSetupStorage;

bool installLists()
{
    CustomViewPresets::install(&CustomViewPresetLists::programLists());
    return true;
}
const bool listsInstalled = installLists();
} // namespace

CustomViewPresetLists& CustomViewPresetLists::programLists()
{
    // Built on first use, so the static initialiser above can already call it.
    static CustomViewPresetLists lists(FPresetPool::instance());
    return lists;
}

FPresetList* CustomViewPresetLists::findList(const char16_t* category) const
{
    if (!category || !*category)
        return nullptr;
    for (std::int32_t i = 0; i < pool.countLists(); ++i)
        if (FPresetList* list = pool.getList(i);
            list && std::u16string_view(list->getName().text16()) == category)
            return list;
    return nullptr;
}

std::vector<String> CustomViewPresetLists::presetNames(const char16_t* category)
{
    std::vector<String> names;
    FPresetList* list = findList(category);
    const std::int32_t count = countAllPresets(list);
    for (std::int32_t i = 0; i < count; ++i)
    {
        PresetLocation location;
        if (!findPresetByIndex(i, list, location))
            break;
        const char16_t* name = location.list->getPresetName(location.index);
        // A nameless preset still takes a place, so that position 3 here stays index 3 for
        // presetObject.
        names.emplace_back(name ? name : u"");
    }
    return names;
}

CmObject* CustomViewPresetLists::presetObject(const char16_t* category, std::int32_t index)
{
    PresetLocation location;
    if (!findPresetByIndex(index, findList(category), location))
        return nullptr;
    // A folder list reads the object for the caller; other lists lend it.
    CmObject* object = location.list->getPresetObject(location.index);
    // This way the caller has one reference to release, whichever list answered.
    if (object && location.list->getStorageKind() != FPresetList::kFolder)
        object->addRef();
    return object;
}

UValue* CustomViewPresetLists::createPresetValue(const char16_t* category, UCustomView& view)
{
    // Only a category with a name gets a list made; presetNames and presetObject merely search.
    FPresetList* list = category && *category ? pool.findOrCreateList(category, false) : nullptr;
    return list ? new UPresetListValue(&view, list, &viewSetupStorage) : nullptr;
}
