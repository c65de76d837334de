#include "app/loaderwindow.h"

#include "app/pquellbridgeloadersetup.h"
#include "base/fstring.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/shell/uwindow.h"
#include "ui/values/uview.h"

namespace
{
const TranslatedText notBuiltText("The uploader's window could not be built from its description.");

// The style of the setup dialog's window.
constexpr std::uint32_t kLoaderWindowStyle = 0x202000;

// Quit closes the dialog's window as cancelled. Quit is offered only while
// no upload runs, so there is nothing to ask the controller.
void cancelLoaderWindow(PQuellbridgeLoaderSetup& setup)
{
    UDesktop* desktop = UDesktop::get();
    if (UWindow* window = desktop ? desktop->findWindowByController(&setup) : nullptr)
        window->cancel();
}

// The dialog's controller while runLoaderWindow runs it.
PQuellbridgeLoaderSetup* runningSetup = nullptr;

void tellNotBuilt(const UIWizard& wizard)
{
    String text(notBuiltText.text());
    if (!wizard.getErrorText().isEmpty())
    {
        text.append16(u"\n\n");
        text.append(wizard.getErrorText());
    }
    showAlert(text);
}
} // namespace

bool runLoaderWindow(const char* descriptionText, const char16_t* firmwarePath)
{
    // Counted: the window and its views hold the controller while they live.
    auto* setup = new PQuellbridgeLoaderSetup;
    PQuellbridgeLoaderSetup::setCancelFunction(cancelLoaderWindow);
    auto* wizard = new UIWizard;
    bool ran = false;
    if (wizard->loadDescriptionText(descriptionText))
    {
        UIViewBuilder builder(*wizard);
        if (UView* view = builder.buildTemplate("QuellbridgeLoaderSetup", setup))
        {
            if (firmwarePath && *firmwarePath)
                setup->openFirmwareWhenRunning(ConstString(firmwarePath));
            runningSetup = setup;
            static_cast<void>(runModalView(view, kLoaderWindowStyle, false, nullptr, setup));
            runningSetup = nullptr;
            // The window is gone: a file still being read is no longer wanted.
            setup->stopReading();
            ran = true;
        }
    }
    if (!ran)
        tellNotBuilt(*wizard);
    PQuellbridgeLoaderSetup::setCancelFunction(nullptr);
    wizard->release();
    setup->release();
    return ran;
}

bool openInLoaderWindow(const char16_t* firmwarePath)
{
    if (!runningSetup || !firmwarePath || !*firmwarePath)
        return false;
    runningSetup->openFirmwareWhenRunning(ConstString(firmwarePath));
    UDesktop* desktop = UDesktop::get();
    if (UWindow* window = desktop ? desktop->findWindowByController(runningSetup) : nullptr)
        window->toFront();
    return true;
}
