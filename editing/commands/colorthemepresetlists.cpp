/*
 * Links colour themes to the program's preset pool. Static initialisation installs the pool's
 * lists behind ColorThemePresets; from then on a request finds its theme's list through listOf and
 * reads a preset, builds a view or fills a menu from it. Views are given themeStateStorage, which
 * passes storing and restoring on to the colour theme manager.
 */
#include "editing/commands/colorthemepresetlists.h"

#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetview.h"
#include "files/fattributes.h"
#include "ui/description/ucolortheme.h"
#include "ui/description/ucolorthememanager.h"

namespace
{
// A theme's presets are its states, taken and given back by the manager.
class ThemeStateStorage : public IPresetStorage
{
public:
    CmObject* createPresetObject(CmObject* owner) override
    {
        return UColorThemeManager::instance().storePreset(owner);
    }
    void applyPresetObject(CmObject* owner, CmObject* object) override
    {
        UColorThemeManager::instance().restorePreset(owner, object);
    }
};

// One stateless object serves all views; they get its address, so it has to outlive them.
ThemeStateStorage themeStateStorage;

bool installLists()
{
    ColorThemePresets::install(&ColorThemePresetLists::programLists());
    return true;
}
// The variable exists so that its initialiser runs installLists at start-up.
const bool listsInstalled = installLists();
} // namespace

ColorThemePresetLists& ColorThemePresetLists::programLists()
{
    // Built on the first call, so it is ready even when that call comes during static
    // initialisation.
    static ColorThemePresetLists lists(FPresetPool::instance());
    return lists;
}

FPresetList* ColorThemePresetLists::listOf(UColorTheme& theme)
{
    const String name = theme.presetListName();
    return pool.getPresetList(name.text16(), FPresetList::kOwnFile, nullptr);
}

CmObject* ColorThemePresetLists::presetObject(UColorTheme& theme, std::int32_t index)
{
    PresetLocation location;
    if (!findPresetByIndex(index, listOf(theme), location))
        return nullptr;
    // A folder list reads the object for the caller; other lists lend it.
    CmObject* object = location.list->getPresetObject(location.index);
    // The extra reference makes both cases alike: the caller owns one reference and must release
    // it.
    if (object && location.list->getStorageKind() != FPresetList::kFolder)
        object->addRef();
    return object;
}

UView* ColorThemePresetLists::createPresetView(UColorTheme& theme, const Point& position)
{
    FPresetList* list = listOf(theme);
    if (!list)
        return nullptr;
    SharedRef<UPresetListValue> value(new UPresetListValue(&theme, list, &themeStateStorage));
    return new UPresetView(position, value.get(), true);
}

void ColorThemePresetLists::addPresetItems(UColorTheme& theme, UMenu& menu, CmObject* target)
{
    if (FPresetList* list = listOf(theme))
        buildPresetMenu(list, -1, target, &menu, true);
}
