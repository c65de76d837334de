#pragma once

// ViewTestHost: a window for view tests. A root view (URootView) draws on
// an offscreen bitmap of its size; the host feeds it input as a window
// would (clicks, drags, keys, the wheel, Tab), runs idle (deferred value
// notifications, then painting of the invalid area) and reads pixels back.
// All points are window coordinates, which are the root's local ones.
//
//     ViewTestHost host(200, 100);
//     auto* view = host.add(new MyView(Rect(10, 10, 60, 30)));
//     host.click({20, 20});
//     host.runIdle();
//     EXPECT_EQ(host.pixel(20, 20), RGB(255, 0, 0));
//
// The host makes the application schemes when there are none, resets the
// desktop's focus and mouse state, and opens the root, so views added to it
// are attached and visible.
//
// Threads: main thread only, like the views.

#include "base/fmessage.h"
#include "base/updatehandler.h"
#include "platform/win32.h"
#include "platform/win32/pngfile.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/viewdesktop.h"

#include <string>

// A key as the window hands it to views.
inline UKeyCode keyCode(std::uint8_t virtualKey, char16_t character = 0, std::uint8_t modifiers = 0)
{
    UKeyCode code;
    code.virtualKey = virtualKey;
    code.character = character;
    code.modifiers = modifiers;
    return code;
}

// A "Wheel" message ("Axis": 1 vertical, 2 horizontal; "Distance" in
// notches) straight to one view; answers what the view answered.
inline std::int32_t wheelMessage(UView& view, std::int32_t distance, std::int32_t axis = 1)
{
    FMessage message("Wheel");
    message.setInt("Axis", axis);
    message.setInt("Distance", distance);
    return view.receiveMessage(&message);
}

class ViewTestHost
{
public:
    ViewTestHost(std::int32_t width, std::int32_t height)
        : width(width), height(height), root(new URootView(Rect(0, 0, width, height))),
          bitmap(new UBitmap(Point(width, height))), device(new UOffscreen(bitmap, root))
    {
        // Dependents register with the update handler, which the program
        // makes at start: without it they would be dropped.
        UpdateHandler::instance();
        if (!UScheme::getCurrent())
        {
            UScheme::createApplicationSchemes();
            madeSchemes = true;
        }
        ViewDesktop::get().takeFocusView(nullptr);
        ViewDesktop::get().setMouseState(0, 0, 0);
        PatBlt(device->getDC(), 0, 0, width, height, WHITENESS);
        root->setDrawDevice(device);
        root->open();
    }
    ~ViewTestHost()
    {
        ViewDesktop::get().takeFocusView(nullptr);
        root->close();
        root->release();
        device->release();
        bitmap->release();
        if (madeSchemes)
            UScheme::releaseApplicationSchemes();
    }
    ViewTestHost(const ViewTestHost&) = delete;
    ViewTestHost& operator=(const ViewTestHost&) = delete;

    URootView& window() { return *root; }

    // Adds the view to the root (the root takes the reference) and answers
    // it, borrowed.
    template <class View> View* add(View* view)
    {
        root->addView(view);
        return view;
    }

    // ---- Mouse ----

    bool mouseDown(Point p, std::int32_t button = UView::kLeftButton, std::int32_t modifiers = 0)
    {
        heldButtons |= button;
        ViewDesktop::get().setMouseState(button, heldButtons, modifiers);
        root->setMouseLocation(p);
        return root->onMouseDown(p);
    }
    bool mouseUp(Point p, std::int32_t button = UView::kLeftButton, std::int32_t modifiers = 0)
    {
        heldButtons &= ~button;
        ViewDesktop::get().setMouseState(button, heldButtons, modifiers);
        root->setMouseLocation(p);
        return root->onMouseUp(p);
    }
    // Down and up at the point; answers what the mouse-down answered.
    bool click(Point p, std::int32_t button = UView::kLeftButton, std::int32_t modifiers = 0)
    {
        const bool handled = mouseDown(p, button, modifiers);
        mouseUp(p, button, modifiers);
        return handled;
    }
    // The mouse moves: the view under it hears onMouseLeave, onMouseEnter
    // and onMouseMove (in its local coordinates).
    void moveMouse(Point p)
    {
        root->setMouseLocation(p);
        UView* under = root->findViewAt(p, true, nullptr);
        UView* before = root->getMouseOverView();
        if (under != before)
        {
            if (before)
            {
                Point local = p;
                before->windowToLocal(local);
                before->onMouseLeave(local);
            }
            root->setMouseOverView(under);
            if (under)
            {
                Point local = p;
                under->windowToLocal(local);
                under->onMouseEnter(local);
            }
        }
        if (under)
        {
            Point local = p;
            under->windowToLocal(local);
            under->onMouseMove(local);
        }
    }
    // Down at from, moves in steps with the button held, up at to.
    bool drag(Point from, Point to, std::int32_t steps = 4, std::int32_t button = UView::kLeftButton)
    {
        const bool handled = mouseDown(from, button);
        for (std::int32_t k = 1; k <= steps; ++k)
            moveMouse(Point(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps));
        mouseUp(to, button);
        return handled;
    }
    // A "Wheel" message ("Axis": 1 vertical, 2 horizontal; "Distance" in
    // notches) to the view under the point, then up its parents until one
    // handles it. Answers whether one did.
    bool wheel(Point p, std::int32_t distance, std::int32_t axis = 1, std::int32_t modifiers = 0)
    {
        ViewDesktop::get().setMouseState(0, heldButtons, modifiers);
        root->setMouseLocation(p);
        FMessage message("Wheel");
        message.setInt("Axis", axis);
        message.setInt("Distance", distance);
        for (UView* v = root->findViewAt(p, true, nullptr); v; v = v->getParent())
            if (v->receiveMessage(&message) != 0)
                return true;
        return false;
    }

    // ---- Keys and focus ----

    // A key down and up to the focus view (else the root), handed up the
    // parents until one handles it. Answers whether one did.
    bool key(std::uint8_t virtualKey, char16_t character = 0, std::uint8_t modifiers = 0)
    {
        UKeyCode code = keyCode(virtualKey, character, modifiers);
        bool handled = false;
        UView* start = ViewDesktop::get().getFocusView();
        for (UView* v = start ? start : root; v && !handled; v = v->getParent())
            handled = v->onKeyDown(code);
        for (UView* v = start ? start : root; v; v = v->getParent())
            if (v->onKeyUp(code))
                break;
        return handled;
    }
    void type(const char16_t* text)
    {
        for (; *text; ++text)
            key(0, *text);
    }
    // Tab (or Shift+Tab) moves the focus in tab order, wrapping around.
    UView* tab(bool backwards = false)
    {
        UView* current = ViewDesktop::get().getFocusView();
        UView* next = backwards ? root->findPreviousInTabOrder(nullptr, current)
                                : root->findNextInTabOrder(nullptr, current);
        if (!next)
            next = backwards ? root->findLastFocusable() : root->findFirstFocusable();
        ViewDesktop::get().takeFocusView(next);
        return next;
    }
    UView* focus() const { return ViewDesktop::get().getFocusView(); }

    // ---- Idle ----

    // What the application's idle time does: deferred value notifications
    // are delivered, then the invalid area is painted. A few rounds, since
    // painting may change values and values may invalidate.
    void runIdle()
    {
        for (int round = 0; round < 4; ++round)
        {
            UpdateHandler::instance()->deliverDeferred(nullptr);
            if (!root->hasInvalidArea())
                break;
            root->invalidateAll();
        }
    }

    // ---- Pixels ----

    // The pixel as 0x00BBGGRR; the offscreen's clip does not hide it.
    COLORREF pixel(std::int32_t x, std::int32_t y) const
    {
        HDC dc = device->getDC();
        HRGN saved = CreateRectRgn(0, 0, 0, 0);
        const bool clipped = GetClipRgn(dc, saved) == 1;
        SelectClipRgn(dc, nullptr);
        const COLORREF value = GetPixel(dc, x, y) & 0xFFFFFF;
        SelectClipRgn(dc, clipped ? saved : nullptr);
        DeleteObject(saved);
        return value;
    }
    // The pixels of the area (window coordinates; right and bottom not
    // inside) for which test(colour) holds.
    template <class Test> std::int32_t count(const Rect& area, Test test) const
    {
        std::int32_t found = 0;
        for (std::int32_t y = area.top; y < area.bottom; ++y)
            for (std::int32_t x = area.left; x < area.right; ++x)
                found += test(pixel(x, y)) ? 1 : 0;
        return found;
    }
    // One character per pixel of row y from x0 to x1 (exclusive): '#' ink,
    // '.' white, '?' anything else.
    std::string row(std::int32_t y, std::int32_t x0, std::int32_t x1, COLORREF ink) const
    {
        std::string line;
        for (std::int32_t x = x0; x < x1; ++x)
        {
            const COLORREF c = pixel(x, y);
            line += c == ink ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
        }
        return line;
    }
    // Fills the window white again, so a test sees what the next paint draws.
    void clear() { PatBlt(device->getDC(), 0, 0, width, height, WHITENESS); }
    // Writes the window as a PNG file (a relative path lies beside the test
    // program, in the build folder).
    bool writePng(const char16_t* path) const { return win32::saveBitmapAsPng(bitmap->getHandle(), path); }

    const std::int32_t width;
    const std::int32_t height;

private:
    URootView* root;
    UBitmap* bitmap;
    UOffscreen* device;
    std::int32_t heldButtons = 0;
    bool madeSchemes = false;
};
