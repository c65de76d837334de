#pragma once

// UColumnsController: the controller of the column dialog, in which the
// user chooses which columns of a column list are shown, reorders them and
// sets the width of one. Its values are the dialog's buttons ("up", "down",
// "show", "hide", "ok", "cancel") and the "width" field; its "columns" view
// is a matrix of all columns, a check box and a title per row.
//
// Editing live, the dialog changes the given list and Cancel puts back the
// copy taken at the start (so does closing the dialog by Escape or its
// close box); otherwise it edits a copy that OK hands to the list. The
// dialog itself ("chooseColumnsDlg") is run by the shell (runColumnDialog),
// which also tells the controller how to close it; the template brings its
// own OK and Cancel ("hasOwnButtons"), so the dialog adds none.
//
// Threads: main thread only.

#include "base/rect.h"
#include "ui/values/uvaluecontainer.h"

#include <cstdint>
#include <functional>

class UColumnList;
class UMatrixView;

class UColumnsController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UColumnsController, UValueContainer)

    // Value tags.
    static constexpr std::int32_t kOk = 1;
    static constexpr std::int32_t kCancel = -1;
    static constexpr std::int32_t kUp = 100;
    static constexpr std::int32_t kDown = 101;
    static constexpr std::int32_t kShow = 102;
    static constexpr std::int32_t kHide = 103;
    static constexpr std::int32_t kWidth = 104;

    // The dialog's template, as description text.
    static const char* const kTemplateText;

    UColumnsController(UColumnList* list, bool editLive);
    ~UColumnsController() override;
    UColumnsController(const UColumnsController&) = delete;
    UColumnsController& operator=(const UColumnsController&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The list the dialog changes; borrowed.
    UColumnList* getEditedList() const { return editedList; }
    // Null until the dialog's "columns" view is made; borrowed.
    UMatrixView* getMatrixView() const { return matrixView; }
    // How the dialog's window closes; set by whoever runs it.
    void setCloser(std::function<void()> closer) { close = std::move(closer); }

    // "columns": the matrix of all columns (once).
    UView* createView(UIElement* element, UIWizard* builder) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "hasOwnButtons".
    bool supports(const char* name) override;
    // "MsgCloseRequest" drops the changes as Cancel does.
    std::int32_t receiveMessage(FMessage* message) override;

    // A hideable column's visibility flips; the buttons follow.
    void toggleRow(std::int32_t row);
    // Enables the buttons and fills the width for the selected row.
    void updateButtons();
    // Makes the matrix over the rectangle (as createView does).
    UMatrixView* makeMatrix(const Rect& frame);

private:
    // With live editing, the list as it was when the dialog opened.
    void putBack();
    std::int32_t selectedRow();
    void moveSelected(std::int32_t step);

    bool editLive;
    UColumnList* editedList;
    UColumnList* otherList;
    UMatrixView* matrixView = nullptr;
    std::function<void()> close;
};
