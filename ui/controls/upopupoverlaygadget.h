#pragma once

// UPopupOverlayGadget: a small icon button of a panel that opens a popup of
// configuration controls. It is an on/off switch whatever kind its style
// names. Pressing it (its value becomes non-zero) builds
// the view of its template with the controller it was made with and hands
// it to the shell (OverlayPopupHost), which covers the window with a
// translucent mask in the gadget's mask colour and runs the popup centred
// over the gadget; when the popup has closed, or when the template builds
// nothing, the value returns to 0 and the button springs back.
//
// The command its view attributes "commandCategory" and "commandName" name
// opens it as well: its window's commands reach it through
// OverlayGadgetCommands as "Interpret" messages.
//
// Templates make it as the view class "PopupOverlayGadget" with the
// attributes "bitmap" and "icon" (bitmap resources of the description),
// "template" (the popup's template), "style" (the switch's style words) and
// "maskcolor" (a colour of the description or a colour text).
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/uiconswitch.h"
#include "ui/graphics/rgbcolor.h"

class IController;
class UIWizard;

class UPopupOverlayGadget : public UIconSwitch
{
public:
    DECLARE_CLASS_NAMES(UPopupOverlayGadget, UIconSwitch)

    // The wizard (whose description has the template) and the controller
    // are not counted and must outlive the gadget.
    UPopupOverlayGadget(const Rect& frame, std::uint32_t style, UBitmap* strip, UBitmap* icon,
                        UIWizard* wizard, IController* controller, const char* templateName,
                        const RgbColor& maskColor);
    UPopupOverlayGadget(const UPopupOverlayGadget& other) = default;
    CmObject* clone() const override { return new UPopupOverlayGadget(*this); }

    // Its own value turning non-zero opens the popup.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Only in a window: builds the template and runs the popup.
    void openPopup();
    // "Interpret" of the command the gadget names sets its value to 1 (the
    // popup opens) and answers 1.
    std::int32_t receiveMessage(FMessage* message) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;

    [[nodiscard]] const String& getTemplateName() const { return templateName; }
    [[nodiscard]] const RgbColor& getMaskColor() const { return maskColor; }

private:
    UIWizard* wizard;
    IController* controller;
    String templateName;
    RgbColor maskColor;
};
