#pragma once

// UStandardDialog: a modal dialog around a content view (usually built
// from a template) with a row of standard buttons at the bottom right: OK
// and, when asked, Cancel. It records whether it ended with OK: OK asks
// the controller ("modal apply", -1 refuses) and closes at once; Cancel,
// Escape and the window's close box close it asking the controller first
// ("MsgCloseRequest"). A controller that supports "hasOwnButtons" gets no
// standard buttons; its values "ok" and "cancel", when it has them, are the
// buttons' values.
//
// The buttons are made by the installed maker (setStandardButtonMaker): the
// scheme's standard push button (standardbutton.h), installed while the
// program starts; without a maker dialogs have no standard buttons.
//
// Threads: main thread only.

#include "ui/shell/umodaldialog.h"

class IController;
class UIWizard;
class UScheme;
class UValue;

class UStandardDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UStandardDialog, UModalDialog)

    // Tags of the standard buttons.
    static constexpr std::int32_t kOkTag = 1;
    static constexpr std::int32_t kCancelTag = -1;
    // As cancelTag of addStandardButtons: no Cancel button.
    static constexpr std::int32_t kNoCancel = -2;

    // A standard push button with the title, showing the value (null: a
    // value of its own); one reference for the caller, null when none can
    // be made.
    using ButtonMaker = UControl* (*)(UScheme* scheme, const char16_t* title, UValue* value);
    // Null removes the maker. Answers the one installed before.
    static ButtonMaker setStandardButtonMaker(ButtonMaker maker);
    // The installed maker, or null.
    static ButtonMaker getStandardButtonMaker();

    // Takes over the caller's reference to content. The title defaults to
    // the content's; a help topic (null or empty: none) adds a help button
    // when the online help exists; the dialog cannot be made smaller than it
    // starts.
    UStandardDialog(UView* content, std::uint32_t styleFlags, bool withCancel, const char16_t* title,
                    const char* helpTopic, IController* controller);
    UStandardDialog(const UStandardDialog& other);

    CmObject* clone() const override { return new UStandardDialog(*this); }
    // A press of OK or Cancel (a value of the dialog's buttons above 0).
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "modal ok" and "modal cancel" set the outcome without closing.
    std::int32_t receiveMessage(FMessage* message) override;
    // The default button comes first in its row.
    bool attached(UView* parent) override;
    // The dialog ends not accepted, whatever was set before.
    void cancel() override;

    bool isCancelled() const { return cancelled; }
    // The buttons below the content, right-aligned; the position of the
    // first one (dialog coordinates) when asked for.
    void addStandardButtons(std::int32_t okTag, std::int32_t cancelTag, Point* firstButtonPosition);

private:
    bool cancelled = true;
};

// Puts the content (its reference taken over) into a standard dialog, runs
// it and destroys it; true unless withCancel is set and it was cancelled.
[[nodiscard]] bool runModalView(UView* content, std::uint32_t styleFlags, bool withCancel,
                                const char16_t* title, IController* controller);

// Builds the named template of the wizard (null: the application's) with
// the controller and runs it in a standard dialog, with the scheme (null:
// the dialog scheme) as the building scheme for the call. The template's
// "buttons" "cancel" asks for a Cancel button; its "help" is the dialog's
// help topic; its title and window style serve when title is null and
// styleFlags 0; its size limits and background colour are the dialog's. A
// dialog without margins (style bits 0x8200) lets the screen through where
// it shows the default scheme's colour "windowTransparency". The dialog's settings name is
// settingsName, else the template's name. False, showing nothing, when the
// template gives no view; else as runModalView.
[[nodiscard]] bool runDialogTemplate(const char* templateName, IController* controller,
                                     std::uint32_t styleFlags, const char16_t* title, UIWizard* wizard,
                                     const char* settingsName, UScheme* scheme);
