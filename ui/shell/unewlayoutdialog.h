#pragma once

// UNewLayoutDialog: asks for the name of a window layout or workspace as it
// is made or recaptured (UWindowManager): one text edit titled "Workspace
// Name" or "Layout Name" holding the layout's name, with OK and Cancel. OK
// (tag 1) gives the layout the typed name and ends the dialog; Cancel (tag
// -1), Escape and the close box end it and leave the name as it was. The
// caller runs it modally and reads isAccepted afterwards.
//
// Threads: main thread only.

#include "ui/shell/umodaldialog.h"

class UTextEdit;
class UWindowLayout;

class UNewLayoutDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UNewLayoutDialog, UModalDialog)

    // The layout is not counted: it outlives the dialog.
    UNewLayoutDialog(UWindowLayout& layout, const char16_t* title);
    UNewLayoutDialog(const UNewLayoutDialog&) = delete;
    UNewLayoutDialog& operator=(const UNewLayoutDialog&) = delete;
    CmObject* clone() const override { return nullptr; }

    // OK and Cancel pressed (a value of theirs above 0).
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The name edit takes the keyboard once the modal run is under way.
    bool attached(UView* parent) override;
    std::int32_t receiveMessage(FMessage* message) override;

    [[nodiscard]] bool isAccepted() const { return accepted; }
    UTextEdit* getNameEdit() const { return nameEdit; }

private:
    bool accepted = false;
    UWindowLayout& layout;
    // A sub-view of the dialog.
    UTextEdit* nameEdit = nullptr;
};
