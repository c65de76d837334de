#pragma once

// ScriptedMouseDesktop: a desktop whose mouse loop plays a path. Each step
// of a view's own mouse loop (trackMouseStep) moves the mouse to the next
// point of the path, with the button still held, and runs the test's
// action; after the last point the buttons are released there. With
// doubleClick set, every press is the second of a double click. Installed
// while it lives.
//
//     ScriptedMouseDesktop desktop(host, {{200, 10}});   // out of the view
//     host.click({10, 10});                              // released outside

#include "tests/ui_values/viewtesthost.h"
#include "ui/values/viewdesktop.h"

#include <functional>
#include <utility>
#include <vector>

class ScriptedMouseDesktop : public ViewDesktop
{
public:
    ScriptedMouseDesktop(ViewTestHost& host, std::vector<Point> path) : host(host), path(std::move(path))
    {
        ViewDesktop::install(this);
    }
    ~ScriptedMouseDesktop() override { ViewDesktop::install(nullptr); }
    ScriptedMouseDesktop(const ScriptedMouseDesktop&) = delete;
    ScriptedMouseDesktop& operator=(const ScriptedMouseDesktop&) = delete;

    bool trackMouseStep() override
    {
        if (next < path.size())
            host.window().setMouseLocation(path[next++]);
        else
            setMouseState(getLastMouseButton(), 0, getModifiers());
        ++steps;
        if (onStep)
            onStep();
        return true;
    }

    // Whether the presses count as the second of a double click.
    bool isDoubleClick() override { return doubleClick; }

    std::function<void()> onStep;
    int steps = 0;
    bool doubleClick = false;

private:
    ViewTestHost& host;
    std::vector<Point> path;
    std::size_t next = 0;
};
