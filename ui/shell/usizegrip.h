#pragma once

// USizeGrip: a small view that resizes its window while the user drags it,
// a lower right corner grip for instance. The directions say which edges
// move: -1 the left (top) edge, +1 the right (bottom) edge, 0 none. Over the
// grip the pointer is the matching sizing cursor; a drag runs its own mouse
// loop, keeps the window within its size limits and Escape puts the
// starting frame back. Nothing happens in a maximized window.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>

class USizeGrip : public UView
{
public:
    USizeGrip(const Rect& frame, std::int32_t directionX, std::int32_t directionY);
    USizeGrip(const USizeGrip& other) = default;
    CmObject* clone() const override { return new USizeGrip(*this); }

    bool onMouseEnter(Point& local) override;
    bool onMouseDown(Point& local) override;

    // The frame that dragging from `start` to `current` gives a window whose
    // frame was `startFrame`, held to the limits (minimum width, minimum
    // height, maximum width, maximum height).
    Rect dragFrame(const Rect& startFrame, const Rect& limits, const Point& start, const Point& current) const;

private:
    bool updateCursor();

    std::int32_t directionX = 0;
    std::int32_t directionY = 0;
};
