#pragma once

// What every test of the shell shares: windows stay in memory (the headless
// presenter), set before the first window is made (the settings folder is
// the test program's own, tests/testprogramenvironment.cpp); and a platform
// event handler that a test drives by hand.

#include "ui/shell/iplatformeventhandler.h"

#include <cstdint>
#include <functional>
#include <vector>

void useScratchEnvironment();

// A platform event handler without a platform: it starts or refuses as
// told, records the loop being stopped and answers the input state set.
class FakeEventHandler : public IPlatformEventHandler
{
public:
    bool startupAnswer = true;
    bool loopStopped = false;
    std::int32_t modifiers = 0;
    std::int32_t buttons = 0;
    bool screenSaver = true;
    Point mousePosition;
    bool escapePressed = false;
    int cancelModes = 0;
    // Whether a press starts a drag, or is the second of a double click.
    bool dragStarts = false;
    bool doubleClicks = false;

    bool startup(std::int32_t) override { return startupAnswer; }
    void shutdown(bool) override {}
    // Calls the application's main hook, as the platform's handler does.
    void startApplication(UApplication* application) override;
    void runLoop() override {}
    void stopLoop() override { loopStopped = true; }
    void flushEvents() override {}
    // Every processed message runs the test's step (with the count so far),
    // so that a modal or popup loop does what the test says and ends.
    bool processMessage() override
    {
        ++processed;
        if (step)
            step(processed);
        return true;
    }
    bool hasPendingEvents() override { return false; }
    bool waitKeyRelease(const UKeyCode&) override { return true; }
    bool detectDoubleClick() override { return doubleClicks; }
    bool detectDragStart() override { return dragStarts; }
    void getMousePosition(Point& where) override { where = mousePosition; }
    void setMousePosition(const Point&) override {}
    std::int32_t getMouseButtons() override { return buttons; }
    std::int32_t getModifiers() override { return modifiers; }
    bool isEscapePressed() override { return escapePressed; }
    void enableScreenSaver(bool on) override { screenSaver = on; }
    void cancelMode() override { ++cancelModes; }
    void setModalState(bool on) override { modalStates.push_back(on); }

    // The modal states set, in order.
    std::vector<bool> modalStates;
    std::function<void(int)> step;
    int processed = 0;
};
