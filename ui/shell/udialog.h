#pragma once

// UDialog: the window a base view gets when it is made a dialog of its own
// (UBaseView::setWindowized with kDialogWindow). It is a plain window
// (type 0) with keyboard navigation, built in the scheme active at its
// construction, and it hands the messages it does not take to its parent
// window, so that a dialog opened from a window serves that window's
// commands; "ContextMenu" stays with the dialog, and nothing goes to the
// desktop.
//
// Threads: main thread only.

#include "ui/shell/uwindow.h"

class UDialog : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UDialog, UWindow)

    // Style bits a dialog always has beside the caller's.
    static constexpr std::uint32_t kDialogStyle = 0x40400;

    UDialog(const Rect& frame, std::uint32_t styleFlags, const char16_t* title);
    UDialog(const UDialog& other) = default;

    CmObject* clone() const override { return new UDialog(*this); }
    std::int32_t getWindowType() override { return kDocument; }
    std::int32_t receiveMessage(FMessage* message) override;
};
