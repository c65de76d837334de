// The popup of a popup overlay gadget as the shell runs it: the gadget's
// window is covered by the mask, the popup's keys move the focus among its
// controls and close it, and the gadget springs back.

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/uconfigurationgadgetoptionpopup.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
const char* const kOptions = "<template name=\"options\" size=\"0,0,120,40\">"
                             "<switch name=\"a\" size=\"10,10,40,20\"/>"
                             "<switch name=\"b\" size=\"70,10,40,20\"/>"
                             "</template>";
} // namespace

TEST(OverlayGadgetPopup, CoversTheWindowMovesTheFocusByKeysAndSpringsBack)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    useScratchEnvironment();
    TestPlatformWindow::install();
    FakeEventHandler handler;
    std::optional<UController> controller;
    controller.emplace(1, &handler);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kOptions)) << wizard.getErrorText().text8();

    auto* window = new UPopupWindow(Rect(100, 100, 400, 300), 0, nullptr);
    window->show();
    auto* gadget = new UPopupOverlayGadget(Rect(140, 90, 160, 110), 0, nullptr, nullptr, &wizard, nullptr,
                                           "options", RgbColor::fromPacked(0x203040));
    window->addView(gadget);

    UConfigurationGadgetOptionPopup* seen = nullptr;
    Rect popupFrame;
    std::vector<UView*> focusAfter;
    handler.step = [&](int count)
    {
        auto* popup = dynamic_cast<UConfigurationGadgetOptionPopup*>(UPopupWindow::getRunningPopup());
        if (!popup || count > 1)
            return;
        seen = popup;
        popupFrame = popup->getFrame();
        ASSERT_EQ(popup->getControls().size(), 2u);
        focusAfter.push_back(ViewDesktop::get().getFocusView());
        UKeyCode key;
        for (std::uint8_t code : {UKeyCode::kRight, UKeyCode::kRight, UKeyCode::kLeft})
        {
            key.virtualKey = code;
            EXPECT_TRUE(popup->handleKeyDown(key));
            focusAfter.push_back(ViewDesktop::get().getFocusView());
        }
        key.virtualKey = UKeyCode::kEscape;
        EXPECT_TRUE(popup->handleKeyDown(key));
    };
    gadget->getValueObject()->setValue(1);
    gadget->openPopup();

    ASSERT_TRUE(seen);
    // The template's size, centred over the gadget.
    Point gadgetOnScreen(10, 10);
    gadget->localToScreen(gadgetOnScreen);
    EXPECT_EQ(popupFrame.width(), 120);
    EXPECT_EQ(popupFrame.height(), 40);
    EXPECT_EQ(popupFrame.left + 60, gadgetOnScreen.x);
    EXPECT_EQ(popupFrame.top + 20, gadgetOnScreen.y);
    ASSERT_EQ(focusAfter.size(), 4u);
    EXPECT_NE(focusAfter[0], nullptr);
    EXPECT_NE(focusAfter[1], focusAfter[0]);
    // Nothing lies right of the rightmost control: the focus stays.
    EXPECT_EQ(focusAfter[2], focusAfter[1]);
    EXPECT_EQ(focusAfter[3], focusAfter[0]);
    EXPECT_EQ(UPopupWindow::getRunningPopup(), nullptr);
    EXPECT_EQ(gadget->getValue(), 0);

    handler.step = nullptr;
    ViewDesktop::get().takeFocusView(nullptr);
    window->closeNow();
    controller.reset();
    TestPlatformWindow::uninstall();
}
