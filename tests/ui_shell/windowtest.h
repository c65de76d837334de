#pragma once

// What the window tests share: a controller on a fake event handler (which
// makes the desktop), platform windows that record what they are told, and
// a window controller that records the messages it gets.

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/values/fcontroller.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Records the names of the messages it is sent and answers them from a
// table (0 for others).
class RecordingController : public FController
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        received.emplace_back(message->getName());
        auto answer = answers.find(message->getName());
        return answer == answers.end() ? 0 : answer->second;
    }
    bool got(const std::string& name) const
    {
        for (const std::string& one : received)
            if (one == name)
                return true;
        return false;
    }

    std::vector<std::string> received;
    std::map<std::string, std::int32_t> answers;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
    }
    void TearDown() override
    {
        controller.reset();
        TestPlatformWindow::uninstall();
    }

    UDesktop& desktop() { return *UDesktop::get(); }
    // Delivers what was posted (a window's "closeWindow", ...).
    void idle() { controller->onIdle(false); }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UController> controller;
};
