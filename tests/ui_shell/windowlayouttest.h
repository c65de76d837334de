#pragma once

// What the tests of window layouts and the window manager share: a factory
// of panels named by its ID, and a manager that is new for each test.

#include "ui/shell/upanel.h"
#include "ui/shell/uwindowfactory.h"
#include "ui/shell/uwindowmanager.h"
#include "windowtest.h"

#include <string>

// Makes panels whose settings name is its ID; counts what it made.
class PanelFactory : public UWindowFactory
{
public:
    explicit PanelFactory(const char* id, std::uint32_t style = 0) : id(id), style(style) {}

    const char* getWindowClassName() override { return id.c_str(); }
    bool isFactoryOf(UWindow* window) override { return window && window->getSettingsName().equals8(id.c_str()); }
    bool acceptsWindow(UWindow* window, std::int32_t) override { return isFactoryOf(window); }
    UWindow* createWindow(std::int32_t) override
    {
        ++made;
        return makePanel(Rect(0, 0, 100, 80));
    }
    // A shown panel of this factory.
    UPanel* makePanel(const Rect& frame)
    {
        auto* panel = new UPanel(frame, style | UWindow::kTitle, nullptr);
        panel->setSettingsName(id.c_str());
        panel->show();
        return panel;
    }

    std::string id;
    std::uint32_t style;
    int made = 0;
};

class WindowLayoutTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UWindowManager::releaseInstance();
    }
    void TearDown() override
    {
        UWindowManager::releaseInstance();
        WindowTest::TearDown();
    }

    UWindowManager& manager() { return *UWindowManager::instance(); }
    // A factory the manager holds (this test's reference is given up).
    PanelFactory* factory(const char* id, std::uint32_t style = 0)
    {
        auto* made = new PanelFactory(id, style);
        made->release();
        return made;
    }
    std::vector<UWindow*> windowsOf(const char* id)
    {
        std::vector<UWindow*> found;
        for (UWindow* window : desktop().getWindows())
            if (window->getSettingsName().equals8(id))
                found.push_back(window);
        return found;
    }
    static Point positionOf(UWindow* window)
    {
        Point point;
        window->getPosition(point);
        return point;
    }
};
