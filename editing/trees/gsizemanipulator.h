#pragma once

// GSizeManipulator: the gesture of the size tool. One or two edges of an
// object's rectangle (optionally of every selected object) follow the
// pointer as rubber bands; at the end the viewer gets "Edit"/"Size" with the
// old and the new rectangle ("OldSize", "NewSize"), unless nothing changed.
//
// Main thread only.

#include "base/cmarray.h"
#include "editing/trees/gmanipulator.h"

class GSizeManipulator : public GManipulator
{
public:
    DECLARE_CLASS_NAMES(GSizeManipulator, GManipulator)

    // Style bits.
    static constexpr std::uint32_t kLeft = 0x001;
    static constexpr std::uint32_t kTop = 0x002;
    static constexpr std::uint32_t kRight = 0x004;  // only without kLeft
    static constexpr std::uint32_t kBottom = 0x008; // only without kTop
    static constexpr std::uint32_t kSizeSelection = 0x010;
    static constexpr std::uint32_t kAlternative = 0x020;
    static constexpr std::uint32_t kNeverSnap = 0x040;
    static constexpr std::uint32_t kEdgesAfterClamp = 0x080;
    static constexpr std::uint32_t kEscapeCancels = 0x100;

    // The object (not counted) with its rectangle; x stays inside limit.
    GSizeManipulator(GViewer* view, const Point& point, std::uint32_t style, const Rect& objectRect,
                     const Rect& limit, CmObject* object);
    GSizeManipulator(const GSizeManipulator& other);
    CmObject* clone() const override { return new GSizeManipulator(*this); }

    bool track() override;
    bool perform() override;
    bool wantsSnapping() override;
    virtual void getNewRect(Rect& out) const { out = newRect; }
    virtual void getOldRect(Rect& out) const { out = oldRect; }

    // The "Size Objects" set assigns keys to "Common Position" and exactly
    // those are down.
    bool isCommonPosition() const;
    std::int32_t getDeltaX() const;
    std::int32_t getDeltaY() const;
    void setCommonLimit(const Rect& rect) { commonLimitRect = rect; }
    // Objects sized along (not counted); announced as "Additional Objects".
    CmArray& getAdditionalObjects() { return additionalObjects; }

private:
    bool movesLeft() const { return (style & kLeft) != 0; }
    bool movesTop() const { return (style & kTop) != 0; }
    bool movesRight() const { return !movesLeft() && (style & kRight) != 0; }
    bool movesBottom() const { return !movesTop() && (style & kBottom) != 0; }
    // The moving edges of the new rectangle from the point.
    void writeEdges(const Point& p);

    std::uint32_t style;
    Point grabOffset;
    Rect oldRect;
    Rect newRect;
    Rect limitRect;
    Rect commonLimitRect;
    CmObject* object; // not counted
    CmArray additionalObjects{0, 10};
};
