#pragma once

// UDragPack: one drag in progress. It carries the dragged data (a data
// source) while the pointer moves over views, finds the view under the
// pointer that takes it (onDragEnter, then onDragOver; the deepest view
// first, disabled views passed over), tells it of the moves and the drop
// (onDragOver, onDragLeave, onDrop, with the point in the view's
// coordinates and the pack as the data), keeps its optional feedback
// handler told, holds the movement of a drag inside its source view to one
// axis when asked, and decides between copy and move.
//
// A view that starts a drag makes a pack, fills it, calls startPlatformDrag
// and destroys the pack when that returns. The platform's drop targets of
// this program (OleDropTarget) find it as the current pack; a drag from
// another program gets an external pack of its own, made when it enters a
// window and destroyed when it leaves or drops. One pack at most is current.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"

#include <cstdint>

class DragHandler;
class DragModifierPolicy;
class IDataSource;
class UBitmap;
class UView;
class UWindow;

class UDragPack : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UDragPack, CmObject)

    // Creation options.
    static constexpr std::int32_t kConstrainVertical = 1;   // the axis may be held (Ctrl)
    static constexpr std::int32_t kConstrainHorizontal = 2; // the same
    static constexpr std::int32_t kConstrainAlways = 4;     // held always, the axis chosen at every move
    static constexpr std::int32_t kCopyAllowed = 8;         // copy or move by the modifiers

    // State bits.
    static constexpr std::uint32_t kExternal = 0x001;
    static constexpr std::uint32_t kAxisAllowed1 = 0x002;
    static constexpr std::uint32_t kHoldX = 0x004;
    static constexpr std::uint32_t kAxisAllowed2 = 0x008;
    static constexpr std::uint32_t kHoldY = 0x010;
    static constexpr std::uint32_t kAccepted = 0x020;
    static constexpr std::uint32_t kEntered = 0x040;
    static constexpr std::uint32_t kCopyDecided = 0x080;
    static constexpr std::uint32_t kConstrainEveryMove = 0x100;
    static constexpr std::uint32_t kCopy = 0x200;

    // A drag of one object (may be null: no data) from the view; the pack
    // becomes the current one.
    UDragPack(CmObject* object, UView* sourceView, std::int32_t options);
    // A drag of the source's data; takes over the caller's reference.
    UDragPack(IDataSource* source, UView* sourceView, std::int32_t options);
    // A drag pack is one drag: it is never copied.
    UDragPack(const UDragPack&) = delete;
    UDragPack& operator=(const UDragPack&) = delete;
    ~UDragPack() override;

    CmObject* clone() const override { return nullptr; }
    void updateFrom(CmObject* changed, std::int32_t message) override;

    static UDragPack* getCurrent();

    // ---- For the view that starts the drag ----

    void setFeedbackRect(const Rect& rect);
    const Rect& getFeedbackRect() const { return feedbackRect; }
    const Point& getGrabOffset() const { return grabOffset; }
    // Takes ownership; the previous policy is deleted.
    void setModifierPolicy(DragModifierPolicy* policy);
    // Runs the platform's drag loop (0 nothing, 1 moved, 2 copied); 0 at
    // once without data or a source view.
    [[nodiscard]] std::int32_t startPlatformDrag(UBitmap* dragBitmap, const Point* hotSpot);

    // ---- For the views that receive ----

    std::int32_t countObjects();
    // Borrowed; only when the object is of the class (null: any).
    CmObject* getObject(std::int32_t index, const char* className);
    // A new reference: the object when of the class, else a registered
    // conversion to it; null without one.
    [[nodiscard]] CmObject* getObjectOfClass(std::int32_t index, const char* className);
    IDataSource* getData() const { return data; }
    // Takes over the caller's reference.
    void setData(IDataSource* source);
    bool isSourceView(const UView* view) const { return view && view == sourceView; }
    bool isExternal() const { return (state & kExternal) != 0; }
    bool isAccepted() const { return (state & kAccepted) != 0; }
    bool isCopy() const { return (state & kCopy) != 0; }
    std::uint32_t getState() const { return state; }
    const Point& getPosition() const { return position; }
    UView* getTargetView() const { return targetView; }
    UWindow* getWindow() const { return window; }
    void setWindow(UWindow* newWindow) { window = newWindow; }
    void setDropResult(std::int32_t result) { dropResult = result; }
    std::int32_t getDropResult() const { return dropResult; }
    // Takes ownership; when entered the old handler is told leave and the
    // new one enter.
    void setDragHandler(DragHandler* handler);
    DragHandler* getDragHandler() const { return dragHandler; }
    // Deletes the handler (told leave when entered); the entered state stays,
    // so that a handler set later is told enter at once.
    void removeDragHandler();
    void enterHandler();
    void leaveHandler();

    // ---- Tracking, for the drop targets ----

    // The current pack takes the data and the window (with one more
    // reference); without one, a new external pack does.
    static void beginExternalDrag(IDataSource* source, UWindow* window);
    // modifiers: the framework's bits, -1 to read the current ones.
    void trackOver(const Point& screenPoint, std::int32_t modifiers, bool allowLoop);
    // Ends the drag over the window and releases one reference; answers the
    // references left.
    std::uint32_t leave(const Point& screenPoint);
    // The target's onDrop answer (0 when nothing accepted it), then leave.
    std::int32_t drop(const Point& screenPoint, std::int32_t modifiers);

private:
    struct ExternalTag
    {
    };
    UDragPack(IDataSource* source, ExternalTag);
    void setUp(UView* view, std::int32_t options);
    void setTarget(UView* view);
    void leaveTarget(const Point& screenPoint);
    void findTarget(const Point& screenPoint);
    void constrain(Point& screenPoint, std::int32_t modifiers);
    void decideCopy();
    static std::int32_t takeModifiers(std::int32_t modifiers);
    static std::int32_t currentModifiers();

    IDataSource* data = nullptr; // counted
    std::int32_t lastModifiers = 0;
    DragHandler* dragHandler = nullptr;           // owned
    DragModifierPolicy* modifierPolicy = nullptr; // owned
    Rect feedbackRect{0, 0, 20, 20};
    Point position;
    Point startPosition;
    Point grabOffset;
    Point localStartPosition;
    UView* targetView = nullptr; // a dependent of it while set
    UView* redirectView = nullptr;
    UView* sourceView = nullptr;
    UWindow* window = nullptr;
    std::uint32_t state = 0;
    std::int32_t dropResult = 0;
};
