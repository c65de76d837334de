#pragma once

// UScrollValue: the position of a scroll bar: an integer value from 0 to a
// maximum, with the steps a bar moves by (a line, a page) and the size of
// the part that is visible, all in the units of the scrolled content. The
// scroll view sets them from the content's and the client's sizes.
//
// A scroll target (IScrollTarget, optional, not owned) is what the value
// scrolls when it knows better than the value where a position lands (on
// a whole row, say) and how long a line is there. Scrolling towards the
// mouse is paced through isDue: the nearer the mouse to the edge, the
// slower the steps.
//
// Threads: main thread only, like the views that own them.

#include "ui/values/uintvalue.h"

#include <algorithm>

class IScrollTarget
{
public:
    // Selectors of getScrollPosition.
    static constexpr std::int32_t kSnap = 0;      // the position to use for the one asked
    static constexpr std::int32_t kLineStart = 1; // the start of the line at the position
    static constexpr std::int32_t kLineEnd = 2;   // the end of the line at the position

    // Positions are in the value's units.
    virtual std::int32_t getScrollPosition(std::int32_t position, std::int32_t selector) = 0;

protected:
    ~IScrollTarget() = default;
};

class UScrollValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UScrollValue, UIntValue)

    // 0 to 0; no steps and no visible size until they are set (the steps
    // read 0, the visible size -1).
    UScrollValue() : UIntValue(0, 0) {}
    UScrollValue(const UScrollValue& other) = default;
    CmObject* clone() const override { return new UScrollValue(*this); }

    // With a scroll target a new position goes where the target snaps it.
    void setValue(std::int32_t value) override;

    // With a scroll target, the length of the line at the position;
    // otherwise the line step set.
    std::int32_t getLineStep();
    // Steps are at least 1, so that a step always moves.
    void setLineStep(std::int32_t step) { lineStep = std::max(step, 1); }
    std::int32_t getPageStep() const { return pageStep; }
    void setPageStep(std::int32_t step) { pageStep = std::max(step, 1); }
    std::int32_t getVisibleSize() const { return visibleSize; }
    // Tells the dependents (the bar sizes its thumb) when it changes.
    void setVisibleSize(std::int32_t size);

    // Not owned; null for none. A copy shares it.
    void setScrollTarget(IScrollTarget* target) { scrollTarget = target; }
    IScrollTarget* getScrollTarget() const { return scrollTarget; }
    // Pacing of repeated scrolls at a speed of 0 (slowest) to 1: false while
    // the interval started by the last true answer runs, else starts an
    // interval of (1 - speed) x 450 + 50 ms and answers true.
    bool isDue(float speed);

private:
    std::int32_t visibleSize = -1;
    std::int32_t lineStep = 0;
    std::int32_t pageStep = 0;
    IScrollTarget* scrollTarget = nullptr;
    // The tick the running interval ends at; none before the first.
    std::uint32_t dueTick = 0;
    bool pacing = false;
};

// The object as a scroll value, or null.
UScrollValue* asScrollValue(CmObject* object);
