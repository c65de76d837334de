/*
 * Wraps a content view in a modal dialog with OK, Cancel and help buttons, runs it and reports
 * whether it was accepted. The constructor lays out content and buttons; button presses then
 * arrive in updateFrom, which settles the outcome that the run functions read after runModal
 * returns. makeDialogTemplate builds the content from a named template and applies the template's
 * attributes to the dialog, and runDialogTemplate adds the building scheme and the modal run.
 */
#include "ui/shell/ustandarddialog.h"

#include "base/fmessage.h"
#include "files/translatedtext.h"
#include "ui/controls/ucontrol.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/uvalue.h"

namespace
{
constexpr std::int32_t kUnlimited = 0x7FFFFFFF;

std::int32_t metric(UScheme* scheme, const char* name)
{
    return scheme ? scheme->getMetric(UScheme::schemeMetricIndex(name)) : 0;
}

// The template's "buttons" flag that asks for a Cancel button.
constexpr std::uint8_t kTemplateCancel = 0x2;
} // namespace

UStandardDialog::UStandardDialog(UView* content, std::uint32_t styleFlags, bool withCancel,
                                 const char16_t* title, const char* helpTopic, IController* dialogController)
    : UModalDialog(content->getFrame(), styleFlags, title ? title : content->getTitle().text16())
{
    // The controller is set before hasOwnButtons is asked, because the answer depends on it.
    setController(dialogController);
    UScheme* dialogScheme = getScheme();
    std::int32_t m = metric(dialogScheme, "margin");
    std::int32_t h = metric(dialogScheme, "buttonheight");
    const std::int32_t w = metric(dialogScheme, "buttonwidth");
    if (styleFlags & kNoMargins)
        m = h = 0;
    Rect contentFrame = content->getFrame();
    contentFrame.moveTo(Point(m, m));
    content->setFrame(contentFrame, false);
    content->setAttachment(kAttachAll);
    addView(content);
    if (hasOwnButtons())
        sizeToFit(m, m);
    else
    {
        // Leaves a margin at the right and, below the content, the button row with a margin above
        // and under it: with m 10 and h 20 that is 40.
        sizeToFit(m, h + 2 * m);
        const bool withHelp = helpTopic && *helpTopic;
        const std::int32_t n = 1 + (withCancel ? 1 : 0) + (withHelp ? 1 : 0);
        // Buttons with a margin between them and at both ends: OK and Cancel with w 80 and m 10
        // need 2 * 80 + 3 * 10 = 190. Narrower content is widened to this.
        const std::int32_t needed = n * w + (n + 1) * m;
        if (getWidth() < needed)
            setSize(Point(needed, getHeight()));
        addStandardButtons(kOkTag, withCancel ? kCancelTag : kNoCancel, nullptr);
        if (withHelp)
            addHelpButton(helpTopic);
    }
    setSettingsName(content->className());
    // Comes last so that the minimum is the final size, including any widening for the buttons.
    setSizeLimits(Rect(getWidth(), getHeight(), kUnlimited, kUnlimited));
}

// The outcome is not copied: cancelled starts as true in the copy, whatever the source dialog
// ended with.
UStandardDialog::UStandardDialog(const UStandardDialog& other) : UModalDialog(other) {}

void UStandardDialog::updateFrom(CmObject* changed, std::int32_t)
{
    if (!changed || !changed->isTypeOf("UValue", true))
        return;
    auto* value = static_cast<UValue*>(changed);
    // Only a press counts; a button value going back to 0 is ignored.
    if (value->getValue() <= 0)
        return;
    if (value->getTag() == kOkTag)
    {
        FMessage apply("modal apply");
        // A refusal leaves the dialog open with its outcome unchanged, so the user can correct the
        // input and press OK again.
        if (controller && controller->handleMessage(&apply) == -1)
            return;
        cancelled = false;
        closeNow();
    }
    else if (value->getTag() == kCancelTag)
        close();
}

std::int32_t UStandardDialog::receiveMessage(FMessage* message)
{
    if (message->isNamed("modal ok") || message->isNamed("modal cancel"))
    {
        cancelled = message->isNamed("modal cancel");
        return 1;
    }
    return UModalDialog::receiveMessage(message);
}

bool UStandardDialog::attached(UView* parentView)
{
    const bool answer = UModalDialog::attached(parentView);
    UControl* button = getDefaultButton();
    UView* row = button ? button->getParent() : nullptr;
    if (row && row->isTypeOf("URowColumn", false))
        row->sendToBack(button);
    return answer;
}

void UStandardDialog::cancel()
{
    // Once the dialog is closed, a further call must not turn an accepted outcome into a cancelled
    // one.
    if (windowFlags & (kShowInProgress | kClosed))
        return;
    cancelled = true;
    UModalDialog::cancel();
}

bool runModalView(UView* content, std::uint32_t styleFlags, bool withCancel, const char16_t* title,
                  IController* controller)
{
    auto* dialog = new UStandardDialog(content, styleFlags, withCancel, title, nullptr, controller);
    dialog->runModal();
    // The outcome is read before release, which may destroy the dialog. Without a Cancel button
    // the result is true however the dialog was closed.
    const bool accepted = !(withCancel && dialog->isCancelled());
    dialog->release();
    return accepted;
}

UStandardDialog* makeDialogTemplate(const char* templateName, IController* controller,
                                    std::uint32_t styleFlags, const char16_t* title, UIWizard* wizard,
                                    const char* settingsName, bool* withCancelButton)
{
    if (!wizard)
        wizard = UIWizard::instance();
    UView* content = nullptr;
    {
        UIViewBuilder builder(*wizard);
        content = builder.buildTemplate(templateName, controller);
    }
    if (!content)
        return nullptr;

    bool withCancel = false;
    String templateTitle;
    String helpTopic;
    Rect sizeLimit;
    String background;
    UIElement* found = wizard->getDescription()->findTemplate(templateName);
    // With another kind of element the defaults stay: no Cancel button, no help, the caller's
    // style and title.
    if (found && found->getType() == UITemplateElement::kType)
    {
        const auto& element = static_cast<const UITemplateElement&>(*found);
        withCancel = (element.buttons & kTemplateCancel) != 0;
        templateTitle = element.title;
        helpTopic = element.help;
        if (styleFlags == 0)
            styleFlags = element.style;
        sizeLimit = element.sizeLimit;
        background = element.background;
    }
    // title now points into templateTitle, which has to outlive the constructor call below.
    if (!title && !templateTitle.isEmpty())
        title = templateTitle.text16();

    auto* dialog = new UStandardDialog(content, styleFlags, withCancel, title,
                                       helpTopic.isEmpty() ? nullptr : helpTopic.text8(), controller);
    dialog->setScheme(UScheme::getActive(UScheme::getDefault()));
    // Replaces the content's class name that the constructor set, so dialogs from different
    // templates do not share one settings name.
    dialog->setSettingsName(settingsName ? settingsName : templateName);
    // An empty limit keeps the constructor's, where the starting size is the minimum.
    if (sizeLimit != Rect())
        dialog->setSizeLimits(sizeLimit);
    if (styleFlags & UWindow::kNoMargins)
        dialog->setTransparentColorByName("windowTransparency");
    DescriptionColor color;
    if (!background.isEmpty() && DescriptionServices::instance().parseColor(background.text8(), color))
        dialog->setBackgroundColor(UBrush(RgbColor(color.red, color.green, color.blue)));
    if (withCancelButton)
        *withCancelButton = withCancel;
    return dialog;
}

bool runDialogTemplate(const char* templateName, IController* controller, std::uint32_t styleFlags,
                       const char16_t* title, UIWizard* wizard, const char* settingsName, UScheme* scheme)
{
    if (!wizard)
        wizard = UIWizard::instance();
    // The scope lasts to the end of the function, so the scheme is active both while
    // makeDialogTemplate picks the dialog's scheme and during the modal run.
    const ActiveSchemeScope building(scheme ? scheme : UIWizard::findScheme("dialog"));
    bool withCancel = false;
    UStandardDialog* dialog =
        makeDialogTemplate(templateName, controller, styleFlags, title, wizard, settingsName, &withCancel);
    // The caller gets false here as well as for a cancelled dialog and cannot tell the two apart.
    if (!dialog)
        return false;
    dialog->runModal();
    const bool accepted = !(withCancel && dialog->isCancelled());
    dialog->release();
    return accepted;
}
