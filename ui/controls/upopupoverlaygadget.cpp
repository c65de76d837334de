#include "ui/controls/upopupoverlaygadget.h"

#include "ui/controls/overlaypopuphost.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/uvalue.h"

UPopupOverlayGadget::UPopupOverlayGadget(const Rect& frame, std::uint32_t style, UBitmap* strip, UBitmap* icon,
                                         UIWizard* wizard, IController* controller, const char* templateName,
                                         const RgbColor& maskColor)
    : UIconSwitch(frame, strip, icon, (style & ~kKindMask) | kOnOff, nullptr), wizard(wizard), controller(controller),
      templateName(templateName ? templateName : ""), maskColor(maskColor)
{
}

void UPopupOverlayGadget::updateFrom(CmObject* changed, std::int32_t message)
{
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
        if (OverlayPopupHost* host = OverlayPopupHost::get())
            host->runPopup(*this, content);
        else
            content->release();
    }
    value->setValue(0);
    invalidate();
    release();
}
