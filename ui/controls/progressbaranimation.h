#pragma once

// ProgressBarAnimation: the busy look of a scheme-drawn progress bar whose
// work has no known length. A 100-pixel full segment sweeps along the empty
// bar, 10 pixels every 40 ms, turning round once it has left the bar at
// either end. The animation runs on a platform timer of its own from
// construction; each step invalidates the bar, whose drawing asks the
// animation to draw.
//
// Threads: main thread only; the ticks come while the main thread runs its
// message loop.

#include "base/rect.h"
#include "base/winplatformtimer.h"

#include <cstdint>

class UDrawDevice;
class UScheme;
class UView;

class ProgressBarAnimation final : public ITimerCallback
{
public:
    static constexpr std::int32_t kPeriodMs = 40;
    static constexpr std::int32_t kStep = 10;
    static constexpr std::int32_t kSegment = 100;

    // The bar is not counted: it owns the animation.
    explicit ProgressBarAnimation(UView& bar);
    ~ProgressBarAnimation();
    ProgressBarAnimation(const ProgressBarAnimation&) = delete;
    ProgressBarAnimation& operator=(const ProgressBarAnimation&) = delete;

    // One step: the segment moves on within rect (the bar's area, local
    // coordinates) and the bar is invalidated.
    void step(const Rect& rect);
    // The whole bar empty, then the segment full.
    void draw(UDrawDevice& device, UScheme& scheme, const Rect& rect) const;

    std::int32_t getPosition() const { return position; }
    bool isForward() const { return forward; }

    void onTimer(WinPlatformTimer* timer) override;

private:
    UView& bar;
    WinPlatformTimer* timer = nullptr;
    // The leading edge of the segment: its right end moving forwards, its
    // left end moving backwards.
    std::int32_t position = 0;
    bool forward = true;
};
