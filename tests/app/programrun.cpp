/*
 * Drives the program for tests and looks at what it shows. Injected clicks and keys go in through
 * the win32 layer, and a run sets up the simulated device and firmware file before the
 * application's loop plays the script. The lookups hold no state: they start from the desktop or a
 * given window and walk the view tree each time, so a step can repeat them until something
 * appears.
 */
#include "tests/app/programrun.h"

#include "app/pquellbridgeloadersetup.h"
#include "app/quellbridgeapp.h"
#include "base/cmobjectfilter.h"
#include "base/fstring.h"
#include "platform/win32/user32input.h"
#include "simulation/simulatedhardware.h"
#include "ui/controls/upathselectorview.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/uvalue.h"
#include "ui/values/uview.h"

#include <gtest/gtest.h>

#include <functional>

void InjectedInput::click(POINT screen)
{
    win32::injectClick(screen);
}

// VkKeyScanW gives the virtual key in the low byte and Shift as bit 0x100. On a US layout 'A'
// gives 0x141: Shift goes down, key 0x41 goes down and up, Shift goes up.
void InjectedInput::type(const std::u16string& text)
{
    // Key by key, as a keyboard types: the framework's views read keys.
    for (char16_t c : text)
    {
        const SHORT scan = VkKeyScanW(static_cast<WCHAR>(c));
        // No key of the current layout makes this character, so it is sent as text instead.
        if (scan == -1)
        {
            win32::injectText(std::u16string(1, c));
            continue;
        }
        const bool shift = (scan & 0x100) != 0;
        if (shift)
            win32::injectKey(VK_SHIFT, true);
        // The character goes with the key-down alone; the key-up carries none, so it is given
        // once.
        win32::injectKey(scan & 0xFF, true, std::u16string(1, c));
        win32::injectKey(scan & 0xFF, false);
        if (shift)
            win32::injectKey(VK_SHIFT, false);
    }
}

void InjectedInput::key(int virtualKey)
{
    win32::injectKey(virtualKey, true);
    win32::injectKey(virtualKey, false);
}

ProgramRun::ProgramRun()
{
    sim::SimulationSettings settings;
    settings.quellbridge = true;
    sim::SimulatedHardware hardware;
    std::string problem;
    EXPECT_TRUE(hardware.configure(settings, problem)) << problem;
    kernel = std::make_unique<KernelHost>(QF_DRIVER_MODULE_PATH, hardware);
    sample = sim::makeSampleFirmware();
    home.root.write("home/sample-firmware.chf", std::string(sample.file.begin(), sample.file.end()));
    path = home.root.windows("home/sample-firmware.chf");
}

ProgramRun::~ProgramRun() = default;

// The script has to exist before the application runs, since its steps are played inside that
// loop. It is a local, so its result is copied to the member before it goes away.
void ProgramRun::run(std::vector<dialogscript::Script::Step> steps, const std::u16string& firmwarePath)
{
    dialogscript::Script script(std::move(steps));
    auto* application = new QuellbridgeApp;
    application->setFirmwarePath(ConstString(firmwarePath.c_str()));
    application->run();
    application->release();
    finished = script.finished();
}

namespace
{
// Depth first, a parent before its children, and the root itself can match. A null root gives
// null, so a failed lookup can be passed straight on to the next.
UView* findFirst(UView* root, const std::function<bool(UView*)>& accept)
{
    if (!root)
        return nullptr;
    if (accept(root))
        return root;
    for (UView* child : root->getSubViews())
        if (UView* found = findFirst(child, accept))
            return found;
    return nullptr;
}

// Keeps the order of the view tree and goes on below a match, so nested matches are collected too.
// A null root adds nothing.
void collect(UView* root, const char* className, std::vector<UView*>& out)
{
    if (!root)
        return;
    if (root->isTypeOf(className, true))
        out.push_back(root);
    for (UView* child : root->getSubViews())
        collect(child, className, out);
}

// A window is told by the class of its controller, not by its title. The dynamic_cast gives null
// for a missing controller, which counts as no match.
bool controllerIs(UWindow* window, const char* className)
{
    auto* object = dynamic_cast<FObject*>(window->getController());
    return object && object->isTypeOf(className, true);
}
} // namespace

UWindow* findSetupWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindow([](UWindow* window)
                                         { return controllerIs(window, "PQuellbridgeLoaderSetup"); })
                   : nullptr;
}

UWindow* findAlertWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop
               ? desktop->findWindow([](UWindow* window) { return controllerIs(window, "UAlertController"); })
               : nullptr;
}

std::string alertMessage(UWindow* alert)
{
    UView* text = findFirst(alert, [](UView* view) { return view->isTypeOf("UTextView", true); });
    return text ? text->getTitle().text8() : std::string();
}

UView* findButton(UWindow* window, const std::string& title)
{
    return findFirst(window, [&](UView* view)
                     { return view->isTypeOf("UTextButton", true) && view->getTitle().text8() == title; });
}

// Looks for the selector first and searches only inside it, so a text field elsewhere in the
// window is not taken for the path.
UView* findPathField(UWindow* setup)
{
    UView* selector = findFirst(setup, [](UView* view) { return view->isTypeOf("UPathSelectorView", true); });
    return findFirst(selector, [](UView* view) { return view->isTypeOf("UTextEdit", true); });
}

std::vector<UView*> findPortMenus(UWindow* setup)
{
    std::vector<UView*> menus;
    UView* ports = findFirst(setup, [](UView* view) { return view->isTypeOf("PMidiSetupView", true); });
    collect(ports, "UOptionMenu", menus);
    return menus;
}

std::vector<std::string> portMenuTexts(UWindow* setup)
{
    std::vector<std::string> texts;
    for (UView* menu : findPortMenus(setup))
    {
        String text;
        // The cast relies on findPortMenus returning only views that report the type UOptionMenu.
        static_cast<UOptionMenu*>(menu)->getText(text);
        texts.push_back(text.text8());
    }
    return texts;
}

// Needs a view that is not null. Only the frame's size is used, as the point starts in the view's
// own coordinates: a 101 by 20 view gives (50, 10), which localToScreen then changes in place.
POINT screenCenter(UView* view)
{
    const auto& frame = view->getFrame();
    Point middle{frame.width() / 2, frame.height() / 2};
    view->localToScreen(middle);
    return POINT{middle.x, middle.y};
}

UValue* setupValue(const char* valueName)
{
    UWindow* setup = findSetupWindow();
    IController* controller = setup ? setup->getController() : nullptr;
    return controller ? controller->findValue(valueName) : nullptr;
}

// A missing window, controller or value reads as "", the same as an empty text, so a step can poll
// this before the window is there.
std::string setupText(const char* valueName)
{
    UValue* value = setupValue(valueName);
    if (!value)
        return {};
    String text;
    value->toString(text);
    return text.text8();
}
