/*
 * Runs a modal dialog built from a named template, with this object as the controller of its
 * views. openDialog settles the title and window name and hands over to runDialogTemplate; the
 * messages "Before Open" and "Before Close" then set and clear the dialog pointer. That pointer is
 * what cancel acts on and what stops a second dialog from being opened meanwhile. Templates are
 * looked up in the wizard given at construction, or in the application's when there was none.
 */
#include "editing/commands/udialogcontroller.h"

#include "base/fmessage.h"
#include "ui/controls/ucontrol.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/ustandarddialog.h"

UDialogController::UDialogController(const char* name, std::int32_t dialogOptions, UIWizard* descriptions)
    : templateName(name), options(dialogOptions), wizard(descriptions)
{
    if (wizard)
        wizard->addRef();
}

UDialogController::~UDialogController()
{
    if (wizard)
        wizard->release();
}

// Asked anew on each use, so without a wizard of its own the controller follows whatever
// instance() returns at that moment.
UIWizard* UDialogController::descriptionWizard() const
{
    return wizard ? wizard : UIWizard::instance();
}

UView* UDialogController::createView()
{
    UIWizard* from = descriptionWizard();
    if (templateName.isEmpty() || !from)
        return nullptr;
    UIViewBuilder builder(*from);
    return builder.buildTemplate(templateName.text8(), this);
}

UIElement* UDialogController::findTemplate() const
{
    UIWizard* from = descriptionWizard();
    if (templateName.isEmpty() || !from || !from->getDescription())
        return nullptr;
    return from->getDescription()->findTemplate(templateName.text8());
}

bool UDialogController::openDialog(std::uint32_t styleFlags, const char16_t* title, const char* windowName)
{
    // A dialog pointer still set means that one is running, and the controller can follow only one
    // at a time.
    if (templateName.isEmpty() || dialog)
        return false;
    String shownTitle;
    if (title)
        shownTitle.assign16(title);
    else if (UIElement* found = findTemplate(); found && found->getType() == UITemplateElement::kType)
        shownTitle.assign(static_cast<const UITemplateElement&>(*found).title);
    // Reached with an empty title as well as with none: a given but empty title goes straight to
    // the template's name, without trying the template's title.
    if (shownTitle.isEmpty())
        shownTitle.assign8(templateName.text8());
    // The dialog scheme is the building scheme while the template becomes
    // views; runDialogTemplate makes it active for the call.
    return runDialogTemplate(templateName.text8(), this, styleFlags, shownTitle.text16(), descriptionWizard(),
                             windowName ? windowName : templateName.text8(), nullptr);
}

void UDialogController::cancel()
{
    if (dialog)
        dialog->cancel();
}

// Keeps the dialog pointer in step with the window. "Before Close" clears it only for the window
// recorded here, so another window closing meanwhile does not make the controller forget its own.
std::int32_t UDialogController::receiveMessage(FMessage* message)
{
    if (message->isNamed("Before Open"))
    {
        auto* window = dynamic_cast<UModalDialog*>(message->getObject("Window"));
        // While a dialog is recorded, a second window that opens neither replaces it nor gets its
        // default button changed.
        if (window && !dialog)
        {
            dialog = window;
            // The standard OK button is the default already; another tag
            // names the control that takes its place.
            const std::int32_t tag = getDefaultTag();
            UControl* current = window->getDefaultButton();
            // A negative tag keeps the window's own choice. With the usual tag 1, nothing is
            // searched for when the current default button already has tag 1; if no control has
            // the tag, the default stays too.
            if (tag >= 0 && !(current && current->getTag() == tag))
                if (UControl* control = UModalDialog::findControlByTag(window, tag))
                    window->setDefaultButton(control);
        }
    }
    else if (message->isNamed("Before Close") && message->getObject("Window") == dialog)
        dialog = nullptr;
    // Both messages go on to the base class as well, after the pointer has been updated.
    return UValueContainer::receiveMessage(message);
}
