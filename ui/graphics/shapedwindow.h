#pragma once

// ShapedWindow: what a window shape (IWindowShape) needs of the window it
// gives an outline to. The shell's window (UWindow) is one; the graphics
// and value layers below it know windows only through this face.
//
// Threads: main thread only.

#include "base/point.h"
#include "platform/win32/gdi32.h"

class ShapedWindow
{
public:
    // The window's size (its client area), which a shape is laid out in.
    [[nodiscard]] virtual Point getShapeSize() = 0;
    // Gives the native window the region (window size coordinates) as its
    // outline and repaints it; the native window owns the region from then
    // on. False when the window has no native window: the region stays
    // with the caller.
    [[nodiscard]] virtual bool takeNativeShape(HRGN region) = 0;

protected:
    ~ShapedWindow() = default;
};
