#pragma once

// GPreferenceEditor: the modal "Preferences" dialog. On the left the pages
// of the global preference manager, indented by their depth; on the right
// the chosen page's title and its view (GPreferenceManager::buildPageView,
// built once per opening). "Apply" and "OK" carry the edits of the shown
// pages into the program ("OK" also stores them and writes the defaults
// file, then closes); "Defaults" resets the shown page's edits; "Cancel"
// drops them. The page shown last is remembered ("PreferenceEditor" /
// "FocusEntry").
//
// Threads: main thread only.

#include "ui/shell/umodaldialog.h"

#include <cstdint>
#include <map>
#include <vector>

class GPreferenceEntry;
class GPreferenceStoreColumn;
class GPreferenceManager;
class UFrame;
class UListBox;
class UPresetListValue;
class UTextDisplay;
class UValue;

class GPreferenceEditor : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(GPreferenceEditor, UModalDialog)

    // Button tags.
    static constexpr std::int32_t kOk = 1;
    static constexpr std::int32_t kCancel = -1;
    static constexpr std::int32_t kApply = 1000;
    static constexpr std::int32_t kDefaults = 1001;
    static constexpr std::int32_t kStorePreset = 1002;
    static constexpr std::int32_t kRenamePreset = 1003;
    static constexpr std::int32_t kDeletePreset = 1004;
    static constexpr std::int32_t kStoreMarkedOnly = 1005;
    // The page list's value.
    static constexpr std::int32_t kPageList = 2000;

    // Shows the page of the index (counted depth first, the root left out);
    // -1 the page shown last.
    GPreferenceEditor(GPreferenceManager* manager, std::int32_t focusIndex);
    ~GPreferenceEditor() override;
    GPreferenceEditor(const GPreferenceEditor&) = delete;
    GPreferenceEditor& operator=(const GPreferenceEditor&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The pages: entries that carry a preference or have sub-entries that
    // do, depth first.
    static std::vector<GPreferenceEntry*> collectPages(GPreferenceEntry* root);
    // "General-Editing" for the page "Editing" below "General".
    static String pathText(GPreferenceEntry* root, GPreferenceEntry* page);

    void showPage(std::int32_t index);
    std::int32_t getShownPage() const { return shownPage; }
    UView* getPageView() const { return pageView; }
    const String& getPageTitle() const;
    // The preference presets ("Configurations"), null unless the manager
    // has presets enabled.
    UPresetListValue* getPresetValue() const { return presets; }
    // Applies every touched preference.
    void applyTouched();
    void resetShownPage();
    // Shows or hides the "Store" column beside the pages (the dialog
    // widens by its width); while it is shown, storing a preset writes
    // only the marked pages.
    void toggleStoreColumn(bool on);
    GPreferenceStoreColumn* getStoreColumn() const { return storeColumn; }
    // "Store marked preferences only"; null unless presets are enabled.
    UValue* getStoreMarkedValue() const { return storeMarked; }

    // "Interpret" of "File" / "Preferences" closes the dialog.
    std::int32_t receiveMessage(FMessage* message) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    // "Preference Presets": the option menu, Store, Rename, Delete and
    // "Store marked preferences only", below the pages; the dialog widens
    // until they fit. Answers the narrowest width of the dialog that shows
    // them all (0 without the presets' list).
    [[nodiscard]] std::int32_t addPresetRow(std::int32_t margin, std::int32_t buttonHeight);

    GPreferenceManager* manager;
    std::vector<GPreferenceEntry*> pages;
    UListBox* pageList = nullptr;
    UValue* pageChoice = nullptr;
    UPresetListValue* presets = nullptr;
    UTextDisplay* titleDisplay = nullptr;
    UFrame* pageArea = nullptr;
    UFrame* mainFrame = nullptr;
    GPreferenceStoreColumn* storeColumn = nullptr;
    UValue* storeMarked = nullptr; // counted
    UView* pageView = nullptr;
    std::map<GPreferenceEntry*, UView*> cache; // counted
    std::int32_t shownPage = -1;
};
