#pragma once

// What a test of a port chooser's popup needs of the shell: a controller on
// an event handler that the test drives, so that the popup's loop runs the
// test's step as the user, on platform windows without a platform.

#include "base/onetimeprocedure.h"
#include "tests/ui_shell/shelltestenvironment.h"
#include "tests/ui_shell/testplatformwindow.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/upopupselector.h"
#include "ui/values/ukeycode.h"

#include <functional>
#include <optional>

class PopupLoop
{
public:
    PopupLoop()
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
    }
    ~PopupLoop()
    {
        controller.reset();
        TestPlatformWindow::uninstall();
    }
    PopupLoop(const PopupLoop&) = delete;
    PopupLoop& operator=(const PopupLoop&) = delete;

    // Each turn of the popup's loop runs the step until it is reset.
    void setUser(std::function<void()> user)
    {
        if (user)
            handler.step = [user = std::move(user)](int) { user(); };
        else
            handler.step = nullptr;
    }

    // The open selector popup, or null.
    static UPopupWindow* popup() { return UPopupSelector::getOpenPopup(); }
    static void press(std::uint8_t code)
    {
        UKeyCode key;
        key.virtualKey = code;
        popup()->onKeyDown(key);
    }

private:
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UController> controller;
};
