#pragma once

// UAnimation: changes what a view shows in steps on a timer of the main
// thread. Each tick calls step; when step answers false the run ends: the
// timer goes, the view hears "AnimationDone" (object "Animation") and the
// animation's dependents change 1. Kinds draw their state with draw:
// UFilmStripAnimation (ufilmstripanimation.h) plays a film strip,
// URotateAnimation (urotateanimation.h) turns an animated bitmap once round,
// UBlendAnimation (ublendanimation.h) fades one out and in. An animation is
// also what a UAnimatedBitmap draws in its place while it runs on it.
//
// Flags: the low four bits loop (start over at the end); 0x00F0 the mode:
// its direction bits 0x30 (0x20 backwards, 0x30 back and forth, else
// forwards) and 0x40, which ends the run at once when a stop is asked for; 0x100 draws film strips with mode 0x100
// (drawn as normal); 0x200 draws nothing; 0x1000 stopped, or asked to stop
// at the end of the run.
//
// Threads: main thread only; the ticks come while the main thread runs its
// message loop.

#include "base/cmobject.h"
#include "base/rect.h"
#include "base/winplatformtimer.h"
#include "ui/graphics/uanimatedbitmap.h"

#include <cstdint>

class UBitmap;
class UDrawDevice;
class UView;

class UAnimation : public CmObject, public ITimerCallback, public BitmapAnimation
{
public:
    DECLARE_CLASS_NAMES(UAnimation, CmObject)

    static constexpr std::uint16_t kLoopBits = 0x000F;
    static constexpr std::uint16_t kModeBits = 0x00F0;
    // The direction within the mode; "interrupt" (kEndOnStop) shares the
    // mode's bits and does not change it.
    static constexpr std::uint16_t kDirectionBits = 0x0030;
    static constexpr std::uint16_t kBackwards = 0x20;
    static constexpr std::uint16_t kBackAndForth = 0x30;
    static constexpr std::uint16_t kEndOnStop = 0x40;
    static constexpr std::uint16_t kStripMode = 0x100;
    static constexpr std::uint16_t kDrawNothing = 0x200;
    static constexpr std::uint16_t kStopped = 0x1000;

    // The view is not counted: it stops the animation before it goes.
    UAnimation(UView* view, std::int32_t intervalMs);
    // The settings and state; a copy has no timer.
    UAnimation(const UAnimation& other);
    UAnimation& operator=(const UAnimation&) = delete;
    ~UAnimation() override;

    CmObject* clone() const override { return new UAnimation(*this); }

    // Clears the stop flag; starts a timer when none runs and rewind agrees.
    // A running animation is not rewound.
    void start();
    // Sets the stop flag and ends the timer.
    void stop();
    // Sets the stop flag only: the run goes on until its end rules end it.
    void finish();
    [[nodiscard]] bool isRunning() const { return timer != nullptr; }
    [[nodiscard]] std::uint16_t getFlags() const { return flags; }
    [[nodiscard]] std::uint16_t getDirection() const
    {
        return static_cast<std::uint16_t>(flags & kDirectionBits);
    }
    void setFlags(std::uint16_t value) { flags = value; }
    [[nodiscard]] UView* getView() const { return view; }
    void setView(UView* newView) { view = newView; }
    [[nodiscard]] std::int32_t getInterval() const { return interval; }

    // One tick: a step, and the end of the run when it answers false.
    void tick();
    void onTimer(WinPlatformTimer* timer) override;

    // Draws the state into bounds (the device's coordinates) for the part
    // update of what it stands for; false when nothing was drawn.
    bool draw(UDrawDevice& device, const Rect& update, const Rect& bounds) override;
    // Back to the first state before a run; false refuses the start.
    virtual bool rewind() { return true; }
    // The next state; false ends the run.
    virtual bool step() { return false; }

    // Invalidates the view; with now its window paints at once.
    void invalidateView(bool now);

protected:
    void endTimer();

    UView* view;
    std::int32_t interval;
    WinPlatformTimer* timer = nullptr;
    std::uint16_t flags = kStopped;
};

// The standard animation of a name for an animated bitmap (a
// "UAnimatedBitmap"; any other bitmap gives null): "blend" a
// UBlendAnimation that fades back and forth, "rotate" a URotateAnimation.
// Other names, compared exactly, give null. The caller gets the reference.
[[nodiscard]] UAnimation* createAnimation(const char* name, UView* view, UBitmap* bitmap);
