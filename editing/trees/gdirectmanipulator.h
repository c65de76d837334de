#pragma once

// GDirectManipulator: the gesture of the draw tool. Every pointer move is
// handed to the viewer at once (its extraHook), which draws as the pointer
// moves; there is nothing to perform afterwards.
//
// GLineManipulator: the gesture of the line tool. A line from the press
// point follows the pointer; at the end the viewer gets
// "Edit"/"LineManipulation" with "Start" and "End" (the start the point
// further left), unless the two are the same.
//
// Main thread only.

#include "editing/trees/gmanipulator.h"

class GDirectManipulator : public GManipulator
{
public:
    DECLARE_CLASS_NAMES(GDirectManipulator, GManipulator)

    // Style bits.
    static constexpr std::uint32_t kAutoScroll = 0x01;
    static constexpr std::uint32_t kFreeVertical = 0x02;   // y is not held inside the visible area
    static constexpr std::uint32_t kFreeHorizontal = 0x04; // x is not held inside the visible area
    static constexpr std::uint32_t kSnap = 0x08;
    static constexpr std::uint32_t kCtrlConstrains = 0x10; // Ctrl holds the movement to one axis
    static constexpr std::uint32_t kPhaseFlag = 0x20;      // the viewer hears every phase
    static constexpr std::uint32_t kEscapeIgnored = 0x40;

    GDirectManipulator(GViewer* view, const Point& point, std::uint32_t style);
    CmObject* clone() const override { return new GDirectManipulator(*this); }

    bool track() override;
    // Hands the point to the viewer's extraHook.
    virtual void trackTo(const Point& point, const Point& previous);

    bool wasCancelled() const { return cancelled; }
    void setGrabOffset(const Point& offset) { grabOffset = offset; }

private:
    std::uint32_t style;
    bool cancelled = false;
    Point grabOffset;
};

class GLineManipulator : public GManipulator
{
public:
    DECLARE_CLASS_NAMES(GLineManipulator, GManipulator)

    GLineManipulator(GViewer* view, const Point& point);
    CmObject* clone() const override { return new GLineManipulator(*this); }

    bool track() override;
    bool perform() override;
    // A vertical line keeps the start's x [false].
    virtual bool isVerticalLine() const { return false; }

    const Point& getCurrentPoint() const { return currentPoint; }
    void setLimit(const Rect& rect) { limitRect = rect; }

private:
    Point currentPoint;
    Point grabOffset;
    Rect limitRect;
};
