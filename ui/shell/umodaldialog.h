#pragma once

// UModalDialog: the window of every dialog that runs modally (type 2). It
// chooses a default button (the control marked "StdDefControl", else the
// lowest, then left-most control that can be default), gives its buttons
// access keys from their titles, lets Enter press the default button and
// Escape close the dialog (asking the controller), and moves the default
// highlight to a button that takes the focus. The keyboard starts on the
// default button while it can be pressed, else on the first control in
// tab order (UDesktop::firstInTabOrder), the top left one.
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
class UScheme;
class UValue;

class UModalDialog : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UModalDialog, UWindow)

    // Tags of the standard buttons.
    static constexpr std::int32_t kOkTag = 1;
    static constexpr std::int32_t kCancelTag = -1;
    // As cancelTag of addStandardButtons: no Cancel button.
    static constexpr std::int32_t kNoCancel = -2;

    // A standard push button with the title, showing the value (null: a
    // value of its own); one reference for the caller, null when none can
    // be made. The scheme's push button (standardbutton.h) is installed
    // while the program starts; without a maker dialogs have no standard
    // buttons.
    using ButtonMaker = UControl* (*)(UScheme* scheme, const char16_t* title, UValue* value);
    // Null removes the maker. Answers the one installed before.
    static ButtonMaker setStandardButtonMaker(ButtonMaker maker);
    // The installed maker, or null.
    static ButtonMaker getStandardButtonMaker();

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
    // OK and, unless cancelTag is kNoCancel, Cancel in a row at the bottom
    // right, attached there; OK is the default button. A button without a
    // value of the controller ("ok", "cancel") has the dialog as target
    // with its tag. Nothing when the controller has its own buttons. The
    // position of the first one (dialog coordinates) when asked for.
    void addStandardButtons(std::int32_t okTag, std::int32_t cancelTag, Point* firstButtonPosition);
    // Depth first: the first control below the view with that tag.
    static UControl* findControlByTag(UView* view, std::int32_t tag);

protected:
    // The controller makes its own buttons ("hasOwnButtons").
    bool hasOwnButtons() const;

private:
    void chooseDefaultButton();
    void assignAccessKeys();

    UControl* defaultButton = nullptr;
};
