#pragma once

// GManipulator: one mouse gesture in an editing viewer (GViewer). The
// viewer's current tool makes it at the press; it runs its own tracking
// loop (track) until the button is released and then carries out the
// result (perform), as a rule by sending an undoable "Edit" action to the
// viewer as an "Interpret" message. Hooks (GManipulationHook) ride along
// and are told the phase and the pointer position at every step.
//
// GNullManipulator stands for a press the tool handled at once: it tracks
// nothing and performs with a fixed answer.
//
// Hooks draw transient feedback through the manipulator's overlay
// (getFeedbackPort) and erase it there (restoreFeedback), which repaints
// the area at once, so that the next step draws on a clean view.
//
// While a gesture tracks, the viewer's window is the active window; the
// window that was active before is active again afterwards.
//
// A manipulator lives for one gesture and is never shared. Main thread
// only; track runs a nested event loop through the desktop's tracking
// steps.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/shell/uoverlaywindow.h"

#include <cstdint>

class GManipulationHook;
class GManipulator;
class GViewer;
class UDrawPort;
class UView;
class UWindow;

// Carries out a finished gesture in place of the manipulator's own perform.
class IManipulatorPerformer
{
public:
    // True: done, the manipulator performs nothing itself.
    virtual bool perform(GManipulator* manipulator) = 0;

protected:
    ~IManipulatorPerformer() = default;
};

class GManipulator : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GManipulator, CmObject)

    // Phases.
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kStart = 1;
    static constexpr std::int32_t kMove = 2;
    static constexpr std::int32_t kEnd = 3;
    // Flags: while tracking, the edit controller hears that a manipulation
    // runs.
    static constexpr std::uint16_t kTellsController = 0x1;

    GManipulator();
    // Phase start, kTellsController.
    GManipulator(GViewer* view, const Point& startPoint);
    GManipulator(const GManipulator& other);
    GManipulator& operator=(const GManipulator&) = delete;
    ~GManipulator() override;
    CmObject* clone() const override { return new GManipulator(*this); }

    // Runs the gesture; true when it is to be performed [true].
    virtual bool track() { return true; }
    // Applies the result: the performer's, else [false].
    virtual bool perform();
    virtual GViewer* getView() const { return view; }
    virtual void setView(GViewer* newView) { view = newView; }
    virtual bool wantsSnapping() { return true; }

    // The list owns the hook.
    void addHook(GManipulationHook* hook);
    bool hasHookOfKind(std::int32_t kind) const;
    // Sets the phase; with withViewer the viewer's manipulatorPhase first;
    // then every hook in order.
    void notifyHooks(const Point& point, std::int32_t newPhase, bool withViewer);
    // Around scrolling: the feedback hooks erase (afterScroll false) and
    // draw again (true).
    void notifyFeedbackHooks(bool afterScroll, const Point& point);
    // A new draw port (the caller's) of the overlay for the view, by
    // default the manipulator's viewer; null without either.
    [[nodiscard]] UDrawPort* getFeedbackPort(UView* target = nullptr) const;
    // Erases what was drawn into the rectangle (the view's coordinates)
    // through the overlay, repainting it at once.
    void restoreFeedback(const Rect& rect, UView* target = nullptr);

    std::int32_t getPhase() const { return phase; }
    void setPhase(std::int32_t value) { phase = value; }
    std::uint16_t getFlags() const { return flags; }
    const Point& getStartPoint() const { return startPoint; }
    IManipulatorPerformer* getPerformer() const { return performer; }
    void setPerformer(IManipulatorPerformer* value) { performer = value; }

protected:
    // Makes the viewer's window the desktop's active window for the length
    // of a gesture, and the one that was active before active again.
    class GestureActivation
    {
    public:
        explicit GestureActivation(GViewer* viewer);
        ~GestureActivation();
        GestureActivation(const GestureActivation&) = delete;
        GestureActivation& operator=(const GestureActivation&) = delete;

    private:
        UWindow* previous = nullptr;  // not counted: checked with the desktop
        UWindow* activated = nullptr; // the same
    };

    // Whether the gesture goes on: a button is held and the desktop's step
    // says more input can come.
    static bool stillTracking();
    // The pointer in the viewer's coordinates; false without a viewer.
    bool readPointer(Point& out) const;
    // The modifier keys held now (1 Shift, 2 Alt, 4 Ctrl).
    static std::int32_t modifiers();
    // Whether Escape is down now.
    static bool escapePressed();
    // Sends the action to the viewer as "Interpret"; its answer.
    std::int32_t sendToViewer(CmObject* action);

    GViewer* view = nullptr; // not counted
    IManipulatorPerformer* performer = nullptr;
    Point startPoint;
    CmArray hooks{0, 10}; // owning
    std::int32_t phase = kIdle;
    std::uint16_t flags = 0;
    // Repaints erased feedback at once.
    UOverlayPainter overlay{UOverlayPainter::kRedraw};
};

class GNullManipulator : public GManipulator, private IManipulatorPerformer
{
public:
    DECLARE_CLASS_NAMES(GNullManipulator, GManipulator)

    // handled: performs as done (true) and tells the controller while it
    // runs; else performs as not done.
    explicit GNullManipulator(bool handled);
    GNullManipulator(const GNullManipulator& other);
    CmObject* clone() const override { return new GNullManipulator(*this); }
    using GManipulator::perform;

private:
    bool perform(GManipulator* manipulator) override;
};
