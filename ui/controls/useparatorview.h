#pragma once

// USeparatorView: the draggable bar between views that share a space side
// by side (the bar moves sideways) or one above the other (kStacked).
// Dragging it moves the far edge of the views before it (left or above) and
// the near edge of the views after it, within the smallest sizes of each
// side (35 pixels unless set); views on the moved list move along whole.
// A double click can return it to where it first entered a window; its
// position is kept with the view state ("Position"); stacked separators of
// one parent can move together (kLinked). Extensible views and the
// template element "separated" make them.
//
// Construction closes or opens the gap between the two views to the bar's
// thickness (5 pixels, 3 when thin), or to the bar bitmap's size, and
// gives the stretching view (the second, or the first with
// kSecondKeepsSize) every attachment.
//
// The window hears "Begin Manipulation" and "End Manipulation" around each
// drag; the parent hears "Reset Position" ("Separator") on a reset double
// click and keeps the bar where it is by answering 1.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <vector>

class UBitmap;
class UDrawPort;
class USprite;

class USeparatorView : public UView
{
public:
    DECLARE_CLASS_NAMES(USeparatorView, UView)

    // Flags.
    static constexpr std::uint32_t kStacked = 0x1;
    static constexpr std::uint32_t kFirstMaximum = 0x2;
    static constexpr std::uint32_t kSecondMaximum = 0x4;
    static constexpr std::uint32_t kKeepFirst = 0x8;
    static constexpr std::uint32_t kKeepSecond = 0x10;
    static constexpr std::uint32_t kSecondKeepsSize = 0x20;
    static constexpr std::uint32_t kLive = 0x40;
    static constexpr std::uint32_t kLinked = 0x80;
    static constexpr std::uint32_t kThin = 0x100;
    static constexpr std::uint32_t kRepeatBitmap = 0x200;
    static constexpr std::uint32_t kInactive = 0x400;
    static constexpr std::uint32_t kResetOnDoubleClick = 0x800;
    static constexpr std::uint32_t kMoving = 0x1000;

    static constexpr std::int32_t kDefaultMinimum = 35;
    static constexpr std::int32_t kDefaultThickness = 5;
    static constexpr std::int32_t kThinThickness = 3;
    // The standard colour of the bar that follows a drag that is not live.
    static constexpr std::int32_t kFeedbackColor = 9;

    // Places the bar between first and second (neither counted: they are
    // the parent's) and adjusts their frames. bitmap may be null.
    USeparatorView(UView* first, UView* second, std::uint32_t flags, UBitmap* bitmap);
    USeparatorView(const USeparatorView& other);
    ~USeparatorView() override;
    CmObject* clone() const override { return new USeparatorView(*this); }

    void addFirstView(UView* view, bool align);
    void addSecondView(UView* view, bool align);
    void addMovedView(UView* view);
    UView* getFirstView(std::int32_t index) const;
    UView* getSecondView(std::int32_t index) const;
    UView* getMovedView(std::int32_t index) const;
    void removeFromLists(UView* view);
    bool listsContain(UView* view) const;
    void setMinFirst(std::int32_t size);
    void setMinSecond(std::int32_t size);
    std::int32_t getMinFirst() const { return minFirst; }
    std::int32_t getMinSecond() const { return minSecond; }
    std::uint32_t getSeparatorFlags() const { return flags; }
    bool isStacked() const { return (flags & kStacked) != 0; }
    // The bar's left (side by side) or top (stacked) edge in its parent.
    std::int32_t getPosition() const;
    std::int32_t getResetPosition() const { return resetPos; }

    // Moves the bar and its views along its axis.
    void moveBy(std::int32_t delta, bool notify);
    void resetPosition();

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;
    bool sizeChanged(const Rect& oldBounds) override;
    bool attached(UView* parent) override;

private:
    // The position along the axis of a frame's near and far edge.
    std::int32_t nearEdge(const Rect& r) const { return isStacked() ? r.top : r.left; }
    std::int32_t farEdge(const Rect& r) const { return isStacked() ? r.bottom : r.right; }
    std::int32_t sizeOf(const UView* view) const;
    // The stacked separators of the parent above this one, top first.
    std::vector<USeparatorView*> linkedAbove() const;
    void moveLinked(std::int32_t delta, bool notify);
    static void placeView(UView* view, const Rect& rect, bool notify);
    // The drag feedback: a bar of the standard colour kFeedbackColor.
    static std::int32_t drawFeedback(UDrawPort& port, USprite& sprite);

    std::vector<UView*> firstViews;
    std::vector<UView*> secondViews;
    std::vector<UView*> movedViews;
    std::uint32_t flags;
    std::int32_t minFirst = kDefaultMinimum;
    std::int32_t minSecond = kDefaultMinimum;
    std::int32_t resetPos = -1;
    UBitmap* bitmap = nullptr;
};
