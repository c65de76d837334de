// Fills the controls' seam for the popups of popup overlay gadgets
// (overlaypopuphost.h) with the shell's popup windows at start-up: the
// gadget's window is covered by a UConfigurationGadgetMaskerPopup and its
// content runs in a UConfigurationGadgetOptionPopup centred over the gadget
// and kept on its monitor.

#include "base/onetimeprocedure.h"
#include "ui/controls/overlaypopuphost.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/shell/uconfigurationgadgetmaskerpopup.h"
#include "ui/shell/uconfigurationgadgetoptionpopup.h"
#include "ui/shell/udesktop.h"

namespace
{
// Room kept between a popup and its monitor's edges.
constexpr std::int32_t kMonitorInset = 16;

class ShellOverlayPopupHost : public OverlayPopupHost
{
public:
    void runPopup(UPopupOverlayGadget& gadget, UView* content) override
    {
        URootView* window = gadget.getRootView();
        if (!window || !content)
        {
            if (content)
                content->release();
            return;
        }
        // Each open window holds itself until it closes; these references
        // keep them for the end of the run.
        auto* masker = new UConfigurationGadgetMaskerPopup(UConfigurationGadgetMaskerPopup::coverOf(*window),
                                                           gadget.getMaskColor());
        masker->addRef();
        masker->show();

        Point origin(0, 0);
        gadget.localToScreen(origin);
        const Rect over(origin.x, origin.y, origin.x + gadget.getWidth(), origin.y + gadget.getHeight());
        const Rect& size = content->getFrame();
        Rect placed(0, 0, size.width(), size.height());
        placed.center(over);
        if (UDesktop* desktop = UDesktop::get())
            (void)desktop->getMonitorRectAt(Point((over.left + over.right) / 2, (over.top + over.bottom) / 2),
                                            placed, kMonitorInset);

        auto* popup = new UConfigurationGadgetOptionPopup(placed, gadget, content, masker);
        popup->addRef();
        popup->show();
        popup->focusFirstControl();
        (void)UPopupWindow::runPopup(popup);
        popup->closeNow();
        popup->release();

        masker->hide();
        masker->closeNow();
        masker->release();
    }
};

ShellOverlayPopupHost shellHost;

bool installOverlayPopupHost()
{
    OverlayPopupHost::install(&shellHost);
    return true;
}

OneTimeProcedure registration(true, installOverlayPopupHost, "OverlayPopupHost", 50);
} // namespace
