/*
 * Runs a popup from an on/off button and lets the button spring back afterwards. A press and a
 * matching "Interpret" message both only make the value non-zero; updateFrom sees that and calls
 * openPopup, which builds the template, hands the view to the host and sets the value to 0 again.
 * The gadget is registered with OverlayGadgetCommands from attached until detached.
 */
#include "ui/controls/upopupoverlaygadget.h"

#include "base/fattributevalue.h"
#include "base/fmessage.h"
#include "ui/controls/overlaygadgetcommands.h"
#include "ui/controls/overlaypopuphost.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/commandlookup.h"
#include "ui/values/uvalue.h"

#include <cstring>

UPopupOverlayGadget::UPopupOverlayGadget(const Rect& frame, std::uint32_t style, UBitmap* strip,
                                         UBitmap* icon, UIWizard* wizard, IController* controller,
                                         const char* templateName, const RgbColor& maskColor)
    : UIconSwitch(frame, strip, icon, (style & ~kKindMask) | kOnOff, nullptr), wizard(wizard),
      controller(controller), templateName(templateName ? templateName : ""), maskColor(maskColor)
{
}

void UPopupOverlayGadget::updateFrom(CmObject* changed, std::int32_t message)
{
    // The reset to 0 in openPopup fails this test, so it opens no second popup.
    if (changed == value && value->getValue() != 0)
        openPopup();
    UIconSwitch::updateFrom(changed, message);
}

void UPopupOverlayGadget::openPopup()
{
    if (!getWindow())
        return;
    // The popup runs inside this call; the gadget stays until it returns.
    addRef();
    UView* content = nullptr;
    if (wizard && !templateName.isEmpty())
    {
        UIViewBuilder builder(*wizard);
        content = builder.buildTemplate(templateName.text8(), controller);
    }
    if (content)
    {
        // A host is handed the built view; without one the view is released here, or it would
        // leak.
        if (OverlayPopupHost* host = OverlayPopupHost::get())
            host->runPopup(*this, content);
        else
            content->release();
    }
    value->setValue(0);
    invalidate();
    release();
}

std::int32_t UPopupOverlayGadget::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Interpret"))
    {
        FStringIDAttribute* category = find(kCommandCategoryAttribute);
        FStringIDAttribute* name = find(kCommandNameAttribute);
        FString actionCategory;
        FString actionName;
        // The null tests come first because strcmp needs two real strings. Category and name must
        // both match exactly, including upper and lower case.
        if (category && name && category->text8() && name->text8() &&
            readActionNames(message->getObject("Action"), actionCategory, actionName) &&
            std::strcmp(category->text8(), actionCategory.text8()) == 0 &&
            std::strcmp(name->text8(), actionName.text8()) == 0)
        {
            value->setValue(1);
            invalidate();
            return 1;
        }
    }
    return UIconSwitch::receiveMessage(message);
}

bool UPopupOverlayGadget::attached(UView* parentView)
{
    const bool done = UIconSwitch::attached(parentView);
    if (OverlayGadgetCommands* commands = OverlayGadgetCommands::get())
        commands->attach(*this);
    return done;
}

bool UPopupOverlayGadget::detached(UView* parentView)
{
    // Unregisters before the base detaches, the reverse of the order in attached.
    if (OverlayGadgetCommands* commands = OverlayGadgetCommands::get())
        commands->detach(*this);
    return UIconSwitch::detached(parentView);
}
