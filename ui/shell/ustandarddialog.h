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
// The buttons are UModalDialog's standard buttons (addStandardButtons).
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
private:
    bool cancelled = true;
};

// Puts the content (its reference taken over) into a standard dialog, runs
// it and destroys it; true unless withCancel is set and it was cancelled.
[[nodiscard]] bool runModalView(UView* content, std::uint32_t styleFlags, bool withCancel,
                                const char16_t* title, IController* controller);

// Builds the named template of the wizard (null: the application's) with
// the controller into a standard dialog, as runDialogTemplate does, with the
// scheme active now as the building scheme, and answers it unshown (one
// reference for the caller), so that its size can be seen before it runs;
// withCancel, when given, tells whether it has a Cancel button. Null when
// the template gives no view.
[[nodiscard]] UStandardDialog* makeDialogTemplate(const char* templateName, IController* controller,
                                                  std::uint32_t styleFlags, const char16_t* title,
                                                  UIWizard* wizard, const char* settingsName,
                                                  bool* withCancel);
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
