#pragma once

// URootView: the view at the top of a tree, where every upward walk ends: a
// window, or a root that draws into a bitmap. It is its own window, its
// frame contributes nothing to window coordinates, and it keeps what a
// window keeps for the views in it: the invalid area (in window
// coordinates), whether painting is suspended, whether it is open (its views
// are attached), the mouse location and the view under the mouse.
//
// The window classes of the application shell derive from it and hand the
// invalid area to the platform. The base paints the invalid area itself
// (paint) on its own draw device, which is how a root on an offscreen
// works.
//
// Threads: main thread only.

#include "ui/values/uview.h"

class URootView : public UView
{
public:
    DECLARE_CLASS_NAMES(URootView, UView)

    URootView() = default;
    explicit URootView(const Rect& frame, const char16_t* title = nullptr) : UView(frame, title) {}
    ~URootView() override;
    CmObject* clone() const override { return new URootView(*this); }

    UView* getWindow() override { return this; }
    // Whether it is open.
    bool isAttached() override { return opened; }
    // The own visible flag.
    bool isVisible() override { return hasFlag(kVisible); }
    bool isUpdateDeferred() override { return suspendCount > 0; }
    // A window is at the origin of its own coordinates.
    void addWindowOffset(Point& point) override { point = Point(); }
    // Adds the rectangle (window coordinates) to the invalid area.
    bool invalidRect(Rect& local) override;

    // Opens (attaches the visible views below) or closes (detaches them).
    void open();
    void close();
    bool isOpen() const { return opened; }

    // Suspends painting; calls nest.
    void suspendPainting() { ++suspendCount; }
    void resumePainting();

    // Paints the invalid area now unless painting is suspended.
    virtual void invalidateAll();
    // Moves the pixels shown in the area (window coordinates) by the delta
    // and marks for painting the part of the area that nothing moved into;
    // what waited to be painted inside the area moves along. False when the
    // window cannot move its pixels, as a root that paints on its own
    // device: the caller then has the area painted again.
    virtual bool scrollPixels(const Rect& area, const Point& delta)
    {
        (void)area;
        (void)delta;
        return false;
    }
    // Draws the invalid area on the own draw device and clears it.
    virtual void paint();
    const Rect& getInvalidArea() const { return invalidArea; }
    bool hasInvalidArea() const { return !invalidArea.isEmpty(); }

    // The mouse in window coordinates, as the input last put it.
    void setMouseLocation(const Point& point)
    {
        mouseLocation = point;
        hasMouseLocation = true;
    }
    bool getWindowMousePosition(Point& out) const;
    void forgetMouseLocation() { hasMouseLocation = false; }

    // The view under the mouse; not counted.
    UView* getMouseOverView() const { return mouseOverView; }
    void setMouseOverView(UView* view) { mouseOverView = view; }
    // Forgets the view as the mouse-over view (it leaves the window).
    virtual void forgetView(UView* view);
    // The object behind the window, which its controls ask first for their
    // tool tips ("GetToolTip"); borrowed, null when there is none. A plain
    // root has none; the shell's windows answer their controller.
    virtual CmObject* getControllerObject() { return nullptr; }
    // The window shows a size grip in its bottom-right corner (scroll views
    // keep their bars clear of it).
    virtual bool showsSizeGrip() const { return false; }
    // Return and Enter typed into a text edit go on to the window (a modal
    // dialog that asks for them, to press its default button) instead of
    // only ending the edit.
    virtual bool takesReturnFromTextEdits() { return false; }

private:
    Rect invalidArea;
    std::int32_t suspendCount = 0;
    bool opened = false;
    Point mouseLocation;
    bool hasMouseLocation = false;
    UView* mouseOverView = nullptr;
};
