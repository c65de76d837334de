// A popup overlay gadget as the user sees it, in the default and the system
// scheme: a panel with the gadget, then the same panel covered by the mask
// with the configuration popup open over the gadget. The windows are
// composed as the screen shows them (each over what lies below, with its
// opacity) and written as "overlay_gadget_<scheme>.png" and
// "overlay_gadget_<scheme>_open.png" into the working folder (the build
// folder).

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "tests/platform/pngpixel.h"
#include "tests/ui_values/valuescontroller.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/uconfigurationgadgetoptionpopup.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upanel.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

const char* const kOptions = "<template name=\"options\" size=\"0,0,220,110\">"
                             "<label title=\"Display\" size=\"10,8,200,16\"/>"
                             "<checkbox name=\"meter\" title=\"Show level meter\" size=\"10,28,200,18\"/>"
                             "<checkbox name=\"clock\" title=\"Show MIDI clock\" size=\"10,50,200,18\"/>"
                             "<label title=\"Brightness\" size=\"10,80,70,16\"/>"
                             "<text name=\"brightness\" size=\"80,78,40,20\" style=\"border\"/>"
                             "<slider name=\"brightness\" size=\"125,80,85,16\"/>"
                             "</template>";

class OptionsController : public ValuesController
{
public:
    OptionsController()
    {
        values["meter"] = new UIntValue(0, 1);
        values["meter"]->setValue(1);
        values["clock"] = new UIntValue(0, 1);
        values["brightness"] = new UIntValue(0, 100);
        values["brightness"]->setValue(70);
    }
};

// The gadget's strip: four 22-pixel frames (off, off pressed, on, on
// pressed), a raised face that turns darker and sunken when on or pressed.
UDIBitmap* gadgetStrip()
{
    constexpr std::int32_t size = 22;
    auto* strip = new UDIBitmap(Point(size, size * 4), 24, nullptr);
    for (std::int32_t y = 0; y < size * 4; ++y)
    {
        const std::int32_t frame = y / size;
        const std::int32_t inFrame = y % size;
        const bool down = frame > 0;
        std::uint8_t* row = strip->getRow(y);
        for (std::int32_t x = 0; x < size; ++x)
        {
            std::uint8_t level = down ? 0xA8 : 0xDC;
            const bool top = inFrame == 0 || x == 0;
            const bool bottom = inFrame == size - 1 || x == size - 1;
            if (top)
                level = down ? 0x60 : 0xFF;
            else if (bottom)
                level = down ? 0xF0 : 0x70;
            row[x * 3] = level;
            row[x * 3 + 1] = level;
            row[x * 3 + 2] = level;
        }
    }
    return strip;
}

// A 14-pixel "settings" icon: three dark rails with a knob each, on the
// key colour (white), which lets the face through.
UDIBitmap* gadgetIcon()
{
    constexpr std::int32_t size = 14;
    auto* icon = new UDIBitmap(Point(size, size), 24, nullptr);
    icon->fill(RgbColor(0xFF00, 0xFF00, 0xFF00));
    const std::int32_t knobs[] = {9, 3, 7};
    for (std::int32_t rail = 0; rail < 3; ++rail)
    {
        const std::int32_t y = 2 + rail * 5;
        for (std::int32_t x = 1; x < size - 1; ++x)
        {
            std::uint8_t* row = icon->getRow(y);
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = 0x30;
        }
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
            {
                std::uint8_t* row = icon->getRow(y + dy);
                const std::int32_t x = knobs[rail] + dx;
                row[x * 3] = 0xC0;
                row[x * 3 + 1] = 0x50;
                row[x * 3 + 2] = 0x10;
            }
    }
    return icon;
}

void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Rect screenRectOf(UWindow& window)
{
    Point origin(0, 0);
    window.localToScreen(origin);
    return Rect(origin.x, origin.y, origin.x + window.getWidth(), origin.y + window.getHeight());
}

// Copies the window's client pixels and those of its visible child windows
// (the platform's controls) into the context at the point.
void copyWindow(HDC target, HWND window, std::int32_t x, std::int32_t y)
{
    RECT client{};
    GetClientRect(window, &client);
    HDC source = GetDC(window);
    BitBlt(target, x, y, client.right, client.bottom, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (!IsWindowVisible(child))
            continue;
        POINT at{0, 0};
        MapWindowPoints(child, window, &at, 1);
        copyWindow(target, child, x + at.x, y + at.y);
    }
}

// The screen inside the area as it shows the windows, bottom first, each
// over what lies below with its opacity, on a grey desktop.
bool writeScreen(const Rect& area, const std::vector<UWindow*>& windows, const char16_t* path)
{
    SharedRef<UDIBitmap> screen(new UDIBitmap(Point(area.width(), area.height()), 24, nullptr));
    screen->fill(RgbColor(0x5000, 0x5000, 0x5000));
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(target, screen->getHandle());
    for (UWindow* window : windows)
    {
        const Rect at = screenRectOf(*window);
        SharedRef<UDIBitmap> pixels(new UDIBitmap(Point(at.width(), at.height()), 24, nullptr));
        HDC own = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(own, pixels->getHandle());
        copyWindow(own, window->getPlatformHandle(), 0, 0);
        const auto alpha = static_cast<BYTE>(window->getOpacity() * 255.0f + 0.5f);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
        AlphaBlend(target, at.left - area.left, at.top - area.top, at.width(), at.height(), own, 0, 0,
                   at.width(), at.height(), blend);
        SelectObject(own, previous);
        DeleteDC(own);
    }
    SelectObject(target, old);
    DeleteDC(target);
    return win32::saveBitmapAsPng(screen->getHandle(), path);
}
} // namespace

TEST(OverlayGadgetPicture, ThePanelAndItsOpenPopupInBothSchemes)
{
    // The shell's popup host and the controls' makers install themselves at
    // start-up.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    useScratchEnvironment();
    FakeEventHandler handler;
    std::optional<UController> controller;
    controller.emplace(1, &handler);
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    // The system scheme's check boxes are the platform's.
    PlatformControlService::install(&MsPlatformControls::instance());
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kOptions)) << wizard.getErrorText().text8();
    SharedRef<UDIBitmap> strip(gadgetStrip());
    SharedRef<UDIBitmap> icon(gadgetIcon());

    for (const char* which : {"default", "system"})
    {
        const bool system = which[0] == 's';
        UScheme* scheme = system ? UScheme::getSystem() : UScheme::getDefault();
        const ActiveSchemeScope active(scheme);
        auto* options = new OptionsController;

        auto* panel = new UPanel(Rect(300, 200, 560, 340), 0, u"Device panel");
        panel->setScheme(scheme);
        panel->addView(new UFrame(Rect(0, 0, 260, 140), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
        panel->addView(new UFrame(Rect(10, 10, 250, 130), UFrame::kDialogFrame, nullptr));
        auto* gadget = new UPopupOverlayGadget(Rect(220, 18, 242, 40), 0, strip.get(), icon.get(), &wizard,
                                               options, "options", RgbColor::fromPacked(0x102040));
        panel->addView(gadget);
        ASSERT_TRUE(panel->show());
        panel->invalidateAll();
        pump();

        const Rect around(260, 130, 680, 390);
        const std::u16string name =
            u"overlay_gadget_" + std::u16string(system ? u"system" : u"default");
        EXPECT_TRUE(writeScreen(around, {panel}, (name + u".png").c_str()));

        UConfigurationGadgetOptionPopup* seen = nullptr;
        handler.step = [&](int)
        {
            auto* popup = dynamic_cast<UConfigurationGadgetOptionPopup*>(UPopupWindow::getRunningPopup());
            if (!popup || seen)
                return;
            seen = popup;
            // The popup's controls take the arrow keys: the focus moves
            // from the first check box down to the second.
            UKeyCode down;
            down.virtualKey = UKeyCode::kDown;
            EXPECT_TRUE(popup->handleKeyDown(down));
            auto* focus = dynamic_cast<UControl*>(ViewDesktop::get().getFocusView());
            ASSERT_TRUE(focus);
            EXPECT_EQ(focus->getValueObject(), options->values["clock"]);
            std::vector<UWindow*> shown{panel};
            for (UWindow* window : UDesktop::get()->getWindows())
                if (window != panel && window->isVisible())
                    shown.push_back(window);
            for (UWindow* window : shown)
                window->invalidateAll();
            pump();
            // The mask below the popup, the popup on top.
            std::stable_sort(shown.begin() + 1, shown.end(),
                             [&](UWindow* a, UWindow*) { return a != popup; });
            EXPECT_EQ(shown.size(), 3u);
            EXPECT_TRUE(writeScreen(around, shown, (name + u"_open.png").c_str()));
            UKeyCode escape;
            escape.virtualKey = UKeyCode::kEscape;
            EXPECT_TRUE(popup->handleKeyDown(escape));
        };
        // A click on the gadget opens the popup at the next idle turn.
        WindowMouseEvent press;
        press.kind = WindowMouseEvent::kPress;
        press.point = Point(231, 29);
        press.button = UView::kLeftButton;
        panel->dispatchMouseEvent(press);
        WindowMouseEvent release = press;
        release.kind = WindowMouseEvent::kRelease;
        panel->dispatchMouseEvent(release);
        controller->onIdle(false);
        EXPECT_TRUE(seen);
        // Beside the popup the panel shows through the mask, half and half.
        const COLORREF face = pngPixel(name + u".png", 60, 170);
        const COLORREF masked = pngPixel(name + u"_open.png", 60, 170);
        auto half = [](int below, int mask) { return (below + mask) / 2; };
        EXPECT_NEAR(GetRValue(masked), half(GetRValue(face), 0x10), 2);
        EXPECT_NEAR(GetGValue(masked), half(GetGValue(face), 0x20), 2);
        EXPECT_NEAR(GetBValue(masked), half(GetBValue(face), 0x40), 2);
        EXPECT_EQ(gadget->getValue(), 0);
        handler.step = nullptr;

        ViewDesktop::get().takeFocusView(nullptr);
        panel->closeNow();
        options->release();
    }
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
    controller.reset();
}
