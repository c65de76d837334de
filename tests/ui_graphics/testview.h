/*
 * Answers the DrawingView queries from public fields, which a test sets before the code under test
 * asks for them. Registering a temporary device changes what getDrawDevice answers until that
 * device is unregistered. Both coordinate conversions use the one windowOffset, and parents add
 * nothing to it. Registrations and released window contexts are logged in call order for the test
 * to compare.
 */
#pragma once

// A view for the tests of ports, screens and offscreens: its geometry is set
// by the test, its draw device is whatever device the test gives it (or the
// device registered with it last), and it records registrations.

#include "ui/graphics/drawingview.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/uphysicaldrawdevice.h"

#include <algorithm>
#include <vector>

class TestView : public DrawingView
{
public:
    TestView() = default;
    explicit TestView(TestView* parent) : parent(parent) {}
    ~TestView() { setDevice(nullptr); }

    // The device answered by getDrawDevice (a reference is kept).
    void setDevice(UPhysicalDrawDevice* newDevice)
    {
        // The new reference is taken before the old one is dropped, so setting the same device
        // again cannot destroy it in between.
        if (newDevice)
            newDevice->addRef();
        if (device)
            device->release();
        device = newDevice;
    }

    UPhysicalDrawDevice* getDrawDevice(Point& out) override
    {
        // The caller owns a reference to the answer and must release it. The origin goes with the
        // view's own device, windowOffset with a different registered one.
        UPhysicalDrawDevice* answer = temporary.empty() ? device : temporary.back();
        out = answer == device ? origin : windowOffset;
        if (answer)
            answer->addRef();
        return answer;
    }
    void setTemporaryDrawDevice(UPhysicalDrawDevice* d, bool on) override
    {
        // Registered devices are held without a reference, so they must outlive their
        // registration. Unregistering removes every entry of d: after on, on, off for one device,
        // none is left.
        registrations.push_back(on ? 1 : -1);
        if (on)
            temporary.push_back(d);
        else
            temporary.erase(std::remove(temporary.begin(), temporary.end(), d), temporary.end());
    }
    void addWindowOffset(Point& p) override
    {
        p.x += windowOffset.x;
        p.y += windowOffset.y;
    }
    void localToWindow(Point& p) override { addWindowOffset(p); }
    void windowToLocal(Point& p) override
    {
        p.x -= windowOffset.x;
        p.y -= windowOffset.y;
    }
    void getBounds(Rect& out) override { out = bounds; }
    bool getVisibleRect(Rect& out) override
    {
        // The rectangle is written even when it is empty and the answer is false.
        out = visible;
        return !out.isEmpty();
    }
    bool getVisibleFrame(Rect& out) override
    {
        out = visibleFrame;
        return !out.isEmpty();
    }
    DrawingView* getParent() override { return parent; }
    DrawingView* getWindow() override { return window ? window : this; }
    UBrush* getStyle() override { return style; }
    DrawingView* overlayAnchor() override { return anchor; }
    HDC acquireWindowContext() override { return windowContext; }
    bool releaseWindowContext(HDC dc) override
    {
        released.push_back(dc);
        return true;
    }

    TestView* parent = nullptr;
    TestView* window = nullptr;
    TestView* anchor = nullptr;
    UPhysicalDrawDevice* device = nullptr;
    std::vector<UPhysicalDrawDevice*> temporary;
    Point origin;
    Point windowOffset;
    Rect bounds{0, 0, 100, 100};
    Rect visible{0, 0, 100, 100};
    Rect visibleFrame{0, 0, 100, 100};
    UBrush* style = nullptr;
    HDC windowContext = nullptr;
    std::vector<HDC> released;
    std::vector<int> registrations;
};
