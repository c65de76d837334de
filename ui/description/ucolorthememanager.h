#pragma once

// UColorThemeManager: the program's colour themes by name, the current one,
// and who follows it. Applying a theme sets the default scheme's colours
// from its "scheme." items and tells every listener (themed bitmaps, the
// theme editor) in order. The skin loading makes the theme named after the
// loaded skin current (setTheme), so each skin keeps its own colours; the
// state of the theme left is stored in the defaults, and so is the current
// one's whenever the defaults are saved.
//
// The theme editor lives above this library: it installs the hooks that
// open it (the menu's "Edit Theme...", message "MenuSelect" with tag
// kEditThemeTag) and close it (a theme change cancels it). The theme
// menu's other items are the current theme's presets by flat index
// (ColorThemePresets); the manager stores a theme into a preset and
// restores it from one.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>
#include <vector>

class FAttributes;
class UColorTheme;
class UColorThemeItem;

class UColorThemeListener
{
public:
    // item null: every item may have changed.
    virtual void themeChanged(UColorTheme* theme, UColorThemeItem* item) = 0;

protected:
    ~UColorThemeListener() = default;
};

class UColorThemeManager : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UColorThemeManager, CmObject)

    static constexpr std::int64_t kEditThemeTag = 10000;
    // The theme used when none is named.
    static constexpr const char* kDefaultTheme = "UColorTheme";

    // The program's manager, made on first use and kept to the end.
    [[nodiscard]] static UColorThemeManager& instance();

    UColorThemeManager();
    ~UColorThemeManager() override;
    UColorThemeManager(const UColorThemeManager&) = delete;
    UColorThemeManager& operator=(const UColorThemeManager&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The first theme of that name; with create a new empty one appended
    // when there is none. Borrowed.
    UColorTheme* findTheme(const char* name, bool create);
    // Unlists the theme; the current theme becomes none when it was it.
    void removeTheme(const char* name);
    // The current theme; kDefaultTheme becomes current when none is.
    UColorTheme* getCurrentTheme();
    // Stores the current theme's state, cancels the editor, and makes the
    // named theme (kDefaultTheme for null or empty) current with its stored
    // state. The theme is not applied.
    void setTheme(const char* name);
    // Applies the theme (null: the current one) to the default scheme and
    // the listeners, with the wait cursor shown; item null means every item
    // changed.
    void applyTheme(UColorTheme* theme, UColorThemeItem* item);

    // Listeners in ascending order; equal orders keep their arrival order.
    // Not counted: a listener removes itself before it goes.
    void addListener(UColorThemeListener* listener, std::int16_t order = 0);
    void removeListener(UColorThemeListener* listener);

    // "MenuSelect" with the tag kEditThemeTag opens the editor; any other
    // tag restores the current theme from its preset of that flat index
    // (nothing when there is none). Every "MenuSelect" counts as handled (1).
    std::int32_t receiveMessage(FMessage* message) override;

    // A preset of a theme: a new attribute set with its state (the caller's
    // reference), null for an object that is no theme.
    [[nodiscard]] FAttributes* storePreset(CmObject* object);
    // The theme restores itself from the preset, and is applied when it is
    // the current one; anything but a theme and an attribute set is
    // ignored. Always true.
    bool restorePreset(CmObject* object, CmObject* preset);

    // The editor's hooks: opening it (or bringing it to the front), and
    // closing it as cancelled when it is open.
    using PanelHook = void (*)();
    static void setPanelHooks(PanelHook open, PanelHook cancel);
    // The desktop's wait cursor, shown while a theme is applied: the hook
    // sets it and answers whether it was shown before (a cursor shown by
    // someone else stays). Without one no cursor changes.
    using WaitCursorHook = bool (*)(bool shown);
    static void setWaitCursorHook(WaitCursorHook hook);
    void openThemePanel();

private:
    struct ListenerEntry
    {
        UColorThemeListener* listener;
        std::int16_t order;
    };

    std::vector<UColorTheme*> themes; // counted
    UColorTheme* current = nullptr;   // one of themes
    std::vector<ListenerEntry> listeners;
};
