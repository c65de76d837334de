#pragma once

// A platform window without a platform, for the tests of the windows: it
// records what its window tells it and answers as a native window would
// (moves and resizes are reported back at once, a modal loop runs a step
// the test gives until the state changes). Frame and client area are the
// same rectangle, no decorations, unless a test gives the windows made from
// then on a frame (setFrameMargins): a position is then the frame's outer
// corner, the client area lies inside it by the margins, and the outer
// rectangle is the window's restore rectangle, as a native window's is.

#include "ui/shell/iplatformwindow.h"
#include "ui/shell/iplatformwindowextension.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UWindow;

class TestPlatformWindow final : public IPlatformWindow
{
public:
    // Made where the window's frame has its corner, as a native window is.
    TestPlatformWindow(UWindow* window, const Rect& frameMargins);

    // Installs the factory that makes these; failing makes it answer null.
    static void install();
    static void uninstall();
    static void setCreationFails(bool fails);
    // The platform window of a shown window, else null.
    static TestPlatformWindow* of(UWindow* window);
    // Called once per turn of a modal loop; the loop gives up after 1000
    // turns (a test failure) so that a fault cannot hang the tests.
    static void setModalStep(std::function<void()> step);
    // The frame (left, top, right, bottom margins around the client area)
    // of the windows made from now on; install() takes it away.
    static void setFrameMargins(const Rect& margins);

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override;

    void show(bool visible) override;
    void setTitle(const char16_t* text) override;
    void setPosition(const Point& position) override;
    void setSize(const Point& size) override;
    void update() override { log.push_back("update"); }
    void centerOnScreen() override {}
    bool activate() override
    {
        log.push_back("activate");
        return true;
    }
    void setEnabled(bool on) override { enabled = on; }
    void invalidRect(const Rect&) override { ++invalidations; }
    void drawSizeGripCorner(const Rect& rect) override { gripCorners.push_back(rect); }
    void setState(std::int32_t newState) override { state = newState; }
    HWND getHandle() override { return nullptr; }
    Point localToScreen(const Point& point) override;
    void setStyleFlag(std::uint32_t, bool) override {}
    void setBackgroundColor(const UColor&) override {}
    void setOpacity(float value) override { opacity = value; }
    void scrollRect(const Rect&, const Point&) override {}
    void getFramePosition(bool, Point&) override {}
    void setModalState(std::int32_t newState) override;
    std::int32_t getModalState() override { return modalState; }
    bool setMouseCapture(bool on) override
    {
        captured = on;
        return true;
    }
    bool addToolTip(UView* view, const char16_t* text) override
    {
        tips.push_back({view, text ? text : u""});
        return true;
    }
    bool removeToolTip(UView* view) override
    {
        tips.push_back({view, u"(removed)"});
        return true;
    }
    void setTransparentColor(const UColor& color) override;
    bool getRestoreRect(Rect& rect) override;
    Rect getFrameMargins() override { return frameMargins; }

    UWindow* window;
    const Rect frameMargins;
    std::uint32_t references = 1;
    bool visible = false;
    bool enabled = true;
    bool captured = false;
    std::int32_t state = 0;
    std::int32_t modalState = kNotModal;
    float opacity = 1.0f;
    std::int32_t invalidations = 0;
    std::u16string title;
    std::vector<Rect> gripCorners;
    // The transparent colours it was given (0xRRGGBB), in order.
    std::vector<std::uint32_t> transparentColors;
    // The tips added (with their text) and removed ("(removed)"), in order.
    struct Tip
    {
        UView* view;
        std::u16string text;
        bool operator==(const Tip&) const = default;
    };
    std::vector<Tip> tips;
    // Answered to queryInterface when set (not counted).
    IPlatformWindowExtension* extension = nullptr;
    std::vector<std::string> log;
};
