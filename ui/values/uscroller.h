#pragma once

// UScroller: scrolls while something is dragged near the edge of a scroll
// view's visible area. prepare works out, from the mouse position widened by
// the margin, how far each value of the nearest scroll view must move to
// bring that area into view; apply moves them and delivers the change
// notifications at once, so the content follows during the drag.
//
// Threads: main thread only.

#include "base/cmobject.h"

class UScrollView;
class UView;

class UScroller : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UScroller, CmObject)

    explicit UScroller(std::int32_t margin) : margin(margin) {}
    UScroller(const UScroller& other) = default;
    CmObject* clone() const override { return new UScroller(*this); }

    // Forgets the pending changes, the remembered values and the scroll
    // view.
    void reset();
    // Whether something must move for the mouse over the view.
    bool prepare(UView* view);
    void apply();

    std::int32_t getPendingHorizontal() const { return pendingH; }
    std::int32_t getPendingVertical() const { return pendingV; }

private:
    // Not counted: found again by every prepare.
    UScrollView* scrollView = nullptr;
    std::int32_t margin;
    std::int32_t pendingH = 0;
    std::int32_t pendingV = 0;
    std::int32_t startH = -1;
    std::int32_t startV = -1;
};
