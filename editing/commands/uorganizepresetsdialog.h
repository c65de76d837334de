#pragma once

// UOrganizePresetsDialog: the modal dialog in which the user renames and
// deletes the presets of a list. It works on a copy; OK puts the copy's
// name, presets and sub-lists into the list, Cancel leaves the list as it
// was.
//
// Threads: main thread only.

#include "ui/shell/umodaldialog.h"

class FPresetList;
class UListBox;
class UStringListValue;

class UOrganizePresetsDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UOrganizePresetsDialog, UModalDialog)

    static constexpr std::int32_t kOk = 96547;
    static constexpr std::int32_t kCancel = 96548;
    static constexpr std::int32_t kRename = 96549;
    static constexpr std::int32_t kDelete = 96550;

    // Holds a reference on the list; null title: "Organize Presets".
    UOrganizePresetsDialog(FPresetList* list, const char16_t* title = nullptr);
    ~UOrganizePresetsDialog() override;
    UOrganizePresetsDialog(const UOrganizePresetsDialog&) = delete;
    UOrganizePresetsDialog& operator=(const UOrganizePresetsDialog&) = delete;
    CmObject* clone() const override { return nullptr; }

    FPresetList* getCopy() const { return copy; }
    // The row shown selected in the list.
    std::int32_t getSelectedRow() const;
    void selectRow(std::int32_t row);
    // Renames the selected row's preset of the copy (the user is asked
    // unless a name is given).
    bool renameSelected(const char16_t* name = nullptr);
    bool deleteSelected();
    // OK: the copy into the list.
    void takeOver();

    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void fillRows();

    FPresetList* list;
    FPresetList* copy;
    UStringListValue* rows = nullptr;
};
