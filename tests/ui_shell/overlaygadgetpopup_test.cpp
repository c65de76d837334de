// The popup of a popup overlay gadget as the shell runs it: the gadget's
// window is covered by the mask, the popup's keys move the focus among its
// controls and close it, and the gadget springs back.

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/controls/ucontrol.h"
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
#include <vector>

namespace
{
const char* const kOptions = "<template name=\"options\" size=\"0,0,120,40\">"
                             "<switch name=\"a\" size=\"10,10,40,20\"/>"
                             "<switch name=\"b\" size=\"70,10,40,20\"/>"
                             "</template>";
} // namespace

// A shown window with a popup overlay gadget whose popup is the named
// template of a description; the application's controller runs the popup.
class OverlayGadgetPopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OneTimeProcedure::runInit(50));
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
    }
    void TearDown() override
    {
        handler.step = nullptr;
        ViewDesktop::get().takeFocusView(nullptr);
        if (window)
            window->closeNow();
        controller.reset();
        TestPlatformWindow::uninstall();
    }
    void open(const char* description, const Rect& windowFrame, const Rect& gadgetFrame, const char* templateName)
    {
        ASSERT_TRUE(wizard.loadDescriptionText(description)) << wizard.getErrorText().text8();
        window = new UPopupWindow(windowFrame, 0, nullptr);
        window->show();
        gadget = new UPopupOverlayGadget(gadgetFrame, 0, nullptr, nullptr, &wizard, nullptr, templateName,
                                         RgbColor::fromPacked(0x203040));
        window->addView(gadget);
    }

    FakeEventHandler handler;
    std::optional<UController> controller;
    UIWizard wizard;
    UPopupWindow* window = nullptr;
    UPopupOverlayGadget* gadget = nullptr;
};

TEST_F(OverlayGadgetPopup, CoversTheWindowMovesTheFocusByKeysAndSpringsBack)
{
    ASSERT_NO_FATAL_FAILURE(open(kOptions, Rect(100, 100, 400, 300), Rect(140, 90, 160, 110), "options"));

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

}

namespace
{
// B lies below and right of A, overlapping it across; C lies right of A.
// From A the desktop's own order would go right to C (B does not lie wholly
// right of A); the popup's nearest control to the right is B.
const char* const kThreeOptions = "<template name=\"three\" size=\"0,0,170,70\">"
                                  "<switch name=\"a\" size=\"10,10,40,20\"/>"
                                  "<switch name=\"b\" size=\"40,40,40,20\"/>"
                                  "<switch name=\"c\" size=\"120,10,40,20\"/>"
                                  "</template>";
} // namespace

// The arrow keys reach the popup as the application's keys; the desktop
// moves the focus and asks the popup, which leads it to the nearest
// control by direction, for every move by direction while the focus is in it.
TEST_F(OverlayGadgetPopup, TheDesktopMovesTheFocusByDirectionAsThePopupLeads)
{
    ASSERT_NO_FATAL_FAILURE(open(kThreeOptions, Rect(100, 100, 500, 400), Rect(190, 140, 210, 160), "three"));

    struct Step
    {
        std::uint8_t key;
        char to; // the control that has the focus afterwards
    };
    const Step steps[] = {
        {UKeyCode::kRight, 'b'},
        {UKeyCode::kRight, 'c'},
        {UKeyCode::kRight, 'c'}, // nothing lies right of C
        {UKeyCode::kLeft, 'b'},  // B's right edge is nearer to C than A's
        {UKeyCode::kDown, 'b'},  // nothing lies below B
        {UKeyCode::kUp, 'a'},
        {UKeyCode::kDown, 'b'},
    };
    std::vector<char> focused;
    bool offered = false;
    bool askedDirectly = false;
    handler.step = [&](int count)
    {
        auto* popup = dynamic_cast<UConfigurationGadgetOptionPopup*>(UPopupWindow::getRunningPopup());
        if (!popup || count > 1)
            return;
        const std::vector<UControl*>& controls = popup->getControls();
        ASSERT_EQ(controls.size(), 3u);
        auto nameOf = [&](UView* view) -> char
        {
            for (std::size_t i = 0; i < controls.size(); ++i)
                if (controls[i] == view)
                    return static_cast<char>('a' + i);
            return '?';
        };
        void* navigation = nullptr;
        offered = popup->queryInterface(IFocusNavigation::iid, &navigation) == S_OK && navigation;
        if (navigation)
            static_cast<IFocusNavigation*>(navigation)->release();
        for (const Step& step : steps)
        {
            UKeyCode key;
            key.virtualKey = step.key;
            EXPECT_TRUE(controller->onKeyDown(key));
            focused.push_back(nameOf(ViewDesktop::get().getFocusView()));
        }
        // Asked without the popup's keys, the desktop follows the popup too.
        controls[0]->takeFocus();
        askedDirectly = UDesktop::get()->moveFocus(true, false, OverlayFocusNavigation::kHorizontal) &&
                        ViewDesktop::get().getFocusView() == controls[1];
        UKeyCode escape;
        escape.virtualKey = UKeyCode::kEscape;
        EXPECT_TRUE(controller->onKeyDown(escape));
    };
    gadget->getValueObject()->setValue(1);
    gadget->openPopup();

    EXPECT_TRUE(offered);
    std::vector<char> expected;
    for (const Step& step : steps)
        expected.push_back(step.to);
    EXPECT_EQ(focused, expected);
    EXPECT_TRUE(askedDirectly);
    EXPECT_EQ(UPopupWindow::getRunningPopup(), nullptr);

}
