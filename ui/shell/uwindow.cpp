/*
 * Joins a tree of views to a native window and runs its life from construction to closing. A
 * window is built without a native window; show creates it, hands over the settings collected so
 * far and registers with the desktop, and later changes reach both sides. close asks for consent
 * and then closeNow tears everything down and gives up one reference. Events are passed to a
 * controller as messages. Redrawing is held back by a flag in each window and by one exclusive
 * window shared by the whole program.
 */
#include "ui/shell/uwindow.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "base/urect.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "platform/win32/user32windowregion.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/iwindowshape.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/uregion.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/iplatformwindowextension.h"
#include "ui/shell/iwindowstatecontroller.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenuitem.h"
#include "ui/shell/umenubar.h"
#include "ui/values/icontroller.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// Only this window's invalidations reach the platform while it is set.
UWindow* exclusiveRedrawWindow = nullptr;

// The controller's window-state interface with a reference, or null.
IWindowStateController* windowStateOf(IController* controller)
{
    void* found = nullptr;
    if (!controller || controller->queryInterface(IWindowStateController::iid, &found) != S_OK)
        return nullptr;
    return static_cast<IWindowStateController*>(found);
}
} // namespace

UWindow* asWindow(CmObject* object)
{
    return object && object->isTypeOf("UWindow", true) ? static_cast<UWindow*>(object) : nullptr;
}

UWindow::UWindow()
{
    // Windows start hidden; show tests this flag to decide whether the window still has to be
    // brought on screen.
    setFlag(kVisible, false);
}

UWindow::UWindow(const Rect& frameRect, std::uint32_t styleBits, const char16_t* titleText)
    : URootView(frameRect, titleText), sizeLimits(80, 20, 10000, 10000), styleFlags(styleBits)
{
    setFlag(kVisible, false);
    buildingScheme = UScheme::getActive(nullptr);
    // Counted because another scheme may become active before show, which makes this one active
    // again and then gives up the reference.
    if (buildingScheme)
        buildingScheme->addRef();
}

UWindow::UWindow(const UWindow& other)
    : URootView(other), restoreRect(other.restoreRect), sizeLimits(other.sizeLimits),
      backgroundBrush(other.backgroundBrush), name(other.name), settingsName(other.settingsName),
      settingsVersion(other.settingsVersion), styleFlags(other.styleFlags), opacity(other.opacity),
      scheme(other.scheme)
{
    // Of the flags, just the background one is copied. The others describe the life of the other
    // window, such as registered or closed, and a copy that took them would skip its own
    // registration or refuse to close.
    windowFlags = other.windowFlags & kOwnBackground;
    transparentColorSet = other.transparentColorSet;
    transparentColor = other.transparentColor;
    setFlag(kVisible, false);
    if (scheme)
        scheme->addRef();
}

UWindow::~UWindow()
{
    if (menuBar)
    {
        // Detached before it is released, since another holder may keep the bar alive after this
        // window is gone.
        menuBar->detach();
        menuBar->release();
        menuBar = nullptr;
    }
    // Children still listed go with their parent.
    std::vector<UWindow*> children;
    // The list is emptied into a local one, so nothing a child does while it is released can
    // change the list being walked.
    children.swap(childWindows);
    for (UWindow* child : children)
    {
        // Cleared first, or the child's destructor would call back into this half-destroyed window
        // to be removed.
        child->parentWindow = nullptr;
        child->release();
    }
    // Through the parent, so that no window menu keeps an entry of a window
    // that is gone.
    if (parentWindow)
        parentWindow->removeChildWindow(this);
    if (exclusiveRedrawWindow == this)
        exclusiveRedrawWindow = nullptr;
    setPlatformWindow(nullptr);
    if (controller)
        controller->release();
    if (shape)
        shape->release();
    if (scheme)
        scheme->release();
    if (buildingScheme)
        buildingScheme->release();
    // The desktop is a window too and must not be asked to forget itself during its own
    // destruction.
    if (UDesktop* desktop = UDesktop::get(); desktop && desktop != this)
        desktop->forgetWindow(this);
    // postClose and postMouseMove may have left messages for this window; they must not arrive
    // after it is gone.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
}

std::int32_t UWindow::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IWindow::iid)
    {
        // The interface is a member object that forwards its counting to the window, so a
        // reference to the window is what its caller later releases.
        addRef();
        *obj = static_cast<IWindow*>(&windowInterface);
        return S_OK;
    }
    return URootView::queryInterface(iid, obj);
}

// ---- Messages ----

std::int32_t UWindow::sendToController(FMessage* message)
{
    // Without a controller the answer is 0, the same as a message nobody handled.
    return controller ? controller->handleMessage(message) : 0;
}

std::int32_t UWindow::sendWindowMessage(const char* messageName)
{
    // The message lives on the stack and ends with this call, so a controller must not keep the
    // pointer.
    FMessage message(messageName);
    message.setObject("Window", this, false);
    return sendToController(&message);
}

// Handles the window's own messages first, then offers the rest to the focus controller and last
// to the controller. The message must not be null, since it is used without a check.
std::int32_t UWindow::receiveMessage(FMessage* message)
{
    // The window-list entries of the window menu select their window; no
    // other menu item belongs to a window.
    if (message->isNamed("MenuSelect"))
    {
        auto* item = dynamic_cast<UMenuItem*>(message->getObject("MenuItem"));
        // Window-list entries carry a negative tag and the window as their command; an item with
        // tag 0 or above, or another window's entry, is refused with -1.
        if (!item || item->getTag() >= 0 || item->getCommand() != this)
            return -1;
        toFront();
        return 1;
    }
    if (message->isNamed("Activate"))
    {
        toFront();
        return 1;
    }
    if (message->isNamed("closeWindow"))
    {
        close();
        return 1;
    }
    if (message->isNamed("redrawWindow"))
    {
        invalidateAll();
        return 1;
    }
    if (message->isNamed("handleMouseMove"))
    {
        // The position is read when the message arrives, not when it was posted, so a late message
        // still uses the present place of the mouse.
        Point where;
        if (getWindowMousePosition(where))
            trackMouseOver(where);
        return 1;
    }
    if (focusController)
    {
        // A nonzero answer ends the search; 0 passes the message on to the controller.
        if (const std::int32_t answer = focusController->handleMessage(message))
            return answer;
    }
    return sendToController(message);
}

// Replaces the counted controller. Passing null, or the window itself, releases the old one and
// leaves the window without a controller.
void UWindow::setController(IController* newController)
{
    if (newController == controller)
        return;
    if (controller)
        controller->release();
    controller = nullptr;
    // A window that is its own controller would hold itself.
    CmObject* object = unknownToCmObject(newController);
    if (!newController || object == this)
        return;
    controller = newController;
    controller->addRef();
}

// Moves the message focus between controllers. The old one is told before the new one, and no
// reference is taken, so a focus controller has to be replaced or cleared before it goes.
void UWindow::setFocusController(IController* newController)
{
    // The main controller is never stored as focus controller: it becomes null, which stands for
    // focus on the main controller. Storing it would make receiveMessage offer it each unanswered
    // message twice.
    if (newController == controller)
        newController = nullptr;
    if (newController == focusController)
        return;
    if (focusController)
    {
        FMessage reset("ResetControllerFocus");
        focusController->handleMessage(&reset);
    }
    focusController = newController;
    FMessage set("SetControllerFocus");
    if (focusController)
        focusController->handleMessage(&set);
    else
        sendToController(&set);
}

void UWindow::setPlatformWindow(IPlatformWindow* window)
{
    if (window == platformWindow)
        return;
    // The new window is counted before the old one is released, in case the old one held the last
    // other reference to it.
    if (window)
        window->addRef();
    if (platformWindow)
        platformWindow->release();
    platformWindow = window;
}

HWND UWindow::getPlatformHandle() const
{
    return platformWindow ? platformWindow->getHandle() : nullptr;
}

void UWindow::setWindowFlag(std::uint32_t bit, bool on)
{
    windowFlags = on ? (windowFlags | bit) : (windowFlags & ~bit);
}

// ---- Lifecycle ----

bool UWindow::show()
{
    UDesktop* desktop = UDesktop::get();
    if (!platformWindow)
    {
        // The scheme active while the window was built is the one its
        // views are built and drawn with from now on.
        UScheme::setActive(buildingScheme);
        if (buildingScheme)
        {
            buildingScheme->release();
            buildingScheme = nullptr;
        }
        Point topLeft(frame.left, frame.top);
        // The frame is moved directly because there is no native window yet; the native window is
        // then created at the corrected place.
        if (constrainToDesktop(topLeft))
            frame.moveTo(topLeft);
        IPlatformWindow* created = createPlatformWindow(this, nullptr);
        if (!created)
            return false;
        // Stored without addRef: the window takes over the reference from creation, and
        // setPlatformWindow releases it later.
        platformWindow = created;
        if (UBrush* brush = getStyle())
            platformWindow->setBackgroundColor(brush->getColor());
        platformWindow->setOpacity(opacity);
        if (menuBar)
            menuBar->attach(this);
        if (transparentColorSet)
            platformWindow->setTransparentColor(UColor(transparentColor));
        // A shape set before the native window existed is its outline now.
        if (shape)
            shape->applyToWindow(this);
    }
    // While this is set closeNow returns at once, so a controller that reacts to the messages
    // below cannot tear the window down in the middle of show.
    setWindowFlag(kShowInProgress, true);
    // Noted before registration, because further down it tells a first show, which opens the
    // views, from a show after hide, which does not.
    const bool wasRegistered = (windowFlags & kRegistered) != 0;
    if (!wasRegistered)
    {
        if (desktop)
            desktop->addWindow(this);
        setWindowFlag(kRegistered, true);
    }
    if (getWindowType() == kChild)
    {
        setFlag(kVisible, true);
        open();
        platformWindow->show(true);
    }
    else if (!hasFlag(kVisible))
    {
        // While the desktop restores a layout, a document window is shown without being brought to
        // the front.
        const bool restoringLayout = desktop && (desktop->getWindowFlags() & UDesktop::kRestoringLayout);
        // Remembered state is applied once. A window that is hidden and shown again stays where it
        // was last, instead of jumping back to the stored place.
        if (!(windowFlags & kStateApplied))
            applyRememberedState();
        setWindowFlag(kStateApplied, true);
        setFlag(kVisible, true);
        if (!wasRegistered)
            open();
        invalidate();
        sendWindowMessage("Before Open");
        if (platformWindow)
            platformWindow->show(true);
        if (!restoringLayout && getWindowType() == kDocument)
            toFront();
        if (menuBar)
            menuBar->attach(this);
    }
    setWindowFlag(kShowInProgress, false);
    return true;
}

// Takes the window off the screen but keeps its native window and its registration, so show can
// bring it back. The answer is false just when there is no native window; hiding a hidden window
// gives true.
bool UWindow::hide()
{
    if (!platformWindow)
        return false;
    if (hasFlag(kVisible))
    {
        setWindowFlag(kDrawn, false);
        platformWindow->show(false);
        resetBounds();
        setFlag(kVisible, false);
    }
    return true;
}

// Shows the window and stays in the native modal loop until the modal state ends. Document windows
// are refused.
void UWindow::runModal()
{
    if (getWindowType() == kDocument)
        return;
    // A window whose state was already applied has a place of its own and is not moved.
    if (!(windowFlags & kStateApplied))
        placeOnScreen();
    if (!hasFlag(kVisible))
        show();
    {
        FMessage message("Window beginModal");
        message.setObject("UWindow", this, false);
        sendToController(&message);
    }
    // Checked after the message: show may have failed, or the controller may have closed the
    // window while it handled the message.
    if (!platformWindow)
        return;
    if (UController* appController = UController::get())
        appController->setMenuTracking(false);
    // The reference that closeNow releases.
    addRef();
    // closeNow drops the platform window while its loop still runs.
    platformWindow->addRef();
    // Takes over the reference added just above and releases it on return, after the loop has
    // ended.
    SharedRef<IPlatformWindow> native(platformWindow);
    native->setModalState(IPlatformWindow::kModalLoop);
}

void UWindow::setModal(bool on)
{
    if (getWindowType() == kDocument)
        return;
    if (!hasFlag(kVisible))
        show();
    if (platformWindow)
        platformWindow->setModalState(on ? IPlatformWindow::kModalNoLoop : IPlatformWindow::kNotModal);
}

bool UWindow::isInModalLoop()
{
    return platformWindow && platformWindow->getModalState() == IPlatformWindow::kModalLoop;
}

bool UWindow::isModalWithoutLoop()
{
    return platformWindow && platformWindow->getModalState() == IPlatformWindow::kModalNoLoop;
}

// Asks before it closes: first canClose, then the controller, then each child. A refusing child
// leaves this window open, but children closed before it stay closed.
bool UWindow::close()
{
    if (!canClose())
        return false;
    // Just -1 refuses; 0 from a controller that does not know the message lets the closing go on.
    if (controller && sendWindowMessage("MsgCloseRequest") == -1)
        return false;
    UWindow* previous = nullptr;
    while (!childWindows.empty())
    {
        // Always the front one, because a child that closes takes itself out of this list through
        // closeNow.
        UWindow* child = childWindows.front();
        // A child that says it closed but stays first would loop for ever.
        if (child == previous)
            return false;
        previous = child;
        if (!child->close())
            return false;
    }
    closeNow();
    return true;
}

// Asks this window and its descendants without closing anything, and stops at the first refusal.
// The children are copied because a canClose might change the list.
bool UWindow::canCloseAll()
{
    if (!canClose())
        return false;
    const std::vector<UWindow*> children = childWindows;
    return std::all_of(children.begin(), children.end(), [](UWindow* child) { return child->canCloseAll(); });
}

void UWindow::cancel()
{
    closeNow();
}

// Closes without asking. The order matters: listeners and stored state come while the native
// window still exists, then the children, the views, the native window and last the window's own
// reference.
void UWindow::closeNow()
{
    // The closed flag lets the rest run once, even when a listener, a child or the controller
    // calls back in here.
    if (windowFlags & (kShowInProgress | kClosed))
        return;
    setWindowFlag(kClosed, true);
    // Ends the modal state first, which lets a loop started by runModal finish.
    if (platformWindow && platformWindow->getModalState() != IPlatformWindow::kNotModal)
        platformWindow->setModalState(IPlatformWindow::kNotModal);
    // Stays set from here on, so invalidateAll draws nothing while the views are taken apart.
    setWindowFlag(kRedrawSuspended, true);
    notifyListeners();
    // A window that was never registered has no placement worth storing; its controller hears
    // "Window Canceled" instead of "Before Close".
    if (windowFlags & kRegistered)
        finishRegistered();
    else
    {
        FMessage canceled("Window Canceled");
        sendToController(&canceled);
    }
    // Leaving the parent's list is what lets the parent's own closing loops move on to the next
    // child.
    if (parentWindow)
        parentWindow->removeChildWindow(this);
    while (!childWindows.empty())
    {
        UWindow* child = childWindows.front();
        const std::size_t before = childWindows.size();
        child->closeNow();
        // A child that was closed before stays listed; take it out here.
        if (childWindows.size() == before && childWindows.front() == child)
            removeChildWindow(child);
    }
    URootView::close();
    setFlag(kVisible, false);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    if (platformWindow)
    {
        platformWindow->show(false);
        setPlatformWindow(nullptr);
    }
    // May destroy the window, so no member may be touched after this line. runModal adds a
    // reference beforehand for this release.
    release();
}

void UWindow::finishRegistered()
{
    // The controller hears of it before the state is stored, so changes it makes in answer are
    // still remembered.
    sendWindowMessage("Before Close");
    storeRememberedState();
    if (UDesktop* desktop = UDesktop::get())
        desktop->removeWindow(this);
}

void UWindow::notifyListeners()
{
    std::vector<IWindowListener*> told;
    // The member list is emptied first: each listener is told once, and one that removes itself in
    // the callback does not disturb the loop.
    told.swap(listeners);
    for (IWindowListener* listener : told)
        listener->windowClosed(&windowInterface);
}

void UWindow::addListener(IWindowListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UWindow::removeListener(IWindowListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Closes later through receiveMessage, so code running inside this window can ask for it without
// losing the window under itself.
void UWindow::postClose()
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(this, new FMessage("closeWindow"));
}

void UWindow::postMouseMove(UView* view)
{
    UController* appController = UController::get();
    // Skips a view that is not the one under the mouse, and skips while a menu is tracked.
    if (!view || view != getMouseOverView() || (appController && appController->isMenuTracking()))
        return;
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(this, new FMessage("handleMouseMove"), true);
}

CmObject* UWindow::getControllerObject()
{
    return unknownToCmObject(controller);
}

// ---- Remembered state ----

const FString& UWindow::getSettingsName()
{
    // Filled at the first request from the class name of the controller, or of the window without
    // one, and then kept. A controller set after that no longer changes under which name the state
    // is stored.
    if (settingsName.isEmpty())
    {
        CmObject* object = unknownToCmObject(controller);
        settingsName.assign8(object ? object->className() : className());
    }
    return settingsName;
}

void UWindow::applyRememberedState()
{
    // Opacity needs both style bits, one for having it and one for remembering it.
    const bool opacityRemembered = (styleFlags & kOpacityFlag) && (styleFlags & kRememberOpacity);
    const bool subViewsRemembered = (styleFlags & kRememberSubViews) && countSubViews() > 0;
    // With nothing to remember, the defaults are not touched and no settings name is fixed.
    if (!(styleFlags & (kRememberSize | kRememberLocation)) && !opacityRemembered && !subViewsRemembered)
        return;
    FDefaults* group = FDefaultPool::instance().getDefaults(getSettingsName().text8(), settingsVersion, true);
    if (!group)
        return;
    if (styleFlags & kRememberSize)
    {
        // A key that was never stored leaves the present size as it is.
        if (auto* size = static_cast<UPoint*>(group->getObjectOfClass("Size", "UPoint")))
            setSize(*size);
    }
    if (styleFlags & kRememberLocation)
    {
        if (auto* location = static_cast<UPoint*>(group->getObjectOfClass("Location", "UPoint")))
        {
            Point where = *location;
            // The stored place may lie on a screen that is no longer there, so it is corrected
            // before use.
            constrainToDesktop(where);
            setPosition(where);
        }
    }
    double storedOpacity = 1.0;
    if (opacityRemembered && group->getFloat("Opacity", storedOpacity))
        setOpacity(static_cast<float>(storedOpacity));
    if (subViewsRemembered)
    {
        if (auto* state = static_cast<FAttributes*>(group->getObjectOfClass("Subviews", "FAttributes")))
            restoreState(state);
    }
}

// The size and location a window is remembered with: a maximized document
// window in a frame application is remembered at its normal placement.
// The location is where setPosition puts the window, the corner of its
// outer frame (its frame's origin is the client area's): remembering the
// client's corner would move the window by its title bar at every start.
static void rememberedPlacement(UWindow& window, Point& size, Point& position)
{
    Rect normal;
    IPlatformWindow* platform = window.getPlatformWindow();
    // All of these must hold, and the native window must know its normal rectangle; otherwise the
    // present size is used below. A window of 800 by 600, maximized to 1920 by 1080, is thus
    // remembered as 800 by 600.
    if (window.getWindowType() == UWindow::kDocument && window.isMaximized() &&
        UWindow::isDocumentApplication() && platform && platform->getRestoreRect(normal))
    {
        size = Point(normal.width(), normal.height());
        position = Point(normal.left, normal.top);
        return;
    }
    window.getSize(size);
    window.getPosition(position);
    if (platform && platform->getRestoreRect(normal))
        position = Point(normal.left, normal.top);
}

void UWindow::storeRememberedState()
{
    const bool opacityRemembered = (styleFlags & kOpacityFlag) && (styleFlags & kRememberOpacity);
    const bool subViewsRemembered = (styleFlags & kRememberSubViews) && countSubViews() > 0;
    if (!(styleFlags & (kRememberSize | kRememberLocation)) && !opacityRemembered && !subViewsRemembered)
        return;
    FDefaults* group = FDefaultPool::instance().getDefaults(getSettingsName().text8(), settingsVersion, true);
    if (!group)
        return;
    Point size;
    Point position;
    // Needs the native window, which is why closeNow stores the state before it lets that window
    // go.
    rememberedPlacement(*this, size, position);
    if (styleFlags & kRememberSize)
        group->setObject("Size", new UPoint(size.x, size.y));
    if (styleFlags & kRememberLocation)
        group->setObject("Location", new UPoint(position.x, position.y));
    if (subViewsRemembered)
    {
        auto* state = new FAttributes;
        storeState(state);
        group->setObject("Subviews", state);
    }
    if (opacityRemembered)
        group->setFloat("Opacity", opacity);
}

// Writes the state into attributes given by the caller instead of the defaults. The position is
// written whatever the style says, the size just for a sizable window.
bool UWindow::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    Point size;
    Point position;
    rememberedPlacement(*this, size, position);
    attributes->setObject("Position", new UPoint(position.x, position.y), true);
    if (styleFlags & kSizable)
        attributes->setObject("Size", new UPoint(size.x, size.y), true);
    // Written just when it applies; restoreAttributes starts from 0, so a missing key reads as not
    // minimized.
    if (state == kMinimized)
        attributes->setInt64("Minimized", 1);
    if (state == kMaximized)
        attributes->setInt64("Maximized", 1);
    if ((styleFlags & kOpacityFlag) && (styleFlags & kRememberOpacity))
        attributes->setDouble("Opacity", opacity);
    if (styleFlags & kRememberSubViews)
        storeState(attributes);
    // The controller's part is stored last, and the interface reference from windowStateOf is
    // released here.
    if (auto* keeper = windowStateOf(controller))
    {
        keeper->storeWindowState(this, attributes);
        keeper->release();
    }
    return true;
}

bool UWindow::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    UDesktop* desktop = UDesktop::get();
    if (styleFlags & kMaximizeBox)
    {
        std::int64_t maximized = 0;
        attributes->getInt64("Maximized", maximized);
        // During a layout restore the wish is just noted; takeMaximizePending hands it out once
        // afterwards.
        if (desktop && (desktop->getWindowFlags() & UDesktop::kRestoringLayout))
            setWindowFlag(kMaximizePending, maximized != 0);
        else if ((maximized != 0) != (state == kMaximized))
            setStateQuietly(maximized ? kMaximized : kNormal);
    }
    if (styleFlags & kMinimizeBox)
    {
        std::int64_t minimized = 0;
        attributes->getInt64("Minimized", minimized);
        if ((minimized != 0) != (state == kMinimized))
            setStateQuietly(minimized ? kMinimized : kNormal);
    }
    // The tree hands out its objects with a reference.
    auto readPoint = [attributes](const char* key, Point& out)
    {
        SharedRef<CmObject> object(attributes->getObjectOfClass(key, "UPoint"));
        if (!object)
            return false;
        out = *static_cast<UPoint*>(object.get());
        return true;
    };
    // Skipped for a hidden window that has a native window and is minimized or maximized, whose
    // normal placement these calls would not describe.
    if (isVisible() || state == kNormal || !platformWindow)
    {
        Point point;
        if (readPoint("Position", point))
            setPosition(point);
        if ((styleFlags & kSizable) && readPoint("Size", point))
            setSize(point);
    }
    if ((styleFlags & kOpacityFlag) && (styleFlags & kRememberOpacity))
    {
        float stored = 1.0f;
        attributes->getFloat("Opacity", stored);
        setOpacity(stored);
    }
    if (styleFlags & kRememberSubViews)
        restoreState(attributes);
    // Runs after the window's own state is back, so the controller finds it placed and sized.
    if (auto* keeper = windowStateOf(controller))
    {
        keeper->restoreWindowState(this, attributes);
        keeper->release();
    }
    return true;
}

// ---- Child windows ----

void UWindow::addChildWindow(UWindow* child)
{
    if (!child || child == this)
        return;
    if (child->parentWindow == this)
        return;
    // A window sits in one parent's list at a time, so the former parent drops it first, from its
    // menus too.
    if (child->parentWindow)
        child->parentWindow->removeChildWindow(child);
    // The list adds no reference. The child's own is given up in closeNow, or by this window's
    // destructor if the child is still listed then.
    childWindows.push_back(child);
    child->parentWindow = this;
    for (UMenuBar* bar : barsListingChildren())
        bar->addWindow(child);
    if (UDesktop* desktop = UDesktop::get())
        desktop->changed(1);
}

// Takes the child out of the list and the window menus without closing or releasing it. False when
// it is not a child of this window.
bool UWindow::removeChildWindow(UWindow* child)
{
    auto found = std::find(childWindows.begin(), childWindows.end(), child);
    if (found == childWindows.end())
        return false;
    childWindows.erase(found);
    for (UMenuBar* bar : barsListingChildren())
        bar->removeWindow(child);
    child->parentWindow = nullptr;
    if (UDesktop* desktop = UDesktop::get())
        desktop->changed(1);
    return true;
}

// Finds the menu bars whose window menu lists this window's children. Outside application mode 1
// that is the main menu bar alone. In mode 1 it is this window's bar plus that of each ancestor
// with kListsDescendants, so a grandchild can appear in both its parent's and its grandparent's
// menu.
std::vector<UMenuBar*> UWindow::barsListingChildren()
{
    std::vector<UMenuBar*> bars;
    UApplication* application = UApplication::get();
    if (!application || application->getMode() != 1)
    {
        if (UController* controller = UController::get(); controller && controller->getMainMenuBar())
            bars.push_back(controller->getMainMenuBar());
        return bars;
    }
    if (menuBar)
        bars.push_back(menuBar);
    for (UWindow* ancestor = parentWindow; ancestor; ancestor = ancestor->parentWindow)
        if (ancestor->menuBar && (ancestor->windowFlags & kListsDescendants))
            bars.push_back(ancestor->menuBar);
    return bars;
}

bool UWindow::setMenuBar(UMenuBar* bar)
{
    // Counted before the old bar is released, so setting the same bar again does not destroy it.
    if (bar)
        bar->addRef();
    if (menuBar)
    {
        menuBar->detach();
        menuBar->release();
    }
    menuBar = bar;
    // Without a native window the bar waits; show attaches it.
    if (menuBar && platformWindow)
        menuBar->attach(this);
    return true;
}

// ---- Activation, focus, title ----

bool UWindow::onActivate(bool active)
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->onWindowActivated(this, active);
    FMessage message("MsgWindowOnActivate");
    message.setObject("Window", this, false);
    message.setInt("State", active ? 1 : 0);
    sendToController(&message);
    // A copy, since showing or hiding a child runs code that may change the list.
    const std::vector<UWindow*> children = childWindows;
    for (UWindow* child : children)
    {
        // Children with this style are shown and hidden along with the parent's activation; the
        // others stay as they are.
        if (!(child->styleFlags & kFollowsParentActivation))
            continue;
        if (active)
            child->show();
        else
            child->hide();
    }
    return URootView::onActivate(active);
}

void UWindow::toFront()
{
    // Behind a modal window the keyboard stays with the modal window, which
    // came to the front in this one's place.
    const bool activated = !platformWindow || platformWindow->activate();
    // A window with kNoFocusOnFront comes forward without moving the keyboard focus.
    if (activated && !(styleFlags & kNoFocusOnFront))
    {
        if (UDesktop* desktop = UDesktop::get())
            desktop->updateFocusView(this);
    }
}

bool UWindow::isActiveWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop && desktop->isFrontOfItsType(this);
}

UView* UWindow::getFocusView()
{
    // Checked at each request: a view that has since moved out of this window is dropped instead
    // of returned.
    if (focusView && focusView != this && !focusView->isDescendantOf(this))
        focusView = nullptr;
    return focusView;
}

void UWindow::forgetView(UView* view)
{
    URootView::forgetView(view);
    // Covers a focus view inside the one that goes as well, which would otherwise leave a dangling
    // pointer.
    if (view && (focusView == view || (focusView && focusView->isDescendantOf(view))))
        focusView = nullptr;
    if (UDesktop* desktop = UDesktop::get(); desktop && desktop != this)
        desktop->forgetView(view);
}

void UWindow::setTitle(const char16_t* text)
{
    URootView::setTitle(text);
    if (platformWindow)
        platformWindow->setTitle(getTitle().text16());
    UApplication* application = UApplication::get();
    UController* controller = UController::get();
    UMenuBar* listing = application && application->getMode() == 1
                            ? (parentWindow ? parentWindow->menuBar : nullptr)
                            : (controller ? controller->getMainMenuBar() : nullptr);
    if (listing)
        listing->updateWindowTitle(this);
    sendWindowMessage("MsgWindowTitle");
    if (UDesktop* desktop = UDesktop::get())
        desktop->changed(1);
}

void UWindow::onSizeStart()
{
    FMessage message("MsgWindowSizeStart");
    sendToController(&message);
}

void UWindow::onSizeEnd()
{
    FMessage message("MsgWindowSizeEnd");
    sendToController(&message);
}

// ---- Appearance ----

bool UWindow::draw(Rect& update)
{
    setWindowFlag(kDrawn, true);
    return URootView::draw(update);
}

bool UWindow::drawBackground(Rect&)
{
    // The platform window fills the background with getStyle before it asks
    // the window to draw.
    return platformWindow != nullptr;
}

UBrush* UWindow::getStyle()
{
    return (windowFlags & kOwnBackground) ? &backgroundBrush : URootView::getStyle();
}

// The window's own scheme comes first, and the default one stands in when none was set.
UScheme* UWindow::getScheme()
{
    return scheme ? scheme : getDefaultScheme();
}

UScheme* UWindow::getDefaultScheme()
{
    return UScheme::getDefault();
}

void UWindow::setScheme(UScheme* newScheme)
{
    if (newScheme == scheme)
        return;
    if (newScheme)
        newScheme->addRef();
    if (scheme)
        scheme->release();
    scheme = newScheme;
}

void UWindow::setBackgroundColor(const UBrush& brush)
{
    backgroundBrush = brush;
    // From now on getStyle answers the window's own brush instead of the base class's, also when
    // show creates the native window later.
    setWindowFlag(kOwnBackground, true);
    if (platformWindow)
        platformWindow->setBackgroundColor(backgroundBrush.getColor());
}

void UWindow::setShape(IWindowShape* newShape)
{
    if (newShape == shape)
        return;
    IWindowShape* old = shape;
    shape = newShape;
    if (shape)
    {
        shape->addRef();
        shape->applyToWindow(this);
    }
    else if (old)
    {
        // A region object without a region gives the whole rectangle back.
        auto* rectangular = new URegion;
        rectangular->applyToWindow(this);
        rectangular->release();
    }
    // Released last, after the native window has taken the new outline.
    if (old)
        old->release();
}

Point UWindow::getShapeSize()
{
    Point size;
    getSize(size);
    return size;
}

// Gives the native window its outline; a null region removes it. False when there is no native
// window or the system refuses.
bool UWindow::takeNativeShape(HRGN region)
{
    HWND handle = getPlatformHandle();
    if (!handle)
        return false;
    // The outline is laid out on the client area; the native region is
    // relative to the whole window, frame included.
    RECT outer{};
    // Moves the region from client to window coordinates: with the window at (100, 100) and its
    // client area at (108, 131), the region shifts by 8 and 31.
    POINT clientOrigin{0, 0};
    if (region && GetWindowRect(handle, &outer) && ClientToScreen(handle, &clientOrigin))
        OffsetRgn(region, clientOrigin.x - outer.left, clientOrigin.y - outer.top);
    // After success the system owns the region and the caller must not use or delete it; after
    // false it still belongs to the caller.
    return SetWindowRgn(handle, region, TRUE) != 0;
}

void UWindow::setTransparentColor(const UColor& color)
{
    transparentColorSet = true;
    transparentColor = color;
    if (platformWindow)
        platformWindow->setTransparentColor(color);
}

void UWindow::setTransparentColorByName(const char* colorName)
{
    UScheme* defaultScheme = UScheme::getDefault();
    UColor color;
    // A missing scheme or an unknown name leaves the present transparent color unchanged.
    if (defaultScheme && colorName && defaultScheme->findNamedColor(colorName, color))
        setTransparentColor(color);
}

void UWindow::notifyPlatformExtension(std::int32_t value)
{
    void* found = nullptr;
    // The extension is optional, so a platform window that lacks it is passed over silently.
    if (platformWindow && platformWindow->queryInterface(IPlatformWindowExtension::iid, &found) == S_OK && found)
    {
        auto* extension = static_cast<IPlatformWindowExtension*>(found);
        extension->notify(value);
        extension->release();
    }
}

// False can mean two things: the extension answered no, or there is none to ask.
bool UWindow::queryPlatformExtension(std::int32_t value)
{
    void* found = nullptr;
    if (!platformWindow || platformWindow->queryInterface(IPlatformWindowExtension::iid, &found) != S_OK ||
        !found)
        return false;
    auto* extension = static_cast<IPlatformWindowExtension*>(found);
    const bool answer = extension->query(value);
    extension->release();
    return answer;
}

void UWindow::setOpacity(float value)
{
    opacity = value;
    if (platformWindow)
        platformWindow->setOpacity(value);
}

void UWindow::setEnabled(bool on)
{
    setFlag(kDisabled, !on);
    if (platformWindow)
        platformWindow->setEnabled(on);
}

void UWindow::setStyleFlag(std::uint32_t bit, bool on)
{
    // Once the native window exists, the maximize box is the one style bit that can still change;
    // requests for others are ignored without a sign to the caller.
    if (platformWindow && bit != kMaximizeBox)
        return;
    if (((styleFlags & bit) != 0) == on)
        return;
    styleFlags = on ? (styleFlags | bit) : (styleFlags & ~bit);
    if (platformWindow)
        platformWindow->setStyleFlag(bit, on);
}

void UWindow::setStyleFlags(std::uint32_t bits)
{
    // The whole set can be replaced just before the native window is created; later calls have no
    // effect.
    if (!platformWindow)
        styleFlags = bits;
}

// ---- Redraw ----

bool UWindow::invalidRect(Rect& local)
{
    // While another window redraws exclusively, the request is dropped, not queued;
    // setExclusiveRedrawWindow repaints the others when that ends.
    if (!platformWindow || (exclusiveRedrawWindow && exclusiveRedrawWindow != this))
        return false;
    platformWindow->invalidRect(local);
    return true;
}

bool UWindow::scrollPixels(const Rect& area, const Point& delta)
{
    // Another window's exclusive redraw leaves this one's pixels as they
    // are; the caller's repaint is dropped like any other meanwhile.
    if (!platformWindow || (exclusiveRedrawWindow && exclusiveRedrawWindow != this))
        return false;
    platformWindow->scrollRect(area, delta);
    return true;
}

bool UWindow::isUpdateDeferred()
{
    return (windowFlags & kRedrawSuspended) != 0 || URootView::isUpdateDeferred();
}

void UWindow::setRedrawSuspended(bool on)
{
    setWindowFlag(kRedrawSuspended, on);
}

// Reading clears the flag, so a pending maximize is carried out at most once.
bool UWindow::takeMaximizePending()
{
    const bool pending = (windowFlags & kMaximizePending) != 0;
    setWindowFlag(kMaximizePending, false);
    return pending;
}

void UWindow::invalidateAll()
{
    if (windowFlags & kRedrawSuspended)
        return;
    // With a draw device present the whole window is drawn through it right away; otherwise the
    // platform window is told to update.
    if (drawDevice)
    {
        Rect all;
        getWindowSizeRect(all);
        draw(all);
    }
    else if (platformWindow)
        platformWindow->update();
}

// Setting a window starts the exclusive redraw, and null ends it. The pointer is not counted; the
// window's destructor clears it.
void UWindow::setExclusiveRedrawWindow(UWindow* window)
{
    if (window == exclusiveRedrawWindow)
        return;
    UWindow* previous = exclusiveRedrawWindow;
    exclusiveRedrawWindow = window;
    if (window)
        return;
    // What the others missed meanwhile is drawn again.
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    // The window that had the exclusive right missed nothing, so it is left out.
    for (UWindow* other : desktop->getWindows())
        if (other != previous)
            other->invalidate();
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(desktop, new FMessage("redrawWindow"), true);
}

UWindow* UWindow::getExclusiveRedrawWindow()
{
    return exclusiveRedrawWindow;
}

// A null view, or one outside a UWindow, gives a lock that does nothing.
WindowRedrawLock::WindowRedrawLock(UView* view)
    : WindowRedrawLock(view ? asWindow(view->getWindow()) : nullptr)
{
}

WindowRedrawLock::WindowRedrawLock(UWindow* target) : window(target)
{
    if (!window)
        return;
    // Makes locks nest: an inner lock finds drawing already suspended and leaves it so, and the
    // outermost one resumes and repaints. The window is not counted and must outlive the lock.
    wasSuspended = (window->getWindowFlags() & UWindow::kRedrawSuspended) != 0;
    window->setRedrawSuspended(true);
}

WindowRedrawLock::~WindowRedrawLock()
{
    if (!window || wasSuspended)
        return;
    // Has to come before invalidateAll, which returns at once while drawing is suspended.
    window->setRedrawSuspended(false);
    window->invalidateAll();
}

// ---- IWindow ----

std::int32_t UWindow::Interface::queryInterface(const FUID& iid, void** obj)
{
    return window.queryInterface(iid, obj);
}

std::uint32_t UWindow::Interface::addRef()
{
    // The interface object has no count of its own; holding it keeps the whole window alive.
    return window.addRef();
}

std::uint32_t UWindow::Interface::release()
{
    return window.release();
}

void UWindow::Interface::attachToDesktop()
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->addChildWindow(&window);
}

void UWindow::Interface::attachToOwner(FUnknown* owner)
{
    // An owner that is not a UWindow leaves this window without a parent.
    if (UWindow* parent = asWindow(unknownToCmObject(owner)))
        parent->addChildWindow(&window);
}

void UWindow::Interface::show(bool visible)
{
    if (visible)
        window.show();
    else
        window.hide();
}

void UWindow::Interface::setState(std::int32_t newState)
{
    // A state outside kNormal to kMaximized is ignored, since the number comes from outside.
    if (newState >= kNormal && newState <= kMaximized)
        window.setStateQuietly(newState);
}

void UWindow::Interface::toFront()
{
    window.toFront();
}

const char16_t* UWindow::Interface::getTitle()
{
    return window.getTitle().text16();
}

void UWindow::Interface::setTitle(const char16_t* text)
{
    window.setTitle(text);
}

bool UWindow::Interface::close()
{
    return window.close();
}

void UWindow::Interface::invalidateAll()
{
    window.invalidateAll();
}

namespace
{
// The listener interface of an object handed over from outside, uncounted
// (the window keeps its listeners without references); null when the object
// offers none.
IWindowListener* askListener(FUnknown* object)
{
    void* found = nullptr;
    if (!object || object->queryInterface(IWindowListener::iid, &found) != S_OK || !found)
        return nullptr;
    auto* listener = static_cast<IWindowListener*>(found);
    // The pointer stays valid just as long as its owner keeps it, so a listener has to be removed
    // before it goes, unless the window has already told it of closing.
    listener->release();
    return listener;
}
} // namespace

void UWindow::Interface::addListener(FUnknown* listener)
{
    // An object without the listener interface gives null, which addListener ignores.
    window.addListener(askListener(listener));
}

void UWindow::Interface::removeListener(FUnknown* listener)
{
    if (IWindowListener* asked = askListener(listener))
        window.removeListener(asked);
}

IValue2* UWindow::Interface::getValue(const char* valueName)
{
    return retainFirstInterface<IValue2>(window.controller ? window.controller->findValue(valueName)
                                                           : nullptr);
}

ULabel* UWindow::addLabel(const Rect& frame, const char16_t* text, const UFont& font, std::int32_t flags)
{
    auto* label = new ULabel(frame, text, flags, ULabel::kFitWidth);
    label->setFont(font);
    // Fitted to its text before it joins the window, so the view tree receives it at its final
    // size.
    label->sizeToFit(0, 0);
    addView(label);
    return label;
}

ULabel* UWindow::addEdgeLabel(const char16_t* text, const UFont& font, std::int32_t flags, std::int32_t dx,
                              std::int32_t dy)
{
    // The client area in the window's own coordinates.
    Point size;
    getSize(size);
    Rect frame(0, 0, size.x, size.y);
    // Each alignment flag insets its own edge. In a 300 by 200 window, right and bottom with dx 10
    // and dy 5 give the frame (0, 0, 290, 195); without such flags the whole client area is used.
    if (flags & ULabel::kAlignLeft)
        frame.left += dx;
    if (flags & ULabel::kAlignRight)
        frame.right -= dx;
    if (flags & ULabel::kAlignTop)
        frame.top += dy;
    if (flags & ULabel::kAlignBottom)
        frame.bottom -= dy;
    return addLabel(frame, text, font, flags);
}
