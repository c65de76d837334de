/*
 * Carries one drag from its start to the drop or the leave: what is dragged, which view is under
 * the mouse, and whether the drop copies or moves. A drag entering a window passes through
 * beginExternalDrag, then trackOver for each move, and ends in drop or leave. trackOver keeps the
 * present target while the point stays in its visible part, otherwise it leaves that target and
 * searches for another. The view answers whether it accepts, and the drag handler is then told to
 * enter, follow or leave. The state bits tie these steps together, above all kAccepted and
 * kEntered.
 */
#include "ui/shell/udragpack.h"

#include "base/cmarray.h"
#include "base/converter.h"
#include "ui/controls/dropfilereader.h"
#include "ui/shell/datacontainer.h"
#include "ui/shell/draghandler.h"
#include "ui/shell/dragmodifierpolicy.h"
#include "ui/shell/oledropsource.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udataconverter.h"
#include "ui/shell/uwindow.h"
#include "ui/values/droptextreader.h"
#include "ui/values/uview.h"

#include <cstdlib>

namespace
{

// The pack constructed last, held without a reference. Only the destructor of that same pack
// clears it.
UDragPack* currentPack = nullptr;

constexpr std::int32_t kAlt = 0x02;
constexpr std::int32_t kCtrl = 0x04;
// The message of an object that dies.
constexpr std::int32_t kDestroyed = 2;

// The text of the drag a view is handed as its drop data (the pack).
bool readPackText(CmObject* data, String* out)
{
    // Any other object as drop data counts as no text. With a null out the caller only learns
    // whether there is text.
    auto* pack = data && data->isTypeOf("UDragPack", true) ? static_cast<UDragPack*>(data) : nullptr;
    IDataSource* source = pack ? pack->getData() : nullptr;
    if (!source || !source->hasText())
        return false;
    return !out || source->getText(*out);
}
// The initializer runs for its side effect: it registers the reader when the program's static
// objects are set up, and the comma makes the value true.
const bool dropTextReaderInstalled = (setDropTextReader(readPackText), true);

// The files of the drag a view is handed as its drop data.
FPath* readPackFile(CmObject* data, std::int32_t index)
{
    auto* pack = data && data->isTypeOf("UDragPack", true) ? static_cast<UDragPack*>(data) : nullptr;
    IDataSource* source = pack ? pack->getData() : nullptr;
    if (!source || !source->hasFiles() || index >= source->countFiles())
        return nullptr;
    return source->getFile(index);
}
const bool dropFileReaderInstalled = (setDropFileReader(readPackFile), true);

} // namespace

UDragPack::UDragPack(CmObject* object, UView* view, std::int32_t options)
{
    if (object)
    {
        IDataContainer* container = newDataContainer();
        if (container)
            container->addObject(object);
        data = container;
    }
    setUp(view, options);
}

// Takes over the caller's reference to the source: none is added here, yet the destructor releases
// one.
UDragPack::UDragPack(IDataSource* source, UView* view, std::int32_t options) : data(source)
{
    setUp(view, options);
}

// Skips setUp, so an external pack gets no source view, no start position and no option bits.
// Without a source view constrain() leaves its points alone.
UDragPack::UDragPack(IDataSource* source, ExternalTag) : data(source), state(kExternal)
{
    currentPack = this;
}

UDragPack::~UDragPack()
{
    // The target must forget this dependent, or it would later notify a pack that is gone.
    if (targetView)
        targetView->removeDependent(this);
    if (data)
        data->release();
    delete modifierPolicy;
    delete dragHandler;
    if (currentPack == this)
        currentPack = nullptr;
}

void UDragPack::setUp(UView* view, std::int32_t options)
{
    currentPack = this;
    sourceView = view;
    if (options & kConstrainVertical)
        state |= kAxisAllowed1;
    if (options & kConstrainHorizontal)
        state |= kAxisAllowed2;
    // This bit has an effect only together with one of the two axis bits, because constrain()
    // returns early when neither is set.
    if (options & kConstrainAlways)
        state |= kConstrainEveryMove;
    if (options & kCopyAllowed)
        state |= kCopyDecided;
    if (UController* controller = UController::get())
        startPosition = controller->getLastMousePosition();
    position = startPosition;
    // Kept in the coordinates of the source view, so that constrain() can turn it back into a
    // screen point at each move. Without a source view it stays a screen point.
    localStartPosition = startPosition;
    if (sourceView)
        sourceView->screenToLocal(localStartPosition);
}

UDragPack* UDragPack::getCurrent()
{
    return currentPack;
}

void UDragPack::updateFrom(CmObject* changed, std::int32_t message)
{
    // The target is held without a reference, so its destruction message has to clear the pointer.
    // setTarget registers the pack as a dependent for this purpose.
    if (message == kDestroyed && changed && changed == targetView)
    {
        targetView->removeDependent(this);
        targetView = nullptr;
    }
}

void UDragPack::setFeedbackRect(const Rect& rect)
{
    feedbackRect = rect;
    // Where the rectangle was grabbed, measured from its top left corner: a start at (30, 20) and
    // a rectangle at left 10, top 5 give (20, 15).
    grabOffset = Point(localStartPosition.x - rect.left, localStartPosition.y - rect.top);
}

void UDragPack::setModifierPolicy(DragModifierPolicy* policy)
{
    // The pack owns its policy and deletes it when replaced; setting the same one again must not
    // delete it.
    if (policy != modifierPolicy)
        delete modifierPolicy;
    modifierPolicy = policy;
}

std::int32_t UDragPack::startPlatformDrag(UBitmap* dragBitmap, const Point* hotSpot)
{
    if (!data || !sourceView)
        return kDropNothing;
    // Receivers may ask for text, files or a bitmap made from the objects.
    auto* wrapper = new UDataConverter(data, true);
    // The pack gives up its own reference only after the wrapper is built around the source. From
    // here on the wrapper is the pack's data, and the destructor releases it.
    data->release();
    data = wrapper;
    return runPlatformDrag(sourceView, data, dragBitmap, hotSpot);
}

std::int32_t UDragPack::countObjects()
{
    return data ? data->countObjects() : 0;
}

CmObject* UDragPack::getObject(std::int32_t index, const char* className)
{
    CmObject* object = data ? data->getObject(index) : nullptr;
    if (object && className && !object->isTypeOf(className, true))
        return nullptr;
    return object;
}

// Unlike getObject, which hands out the object without a reference, this gives the caller one to
// release. An object of another class goes through the converter, and a result that is not a
// CmObject is released here and answered with null.
CmObject* UDragPack::getObjectOfClass(std::int32_t index, const char* className)
{
    CmObject* object = data ? data->getObject(index) : nullptr;
    if (!object)
        return nullptr;
    if (!className || object->isTypeOf(className, true))
    {
        object->addRef();
        return object;
    }
    if (FUnknown* made = Converter::instance().convert(object, className))
    {
        if (CmObject* framework = Converter::objectOfClass(made, "CmObject"))
            return framework;
        made->release();
    }
    return nullptr;
}

// Takes over one reference from the caller. When the source is already the pack's data, that
// reference is surplus and is released, so the count stays balanced.
void UDragPack::setData(IDataSource* source)
{
    if (source == data)
    {
        if (source)
            source->release();
        return;
    }
    if (data)
        data->release();
    data = source;
}

void UDragPack::setDragHandler(DragHandler* handler)
{
    // A swap in the middle of a drag keeps each handler's calls paired: the old one hears leave
    // before it is deleted, the new one hears enter at once. kEntered itself does not change.
    const bool entered = (state & kEntered) != 0;
    if (entered && dragHandler)
        dragHandler->leave(*this, targetView);
    if (handler != dragHandler)
        delete dragHandler;
    dragHandler = handler;
    if (entered && dragHandler)
        dragHandler->enter(*this, targetView);
}

// Leaves kEntered as it is. Callers that run leaveHandler first have already cleared the bit, so
// the handler does not hear leave twice.
void UDragPack::removeDragHandler()
{
    if ((state & kEntered) && dragHandler)
        dragHandler->leave(*this, targetView);
    delete dragHandler;
    dragHandler = nullptr;
}

void UDragPack::enterHandler()
{
    if (state & kEntered)
        return;
    if (dragHandler)
        dragHandler->enter(*this, targetView);
    // Set even without a handler, so that one installed later through setDragHandler is entered
    // immediately.
    state |= kEntered;
}

void UDragPack::leaveHandler()
{
    if (!(state & kEntered))
        return;
    if (dragHandler)
        dragHandler->leave(*this, targetView);
    state &= ~kEntered;
}

// A pack that already exists is reused with its source view and options, and only its data is
// replaced. The added reference, or the first one of a new pack, is the one that leave() releases.
void UDragPack::beginExternalDrag(IDataSource* source, UWindow* window)
{
    UDragPack* pack = currentPack;
    if (pack)
    {
        pack->addRef();
        pack->setData(source);
    }
    else
        pack = new UDragPack(source, ExternalTag{});
    pack->window = window;
}

std::int32_t UDragPack::currentModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->getModifiers() : 0;
}

// A negative value means the caller does not know the modifiers and the controller is asked; other
// values are stored in the controller. Without a controller, -1 becomes 0.
std::int32_t UDragPack::takeModifiers(std::int32_t modifiers)
{
    UController* controller = UController::get();
    if (!controller)
        return modifiers < 0 ? 0 : modifiers;
    if (modifiers < 0)
        return controller->updateModifiers();
    controller->setModifiers(modifiers);
    return modifiers;
}

void UDragPack::setTarget(UView* view)
{
    if (targetView == view)
        return;
    if (targetView)
        targetView->removeDependent(this);
    targetView = view;
    if (targetView)
        targetView->addDependent(this);
}

void UDragPack::trackOver(const Point& screenPoint, std::int32_t modifiers, bool)
{
    const std::int32_t held = takeModifiers(modifiers);
    // Cleared before the view is asked, so a redirect found after onDragOver was set during that
    // call.
    redirectView = nullptr;
    if (!window)
    {
        decideCopy();
        return;
    }
    Point point = screenPoint;
    bool stays = false;
    if (targetView)
    {
        Point local = point;
        targetView->screenToLocal(local);
        Rect visible;
        targetView->getVisibleRect(visible);
        // A target that is scrolled out of sight or belongs to another window does not stay, even
        // if its pointer is still valid.
        stays = visible.pointInside(local) && targetView->getWindow() == window;
    }
    if (stays)
    {
        constrain(point, held);
        Point local = point;
        targetView->screenToLocal(local);
        UView* target = targetView;
        // onDragOver may make the view go away, which clears targetView; the reference keeps the
        // local pointer usable until the release below.
        target->addRef();
        const bool accepted = target->onDragOver(local, this);
        state = accepted ? (state | kAccepted) : (state & ~kAccepted);
        const bool leaving = redirectView && redirectView != target;
        if (!leaving)
        {
            redirectView = nullptr;
            if (accepted && dragHandler)
            {
                if (!(state & kEntered))
                {
                    position = point;
                    dragHandler->enter(*this, targetView);
                    state |= kEntered;
                }
                else if (point != position)
                    dragHandler->over(*this, targetView, point);
            }
            else if (!accepted && (state & kEntered))
            {
                if (dragHandler)
                    dragHandler->leave(*this, targetView);
                state &= ~kEntered;
            }
            position = point;
        }
        target->release();
        if (!leaving)
        {
            decideCopy();
            return;
        }
    }
    if (targetView)
        leaveTarget(point);
    findTarget(point);
    decideCopy();
}

void UDragPack::constrain(Point& point, std::int32_t held)
{
    if (!(state & (kAxisAllowed1 | kAxisAllowed2)) || targetView != sourceView || !sourceView)
        return;
    // Without a policy the Ctrl key decides.
    const bool constrained = (state & kConstrainEveryMove) ||
                             (modifierPolicy ? modifierPolicy->isConstrained(held) : (held & kCtrl));
    if (!constrained)
    {
        state &= ~(kHoldX | kHoldY);
        return;
    }
    if (state & kConstrainEveryMove)
        state &= ~(kHoldX | kHoldY);
    // The axis is chosen once and kept while the constraint holds, except with
    // kConstrainEveryMove, which chooses again each time. A mouse 30 across and 5 down from the
    // start sets kHoldY, so y stays at the start and the drag runs sideways; equal distances hold
    // x.
    if (!(state & (kHoldX | kHoldY)))
    {
        Point mouse;
        sourceView->getMousePosition(mouse);
        const std::int32_t dx = std::abs(mouse.x - localStartPosition.x);
        const std::int32_t dy = std::abs(mouse.y - localStartPosition.y);
        state |= dx > dy ? kHoldY : kHoldX;
    }
    Point start = localStartPosition;
    sourceView->localToScreen(start);
    if (state & kHoldX)
        point.x = start.x;
    else
        point.y = start.y;
}

void UDragPack::leaveTarget(const Point& screenPoint)
{
    Point local = screenPoint;
    targetView->screenToLocal(local);
    UView* target = targetView;
    target->addRef();
    // The order matters: the view hears first, then the handler while targetView is still set, and
    // only then are the handler and the target dropped. Clearing the hold bits makes the next
    // constrained move choose its axis anew.
    target->onDragLeave(local, this);
    leaveHandler();
    removeDragHandler();
    state &= ~(kAccepted | kHoldX | kHoldY);
    setTarget(nullptr);
    target->release();
}

void UDragPack::findTarget(const Point& screenPoint)
{
    CmArray candidates(0, 10);
    candidates.setOwnership(CmContainer::kSharing);
    if (redirectView)
    {
        candidates.add(redirectView);
        candidates.add(window);
    }
    else
    {
        Point inWindow = screenPoint;
        window->screenToLocal(inWindow);
        window->collectViewsAt(inWindow, candidates, true, nullptr);
    }
    position = screenPoint;
    redirectView = nullptr;
    // Asked from the last candidate to the first. The first view that agrees to onDragEnter
    // becomes the target and ends the search, even if its onDragOver then refuses; in that case
    // only kAccepted is cleared.
    for (std::int32_t i = candidates.count() - 1; i >= 0; --i)
    {
        auto* view = static_cast<UView*>(candidates.at(i));
        if (view->hasFlag(UView::kDisabled))
            continue;
        // Set before the view is asked, so that its destruction during the call clears targetView
        // and the comparison below notices it.
        setTarget(view);
        Point local = screenPoint;
        view->screenToLocal(local);
        if (!view->onDragEnter(local, this))
        {
            setTarget(nullptr);
            continue;
        }
        if (targetView != view)
            break; // the view went while it was asked
        local = screenPoint;
        view->screenToLocal(local);
        const bool accepted = view->onDragOver(local, this);
        state = accepted ? (state | kAccepted) : (state & ~kAccepted);
        if (accepted && dragHandler && !(state & kEntered))
        {
            dragHandler->enter(*this, targetView);
            state |= kEntered;
        }
        return;
    }
}

void UDragPack::decideCopy()
{
    if (!(state & kAccepted))
        return;
    bool copy = true;
    std::int32_t held = lastModifiers;
    // An external drag skips this and always counts as a copy. Inside the program it is a move
    // unless kCopyAllowed was given and the policy, or Alt without one, asks for a copy.
    if (targetView && !(state & kExternal))
    {
        held = currentModifiers();
        copy = (state & kCopyDecided) ? (modifierPolicy ? modifierPolicy->isCopy(held) : (held & kAlt) != 0)
                                      : false;
    }
    // A change of keys alone is reported too: pressing Alt with the mouse at rest takes held from
    // 0 to 2, and the handler hears over at the same position.
    if (copy == ((state & kCopy) != 0) && held == lastModifiers)
        return;
    state = copy ? (state | kCopy) : (state & ~kCopy);
    lastModifiers = held;
    if (dragHandler)
        dragHandler->over(*this, targetView, position);
}

std::uint32_t UDragPack::leave(const Point& screenPoint)
{
    if (targetView)
    {
        Point local = screenPoint;
        targetView->screenToLocal(local);
        UView* target = targetView;
        target->addRef();
        target->onDragLeave(local, this);
        leaveHandler();
        removeDragHandler();
        setTarget(nullptr);
        target->release();
    }
    window = nullptr;
    state &= ~kAccepted;
    // May destroy the pack, so nothing may touch its members after this.
    return release();
}

std::int32_t UDragPack::drop(const Point& screenPoint, std::int32_t modifiers)
{
    takeModifiers(modifiers);
    // The pack may be an external one, which the leave below destroys.
    addRef();
    std::int32_t result = 0;
    if ((state & kAccepted) && targetView)
    {
        // The handler leaves before the view takes the drop, so it is no longer entered while
        // onDrop runs.
        leaveHandler();
        Point local = screenPoint;
        targetView->screenToLocal(local);
        UView* target = targetView;
        target->addRef();
        result = target->onDrop(local, this);
        dropResult = result;
        if (result != 0)
            if (UView* top = target->getWindow(); top && top->isTypeOf("UWindow", true))
                static_cast<UWindow*>(top)->toFront();
        target->release();
    }
    // A target that is still set hears onDragLeave here, after its onDrop. The release that
    // follows gives back the reference taken at the top.
    leave(screenPoint);
    release();
    return result;
}
