#pragma once

// The geometry both plug-in view hosts (UPlugView, UPlugViewObsolete)
// share: where their native child window lies, and how a plug-in's own
// resize request changes the host view and its window.
//
// Threads: main thread only.

#include "base/rect.h"

class UView;

// The view's frame in its window's coordinates: where its child window
// lies in the window's client area.
[[nodiscard]] Rect frameInWindow(UView& view);

// The view takes the size (a rectangle at the origin) at its place, and
// its window grows or shrinks by the same amounts. `resizing` is set while
// the window changes, so that the host ignores the frame the window's
// layout gives it meanwhile and refuses nested requests. Nothing happens
// when the size is the view's already.
void resizeWithWindow(UView& view, const Rect& newSize, bool& resizing);
