#pragma once

// Hooks that ride along with a manipulator (GManipulator) and are told
// every step of its gesture: start, each accepted move, end, and the
// moments around scrolling.
//
// GCrossHairCursorManipHook makes the viewer (or the editing viewer that
// encloses it) show the cross-hair cursor at the pointer for the length of
// the gesture; a cross-hair the viewer showed before stays.
//
// GDrawFeedbackManipHook draws transient feedback (a label beside the
// pointer, say) through its drawers on the manipulator's feedback port and
// erases it before the next step through the manipulator's overlay, which
// repaints the area it covered.
//
// The manipulator owns its hooks. Main thread only.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/point.h"
#include "base/rect.h"

#include <cstdint>
#include <vector>

class GManipulator;
class GViewer;
class UDrawDevice;

class GManipulationHook : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GManipulationHook, CmObject)

    // The manipulator's phase tells the step; the point is in its viewer.
    virtual void manipulate(GManipulator* manipulator, const Point& point) = 0;
    virtual std::int32_t getKind() const { return 0; }
};

class GCrossHairCursorManipHook : public GManipulationHook
{
public:
    DECLARE_CLASS_NAMES(GCrossHairCursorManipHook, GManipulationHook)

    GCrossHairCursorManipHook(bool verticalLine, bool horizontalLine)
        : horizontalLine(horizontalLine), verticalLine(verticalLine)
    {
    }
    CmObject* clone() const override { return new GCrossHairCursorManipHook(*this); }

    void manipulate(GManipulator* manipulator, const Point& point) override;

private:
    bool createdHere = true;
    bool horizontalLine;
    bool verticalLine;
};

// Draws one piece of feedback.
class FeedbackDrawer
{
public:
    virtual ~FeedbackDrawer() = default;
    // Draws into the port for the viewer at the point (window
    // coordinates of the port); the covered rectangle into out. False when
    // nothing was drawn.
    virtual bool draw(GViewer* viewer, const Point& point, UDrawDevice& port, Rect& out) = 0;
};

// A label beside the pointer: the text getText supplies, in a framed box
// 15 pixels right of the pointer.
class TextFeedbackDrawer : public FeedbackDrawer
{
public:
    // False (nothing drawn) when there is no text.
    virtual bool getText(GViewer* viewer, const Point& point, String& out) = 0;
    bool draw(GViewer* viewer, const Point& point, UDrawDevice& port, Rect& out) override;
};

class GDrawFeedbackManipHook : public GManipulationHook
{
public:
    DECLARE_CLASS_NAMES(GDrawFeedbackManipHook, GManipulationHook)

    // With a drawer, one entry at once; owned: the hook deletes it.
    GDrawFeedbackManipHook(FeedbackDrawer* drawer, bool owned);
    GDrawFeedbackManipHook(const GDrawFeedbackManipHook&) = delete;
    GDrawFeedbackManipHook& operator=(const GDrawFeedbackManipHook&) = delete;
    ~GDrawFeedbackManipHook() override;
    CmObject* clone() const override { return nullptr; }

    void addEntry(FeedbackDrawer* drawer, bool owned);
    void manipulate(GManipulator* manipulator, const Point& point) override;
    // What the last step drew (window coordinates); empty after erasing.
    const Rect& getDrawnRect() const { return drawnRect; }

private:
    struct Entry
    {
        FeedbackDrawer* drawer;
        bool owned;
    };
    Rect drawnRect;
    std::vector<Entry> entries;
};
