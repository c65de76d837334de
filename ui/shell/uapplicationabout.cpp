// UApplication: the about box as the start-up splash and the status texts
// it shows.

#include "ui/shell/uapplication.h"

#include "files/translatedtext.h"
#include "ui/shell/uaboutdialog.h"
#include "ui/shell/ucontroller.h"

#include <utility>

namespace
{
const TranslatedText initializingText("Initializing: ");
} // namespace

void UApplication::openAboutDialog(UAboutDialog* dialog)
{
    if (!dialog)
        return;
    if (!dialog->isModeless())
    {
        dialog->open();
        return;
    }
    closeAbout();
    // The shown window holds the caller's reference; the application
    // holds its own until closeAbout.
    dialog->addRef();
    splashWindow = dialog;
    dialog->open();
}

void UApplication::closeAbout()
{
    if (UWindow* splash = std::exchange(splashWindow, nullptr))
    {
        splash->close();
        splash->release();
    }
}

void UApplication::setStartupStatus(const char16_t* text)
{
    auto* about = dynamic_cast<UAboutDialog*>(splashWindow);
    if (!about)
        return;
    if (about->isStatusPrefixed())
    {
        String line(initializingText.text());
        line.append16(text ? text : u"");
        about->setText(line.text16());
    }
    else if (text && *text)
        about->setText(text);
    static_cast<void>(controller->timerTick());
}
