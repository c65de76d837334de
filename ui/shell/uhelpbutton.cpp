/*
 * Opens the online help from a push button whose value reports each press straight to it. The
 * constructor makes the button its value's target, the edit arrives in updateFrom, and showTopic
 * picks the topic to show. On attachment the button's own topic also becomes the window's name. A
 * factory function for such buttons is installed during static initialisation.
 */
#include "ui/shell/uhelpbutton.h"

#include "files/translatedtext.h"
#include "ui/controls/standardcontrols.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/uwindow.h"
#include "ui/values/uvalue.h"

namespace
{
UView* makeHelpButton(const Rect& frame, const char16_t* topic)
{
    const String topic8(topic ? topic : u"");
    return new UHelpButton(frame, nullptr, topic8.text8());
}

[[maybe_unused]] const bool installed = []
{
    setHelpButtonMaker(makeHelpButton);
    return true;
}();

const char16_t* titleOrHelp(const char16_t* title)
{
    static const TranslatedText helpText("Help");
    return title ? title : helpText.text();
}
} // namespace

UHelpButton::UHelpButton(const Rect& frame, const char16_t* title, const char* topic)
    : UTextButton(frame, nullptr, titleOrHelp(title), 0), topic(topic ? topic : "")
{
    becomeTarget();
}

UHelpButton::UHelpButton(const UHelpButton& other) : UTextButton(other), topic(other.topic)
{
    // The copy shares the value; the first button stays its target.
}

UHelpButton::~UHelpButton()
{
    // A copy shares the value without being its target, so destroying the copy must not cut off
    // the button that is.
    if (value->getTarget() == this)
        value->setTarget(nullptr, 0, false);
}

void UHelpButton::becomeTarget()
{
    value->setTarget(this, 0, false);
    value->removeDependent(this);
}

bool UHelpButton::attached(UView* parent)
{
    const bool done = UTextButton::attached(parent);
    UView* window = getWindow();
    // An empty topic leaves the window's name alone, and showTopic then falls back on that name.
    if (!topic.isEmpty() && window && window->isTypeOf("UWindow", true))
        static_cast<UWindow*>(window)->setName(topic.text8());
    return done;
}

void UHelpButton::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == value && message == 1)
    {
        // An edit to zero shows nothing, but it is consumed here too and does not reach the base
        // class.
        if (value->getIntValue() != 0)
            showTopic();
        return;
    }
    UTextButton::updateFrom(changed, message);
}

void UHelpButton::showTopic()
{
    OnlineHelp* help = OnlineHelp::get();
    if (!help)
        return;
    if (!topic.isEmpty())
    {
        help->showHelp(topic.text8());
        return;
    }
    UView* window = getWindow();
    if (window && window->isTypeOf("UWindow", true))
    {
        const FString& name = static_cast<UWindow*>(window)->getName();
        if (!name.isEmpty())
            help->showHelp(name.text8());
    }
}
