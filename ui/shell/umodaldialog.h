#pragma once

// UModalDialog: the window of every dialog that runs modally (type 2). It
// chooses a default button (the control marked "StdDefControl", else the
// lowest, then left-most control that can be default), gives its buttons
// access keys from their titles, lets Enter press the default button and
// Escape close the dialog (asking the controller), and moves the default
// highlight to a button that takes the focus.
//
// A dialog without a place of its own opens centred over the window it
// belongs to (placeOnScreen).
//
// The outcome of a dialog lives in the dialog (and its controller); runModal
// returns nothing.
//
// Threads: main thread only.

#include "ui/shell/uwindow.h"

class UControl;

class UModalDialog : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UModalDialog, UWindow)

    // Always a caption with system menu, a border, keyboard navigation and
    // bits 0x20 and 0x40000 beside the given style; placed on the primary
    // monitor; the dialog's scheme is the building scheme from now on.
    UModalDialog(const Rect& frame, std::uint32_t styleFlags, const char16_t* title);
    UModalDialog(const UModalDialog& other);
    ~UModalDialog() override;

    CmObject* clone() const override { return new UModalDialog(*this); }
    std::int32_t getWindowType() override { return kModalDialog; }
    // Chooses the default button and assigns access keys, then shows.
    bool show() override;
    // Before a modal run: a dialog that was given no place of its own (its
    // frame still at the screen's origin) is centred over the active
    // window, or over the primary monitor's work area when no other window
    // is active, so that it does not cover the corner of the window it
    // belongs to; then it is kept on the primary monitor as every window is.
    void placeOnScreen() override;
    bool onKeyDown(UKeyCode& key) override;
    // "OnViewTakeFocus" and "OnViewLooseFocus" move the default highlight.
    std::int32_t receiveMessage(FMessage* message) override;
    // Passed on to the controller object.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Counted; the old one loses its default flag, the new one gets it.
    void setDefaultButton(UControl* control);
    UControl* getDefaultButton() const { return defaultButton; }
    // When the online help exists (OnlineHelp), the scheme's help button for
    // the topic at the bottom left, attached to the left and bottom edges.
    void addHelpButton(const char* helpTopic);
    // Depth first: the first control below the view with that tag.
    static UControl* findControlByTag(UView* view, std::int32_t tag);

private:
    void chooseDefaultButton();
    void assignAccessKeys();

    UControl* defaultButton = nullptr;
};
