#pragma once

// DragHandler: the feedback of a view that accepts a drag, told when the
// accepting drag enters, moves over and leaves it. The drag pack owns it.
//
// Threads: main thread only.

class UDragPack;
class UView;
struct Point;

class DragHandler
{
public:
    virtual ~DragHandler() = default;

    virtual void enter(UDragPack& pack, UView* view) = 0;
    virtual void leave(UDragPack& pack, UView* view) = 0;
    // The pointer moved while accepted; point in screen coordinates.
    virtual void over(UDragPack& pack, UView* view, const Point& point) = 0;
    // Whether the handler is told leave before a view scrolls under the drag
    // and enter after it (else over after it).
    virtual bool leavesWhileScrolling() { return true; }
};
