#pragma once

// IWindowShape: an outline that a window takes (UWindow::setShape): a
// region (URegion) or a set of areas cut out of the window that follow its
// edges (URegionSet). The window applies it when it is set and again after
// every size change.
//
// Threads: the reference count may be changed on any thread; everything
// else runs on the main thread.

#include "base/funknown.h"

class ShapedWindow;

class IWindowShape : public FUnknown
{
public:
    // Gives the window's native window this outline; a window without one
    // is left alone.
    virtual void applyToWindow(ShapedWindow* window) = 0;
    // The window's size changed.
    virtual void windowResized(ShapedWindow* window) = 0;

    static constexpr FUID iid{0x526C5A2B, 0x7B754B24, 0x9095C654, 0x7CA89757};
};
