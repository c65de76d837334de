/*
 * Keeps a counted list of themes, created on demand by name, and pushes one of them to the default
 * scheme and then to the listeners. Switching with setTheme() only moves state out of the old
 * theme and into the new one; the colours reach the scheme when applyTheme() runs. Menu messages
 * lead either to the panel hook or through a preset into restorePreset(), which applies the
 * current theme itself. The hooks are shared by the whole file and may stay null, in which case
 * their step is skipped.
 */
#include "ui/description/ucolorthememanager.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "ui/description/colorthemepresets.h"
#include "ui/description/ucolortheme.h"
#include "ui/graphics/uscheme.h"

#include <algorithm>
#include <cstring>

MetaClass UColorThemeManager::metaClassRecord("UColorThemeManager", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
UColorThemeManager::PanelHook openPanel = nullptr;
UColorThemeManager::PanelHook cancelPanel = nullptr;
UColorThemeManager::WaitCursorHook waitCursor = nullptr;

// The wait cursor shown while it lives, and hidden again unless it was
// shown before.
class WaitCursorScope
{
public:
    // With no hook the flag starts as true, so the destructor has nothing to hide.
    WaitCursorScope() : shownBefore(waitCursor ? waitCursor(true) : true) {}
    ~WaitCursorScope()
    {
        if (!shownBefore && waitCursor)
            waitCursor(false);
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    bool shownBefore;
};

// Whenever the defaults are saved, the current theme's state goes with them.
[[maybe_unused]] const bool saveHookAdded = []
{
    // The manager and its current theme are looked up at save time, so registering during static
    // initialization creates neither. A save while no theme is current makes the default one
    // current first.
    FDefaultPool::addSaveHook([] { UColorThemeManager::instance().getCurrentTheme()->storeState(); });
    return true;
}();
} // namespace

UColorThemeManager& UColorThemeManager::instance()
{
    // Never destroyed: themed bitmaps that go at exit still leave it.
    static auto* manager = new UColorThemeManager;
    return *manager;
}

UColorThemeManager::UColorThemeManager() = default;

UColorThemeManager::~UColorThemeManager()
{
    for (UColorTheme* theme : themes)
        theme->release();
}

UColorTheme* UColorThemeManager::findTheme(const char* name, bool create)
{
    if (!name)
        return nullptr;
    for (UColorTheme* theme : themes)
    {
        // The conversion works on a copy, so the theme's own name keeps its encoding. 65001 is the
        // UTF-8 code page: name has to be UTF-8 to match.
        String themeName(theme->getName());
        themeName.toMultiByte(65001);
        if (std::strcmp(themeName.text8(), name) == 0)
            return theme;
    }
    if (!create)
        return nullptr;
    themes.push_back(new UColorTheme(name));
    return themes.back();
}

void UColorThemeManager::removeTheme(const char* name)
{
    UColorTheme* theme = findTheme(name, false);
    if (!theme)
        return;
    // Cleared before the release, which may destroy the theme; the next getCurrentTheme() then
    // falls back to kDefaultTheme.
    if (current == theme)
        current = nullptr;
    std::erase(themes, theme);
    theme->release();
}

UColorTheme* UColorThemeManager::getCurrentTheme()
{
    if (!current)
        current = findTheme(kDefaultTheme, true);
    return current;
}

void UColorThemeManager::setTheme(const char* name)
{
    if (current)
        current->storeState();
    if (cancelPanel)
        cancelPanel();
    current = findTheme(name && *name ? name : kDefaultTheme, true);
    current->restoreState();
}

void UColorThemeManager::applyTheme(UColorTheme* theme, UColorThemeItem* item)
{
    if (!theme)
        theme = getCurrentTheme();
    const WaitCursorScope wait;
    if (UScheme* scheme = UScheme::getDefault())
    {
        // Sized once up front: colors holds raw text pointers into these strings, so the vector
        // must neither grow nor go before applyColorTheme() returns.
        std::vector<String> names(static_cast<std::size_t>(theme->countItems()));
        std::vector<ColorThemeItem> colors;
        for (std::int32_t i = 0; i < theme->countItems(); ++i)
        {
            UColorThemeItem* each = theme->itemAt(i);
            names[static_cast<std::size_t>(i)] = each->id;
            names[static_cast<std::size_t>(i)].toMultiByte(65001);
            colors.push_back({names[static_cast<std::size_t>(i)].text8(), each->getColor()});
        }
        scheme->applyColorTheme(colors);
    }
    // A listener may leave the list while it is told (an editor closing).
    const std::vector<ListenerEntry> told = listeners;
    for (const ListenerEntry& entry : told)
    {
        // Checked against the live list before each call: if the first listener removes the
        // second, the second is skipped although the copy still holds it. One added meanwhile
        // waits for the next apply.
        const bool stillListening = std::any_of(listeners.begin(), listeners.end(),
                                                [&entry](const ListenerEntry& e) { return e.listener == entry.listener; });
        if (stillListening)
            entry.listener->themeChanged(theme, item);
    }
}

void UColorThemeManager::addListener(UColorThemeListener* listener, std::int16_t order)
{
    if (!listener)
        return;
    // Stops at the first greater order: with orders 0, 0, 5 a new 0 goes in at index 2, ahead of
    // the 5.
    auto at = listeners.begin();
    while (at != listeners.end() && at->order <= order)
        ++at;
    listeners.insert(at, {listener, order});
}

void UColorThemeManager::removeListener(UColorThemeListener* listener)
{
    std::erase_if(listeners, [listener](const ListenerEntry& entry) { return entry.listener == listener; });
}

std::int32_t UColorThemeManager::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("MenuSelect"))
        return 0;
    const std::int64_t tag = message->getInt("Tag");
    // The range test below keeps the cast to 32 bits exact; without it tag 4294967297 would pick
    // preset 1.
    if (tag == kEditThemeTag)
        openThemePanel();
    else if (ColorThemePresets* presets = ColorThemePresets::get();
             presets && tag >= 0 && tag <= INT32_MAX)
    {
        UColorTheme* theme = getCurrentTheme();
        SharedRef<CmObject> preset(presets->presetObject(*theme, static_cast<std::int32_t>(tag)));
        if (preset.get())
            restorePreset(theme, preset.get());
    }
    return 1;
}

FAttributes* UColorThemeManager::storePreset(CmObject* object)
{
    auto* theme = dynamic_cast<UColorTheme*>(object);
    if (!theme)
        return nullptr;
    auto* state = new FAttributes;
    theme->storeAttributes(state);
    return state;
}

bool UColorThemeManager::restorePreset(CmObject* object, CmObject* preset)
{
    auto* theme = dynamic_cast<UColorTheme*>(object);
    auto* state = dynamic_cast<FAttributes*>(preset);
    if (!theme || !state)
        return true;
    theme->restoreAttributes(state);
    // A theme that is not current takes the preset's state quietly: neither the scheme nor the
    // listeners are told.
    if (theme == current)
        applyTheme(theme, nullptr);
    return true;
}

void UColorThemeManager::setPanelHooks(PanelHook open, PanelHook cancel)
{
    openPanel = open;
    cancelPanel = cancel;
}

void UColorThemeManager::setWaitCursorHook(WaitCursorHook hook)
{
    waitCursor = hook;
}

void UColorThemeManager::openThemePanel()
{
    if (openPanel)
        openPanel();
}
