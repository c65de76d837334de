#pragma once

// The colour theme editor: a panel (UColorThemePanel) in which the user
// edits the current colour theme while the user interface follows every
// change. Its view (UColorThemeView) lists the theme's items in a matrix
// (UColorThemeMatrixDef): a colour swatch and the name per item, then a row
// for adding one. Clicking a swatch runs the colour selector and re-applies
// the theme at each colour chosen; clicking a name renames the item (an
// empty name removes it); clicking the add row asks for a new name, with the
// scheme colours offered. Below the matrix a preset view stores and recalls
// whole theme states (when the presets are kept: ColorThemePresets). The
// Close button, a reload of the UI description and a change of the current
// theme close the panel.
//
// The panel answers the colour theme manager's menu item "Edit Theme..."
// (its hooks are installed at start-up): one panel at a time. The theme
// menu ("Color Theme") is made by createThemeMenu.
//
// Threads: main thread only.

#include "ui/controls/umatrixdef.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/description/uiwizardlistener.h"
#include "ui/shell/upanel.h"

class UColorTheme;
class UColorThemeItem;
class UMatrixView;
class UMenu;

class UColorThemeMatrixDef : public UMatrixDef
{
public:
    DECLARE_CLASS_NAMES(UColorThemeMatrixDef, UMatrixDef)

    static constexpr std::int32_t kSwatchColumn = 0;
    static constexpr std::int32_t kNameColumn = 1;

    // The theme is not counted: the editor lives shorter than the manager's
    // themes.
    explicit UColorThemeMatrixDef(UColorTheme* theme) : theme(theme) {}
    CmObject* clone() const override { return nullptr; }

    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row) override;
    // Acting on a cell: the colour selector, renaming or adding an item.
    bool cellClicked(const Rect& cell, std::int32_t column, std::int32_t row, bool byKey) override;
    // The colour selector's choice, while an item is edited.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    [[nodiscard]] UColorTheme* getTheme() const { return theme; }
    [[nodiscard]] UColorThemeItem* getEditedItem() const { return edited; }
    // Item count + 1: the items and the add row.
    [[nodiscard]] std::int32_t rowCount() const;

    // How names are asked for (the shell's text prompts by default); tests
    // answer in their place. True with the text when confirmed.
    using NamePrompt = bool (*)(const char16_t* title, const char16_t* defaultText, UValue* suggestions,
                                String& text);
    static void setNamePrompt(NamePrompt prompt);

private:
    void chooseColor(UColorThemeItem& item);
    void renameItem(UColorThemeItem& item, std::int32_t row);
    void addItem();

    UColorTheme* theme;
    UColorThemeItem* edited = nullptr;
};

class UColorThemeView : public UView, public UColorThemeListener
{
public:
    DECLARE_CLASS_NAMES(UColorThemeView, UView)

    UColorThemeView(const Rect& frame, UColorTheme* theme);
    ~UColorThemeView() override;
    UColorThemeView(const UColorThemeView&) = delete;
    UColorThemeView& operator=(const UColorThemeView&) = delete;
    CmObject* clone() const override { return nullptr; }

    // Follows the row count; redraws unless the editor itself changed the
    // item.
    void themeChanged(UColorTheme* theme, UColorThemeItem* item) override;

    [[nodiscard]] UMatrixView* getMatrix() const;
};

class UColorThemePanel : public UPanel, public UIWizardListener
{
public:
    DECLARE_CLASS_NAMES(UColorThemePanel, UPanel)

    static constexpr std::uint32_t kWindowStyle = 0x30D1;

    UColorThemePanel();
    UColorThemePanel(const UColorThemePanel&) = delete;
    UColorThemePanel& operator=(const UColorThemePanel&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The Close button (a value of tag 0 that turns on) closes the panel.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    void descriptionReloaded() override;

    // The open panel brought to the front, else a new one placed and shown.
    static void open();
    // The open panel, if any, closed as cancelled.
    static void cancelOpen();
    // A new menu titled "Color Theme" whose item "Edit Theme..." sends the
    // manager "MenuSelect" with UColorThemeManager::kEditThemeTag, followed
    // by the current theme's presets (tagged with their flat index).
    [[nodiscard]] static UMenu* createThemeMenu();
};
