#pragma once

// DrawingView: what the graphics layer asks of a view and of the window it
// lies in. Draw ports, screens and offscreens work on views through it; the
// view classes implement it. Coordinates: a view's local space is its bounds;
// window coordinates are those of its top-level window's client area.
//
// Threads: main thread only.

#include "base/point.h"
#include "base/rect.h"
#include "platform/win32/gdi32.h"

class UBrush;
class UPhysicalDrawDevice;

class DrawingView
{
public:
    // The physical device the view is shown on, with a reference for the
    // caller, and the view's origin in it; null without a device. A view
    // with a temporary draw device answers that one.
    virtual UPhysicalDrawDevice* getDrawDevice(Point& origin) = 0;
    // A device that draws for the view registers itself while it lives
    // (on), and unregisters (off).
    virtual void setTemporaryDrawDevice(UPhysicalDrawDevice* device, bool on) = 0;

    // Adds the view's offset within its window to point.
    virtual void addWindowOffset(Point& point) = 0;
    virtual void localToWindow(Point& point) = 0;
    virtual void windowToLocal(Point& point) = 0;
    virtual void getBounds(Rect& out) = 0;
    // The content clipped by all ancestors, in local coordinates; false
    // when nothing is left.
    virtual bool getVisibleRect(Rect& out) = 0;
    // The frame clipped by all ancestors, in the view's frame coordinates
    // (origin at the frame's top-left); false when nothing is left.
    virtual bool getVisibleFrame(Rect& out) = 0;

    // Null for a top-level window.
    virtual DrawingView* getParent() = 0;
    // The window the view lies in (a window answers itself), or null.
    virtual DrawingView* getWindow() = 0;
    // The background brush; borrowed, may be null.
    virtual UBrush* getStyle() = 0;
    // For an overlay window, the view it was made for; null for others.
    virtual DrawingView* overlayAnchor() = 0;

    // A window's client-area context and its return; false when the window
    // is gone and cannot take it back.
    virtual HDC acquireWindowContext() = 0;
    virtual bool releaseWindowContext(HDC dc) = 0;

protected:
    ~DrawingView() = default;
};
