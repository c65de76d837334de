#pragma once

// UView: the base of everything shown on screen. A view is a rectangle in
// its parent (frame), with a content rectangle inside it (bounds, relative
// to the frame's top-left: a border leaves insets), and an ordered list of
// sub-views from back (head, drawn first) to front (tail, drawn last and
// hit first). The top of every tree is a window (URootView), which ends
// every upward walk.
//
// Coordinates: parent coordinates are where the frame lies; frame
// coordinates start at the frame's top-left; local (content) coordinates
// start at the content's top-left, that is frame coordinates minus
// (bounds.left, bounds.top). Sub-view frames, mouse points, invalidRect and
// drawContent use local coordinates. Window coordinates are the local
// coordinates of the window.
//
// Ownership: a parent holds one reference to each sub-view. insertView and
// addView take over the caller's reference; removeView hands it back.
// The parent pointer is not counted.
//
// Views draw only when asked: a change marks a rectangle invalid, the
// window collects the invalid area and, when it paints, calls draw on
// itself. Input comes from the window too (onMouseDown, onKeyDown, ...),
// which hands it down the tree. The focus view and the mouse state are the
// desktop's (ViewDesktop).
//
// A view being drawn, clicked or searched may be removed from its parent
// by the code it runs: the walks over sub-views hold a reference to each
// sub-view and skip those that left.
//
// The operations live in four files of this one class: the tree and the
// geometry (uview.cpp), drawing and invalidation (uviewdrawing.cpp), input
// and focus (uviewinput.cpp), and search, the stacking arrangement and the
// stored tree state (uviewsearch.cpp).
//
// Threads: main thread only. Every view operation, and every controller
// operation, runs on the main thread (mainthread.h); a debug build reports a
// call from another thread as a programming error. Values changed on other
// threads reach views through deferred notification at idle.

#include "base/cmobject.h"
#include "base/fattributelist.h"
#include "base/fstring.h"
#include "base/upoint.h"
#include "base/urect.h"
#include "ui/graphics/drawingview.h"

#include <cstdint>
#include <vector>

class CmContainer;
class CmObjectFilter;
class FAttributes;
class UBitmap;
class UCursor;
class URootView;
class UScheme;
class UValue;
struct UKeyCode;

class UView : public CmObject, public FAttributeList, public DrawingView
{
public:
    DECLARE_CLASS_NAMES(UView, CmObject)

    // View flags.
    static constexpr std::uint32_t kVisible = 0x1;
    static constexpr std::uint32_t kWantsFocus = 0x4;
    static constexpr std::uint32_t kRightClicks = 0x8;
    static constexpr std::uint32_t kHighlighted = 0x10;
    static constexpr std::uint32_t kLayoutSuspended = 0x20;
    static constexpr std::uint32_t kAlwaysResized = 0x40;
    static constexpr std::uint32_t kDisabled = 0x80;
    static constexpr std::uint32_t kAttachLeft = 0x100;
    static constexpr std::uint32_t kAttachTop = 0x200;
    static constexpr std::uint32_t kAttachRight = 0x400;
    static constexpr std::uint32_t kAttachBottom = 0x800;
    static constexpr std::uint32_t kAttachAll = 0xF00;
    static constexpr std::uint32_t kStoresState = 0x1000;
    static constexpr std::uint32_t kSelected = 0x4000;
    static constexpr std::uint32_t kLayoutVisibleOnly = 0x8000;

    // The change message a view sends to its dependents after its size
    // changed.
    static constexpr std::int32_t kSizeChanged = 11;

    // Mouse buttons.
    static constexpr std::int32_t kLeftButton = 1;
    static constexpr std::int32_t kMiddleButton = 2;
    static constexpr std::int32_t kRightButton = 4;

    // Flags of addViewShifting and removeViewShifting.
    static constexpr std::int32_t kShiftVertical = 0x1;
    static constexpr std::int32_t kShiftAfter = 0x2;

    UView();
    // Bounds from the frame's size.
    explicit UView(const Rect& frame, const char16_t* title = nullptr);
    // Copies the attributes, flags, frame, bounds, title and tooltip; a copy
    // is never in a tree and has no draw device of its own.
    UView(const UView& other);
    UView& operator=(const UView&) = delete;
    // Sub-views lose their parent and are released (no detached); the own
    // draw device is released; the desktop and the window forget the view;
    // the dependents hear message 2.
    ~UView() override;

    CmObject* clone() const override { return new UView(*this); }

    // ---- Drawing ----

    // Paints the view; update is in frame coordinates.
    virtual bool draw(Rect& update);
    // Paints the visible sub-views that meet update (local coordinates).
    virtual bool drawContent(Rect& update);
    // The background hook (frame coordinates); the base draws nothing.
    virtual bool drawBackground(Rect& update);
    virtual void setHighlight(bool on);
    virtual void setSelected(bool on);
    virtual bool onActivate(bool active);
    // Marks a rectangle (local coordinates) for repainting; false without a
    // window or when not visible.
    virtual bool invalidRect(Rect& local);
    // Marks it and paints at once unless updates are deferred.
    virtual bool redrawRect(Rect& local);
    virtual bool isUpdateDeferred();
    // The own flag and every ancestor's, up to a window.
    virtual bool isVisible();
    virtual bool show();
    virtual bool hide();
    // The parent's, else the application's active scheme (null before the
    // application made its schemes).
    virtual UScheme* getScheme();
    // The background brush: the parent's, else the scheme's window
    // background. Borrowed; null without a scheme.
    UBrush* getStyle() override;
    // A new bitmap of the view (one reference for the caller), null when
    // the view has no size.
    [[nodiscard]] virtual UBitmap* renderToBitmap(bool withFrame, std::int32_t scaleX, std::int32_t scaleY);

    // ---- Mouse ----

    virtual bool onMouseDown(Point& local);
    virtual bool onMouseUp(Point& local);
    virtual bool onMouseMove(Point& local);
    virtual bool onMouseEnter(Point& local);
    virtual bool onMouseLeave(Point& local);
    virtual bool getMousePosition(Point& out);
    virtual void setEnabled(bool on);

    // ---- Keys and focus ----

    virtual bool onKeyDown(UKeyCode& key);
    virtual bool onKeyUp(UKeyCode& key);
    // Scroll views move by a page: code -1/1 horizontally, -2/2 vertically.
    // The base answers false.
    virtual bool scrollByPage(std::int32_t code);
    virtual bool wantsFocus();
    virtual void onFocusTaken() {}
    virtual void onFocusLost() {}
    virtual void drawFocus(bool focused);
    // The desktop's idle tick (ticks: the idle turn's millisecond count),
    // while the view listens.
    virtual void notifyHook(std::uint32_t) {}
    // Starts or stops listening to the desktop's idle tick.
    void listenToDesktop(bool on);

    // ---- Drag and drop (data: the drag object of the window layer) ----

    virtual bool onDragEnter(Point& local, CmObject* data);
    virtual bool onDragLeave(Point& local, CmObject* data);
    virtual bool onDragOver(Point& local, CmObject* data);
    virtual std::int32_t onDrop(Point& local, CmObject* data);

    // ---- The tree ----

    virtual bool addView(UView* view);
    // Index 0 is the back; an index outside 0..count appends. Refuses null,
    // a view that has a parent already, and this view or one above it.
    virtual bool insertView(std::int32_t index, UView* view);
    // The caller gets the reference back.
    virtual bool removeView(UView* view);
    virtual void removeAllViews();
    virtual bool containsView(UView* view);
    virtual void bringToFront(UView* child);
    virtual void sendToBack(UView* child);
    virtual void setTitle(const char16_t* text);
    virtual void getTooltip(String& out, Point* where);
    // Non-zero when the view has a tip to show: 1 when its tip text is not
    // empty (a control bound to a command with a key answers 2).
    virtual std::int32_t hasTooltip();

    // ---- Size ----

    virtual bool setFrame(const Rect& rect, bool redraw);
    virtual void checkMouseOver();
    virtual bool sizeChanged(const Rect& oldBounds);
    virtual bool setSubViewFrame(UView* child, const Rect& rect, bool redraw);
    // Whether the view can take the size of proposed (a new bounds); false
    // with proposed corrected to what it can take.
    virtual bool constrainSize(Rect& proposed);
    // Scrolls enclosing scroll views so that local is visible.
    virtual bool makeRectVisible(const Rect& local, bool alignTop);
    // makeRectVisible of the empty rectangle at the point (local).
    bool makePointVisible(const Point& local);
    // Scrolls the nearest scroll view (three levels up at most) so that the
    // view's local origin comes to the window position (a negative
    // coordinate leaves that direction alone).
    bool scrollToPosition(const Point& windowPosition);
    virtual void sizeToFit(std::int32_t marginX, std::int32_t marginY);
    virtual void resetBounds();
    virtual bool isInside(const Point& local);
    UView* getWindow() override;
    virtual bool isAttached();
    virtual void forEachControlValue(bool enable);
    virtual bool findValueAt(Point* where, bool deep, UValue*& value, String& name);
    // Counted; null clears.
    virtual void setDrawDevice(UPhysicalDrawDevice* device);
    // With a reference for the caller; offset ends as the view's local
    // origin in the device.
    UPhysicalDrawDevice* getDrawDevice(Point& offset) override;
    void addWindowOffset(Point& point) override;
    // A view that runs its own mouse loop for clicks in its border answers
    // true after it (point in frame coordinates).
    virtual bool trackMouse(Point& framePoint);
    virtual bool detached(UView* parent);
    virtual bool attached(UView* parent);
    // Not counted.
    void setTemporaryDrawDevice(UPhysicalDrawDevice* device, bool set) override;

    // ---- Accessors ----

    UView* getParent() override { return parent; }
    const std::vector<UView*>& getSubViews() const { return subViews; }
    std::int32_t countSubViews() const { return static_cast<std::int32_t>(subViews.size()); }
    UView* getFirstSubView() const;
    UView* getLastSubView() const;
    UView* getNextSubView(const UView* view) const;
    UView* getPreviousSubView(const UView* view) const;
    std::int32_t getSubViewIndex(const UView* view) const;
    const String& getTitle() const { return title; }
    const String& getTooltipText() const { return tooltip; }
    void setTooltip(const char16_t* text);
    const URect& getFrame() const { return frame; }
    const URect& getBoundsRect() const { return bounds; }
    void getBounds(Rect& out) override { out = bounds; }
    std::int32_t getWidth() const { return bounds.width(); }
    std::int32_t getHeight() const { return bounds.height(); }
    // (0, 0, bounds width, bounds height).
    void getSizeRect(Rect& out) const;
    // (0, 0, frame width, frame height).
    void getWindowSizeRect(Rect& out) const;
    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    void setWantsFocus(bool on);
    // Replaces the attachment bits with mask & 0xF00.
    void setAttachment(std::uint32_t mask);
    std::uint32_t getAttachment() const { return flags & kAttachAll; }
    void setAlwaysResized(bool on);
    void setStoresState(bool on);
    void suspendAutoLayout(bool suspend, bool deep);
    void invalidateParentFrame();
    std::int32_t getDepth() const;
    // The nearest ancestor whose class is exactly that name.
    UView* findAncestor(const char* className) const;
    bool isDescendantOf(const UView* view) const;
    bool isEnabled() const { return !(flags & kDisabled); }
    // The window as a root view, or null.
    URootView* getRootView();

    // ---- Coordinate conversions (in place) ----

    void localToParent(Point& p) const;
    void parentToLocal(Point& p) const;
    void frameToParent(Point& p) const;
    void parentToFrame(Point& p) const;
    void localToWindow(Point& p) override;
    void windowToLocal(Point& p) override;
    void frameToWindow(Point& p);
    void windowToFrame(Point& p);
    void localToScreen(Point& p);
    void screenToLocal(Point& p);
    void frameToScreen(Point& p);
    void screenToFrame(Point& p);

    // ---- Drawing helpers ----

    void invalidate();
    void redraw();
    // The content not cut away by any ancestor, in local coordinates.
    bool getVisibleRect(Rect& out) override;
    // The frame not cut away by any ancestor, in frame coordinates.
    bool getVisibleFrame(Rect& out) override;
    DrawingView* overlayAnchor() override { return nullptr; }
    HDC acquireWindowContext() override;
    bool releaseWindowContext(HDC dc) override;

    // ---- Input helpers ----

    // The deepest view on the front-most path under the point that the
    // filter accepts (null: any), or this view when accepted.
    UView* findViewAt(const Point& local, bool deep, CmObjectFilter* filter);
    bool collectViewsAt(const Point& local, CmContainer& list, bool deep, CmObjectFilter* filter);
    static std::int32_t getMouseButtons();
    bool canTakeFocus();
    bool hasFocus();
    void takeFocus();
    UView* findFirstFocusable();
    UView* findLastFocusable();
    UView* findNextInTabOrder(CmObjectFilter* filter, UView* current);
    UView* findPreviousInTabOrder(CmObjectFilter* filter, UView* current);
    bool setCursor(UCursor* cursor);
    bool setCursor(const char* name);
    void resetCursor();

    // ---- Search ----

    static UView* findViews(UView* view, CmObjectFilter& filter, CmContainer* list, bool deep);
    bool collectSubViews(CmObjectFilter& filter, CmContainer& list, bool deep);
    UView* findSubView(CmObjectFilter& filter, bool deep);
    bool collectSubViewsOfClass(const char* className, CmContainer& list, bool deep);
    UView* firstSubViewMatching(CmObjectFilter& filter) const;
    UView* lastSubViewMatching(CmObjectFilter& filter) const;
    UView* nextSubViewMatching(CmObjectFilter& filter, const UView* view) const;
    UView* previousSubViewMatching(CmObjectFilter& filter, const UView* view) const;
    UView* findFirstDeep(CmObjectFilter& filter);
    UView* findLastDeep(CmObjectFilter& filter);
    bool collectLeafViews(CmObjectFilter& filter, CmContainer& list);
    // The nearest scroll view among the three ancestors above, else null.
    UView* getScrollView() const;

    // ---- Arrangement ----

    bool addViewShifting(UView* view, std::int32_t gap, std::int32_t shiftFlags);
    bool removeViewShifting(UView* view, std::int32_t gap, std::int32_t shiftFlags);

    // ---- View-tree state ----

    bool storeState(FAttributes* attributes);
    bool restoreState(FAttributes* attributes);

protected:
    // The attachment layout of the sub-views after a size change.
    void layoutAttachedViews(const Rect& oldBounds);
    // Moves the view to rect (parent coordinates) through the parent's
    // setSubViewFrame, so that a parent that lays out its sub-views hears of
    // it; redrawn when visible. Without a parent: setFrame, no redraw.
    void setFrameThroughParent(const Rect& rect);
    void setFlag(std::uint32_t flag, bool on);
    // Reports a call from another thread than the main one.
    static void checkThread();
    // The sub-views with a reference each, for walks whose calls may change
    // the list; release with releaseSnapshot.
    std::vector<UView*> snapshotSubViews() const;
    static void releaseSnapshot(std::vector<UView*>& views);

    UView* parent = nullptr;
    // Back to front; one reference each.
    std::vector<UView*> subViews;
    std::uint32_t flags = kVisible;
    // The own device (counted) and one that draws for the view while it
    // lives (not counted), which getDrawDevice prefers.
    UPhysicalDrawDevice* drawDevice = nullptr;
    UPhysicalDrawDevice* temporaryDrawDevice = nullptr;
    URect bounds;
    URect frame;
    FString title;
    FString tooltip;

private:
    // The neighbours of reference in its stack, nearest first; answers
    // whether any sub-view other than it overlaps or touches it.
    bool collectViewsBeside(UView* reference, std::int32_t shiftFlags, std::vector<UView*>& out) const;
    void collectStoredViews(std::vector<UView*>& out) const;
    UView* walkPostOrder(CmObjectFilter& filter, bool backwards, UView* current, bool& passed);
};

// The object as a view, or null.
UView* asView(CmObject* object);
