/*
 * Shows a help topic when a switch is turned on. The constructor makes the switch its value's
 * target, so edits arrive in updateFrom, which hands the topic to the online help; attachment also
 * writes that topic into the window's name.
 */
#include "ui/shell/uhelpswitch.h"

#include "files/translatedtext.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/uwindow.h"
#include "ui/values/uvalue.h"

namespace
{
const char16_t* titleOrHelp(const char16_t* title)
{
    static const TranslatedText helpText("Help");
    return title ? title : helpText.text();
}
} // namespace

UHelpSwitch::UHelpSwitch(const Rect& frame, const char16_t* title, const char* topic, UValue* value)
    : UTextSwitch(frame, nullptr, titleOrHelp(title), kHelpSwitchStyle, value), topic(topic ? topic : "")
{
    // The parameter of the same name hides the member and may be null, so this-> is needed to
    // reach the value the switch really uses.
    this->value->setTarget(this, 0, false);
    this->value->removeDependent(this);
}

UHelpSwitch::UHelpSwitch(const UHelpSwitch& other) : UTextSwitch(other), topic(other.topic)
{
    // The copy shares the value; the first switch stays its target.
}

UHelpSwitch::~UHelpSwitch()
{
    // Copies share the value, so it is cleared only by the switch that is still its target.
    if (value->getTarget() == this)
        value->setTarget(nullptr, 0, false);
}

bool UHelpSwitch::attached(UView* parent)
{
    const bool done = UTextSwitch::attached(parent);
    UView* window = getWindow();
    if (window && window->isTypeOf("UWindow", true))
        static_cast<UWindow*>(window)->setName(topic.text8());
    return done;
}

void UHelpSwitch::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == value && message == 1)
    {
        if (value->getIntValue() != 0)
            if (OnlineHelp* help = OnlineHelp::get())
                help->showHelp(topic.text8());
        return;
    }
    UTextSwitch::updateFrom(changed, message);
}
