// A panel built from a description with the panel controls (tabs, an
// up/down box, a ticker, a hover pad, a stretch view, a combo box and a
// separator bar), operated by mouse and keyboard, in the default and the
// system scheme; written as panel_controls_<scheme>.png for a look.

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "tests/ui_values/valuescontroller.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uhoverpad.h"
#include "ui/controls/umultipane.h"
#include "ui/controls/uscrolldisplay.h"
#include "ui/controls/useparatorview.h"
#include "ui/controls/uupdownbox.h"
#include "ui/controls/uvaluelayoutview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Supplies the values that the template's name, menu and xvalue attributes refer to; the keys here
// must match those texts.
class PanelController : public ValuesController
{
public:
    PanelController()
    {
        // The list is passed without a length, so the null entry marks its end.
        static const char16_t* const history[] = {u"Port 1", u"Port 2", nullptr};
        values["page"] = new UIntValue(0, 0);
        values["channel"] = new UIntValue(1, 16);
        values["news"] = new UStringValue(u"Firmware 2.14 is ready to upload");
        values["hover"] = new UIntValue(0, 1);
        values["open"] = new UIntValue(0, 100);
        values["port"] = new UStringValue(u"Port 1");
        values["ports"] = new UStringListValue(history);
    }
};

// The order of the device pane's children matters, as the test picks them by index: 1 is the first
// up/down box, 3 the stretch view, 4 the hover pad. Four of them share "channel": the text and
// three up/down boxes.
const char* const kPanel =
    "<template name=\"panel\" size=\"0,0,360,220\">"
    "<multipane name=\"page\" style=\"tabsTop\" size=\"10,10,350,150\">"
    "<view title=\"Device\" size=\"0,0,330,110\">"
    "<text name=\"channel\" title=\"Channel\" size=\"10,10,120,20\" style=\"border\"/>"
    "<updownbox name=\"channel\" style=\"updown\" size=\"125,10,16,20\"/>"
    "<control class=\"combobox\" name=\"port\" menu=\"ports\" size=\"10,40,150,20\" style=\"border\"/>"
    "<control class=\"ustretchview\" xvalue=\"open\" style=\"stretch-right\" size=\"170,10,150,20\">"
    "<text name=\"port\" size=\"0,0,20,20\" style=\"border\"/>"
    "</control>"
    "<hoverpad name=\"hover\" size=\"170,40,150,30\"/>"
    "<updownbox name=\"channel\" style=\"leftright\" size=\"10,75,40,20\"/>"
    "<updownbox name=\"channel\" style=\"updown\" size=\"60,70,24,32\"/>"
    "</view>"
    "<view title=\"Messages\" size=\"0,0,330,110\">"
    "<scrolldisplay name=\"news\" step=\"2\" size=\"10,10,300,20\"/>"
    "</view>"
    "</multipane>"
    "</template>";
} // namespace

TEST(PanelControlsPicture, ADescriptionBuiltPanelInBothSchemes)
{
    // Control classes are registered by start-up procedures, so these run before a template that
    // names some by class is built.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    for (const char* which : {"default", "system"})
    {
        // Host, controller and views are made anew for each scheme, so the second pass starts
        // again with channel 1, page 0 and the pad off.
        ViewTestHost host(360, 220);
        // Set before any view is made and kept until the pass ends, so building, drawing and both
        // pictures use the same scheme.
        const ActiveSchemeScope scope(std::string(which) == "system" ? UScheme::getSystem()
                                                                     : UScheme::getDefault());
        host.add(new UFrame(Rect(0, 0, 360, 220), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionText(kPanel)) << wizard.getErrorText().text8();
        auto* controller = new PanelController;
        UIViewBuilder builder(wizard);
        UView* panel = builder.buildTemplate("panel", controller);
        ASSERT_TRUE(panel);
        host.add(panel);
        auto* panes = dynamic_cast<UMultiPane*>(panel->getFirstSubView());
        ASSERT_TRUE(panes);
        ASSERT_EQ(panes->countPanes(), 2);
        UView* device = panes->getPane(0);
        // Stops here if a child of the template was not built, before the indexes below would
        // reach the wrong view.
        ASSERT_EQ(device->countSubViews(), 7);

        // The up/down box steps the channel by mouse.
        UValue* channel = controller->values["channel"];
        Point up(0, 0);
        // Turns the box's own origin into window coordinates, which the host's mouse calls take.
        device->getSubViews()[1]->localToWindow(up);
        // The box is 16 by 20, so (8, 4) lies in its upper half and steps the channel up, from 1
        // to 2.
        host.click(Point(up.x + 8, up.y + 4));
        EXPECT_EQ(channel->getValue(), 2);
        // The stretch view opens its text as its value grows.
        controller->values["open"]->setValue(50);
        host.runIdle();
        auto* stretch = dynamic_cast<UStretchView*>(device->getSubViews()[3]);
        ASSERT_TRUE(stretch);
        // 50 in a range of 0 to 100 opens half of the view's 150 pixels, 75, whatever width the
        // template gave the text.
        EXPECT_EQ(stretch->getFirstSubView()->getFrame().width(), 75);
        // The hover pad follows the mouse.
        Point pad(0, 0);
        device->getSubViews()[4]->localToWindow(pad);
        host.moveMouse(Point(pad.x + 5, pad.y + 5));
        EXPECT_EQ(controller->values["hover"]->getValue(), 1);
        // (5, 215) is left of and below the tabbed panes, so the mouse has left the pad and its
        // value falls back to 0.
        host.moveMouse(Point(5, 215));
        EXPECT_EQ(controller->values["hover"]->getValue(), 0);

        // Ctrl+Tab shows the second pane, a click on the first tab the first.
        panes->takeFocus();
        // The key goes straight to the panes' handler, with no window message involved.
        UKeyCode key;
        key.virtualKey = UKeyCode::kTab;
        key.modifiers = UKeyCode::kControl;
        EXPECT_TRUE(panes->onKeyDown(key));
        host.runIdle();
        EXPECT_EQ(controller->values["page"]->getValue(), 1);
        auto* ticker = dynamic_cast<UScrollDisplay*>(panes->getPane(1)->getFirstSubView());
        ASSERT_TRUE(ticker);
        // A hand-made timer message replaces waiting for a real one, so exactly one tick is
        // counted: the template's step of 2 moves the position from 0 to 2.
        FMessage tick("Timer");
        ticker->receiveMessage(&tick);
        EXPECT_EQ(ticker->getPosition(), 2);
        host.runIdle();
        // The Messages pane is pictured now, because the click below brings the Device pane back
        // for the main picture.
        const std::u16string second =
            u"panel_controls_" + std::u16string(which[0] == 's' ? u"system" : u"default") + u"_messages.png";
        EXPECT_TRUE(host.writePng(second.c_str()));
        const Rect tab = panes->getTabRect(0);
        // The tab's rectangle is relative to the panes, so their frame's origin is added; that
        // gives window coordinates because the panel itself sits at 0, 0.
        host.click(Point(panes->getFrame().left + tab.left + 5, panes->getFrame().top + tab.top + 5));
        EXPECT_EQ(panes->getActivePane(), 0);

        // A separator bar between two parts of the panel.
        auto* left =
            host.add(new UFrame(Rect(10, 160, 170, 210), UFrame::kFrameRect, UScheme::kFrame, nullptr));
        // Starts at 172 where the left frame ends at 170, leaving a gap of 2 pixels between the
        // parts. Both frames must exist before the separator, which is given pointers to them.
        auto* right =
            host.add(new UFrame(Rect(172, 160, 350, 210), UFrame::kFrameRect, UScheme::kFrame, nullptr));
        host.add(new USeparatorView(left, right, USeparatorView::kLive, nullptr));

        // Has the whole window drawn again, so the picture doesn't depend on which parts earlier
        // steps had redrawn.
        host.window().invalidate();
        host.runIdle();
        // The scheme is part of the name, so the second pass doesn't overwrite the first one's
        // picture.
        const std::u16string file =
            u"panel_controls_" + std::u16string(which[0] == 's' ? u"system" : u"default") + u".png";
        EXPECT_TRUE(host.writePng(file.c_str()));
        // Gives back the test's own reference, last because the checks above read the values
        // through the controller.
        controller->release();
    }
}
