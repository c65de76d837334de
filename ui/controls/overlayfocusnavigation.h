#pragma once

// OverlayFocusNavigation: moving the focus by direction among the controls
// of a configuration popup. Each entry is a control's rectangle in window
// coordinates; from the centre of the focused control's rectangle the
// nearest candidate in the direction wins, measured to the middle of the
// candidate's facing edge (its right edge when going left, its left edge
// going right, its bottom edge going up, its top edge going down), which
// must lie beyond the centre in that direction. On equal distances the
// first entry wins.
//
// Threads: main thread only.

#include "base/rect.h"

#include <cstdint>
#include <vector>

class UView;

class OverlayFocusNavigation
{
public:
    static constexpr std::int32_t kHorizontal = 1;
    static constexpr std::int32_t kVertical = 2;

    struct Entry
    {
        Rect frame;
        UView* view; // not counted
    };

    void add(const Rect& frame, UView* view) { entries.push_back({frame, view}); }
    void clear() { entries.clear(); }
    [[nodiscard]] bool isEmpty() const { return entries.empty(); }

    // The neighbour of view along the axis (forward: right or down); null
    // when there is none, the view has no entry or the axis is unknown.
    [[nodiscard]] UView* neighbour(const UView* view, bool forward, std::int32_t axis) const;

private:
    std::vector<Entry> entries;
};
