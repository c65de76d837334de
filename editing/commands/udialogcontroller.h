#pragma once

// UDialogController: a controller that builds a modal dialog from a template
// of the user-interface description and runs it. The template's views and
// values are asked of the controller while it is built; its title, buttons,
// help topic and size limits make the dialog (runDialogTemplate), and the
// control whose tag is getDefaultTag becomes the default button. While the
// dialog runs the controller knows it (getDialog), so that cancel can end it.
// Subclasses add their values and views: the key command editor is one.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/values/uvaluecontainer.h"

#include <cstdint>

class UIElement;
class UIWizard;
class UView;
class UWindow;

class UDialogController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UDialogController, UValueContainer)

    // The template is looked up in the wizard (null: the application's);
    // the wizard is counted while the controller lives. Options are kept
    // for subclasses that build their views from them.
    UDialogController(const char* templateName, std::int32_t options, UIWizard* wizard = nullptr);
    ~UDialogController() override;
    UDialogController(const UDialogController&) = delete;
    UDialogController& operator=(const UDialogController&) = delete;
    CmObject* clone() const override { return nullptr; }

    using UValueContainer::createView;
    // The template built with this controller; null when the template is
    // missing. The caller owns the view.
    [[nodiscard]] UView* createView();
    // The template element; null when missing.
    UIElement* findTemplate() const;
    // Builds and runs the dialog: the title is the given one, else the
    // template's, else the template's name; the window's settings name is
    // the given one, else the template's name. False, showing nothing,
    // without a template name or a view, or when the dialog was cancelled.
    bool openDialog(std::uint32_t styleFlags, const char16_t* title, const char* windowName);
    // Ends a running dialog as cancelled; nothing without one.
    virtual void cancel();
    // The tag of the control that becomes the default button.
    virtual std::int32_t getDefaultTag() const { return 1; }

    // The dialog while it runs; borrowed.
    UWindow* getDialog() const { return dialog; }
    const char* getTemplateName() const { return templateName.text8(); }
    std::int32_t getOptions() const { return options; }

    // "Before Open" (the dialog's default button chosen) and "Before
    // Close" follow the dialog; subclasses pass them on here.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    UIWizard* descriptionWizard() const;

    FString templateName;
    std::int32_t options;
    UIWizard* wizard;
    UWindow* dialog = nullptr;
};
