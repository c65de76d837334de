#pragma once

// UCustomView: a panel whose parts the user chooses. The parts are the
// items of a UCustomViewSettings (a "customsettings" resource): the view
// builds the template each shown item names (its alternative when the
// first builds nothing, under the sub-controller the item names) and lines
// the views up in a row, or in a column with the settings' "vertical".
// Items flagged "fixed" are always shown and never offered; "hidden" items
// start hidden; items whose condition is false are left out. A variant
// (an item flagged "variant") replaces all items with its own view.
//
// The user changes the setup from the menu "Customize View" (the items,
// "Show All", "Default" and the variants, made through the context menu
// seam; "Default" applies the description's own settings of the name as a
// preset), which a right click on the view pops up or, with the settings'
// "extended", the host's context menu holds as a sub-menu (unless
// "nomenu"), and, when the description has the template
// "CustomViewSetup", from the setup dialog ("Setup...",
// UCustomViewSetupController). The setup (hidden items, their order and the
// variant) is kept in the defaults group named after the settings
// ("Setup", "Variant"), and whole setups can be kept as presets of the
// category of the settings' name (CustomViewPresets), which the menu
// offers and the setup dialog's "Preset" value chooses and stores; a stored setup that misses items or reuses
// positions leaves the order as it is, and a variant out of range is
// ignored. The view's controller hears "Close State" when the view leaves
// its window.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class FAttributes;
class IController;
class UCustomSettingsItem;
class UCustomViewSettings;
class UIWizard;

class UCustomView : public UView
{
public:
    DECLARE_CLASS_NAMES(UCustomView, UView)

    // Item flags.
    static constexpr std::uint16_t kFixed = 0x1;
    static constexpr std::uint16_t kHidden = 0x2;
    // Settings flags.
    static constexpr std::uint16_t kSizeWindow = 0x4;
    static constexpr std::uint16_t kHostMenu = 0x8;
    static constexpr std::uint16_t kNoMenu = 0x10;
    static constexpr std::uint16_t kVertical = 0x20;

    // Menu tags.
    static constexpr std::int32_t kShowAllTag = 1001;
    static constexpr std::int32_t kFirstVariantTag = 1002;
    static constexpr std::int32_t kDefaultTag = 2001;
    static constexpr std::int32_t kFirstPresetTag = 2002;
    // The menu offers at most this many presets.
    static constexpr std::int32_t kMaxMenuPresets = 21;
    static constexpr std::int32_t kSetupTag = 2023;
    // The description's template of the setup dialog.
    static constexpr const char* kSetupTemplate = "CustomViewSetup";

    // Holds the settings; the wizard (whose description has the templates)
    // and the controller are not counted and must outlive the view.
    UCustomView(const Rect& frame, UCustomViewSettings* settings, UIWizard& wizard, IController* controller);
    UCustomView(const UCustomView&) = delete;
    UCustomView& operator=(const UCustomView&) = delete;
    ~UCustomView() override;
    CmObject* clone() const override { return nullptr; }

    // The item setup in display order.
    std::int32_t countItems() const { return static_cast<std::int32_t>(items.size()); }
    UCustomSettingsItem* itemAt(std::int32_t index) const;
    bool isItemHidden(std::int32_t index) const;
    std::int32_t countVariants() const { return static_cast<std::int32_t>(variants.size()); }
    std::int32_t getCurrentVariant() const { return currentVariant; }

    // Showing clears the flag; hiding the only visible item is refused.
    // Both rebuild.
    void setItemHidden(std::int32_t index, bool hidden);
    void showAll();
    void setCurrentVariant(std::int32_t variant);
    // Moves the item at from to the position to (both in display order).
    void moveItem(std::int32_t from, std::int32_t to);
    bool isItemFixed(std::int32_t index) const;
    bool isItemAvailable(std::int32_t index) const;
    // Builds the views of the setup again.
    void rebuild();

    // "Hidden" and "Order" of each item under its name.
    void storeSetup(FAttributes& attributes) const;
    void restoreSetup(FAttributes& attributes);
    // In the defaults group of the settings' name, with "Variant".
    void saveSetup();
    void loadSetup();
    // A preset: a new FAttributes of the setup (the caller's reference);
    // applying one restores the setup from it, rebuilds and tells the
    // view's dependents (changed 1). Any other object is refused.
    [[nodiscard]] CmObject* createPreset() const;
    bool applyPreset(CmObject* preset);
    // The settings' name, the category of the view's presets.
    [[nodiscard]] String getPresetCategory() const;

    // A new menu "Customize View" with the view's entries (the caller's
    // reference); null without the shell's menus.
    [[nodiscard]] CmObject* buildMenu();
    // Shows that menu at the point (local coordinates).
    bool popupMenu(const Point& local);
    // Tells the controller "Reset State" with the view ("Parent") and the
    // names of the items shown ("Current Custom Item Names", a list of
    // CmString), or of the variant chosen, so that it can drop what it
    // keeps of their views; the owner's call, like saveSetup.
    void sendResetState();

    // "ContextMenu" adds the menu as a sub-menu to the host's menu when
    // the settings ask for it ("extended") and allow a menu; "MenuSelect"
    // acts on the entries; "UExpandViewAware" answers 1.
    std::int32_t receiveMessage(FMessage* message) override;
    // Without "extended", a right click pops up the menu of the innermost
    // custom view under the point, unless a view there that takes right
    // clicks handles it (not with both Alt and Control held).
    bool onMouseDown(Point& local) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;

private:
    struct Entry
    {
        UCustomSettingsItem* item;
        bool hidden;
    };
    bool isAvailable(const UCustomSettingsItem& item) const;
    bool isFixed(const UCustomSettingsItem& item) const;
    // A new view of the item's template, or null.
    UView* buildItem(const UCustomSettingsItem& item);
    void handleMenu(std::int32_t tag);
    void fillMenu(CmObject* menu);

    UCustomViewSettings* settings;
    UIWizard& wizard;
    IController* controller;
    std::vector<Entry> items;
    std::vector<UCustomSettingsItem*> variants;
    std::int32_t currentVariant = -1;
    bool loadPending = true;
};
