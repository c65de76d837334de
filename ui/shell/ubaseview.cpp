/*
 * Lets a view act for the window it fills and carries it from one window to another. Calls for
 * title, place and size ask getWindowIfFilled first and go to that window, or else fall back on
 * the view's own frame. setWindowized makes the new window, hands it the settings collected here
 * and keeps the references balanced while the view changes parents. Messages go on to the counted
 * controller, and during a click focusClaim carries the controller that is to get the focus.
 * Static initialization registers makeBaseView, so templates get their views from here.
 */
#include "ui/shell/ubaseview.h"

#include "base/fmessage.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/translatedtext.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/udrawport.h"
#include "ui/shell/iembeddedview.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/plugviewhost.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udialog.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umenu.h"
#include "ui/shell/upanel.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/icontroller.h"

#include <string_view>

namespace
{

// The controller of the innermost base view with controller focus on a
// click's path, while the click goes down the tree; main thread only.
IController* focusClaim = nullptr;

// Whether a view below holds a plug-in's embedded view that answers the
// resize query with success (0).
bool holdsResizablePlugView(const UView& view)
{
    // The search goes depth first and ends at the first hit; the view passed in is not tested
    // itself.
    for (UView* sub : view.getSubViews())
    {
        if (auto* host = dynamic_cast<PlugViewHost*>(sub); host && host->getEmbeddedView()->isResizable() == 0)
            return true;
        if (holdsResizablePlugView(*sub))
            return true;
    }
    return false;
}

UView* makeBaseView(const Rect& rect, const char16_t* title)
{
    // The window style starts as 0; a later setWindowStyle counts as long as it comes before
    // setWindowized makes the window.
    return new UBaseView(rect, 0, title);
}

[[maybe_unused]] const bool installed = []
{
    TemplateView::installMaker(&makeBaseView);
    return true;
}();

// A window closed without asking stays alive until the next idle turn, so
// that the caller may still compare it; without a controller it goes now.
UWindow* closeKeepingAWhile(UWindow* window)
{
    UController* controller = UController::get();
    // The extra reference has to be taken before closeNow, which may drop the last other one;
    // releaseLater gives it back.
    if (controller)
        window->addRef();
    window->closeNow();
    // With no reference held the window may be gone by now, so its pointer is not handed out.
    if (!controller)
        return nullptr;
    controller->releaseLater(window->asInterface());
    return window;
}

} // namespace

UBaseView::UBaseView(const Rect& frame, std::uint32_t windowStyle, const char16_t* title)
    : UView(frame, title), windowStyle(windowStyle)
{
}

// The copy shares the controller but drops kPositionSet, so windowizing it by the stored kind
// places it on the screen again. It also starts without the "Always on Top" offer.
UBaseView::UBaseView(const UBaseView& other)
    : UView(other), TemplateView(), windowStyle(other.windowStyle), windowState(other.windowState),
      defaultsName(other.defaultsName), windowTitle(other.windowTitle), controller(other.controller),
      name(other.name), windowRect(other.windowRect), sizeLimits(other.sizeLimits),
      background(other.background), flags(other.flags & ~kPositionSet), scheme(other.scheme)
{
    // The copied pointer needs a reference of its own, since each view's destructor releases one.
    if (controller)
        controller->addRef();
}

UBaseView::~UBaseView()
{
    // If the view dies while a click is still under way, the claim must not keep a controller that
    // the release below may destroy.
    if (focusClaim == controller)
        focusClaim = nullptr;
    if (controller)
        controller->release();
}

// ---- The window it fills ----

UWindow* UBaseView::windowOf()
{
    return asWindow(getRootView());
}

UWindow* UBaseView::getWindowIfFilled()
{
    // Being both first and last sub-view means being the only one. With a toolbar beside the view
    // the answer is null, and calls then concern the view's frame instead of the window. The
    // comparison with this excludes a view that is itself the root window.
    UWindow* window = windowOf();
    return window && window != static_cast<UView*>(this) && window->getFirstSubView() == this &&
                   window->getLastSubView() == this
               ? window
               : nullptr;
}

bool UBaseView::controllerIsOwn()
{
    UWindow* window = windowOf();
    // Without a controller the answer is true, so a caller that gets false may use the controller
    // without testing it.
    return !controller || (window && window->getController() == controller);
}

void UBaseView::releaseFocusController()
{
    if (!(flags & kControllerFocus) || !controller)
        return;
    // The focus is taken back only while it is still this view's; a controller that claimed it
    // since keeps it.
    if (UWindow* window = windowOf(); window && window->getFocusController() == controller)
        window->setFocusController(nullptr);
}

// ---- UView ----

bool UBaseView::show()
{
    const bool shown = UView::show();
    if (UWindow* window = getWindowIfFilled())
        window->show();
    return shown;
}

bool UBaseView::hide()
{
    // The focus goes first, so that a hidden view's controller does not remain the window's focus
    // controller.
    releaseFocusController();
    const bool hidden = UView::hide();
    if (UWindow* window = getWindowIfFilled())
        window->hide();
    return hidden;
}

UScheme* UBaseView::getScheme()
{
    return scheme ? scheme : UView::getScheme();
}

UBrush* UBaseView::getStyle()
{
    return (flags & kOwnBackground) ? &background : UView::getStyle();
}

bool UBaseView::drawBackground(Rect&)
{
    if (!(flags & kOwnBackground))
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    port.setBrush(background);
    // The whole view is filled, not just the update area; in local coordinates it starts at 0, 0
    // wherever the view lies in its parent.
    port.fillRect(Rect(0, 0, getWidth(), getHeight()));
    return true;
}

bool UBaseView::onMouseDown(Point& local)
{
    // Each base view with controller focus overwrites the claim before the click goes further
    // down, so the innermost one is written last.
    if (controller && (flags & kControllerFocus))
        focusClaim = controller;
    const bool taken = UView::onMouseDown(local);
    // On the way back the innermost base view hands the claim over, whether or not the click was
    // taken. If A claims and holds B, which has no controller focus, B already sets A's
    // controller, and A then finds the claim empty.
    if (focusClaim)
    {
        IController* claimed = focusClaim;
        // The claim is cleared before the window is called, so that a click handled within that
        // call starts without an old one.
        focusClaim = nullptr;
        if (UWindow* window = windowOf())
            window->setFocusController(claimed);
    }
    return taken;
}

void UBaseView::setTitle(const char16_t* text)
{
    UView::setTitle(text);
    if (UWindow* window = getWindowIfFilled())
        window->setTitle(text);
}

bool UBaseView::setSubViewFrame(UView* child, const Rect& rect, bool redraw)
{
    const bool set = UView::setSubViewFrame(child, rect, redraw);
    // A view with one sub-view follows its size, and its parent hears of it.
    if (parent && countSubViews() == 1)
    {
        const Rect before = getFrame();
        sizeToFit(0, 0);
        const Rect after = getFrame();
        // Only a real change goes up. If the parent is such a view with a single sub-view, it does
        // the same in turn, so the new size climbs until a frame stays as it was.
        if (after != before)
            parent->setSubViewFrame(this, after, redraw);
    }
    return set;
}

bool UBaseView::detached(UView* from)
{
    // This comes before the base class handles the detaching, since the window is found through
    // the chain of parents.
    releaseFocusController();
    return UView::detached(from);
}

bool UBaseView::attached(UView* to)
{
    if (UWindow* window = windowOf())
    {
        // An empty window title leaves the window's present title alone, and a template flag of 0
        // leaves its flag alone.
        if (!windowTitle.isEmpty())
            window->setTitle(windowTitle.text16());
        if (const std::uint32_t flag = getTemplateFlag())
            window->setTemplateFlag(flag);
    }
    return UView::attached(to);
}

std::uint32_t UBaseView::getTemplateFlag() const
{
    if (name.isEmpty())
        return 0;
    UIWizard* wizard = UIWizard::current();
    UIDescription* description = wizard ? wizard->getDescription() : nullptr;
    UIElement* found = description ? description->findTemplate(name.text8()) : nullptr;
    // The type is compared first because the cast below does not check it; an element of another
    // type answers 0, as an unknown name does.
    if (!found || found->getType() != UITemplateElement::kType)
        return 0;
    return static_cast<UITemplateElement*>(found)->viewStyle;
}

bool UBaseView::storeAttributes(FAttributes* attributes)
{
    UWindow* window = getWindowIfFilled();
    // Nothing is passed on when the view is itself the window's controller. The answer is true in
    // either case.
    if (window && unknownToCmObject(window->getController()) != this)
        window->storeAttributes(attributes);
    return true;
}

bool UBaseView::restoreAttributes(FAttributes* attributes)
{
    UWindow* window = getWindowIfFilled();
    if (window && unknownToCmObject(window->getController()) != this)
        window->restoreAttributes(attributes);
    return true;
}

std::int32_t UBaseView::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("SetActivePane"))
    {
        // Of several views in one window, the one made active puts its own title on the window.
        if (UWindow* window = windowOf(); window && !windowTitle.isEmpty())
            window->setTitle(windowTitle.text16());
        return controllerIsOwn() ? 1 : controller->handleMessage(message);
    }
    if (message->isNamed("ContextMenu") || message->isNamed("MenuSelect"))
    {
        const bool contextMenu = message->isNamed("ContextMenu");
        std::int32_t answer = 0;
        // The item is offered only when the view sits directly in a window, not while it lies
        // inside a host view.
        if (contextMenu && offersAlwaysOnTop && asWindow(parent))
        {
            CmObject* object = message->getObject("Menu");
            if (object && object->isTypeOf("UMenu", true))
            {
                static TranslatedText alwaysOnTop("Always on Top");
                // The item carries this view and the tag, which the "MenuSelect" branch below
                // compares when the item is chosen.
                UCommandMenuItem* item =
                    static_cast<UMenu*>(object)->addItem(alwaysOnTop.text(), kAlwaysOnTopTag, this);
                item->setChecked(windowState == kPanelWindow);
                answer = 2;
            }
        }
        // The controller adds to the view's menu and answers its items,
        // unless the window has it already or it edits units.
        CmObject* object = unknownToCmObject(controller);
        // The controller goes first: a nonzero answer from it replaces the 2 for the added item
        // and also keeps the toggle below from running.
        if (!controllerIsOwn() && !(object && object->isTypeOf("GEditUnitController", true)))
            if (const std::int32_t controllers = controller->handleMessage(message))
                return controllers;
        if (!contextMenu && message->getInt("Tag") == kAlwaysOnTopTag &&
            (windowState == kDocumentWindow || windowState == kPanelWindow))
        {
            // The toggle swaps 1 and 2, a document window and a panel. The null parent loses
            // nothing, since setWindowized takes the old window's parent.
            const std::int32_t next = windowState == kDocumentWindow ? kPanelWindow : kDocumentWindow;
            setWindowized(next, false, true, nullptr); // stores the kind
            return 1;
        }
        return answer;
    }
    // A view that fills its window, has no controller or is in no window leaves the message to
    // UView; otherwise the controller gets it.
    if (getWindowIfFilled() || !controller || !windowOf())
        return UView::receiveMessage(message);
    return controller->handleMessage(message);
}

// ---- Settings ----

void UBaseView::setSizeLimits(const Rect& limits)
{
    // The limits are kept even without a window to give them to, because setWindowized applies
    // them to the one it makes.
    sizeLimits = limits;
    if (UWindow* window = getWindowIfFilled())
        window->setSizeLimits(limits);
}

void UBaseView::setWindowRect(const Rect& rect)
{
    windowRect = rect;
    if (UWindow* window = getWindowIfFilled())
        window->setBoundsRect(rect);
}

void UBaseView::setBackgroundColor(const UBrush& brush)
{
    background = brush;
    flags |= kOwnBackground;
}

void UBaseView::setController(IController* newController)
{
    // Setting the same controller again must stop here, since the release below could destroy it
    // before it is counted anew.
    if (newController == controller)
        return;
    if (controller)
        controller->release();
    // Cleared before the checks, so that a refused view leaves no controller rather than a pointer
    // already released.
    controller = nullptr;
    CmObject* object = unknownToCmObject(newController);
    // A view as controller would be asked for what it asks itself.
    if (!newController || dynamic_cast<UView*>(object))
        return;
    controller = newController;
    controller->addRef();
    // Only a plain UBaseView is named after its controller, and only while it has no name; derived
    // classes get their own class name in setWindowized.
    if (defaultsName.isEmpty() && object && std::string_view(className()) == "UBaseView")
        defaultsName = object->className();
}

bool UBaseView::claimFocusController()
{
    if (!controller || !(flags & kControllerFocus))
        return false;
    // True says that there is a controller to focus, even when the view is in no window and
    // nothing was set.
    if (UWindow* window = windowOf())
        window->setFocusController(controller);
    return true;
}

std::int32_t UBaseView::getStoredState(std::int32_t state, bool overwrite)
{
    if (defaultsName.isEmpty())
        return state;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* group = pool.getDefaults(defaultsName.text8(), 0, true);
    if (!group)
        return state;
    std::int32_t stored = state;
    // With nothing stored, a state of 1 is written and answered. With 2 stored, the same call
    // answers 2, unless overwrite puts the 1 in its place. The pool stays locked from the read to
    // the write.
    if (overwrite || !group->getIntValue("State", stored))
    {
        group->setInt("State", state);
        stored = state;
    }
    return stored;
}

// ---- The window's geometry ----

void UBaseView::setPosition(const Point& point)
{
    // The flag is set with or without a window; it keeps setWindowized from placing the window
    // itself when the stored kind is used.
    flags |= kPositionSet;
    if (UWindow* window = getWindowIfFilled())
    {
        window->setPosition(point);
        return;
    }
    Rect moved = getFrame();
    moved.moveTo(point);
    setFrame(moved, true);
}

void UBaseView::getPosition(Point& out)
{
    // The answer is the window's position when the view fills one, otherwise the place in the
    // parent, so the two are not comparable.
    if (UWindow* window = getWindowIfFilled())
        window->getPosition(out);
    else
        out = Point(getFrame().left, getFrame().top);
}

void UBaseView::setSize(const Point& size)
{
    if (UWindow* window = getWindowIfFilled())
    {
        window->setSize(size);
        return;
    }
    const Rect& frame = getFrame();
    // The upper left corner stays: a frame at 10, 20 set to 300 by 200 ends at 310, 220.
    setFrame(Rect(frame.left, frame.top, frame.left + size.x, frame.top + size.y), true);
}

void UBaseView::getSize(Point& out)
{
    if (UWindow* window = getWindowIfFilled())
        window->getSize(out);
    else
        out = Point(getFrame().width(), getFrame().height());
}

void UBaseView::activateWindow()
{
    if (UWindow* window = getWindowIfFilled())
        window->toFront();
}

void UBaseView::suspendWindowLayout(bool on)
{
    if (UWindow* window = getWindowIfFilled())
        window->suspendAutoLayout(on, false);
}

void UBaseView::cancelWindow()
{
    // Unlike the calls above, this also closes a window that the view shares with others.
    if (UWindow* window = windowOf(); window && window != static_cast<UView*>(this))
        window->closeNow();
}

void UBaseView::setWindowTitle(const char16_t* text)
{
    // Null is stored as an empty title. The text is kept for attached, "SetActivePane" and the
    // next window, which setTitle does not do.
    windowTitle.assign16(text ? text : u"");
    if (UWindow* window = getWindowIfFilled())
        window->setTitle(windowTitle.text16());
}

// ---- Windows of its own ----

UWindow* UBaseView::setWindowized(std::int32_t state, bool placeOnScreen, bool show, UWindow* parentWindow)
{
    // The name has to be settled before the stored kind is read, because getStoredState neither
    // reads nor writes without one.
    if (defaultsName.isEmpty() && std::string_view(className()) != "UBaseView")
        defaultsName = className();
    if (state == kStoredState)
    {
        state = getStoredState(kDocumentWindow, false);
        offersAlwaysOnTop = true;
        if (!(flags & kPositionSet))
            placeOnScreen = true;
    }
    // The view keeps itself alive while it changes hands.
    addRef();
    // Only a direct parent counts as the old window; a view inside a host has none and is taken
    // from its parent further down. From here on, each early return has to give back the reference
    // just taken.
    UWindow* oldWindow = asWindow(parent);
    if (state == kInHost)
    {
        UWindow* left = nullptr;
        if (oldWindow)
        {
            Point position;
            // The position is read before the view is removed, while it can still be the window's;
            // afterwards it becomes the frame's corner.
            getPosition(position);
            oldWindow->removeView(this);
            left = closeKeepingAWhile(oldWindow);
            Rect moved = getFrame();
            moved.moveTo(position);
            setFrame(moved, true);
            // The window's reference came back with removeView; it is the caller's now.
            windowState = kInHost;
        }
        release();
        return left;
    }
    Point position;
    getPosition(position);
    if (oldWindow)
    {
        // The kind is checked before anything is moved, so a refused request leaves the view in
        // its window.
        if (state != kDocumentWindow && state != kPanelWindow)
        {
            release();
            return nullptr;
        }
        // When one window replaces another, the parent passed in is ignored and the old window's
        // parent and position carry over.
        parentWindow = oldWindow->getParentWindow();
        oldWindow->getPosition(position);
        if (UWindow::isDocumentApplication())
            if (IPlatformWindow* platform = oldWindow->getPlatformWindow())
                platform->getFramePosition(state == kPanelWindow, position);
    }
    // A plug-in view that can be resized makes the window sizable too.
    if (holdsResizablePlugView(*this))
        windowStyle |= UWindow::kSizable | UWindow::kMaximizeBox;
    UWindow* window = nullptr;
    // The window is made before the view leaves its old place, so an unknown kind can return with
    // the view still where it was.
    switch (state)
    {
    case kDocumentWindow:
        window = new UDocWindow(getFrame(), windowStyle, windowTitle.text16());
        break;
    case kPanelWindow:
        window = new UPanel(getFrame(), windowStyle, windowTitle.text16());
        break;
    case kPopupWindow:
        window = new UPopupWindow(getFrame(), windowStyle, windowTitle.text16());
        break;
    case kDialogWindow:
        window = new UDialog(getFrame(), windowStyle, windowTitle.text16());
        break;
    default:
        release();
        return nullptr;
    }
    if (oldWindow)
    {
        oldWindow->removeView(this);
        // The reference taken at the start keeps the view alive through this release, until
        // addView takes that one over.
        release(); // the old window's reference, given back by removeView
        closeKeepingAWhile(oldWindow);
    }
    else if (parent)
    {
        parent->removeView(this);
        release(); // the host's reference: the view moves on
    }
    Rect moved = getFrame();
    moved.moveTo(position);
    setFrame(moved, true);

    // The kind is stored on every successful move, not only for kStoredState, so the next use of
    // the stored kind repeats it.
    static_cast<void>(getStoredState(state, true));
    if (scheme)
        window->setScheme(scheme);
    window->setController(controller);
    window->setName(defaultsName.text8());
    window->setSizeLimits(sizeLimits);
    window->setBoundsRect(windowRect);
    if (flags & kOwnBackground)
        window->setBackgroundColor(background);
    if (!windowTitle.isEmpty())
        window->setTitle(windowTitle.text16());
    // The size is set after the limits and the bounds, so of these the content's present size is
    // the last one given.
    window->setSize(Point(getFrame().width(), getFrame().height()));
    setAttachment(kAttachAll);
    // Inside the window the view starts at the corner: a frame of 640 by 480 at 50, 70 becomes 0,
    // 0, 640, 480.
    setFrame(Rect(0, 0, getFrame().width(), getFrame().height()), false);
    window->addView(this); // takes over the view's own reference of this call
    if (placeOnScreen)
        window->placeOnScreen();
    else
        window->setPosition(position);
    if (parentWindow)
        parentWindow->addChildWindow(window);
    if (oldWindow)
        window->suspendAutoLayout(true, false);
    if (controller)
    {
        // The controller hears of the window when the view is already in it but before show is
        // called here, so it can still adjust the window unseen.
        FMessage message("Windowized");
        message.setObject("Window", window, false);
        controller->handleMessage(&message);
    }
    if (show)
        window->show();
    // The state is set last, so a controller that asks for it while handling "Windowized" still
    // gets the former kind.
    windowState = state;
    return window;
}
