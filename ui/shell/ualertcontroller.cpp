#include "ui/shell/ualertcontroller.h"

#include "files/translatedtext.h"
#include "platform/win32/dialogframe.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/uimage.h"
#include "ui/controls/utextview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/graphics/uiconbitmap.h"
#include "ui/shell/alertboxtemplate.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/waitcursor.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const TranslatedText okText("OK");
const TranslatedText warningAgainText("Do not display this warning again");
const TranslatedText questionAgainText("Do not ask again");
const TranslatedText informationAgainText("Do not show this message again");

constexpr const char* kTemplateName = "AlertBox";

// A text view aligned left that grows with its text up to this width and
// wraps beyond it, so that a long message reads in lines rather than in one
// line across the screen (narrower where the screen is too narrow for it).
constexpr std::uint32_t kMessageFlags = UTextView::kAutoSize | UTextView::kAlignLeft;
constexpr std::int32_t kMessageMaxWidth = 800;

// The system icons: 0 question, 1 exclamation, 2 information.
std::int32_t iconIndex(std::int32_t kind)
{
    switch (kind)
    {
    case UAlertController::kQuestion:
        return 0;
    case UAlertController::kInformation:
        return 2;
    default:
        return 1;
    }
}

bool named(UIElement* element, const char* name)
{
    return element && std::strcmp(element->getName8(), name) == 0;
}

// The wizard holding the built-in template, parsed on first use and kept
// for the rest of the run. It must not become the wizard that other
// templates are built with.
UIWizard* builtInWizard()
{
    static UIWizard* wizard = []
    {
        auto* made = new UIWizard;
        if (UIWizard::current() == made)
            UIWizard::setCurrent(nullptr);
        static_cast<void>(made->loadDescriptionText(kAlertBoxTemplate));
        return made;
    }();
    return wizard;
}

// The application's wizard when its description has its own "AlertBox",
// else the built-in one.
UIWizard* alertWizard()
{
    UIWizard* application = UIWizard::existingInstance();
    if (application && application->getDescription()->findTemplate(kTemplateName))
        return application;
    return builtInWizard();
}
} // namespace

UAlertController::UAlertController(std::int32_t kind, const char16_t* message, UView* messageView,
                                   const char16_t* button1Text, const char16_t* button2Text,
                                   const char16_t* button3Text, bool* notAgain)
    : kind(kind), message(message), messageView(messageView), button1Text(button1Text),
      button2Text(button2Text), button3Text(button3Text), notAgain(notAgain), messageWidth(kMessageMaxWidth)
{
    if (messageView)
        messageView->addRef();
    addAlertValue(kButton1Tag, "button1");
    if (button2Text)
        addAlertValue(kButton2Tag, "button2");
    if (button3Text)
        addAlertValue(kButton3Tag, "button3");
    if (notAgain)
        addAlertValue(kNotAgainTag, "notAgain");
}

UAlertController::UAlertController(const UAlertController& other)
    : UValueContainer(other), kind(other.kind), message(other.message), messageView(other.messageView),
      button1Text(other.button1Text), button2Text(other.button2Text), button3Text(other.button3Text),
      notAgain(other.notAgain), result(other.result), messageWidth(other.messageWidth)
{
    if (messageView)
        messageView->addRef();
}

UAlertController::~UAlertController()
{
    // The values outlive this part of the object: they must not tell it of
    // their end.
    for (std::int32_t tag = kButton1Tag; tag <= kNotAgainTag; ++tag)
        if (UValue* value = getValueByTag(tag); value && value->getTarget() == this)
        {
            value->removeDependent(this);
            value->setTarget(nullptr, tag, false);
        }
    if (messageView)
        messageView->release();
}

void UAlertController::addAlertValue(std::int32_t tag, const char* name)
{
    // Told of edits as the target, and of stored changes as a dependent, so
    // that a press counts however the button reports it.
    UValue* value = addValue(this, tag, name);
    value->addDependent(this);
}

std::int32_t UAlertController::run()
{
    // The wait cursor is hidden while an alert runs and comes back afterwards.
    const WaitCursor hidden(false);
    std::u16string title;
    if (UApplication* application = UApplication::get())
        title = application->getTitle();
    const char16_t* caption = title.empty() ? nullptr : title.c_str();
    // Built in the dialogs' scheme, as runDialogTemplate builds; the scheme
    // active before is active again after the run.
    const ActiveSchemeScope building(UIWizard::findScheme("dialog"));
    const auto build = [&]
    { return makeDialogTemplate(kTemplateName, this, 0, caption, alertWizard(), nullptr, nullptr); };
    messageWidth = kMessageMaxWidth;
    UStandardDialog* dialog = build();
    if (dialog && madeMessage)
    {
        // What the dialog's window would stand out over the work area comes
        // off the message's width: the rest of the alert keeps its size. Its
        // native frame is a dialog's, as the platform's own dialogs have.
        Point size;
        dialog->getSize(size);
        const std::int32_t excess = size.x - win32::DialogFrame::widestClientArea();
        if (excess > 0)
        {
            messageWidth = std::max(madeMessage->getWidth() - excess, 1);
            madeMessage = nullptr;
            dialog->release();
            dialog = build();
        }
    }
    madeMessage = nullptr;
    if (!dialog)
        return result;
    dialog->runModal();
    dialog->release();
    return result;
}

UValue* UAlertController::findValue(const char* name)
{
    if (UValue* value = UValueContainer::findValue(name))
        return value;
    if (message && name && std::strcmp(name, "message") == 0)
    {
        UValue* value = addStringValue(nullptr, kMessageTag, "message");
        value->setString(message);
        return value;
    }
    return nullptr;
}

bool UAlertController::supports(const char* name)
{
    if (!name)
        return false;
    const std::string condition(name);
    if (condition == "hasOwnButtons")
        return true;
    if (condition == "hasButton2")
        return getValueByTag(kButton2Tag) != nullptr;
    if (condition == "hasButton3")
        return getValueByTag(kButton3Tag) != nullptr;
    if (condition == "hasNotAgainOption")
        return getValueByTag(kNotAgainTag) != nullptr;
    if (condition == "hasMessageView")
        return messageView != nullptr;
    if (condition == "isWarning")
        return kind == kWarning;
    if (condition == "isQuestion")
        return kind == kQuestion;
    if (condition == "isInformation")
        return kind == kInformation;
    return false;
}

UView* UAlertController::createView(UIElement* element, UIWizard*)
{
    if (named(element, "message"))
    {
        if (messageView)
        {
            messageView->addRef();
            return messageView;
        }
        madeMessage = new UTextView(element->getRect(), message, kMessageFlags, nullptr, messageWidth);
        return madeMessage;
    }
    if (named(element, "icon"))
    {
        auto* icon = new UIconBitmap(iconIndex(kind));
        // Fitted without scaling up: the icon sits in the middle of the
        // element's area.
        UImage* image =
            UImage::create(element->getRect(), icon, UImage::kScale | UImage::kKeepAspect, Rect());
        icon->release();
        return image;
    }
    return nullptr;
}

UView* UAlertController::viewCreated(UView* view, UIElement*)
{
    titleControl(view);
    return view;
}

void UAlertController::titleControl(UView* view)
{
    if (!view || !view->isTypeOf("UControl", true))
        return;
    UValue* value = static_cast<UControl*>(view)->getValueObject();
    if (!value || indexOfValue(value) < 0)
        return;
    switch (value->getTag())
    {
    case kButton1Tag:
        view->setTitle(button1Text ? button1Text : okText.text());
        break;
    case kButton2Tag:
        view->setTitle(button2Text);
        break;
    case kButton3Tag:
        view->setTitle(button3Text);
        break;
    case kNotAgainTag:
        if (view->getTitle().isEmpty())
            view->setTitle(kind == kQuestion      ? questionAgainText.text()
                           : kind == kInformation ? informationAgainText.text()
                                                  : warningAgainText.text());
        break;
    default:
        break;
    }
}

void UAlertController::updateFrom(CmObject* changed, std::int32_t changeMessage)
{
    if (changeMessage != 1 || !changed || !changed->isTypeOf("UValue", true))
        return;
    auto* value = static_cast<UValue*>(changed);
    if (indexOfValue(value) < 0)
        return;
    const std::int32_t tag = value->getTag();
    if (tag == kNotAgainTag)
    {
        if (notAgain)
            *notAgain = value->getValue() > 0;
        return;
    }
    if (tag < kButton1Tag || tag > kButton3Tag || value->getValue() <= 0)
        return;
    result = tag - kButton1Tag + 1;
    if (closing)
        return;
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    if (window && window->isTypeOf("UModalDialog", true))
    {
        closing = true;
        window->postClose();
    }
}

std::int32_t runAlert(const char16_t* message, std::int32_t kind, const char16_t* button1Text,
                      const char16_t* button2Text, const char16_t* button3Text, bool* notAgain)
{
    auto* alert =
        new UAlertController(kind, message, nullptr, button1Text, button2Text, button3Text, notAgain);
    const std::int32_t result = alert->run();
    alert->release();
    return result;
}

std::int32_t runAlertWithView(UView* messageView, std::int32_t kind, const char16_t* button1Text,
                              const char16_t* button2Text, const char16_t* button3Text, bool* notAgain)
{
    auto* alert =
        new UAlertController(kind, nullptr, messageView, button1Text, button2Text, button3Text, notAgain);
    const std::int32_t result = alert->run();
    alert->release();
    return result;
}
