#pragma once

// UScrollView: shows a part of a larger view (the content, or scrolled
// view) through a clipping view (UScrollClient) and moves the content with
// two scroll values, horizontal and vertical. Scrolling moves the content's
// frame inside the client, never a bounds: the content's top-left lies at
// (-offset x, -offset y) of the client, an offset being value x step pixels
// (value pixels without a positive step). Bars are the scheme's standard
// scroll bars on those values (UScheme::createStandardControl, which the
// control layer fills; a scheme that makes none leaves a plain view in the
// bar's place); an optional header view lies above the client (column
// titles).
//
// The content moves when a value changes (the view depends on both values;
// a change reaches it at idle unless the value notifies at once), with the
// bars, the wheel ("Wheel" messages), dragging with the middle button
// (the window hears "WillScroll" before and "ScrollDone" after), the page
// keys of the views inside it, and makeRectVisible or makePointVisible of
// any view inside it. A move shifts the client's pixels on screen
// (URootView::scrollPixels) and paints only the strip it uncovers; the
// whole client is painted with "noscreencopy", for a transparent client,
// after a jump past the client's size, in a window that cannot move its
// pixels, or (later) while the window defers painting. Scrolling closes an
// edit field open over the content (unless "keepeditcontrol"). The bars keep clear of the window's size grip
// when the view reaches the window's bottom-right corner, and with
// "displaceneighbours" share their margins with the views there, which
// step aside for a bar too short to show beside them.
//
// Threads: main thread only.

#include "ui/graphics/ubrush.h"
#include "ui/values/uview.h"

class URootView;
class UScrollClient;
class UScrollValue;
class UValue;

class UScrollView : public UView
{
public:
    DECLARE_CLASS_NAMES(UScrollView, UView)

    // Style bits ("scrollview" style words).
    static constexpr std::uint64_t kHScroll = 0x1;                 // "hscroll"
    static constexpr std::uint64_t kVScroll = 0x2;                 // "vscroll"
    static constexpr std::uint64_t kTitle = 0x4;                   // "title"
    static constexpr std::uint64_t kTitleGap = 0x8;                // "titlegap"
    static constexpr std::uint64_t kBorder = 0x10;                 // "border"
    static constexpr std::uint64_t kOutline = 0x20;                // "outline"
    static constexpr std::uint64_t kMoveTitle = 0x40;              // "movetitle"
    static constexpr std::uint64_t kTransparent = 0x80;            // "transparent"
    static constexpr std::uint64_t kTransparentContent = 0x100;    // "transparentcontent"
    static constexpr std::uint64_t kSlaveTargetVertical = 0x200;   // "slavetargetvertical"
    static constexpr std::uint64_t kSlaveTargetHorizontal = 0x400; // "slavetargethorizontal"
    static constexpr std::uint64_t kNoScreenCopy = 0x800;          // "noscreencopy"
    static constexpr std::uint64_t kWheelHorizontal = 0x1000;      // "scrollwheelhorizontal"
    static constexpr std::uint64_t kDisplaceNeighbours = 0x2000;   // "displaceneighbours"
    static constexpr std::uint64_t kKeepEditControl = 0x4000;      // "keepeditcontrol"
    static constexpr std::uint64_t kAutoHideHorizontal = 0x8000;   // "autohidehorizontal"
    static constexpr std::uint64_t kAutoHideVertical = 0x10000;    // "autohidevertical"
    static constexpr std::uint64_t kAdjustTargetWidth = 0x20000;   // "adjusttargetwidth"
    static constexpr std::uint64_t kAdjustTargetHeight = 0x40000;  // "adjusttargetheight"

    // The style of the scheme's scroll bar across the vertical axis.
    static constexpr std::uint32_t kVerticalBar = 0x1;

    // The content (taken over; may be null) goes into a new client; a
    // header height of -1 is the scheme's metric 15.
    UScrollView(const Rect& frame, std::uint64_t style, UView* content, std::int32_t headerHeight);
    // Stops depending on the values and releases them.
    ~UScrollView() override;
    UScrollView(const UScrollView&) = delete;
    UScrollView& operator=(const UScrollView&) = delete;
    // A new scroll view of the same frame, style and settings, with values,
    // client and bars of its own and no content: the original's links are
    // counted objects that a copy must not share uncounted.
    CmObject* clone() const override;

    UView* getScrolledView() const { return scrolledView; }
    UView* getHeaderView() const { return headerView; }
    UScrollClient* getClient() const { return client; }
    UValue* getHScroller() const { return hValue; }
    UValue* getVScroller() const { return vValue; }
    UView* getHBar() const { return hBar; }
    UView* getVBar() const { return vBar; }
    std::uint64_t getScrollStyle() const { return style; }
    std::int32_t getClientWidth() const;
    std::int32_t getClientHeight() const;
    // The client's content rectangle in this view's local coordinates.
    bool getClientRect(Rect& out) const;
    // The point (local) converted in place to the content's local
    // coordinates; whether it lies inside the content.
    bool isInsideScrolledView(Point& point);

    void scrollToX(std::int32_t value);
    void scrollToY(std::int32_t value);
    std::int32_t getScrollX() const;
    std::int32_t getScrollY() const;
    // Code -1/1 horizontal, -2/2 vertical, back for negative codes.
    bool scrollByPage(std::int32_t code) override;
    bool scrollByRange(std::int32_t code);

    void setSteps(std::int32_t horizontal, std::int32_t vertical);
    void setWheelSteps(std::int32_t horizontal, std::int32_t vertical);
    std::int32_t getStepH() const { return stepH; }
    std::int32_t getStepV() const { return stepV; }
    void setHeaderHeight(std::int32_t height);
    // Only with kTitle: the old header is removed and released.
    bool setHeaderView(UView* view);
    // The old content is handed back without release (null when none).
    UView* setScrolledView(UView* view);
    // The view depends on the new value (counted) and lets the old go.
    void setHScrollValue(UValue* value);
    void setVScrollValue(UValue* value);
    void setHBarMargins(std::int32_t left, std::int32_t right);
    void setVBarMargins(std::int32_t top, std::int32_t bottom);
    bool addScrollBars(std::uint64_t bits);
    bool removeScrollBars(std::uint64_t bits);
    void updateScrollBars();
    void updateScrollRanges();
    void setClientBackground(const UBrush& brush);
    UBrush* getClientStyle();

    // A value this view depends on changed: the content moves.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Wheel" scrolls; other messages but "ContextMenu" go to the content.
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawBackground(Rect& update) override;
    // The middle button drags the content (the values follow the mouse
    // pixel for pixel) until it is released; other presses go to the views
    // inside.
    bool onMouseDown(Point& local) override;
    bool sizeChanged(const Rect& oldBounds) override;
    void resetBounds() override;
    bool attached(UView* parent) override;

private:
    void dragWithMiddleButton();
    // Moves the client's pixels on screen against the content's move
    // (dx, dy), which also marks the uncovered strip for painting; false
    // when the client must be painted whole instead ("noscreencopy", a
    // transparent client, a jump past the client, a window that cannot).
    bool movePixels(URootView& window, std::int32_t dx, std::int32_t dy);
    void computeClientRect(Rect& out) const;
    // Also notes whether the window's size grip covers the bottom-right
    // corner (gripOverlap), which the bars then keep clear of.
    void computeHBarRect(Rect& out) const;
    void computeVBarRect(Rect& out) const;
    bool computeGripOverlap() const;
    // A bar's place along its edge, without and with its margins.
    void computeBarPlace(bool vertical, Rect& whole, Rect& withMargins) const;
    static bool isLongBesideNeighbours(const Rect& withMargins, bool vertical);
    void layoutBars();
    // With "displaceneighbours": the views in the bars' margins are shown
    // beside a bar longer than kShortestBetweenNeighbours, else hidden.
    void displaceNeighbours();
    UView* makeBar(bool vertical);
    void replaceValue(UValue*& slot, UValue* value);
    std::int32_t offsetOf(UValue* value, std::int32_t step) const;

    // The shortest bar that leaves room to the views in its margins.
    static constexpr std::int32_t kShortestBetweenNeighbours = 44;

    std::uint64_t style;
    mutable bool gripOverlap = false;
    UView* scrolledView = nullptr;
    UScrollClient* client = nullptr;
    UView* headerView = nullptr;
    std::int32_t headerHeight;
    URect barMargins{-1, -1, -1, -1};
    UView* hBar = nullptr;
    UView* vBar = nullptr;
    UValue* hValue = nullptr;
    UValue* vValue = nullptr;
    std::int32_t cachedX = 0;
    std::int32_t cachedY = 0;
    std::int32_t stepH = -1;
    std::int32_t stepV = -1;
    std::int32_t wheelH = -1;
    std::int32_t wheelV = -1;
};

// The clipping view of a scroll view: it holds the content, follows the
// scroll view's size and paints the background around the content.
class UScrollClient : public UView
{
public:
    DECLARE_CLASS_NAMES(UScrollClient, UView)

    // Attached on all four sides; the brush is the scheme's entry 22.
    UScrollClient(const Rect& frame, UScrollView* owner);

    void setBackground(const UBrush& brush) { background = brush; }
    UBrush* getStyle() override { return &background; }
    bool drawContent(Rect& update) override;
    // Tells the content ("UpdateSize") and stretches it with
    // "adjusttargetwidth" or "adjusttargetheight".
    bool sizeChanged(const Rect& oldBounds) override;
    // The content's new size changes the ranges and bars.
    bool setSubViewFrame(UView* child, const Rect& rect, bool redraw) override;
    std::int32_t receiveMessage(FMessage* message) override;

private:
    UScrollView* owner;
    UBrush background;
};

// The object as a scroll view, or null.
UScrollView* asScrollView(CmObject* object);
