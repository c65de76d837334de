/*
 * Runs the application's main loop through a platform event handler and does the housekeeping
 * around it. An idle turn calls listeners and tasks, releases objects put aside, and delivers
 * deferred updates and posted messages. Keys travel along a chain that stops at the first taker.
 * Quitting is a flag, set once the application and its windows agree, that also ends modal loops.
 * The thread that constructs the controller counts as the main thread, and separate locks guard
 * the idle lists and the release list.
 */
#include "ui/shell/ucontroller.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/lockscope.h"
#include "base/mainthread.h"
#include "base/metaclass.h"
#include "base/onetimeprocedure.h"
#include "base/updatehandler.h"
#include "files/standardfolders.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "files/fnpath.h"
#include "ui/shell/iplatforminfo.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/platforminfo.h"
#include "ui/shell/shelldesktop.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/utooltipcollection.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/shell/ueventhandler.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uview.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <cstring>

namespace
{
UController* theController = nullptr;
// Atomic because the main-thread test may be asked from another thread while the constructor
// stores the id.
std::atomic<DWORD> mainThreadId{0};

bool isControllerThread()
{
    return GetCurrentThreadId() == mainThreadId.load();
}

FUnknown* createControllerInterface()
{
    UController* controller = UController::get();
    if (!controller)
        return nullptr;
    return static_cast<IApplicationController*>(controller);
}

// Both interface ids lead to the one existing controller; creating through either makes no new
// object and yields null while there is no controller.
MetaClass controllerByID1(nullptr, createControllerInterface, &IApplicationController::iid);
MetaClass controllerByID2(nullptr, createControllerInterface, &IApplicationController::iid2);
} // namespace

UController::UController(std::int32_t mode, IPlatformEventHandler* handler)
    : mode(mode), eventHandler(handler)
{
    // Set before the rest of the constructor, so code called from here on already finds the
    // controller through get().
    theController = this;
    mainThreadId.store(GetCurrentThreadId());
    setMainThreadTest(&isControllerThread);
    ownDesktop = new UDesktop;
    UApplication* application = UApplication::get();
    const std::u16string folderName = application ? application->getSettingsFolderName() : u"Application";
    setUpStandardFolders(ConstString(folderName.c_str()));
    // A handler passed in stays the caller's; only the one made here is owned and destroyed with
    // the controller.
    if (!eventHandler)
    {
        ownHandler = std::make_unique<MsEventHandler>();
        eventHandler = ownHandler.get();
    }
    if (!eventHandler->startup(mode))
    {
        // With the flag set, runMain returns at once, and startFailed tells the handler's shutdown
        // later that startup did not succeed.
        quitting.store(true);
        startFailed = true;
        OneTimeProcedure::freeLists();
    }
}

UController::~UController()
{
    // The terminate procedures run first, while the desktop, the menu bar and the event handler
    // still exist.
    OneTimeProcedure::runTerminate();
    setMainMenuBar(nullptr);
    if (progressWindow)
        static_cast<void>(endProgress());
    eventHandler->shutdown(startFailed);
    ownHandler.reset();
    ownDesktop->release();
    ownDesktop = nullptr;
    // Comes after the desktop's release, so objects put aside while it was going away are released
    // too.
    emptyReleaseList();
    keyHandlers.clear();
    setMainThreadTest(nullptr);
    if (theController == this)
        theController = nullptr;
}

UController* UController::get()
{
    return theController;
}

std::int32_t UController::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IApplicationController::iid || iid == IApplicationController::iid2)
    {
        *obj = static_cast<IApplicationController*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t UController::receiveMessage(FMessage* message)
{
    if (message->isNamed("Notification"))
    {
        const char16_t* text = message->getString("Text");
        showAlert(ConstString(text ? text : u""));
        return 1;
    }
    if (message->isNamed("Quit"))
    {
        // The message counts as handled even if the application or a window refuses to quit.
        requestQuit(0);
        return 1;
    }
    return 0;
}

void UController::runMain(UApplication* application)
{
    if (isQuitting())
        return;
    // The main menu bar belongs to the main frame window.
    if (mainMenuBar)
        mainMenuBar->attach(nullptr);
    eventHandler->startApplication(application);
    // Starting the application may already have requested the end, in which case the loop is not
    // entered.
    if (!isQuitting())
        eventHandler->runLoop();
    UToolTipCollection::get().hide();
    // Releasing an object can put further objects aside, so the list is emptied until it stays
    // empty. The inner scope gives the lock back before emptyReleaseList takes it again.
    for (;;)
    {
        {
            LockScope<FLock> scope(releaseLock);
            if (releaseList.empty())
                break;
        }
        emptyReleaseList();
    }
    if (mainMenuBar)
        mainMenuBar->detach();
}

bool UController::requestQuit(std::int32_t flags)
{
    // Once quitting has begun nobody is asked a second time.
    if (isQuitting())
        return true;
    UApplication* application = UApplication::get();
    // The application is asked before any window is closed, so its refusal leaves the windows as
    // they are.
    if (application && !application->canQuit(flags))
        return false;
    if (desktop && !desktop->closeAllWindows())
        return false;
    // The flag is set before the loop is stopped, so code that runs as the loop ends already sees
    // isQuitting.
    quitting.store(true);
    eventHandler->stopLoop();
    return true;
}

void UController::postQuit(CmObject* target)
{
    // Posting lets the caller finish first; the request is carried out when the posted messages
    // are delivered. Without a messenger nothing happens.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(target, new FMessage("Quit"));
}

void UController::postNotification(CmObject* target, const char16_t* text)
{
    FMessenger* messenger = FMessenger::instance();
    if (!messenger)
        return;
    auto* message = new FMessage("Notification");
    message->setString("Text", text);
    messenger->post(target, message);
}

bool UController::onIdle(bool throttle)
{
    // A listener may bring about another idle turn. The nested turn skips the listeners and tasks
    // but still does the releases and deliveries below.
    if (!inIdle)
    {
        inIdle = true;
        std::uint32_t now = GetTickCount();
        if (throttle)
        {
            // The signed difference stays right when the tick count wraps to 0. With nextIdleTime
            // 1000 and now 992, 8 ticks remain: the turn sleeps 5, reckons with 997 and sets the
            // next time to 1007.
            if (static_cast<std::int32_t>(nextIdleTime - now) > 5)
            {
                Sleep(5);
                now += 5;
            }
            nextIdleTime = now + 10;
        }
        if (desktop)
            desktop->onIdle(now);
        deliverIdleListeners(now);
        inIdle = false;
    }
    // Emptied before and after the deliveries, so objects that a delivery puts aside are released
    // in this same turn.
    emptyReleaseList();
    flushDeferred();
    emptyReleaseList();
    serveProgress();
    return true;
}

void UController::serveProgress()
{
    // Processing a message here may come back to an idle turn: only the
    // outermost turn processes one, and only one that waits (waiting for
    // one would hold the caller's work).
    if (!progressWindow || servingProgress)
        return;
    servingProgress = true;
    if (eventHandler->hasPendingEvents())
        eventHandler->processMessage();
    servingProgress = false;
    // The window is tested again because the message just processed may have ended the progress
    // already.
    if (progressWindow && progressCancel)
        static_cast<void>(endProgress());
}

void UController::deliverIdleListeners(std::uint32_t now)
{
    // Held during the calls too, so another thread that removes a listener or task waits until
    // this turn is done with it.
    LockScope<FLock> scope(idleLock);
    if (!idleListeners.empty())
    {
        // The turn calls the listeners listed when it began; one removed by
        // an earlier listener is skipped, and the others keep their turn.
        const std::vector<CmObject*> listeners = idleListeners;
        auto* message = new FMessage("Idle");
        message->setInt("CurrentTicks", static_cast<std::int64_t>(now));
        for (CmObject* listener : listeners)
        {
            if (isIdleListener(listener))
                listener->receiveMessage(message);
        }
        // One message serves all listeners, and the reference from its creation is dropped after
        // the last call.
        message->release();
    }
    const std::vector<IIdleTask*> tasks = idleTasks;
    for (IIdleTask* task : tasks)
    {
        // The loop runs over a copy, so a task removed during this turn is looked up and skipped.
        // The lookup relies on idleTasks being sorted by address.
        if (std::binary_search(idleTasks.begin(), idleTasks.end(), task))
            task->onIdle();
    }
}

bool UController::isIdleListener(CmObject* listener)
{
    return std::find(idleListeners.begin(), idleListeners.end(), listener) != idleListeners.end();
}

void UController::emptyReleaseList()
{
    std::vector<FUnknown*> releasing;
    {
        LockScope<FLock> scope(releaseLock);
        // The list is swapped out under the lock and released outside it. A destructor that calls
        // releaseLater then adds to the fresh list and does not disturb the loop below.
        releasing.swap(releaseList);
    }
    for (FUnknown* object : releasing)
        object->release();
}

void UController::flushDeferred()
{
    UpdateHandler* handler = UpdateHandler::instance();
    if (handler)
        handler->deliverDeferred(nullptr);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->deliverPosted();
    // A second pass, because handling the posted messages may have caused new deferred updates.
    if (handler)
        handler->deliverDeferred(nullptr);
}

// For long work on the main thread that calls this often. Calls less than 50 ms after the last
// effective one return at once unless a mouse button message waits; the others process a message
// or do an idle tick.
void UController::keepResponsive()
{
    const std::uint32_t now = GetTickCount();
    MSG waiting{};
    // The range takes in presses, releases and double clicks of the left, right and middle
    // buttons, but not mouse moves. PM_NOREMOVE leaves the message queued for processOneMessage
    // below.
    const bool mousePressWaiting =
        PeekMessageW(&waiting, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_NOREMOVE) != FALSE;
    if (now - lastResponsiveCall < 50 && !mousePressWaiting)
        return;
    const bool wasInIdle = inIdle;
    // While this is set, an idle turn started from here skips listeners and tasks, which must not
    // run in the middle of the caller's work. The old value is restored at the end, as the caller
    // may itself be inside an idle turn.
    inIdle = true;
    // If a message was last processed at 0 and calls come every 60 ms, those at 60, 120, 180 and
    // 240 only tick, and the one at 300 processes a message.
    if (now - lastResponsiveProcessing > 250 || mousePressWaiting)
    {
        processOneMessage();
        lastResponsiveProcessing = now;
    }
    else
    {
        UpdateHandler::instance()->deliverDeferred(nullptr);
        timerTick();
    }
    lastResponsiveCall = now;
    inIdle = wasInIdle;
}

bool UController::processOneMessage()
{
    eventHandler->processMessage();
    return !isQuitting();
}

void UController::runPopupLoop(UWindow* window)
{
    // Processing a message may close the window and drop its other references; this one keeps it
    // valid for the flag test. The loop also ends when the application quits.
    window->addRef();
    eventHandler->setModalState(true);
    while (!(window->getWindowFlags() & UWindow::kClosed) && processOneMessage())
    {
    }
    eventHandler->setModalState(false);
    window->release();
}

bool UController::processEvent()
{
    // Handles at most one event. The deferred work is done only when no event waits, and the
    // answer is then true.
    if (eventHandler->hasPendingEvents())
    {
        eventHandler->processMessage();
        return !isQuitting();
    }
    flushDeferred();
    return true;
}

void UController::processPendingEvents()
{
    if (eventProcessingSuspended)
        return;
    // Runs until the queue is empty, including events that arrive meanwhile, and delivers the
    // deferred work once afterwards.
    while (eventHandler->hasPendingEvents())
        eventHandler->processMessage();
    flushDeferred();
}

void UController::addIdleListener(CmObject* listener)
{
    LockScope<FLock> scope(idleLock);
    idleListeners.push_back(listener);
}

void UController::removeIdleListener(CmObject* listener)
{
    LockScope<FLock> scope(idleLock);
    auto found = std::find(idleListeners.begin(), idleListeners.end(), listener);
    if (found != idleListeners.end())
        idleListeners.erase(found);
}

void UController::releaseLater(FUnknown* object)
{
    if (!object)
        return;
    LockScope<FLock> scope(releaseLock);
    // No reference is added: the list takes over the caller's, and emptyReleaseList gives it up
    // later.
    releaseList.push_back(object);
}

void UController::addKeyHandler(IKeyHandler* handler)
{
    keyHandlers.push_back(handler);
}

void UController::removeKeyHandler(IKeyHandler* handler)
{
    auto found = std::find(keyHandlers.begin(), keyHandlers.end(), handler);
    if (found != keyHandlers.end())
        keyHandlers.erase(found);
}

bool UController::offerModifierToViewsUnderMouse(const UKeyCode& key, bool down)
{
    // Only a bare modifier key qualifies; a key with a character, or outside the range from Shift
    // to Alt, goes on along the normal chain.
    if (key.character != 0 || key.virtualKey < kShiftKey || key.virtualKey > kAltKey)
        return false;
    UDesktop* windows = UDesktop::get();
    UWindow* window = windows ? windows->getMouseWindow() : nullptr;
    if (!window)
        return false;
    Point where;
    eventHandler->getMousePosition(where);
    window->screenToLocal(where);
    // From the innermost view under the mouse outwards to its parents. Each gets a fresh copy of
    // the key, so what one view does to it does not reach the next.
    for (UView* view = window->findViewAt(where, true, nullptr); view; view = view->getParent())
    {
        UKeyCode viewKey = key;
        if (down ? view->onKeyDown(viewKey) : view->onKeyUp(viewKey))
            return true;
    }
    return false;
}

// Offers the key to the global hook, the registered handlers, the views under the mouse (modifiers
// only), the focused view, the desktop and finally the application. The first to answer true ends
// the search.
bool UController::onKeyDown(const UKeyCode& key)
{
    if (UEventHandler* hook = UEventHandler::get(); hook && hook->keyDown(key))
        return true;
    // A copy keeps the iteration valid when a handler adds or removes handlers during its call, as
    // a popup closed by the key does.
    const std::vector<IKeyHandler*> handlers = keyHandlers;
    for (IKeyHandler* handler : handlers)
    {
        if (handler->onKeyDown(key))
            return true;
    }
    if (offerModifierToViewsUnderMouse(key, true))
        return true;
    UKeyCode viewKey = key;
    if (UView* focus = ViewDesktop::get().getFocusView())
    {
        if (focus->onKeyDown(viewKey))
            return true;
    }
    if (desktop && desktop->onKeyDown(key))
        return true;
    UApplication* application = UApplication::get();
    return application && application->handleKey(key);
}

bool UController::onKeyUp(const UKeyCode& key)
{
    if (UEventHandler* hook = UEventHandler::get(); hook && hook->keyUp(key))
        return true;
    const std::vector<IKeyHandler*> handlers = keyHandlers;
    for (IKeyHandler* handler : handlers)
    {
        if (handler->onKeyUp(key))
            return true;
    }
    if (offerModifierToViewsUnderMouse(key, false))
        return true;
    UKeyCode viewKey = key;
    UView* focus = ViewDesktop::get().getFocusView();
    if (focus && focus->onKeyUp(viewKey))
        return true;
    // Unlike a press, a release that nobody took is not offered to the application.
    return desktop && desktop->onKeyUp(key);
}

void UController::setMainMenuBar(UMenuBar* bar)
{
    if (bar == mainMenuBar)
        return;
    UMenuBar* previous = mainMenuBar;
    if (previous)
        previous->detach();
    mainMenuBar = bar;
    if (bar)
    {
        // Referenced before the previous bar is released at the end. The new bar is attached here
        // only when it replaces another; the first one is attached by runMain.
        bar->addRef();
        if (previous)
            bar->attach(nullptr);
    }
    if (previous)
        previous->release();
}

bool UController::setMenuTracking(bool tracking)
{
    const bool previous = menuTracking;
    menuTracking = tracking;
    return previous;
}

void UController::setActive(bool newActive)
{
    UApplication* application = UApplication::get();
    // Without an application the state is not recorded either, so a later call with the same value
    // still takes effect.
    if (!application || newActive == active)
        return;
    active = newActive;
    application->setActive(newActive);
    if (desktop)
        desktop->setActive(newActive);
}

void UController::setLastMouseDown(const Point& position, std::int16_t button)
{
    lastMousePosition = position;
    lastMouseButton = button;
    // Starts a new press: -1 means the double click is not yet decided, and isDoubleClick settles
    // it as 1 (no) or 2 (yes).
    doubleClickState = -1;
    dragStarted = false;
}

bool UController::waitKeyRelease(const UKeyCode& key)
{
    return eventHandler->waitKeyRelease(key);
}

void UController::cancelMode()
{
    eventHandler->cancelMode();
}

bool UController::hasPendingEvents()
{
    return eventHandler->hasPendingEvents();
}

void UController::enableScreenSaver(bool on)
{
    eventHandler->enableScreenSaver(on);
}

const FNPath* UController::getApplicationFolder() const
{
    // The leading :: picks the free function of the same name; without it the method would call
    // itself endlessly. The same holds for the getters that follow.
    return ::getApplicationFolder();
}

const FNPath* UController::getTempFolder() const
{
    return ::getTempFolder();
}

const FNPath* UController::getSystemFolder() const
{
    return ::getSystemFolder();
}

const FNPath* UController::getSettingsFolder() const
{
    return ::getSettingsFolder();
}

const FNPath* UController::getCommonFilesFolder() const
{
    return ::getCommonFilesFolder();
}

std::u16string UController::getApplicationFileName() const
{
    return ::getApplicationFileName().text16();
}

std::u16string UController::getVendorFolderName() const
{
    return ::getVendorFolderName().text16();
}

void UController::setVendorFolderName(const char16_t* name)
{
    ::setVendorFolderName(ConstString(name ? name : u""));
}

FNPath* UController::getFolder(std::int32_t kind) const
{
    const FNPath* folder = nullptr;
    switch (kind)
    {
    case 1:
        folder = ::getApplicationFolder();
        break;
    case 2:
        folder = ::getSystemFolder();
        break;
    case 3:
        folder = ::getTempFolder();
        break;
    case 4:
        folder = ::getSettingsFolder();
        break;
    default:
        break;
    }
    // The caller owns the copy. An unknown kind, or a folder that is not set, gives null.
    return folder ? new FNPath(*folder) : nullptr;
}

bool UController::getUserName(String& out) const
{
    return PlatformInfo::instance()->getUserName(out);
}

bool UController::getComputerName(String& out) const
{
    return PlatformInfo::instance()->getComputerName(out);
}

std::int32_t UController::updateModifiers()
{
    modifiers = eventHandler->getModifiers();
    return modifiers;
}

void UController::setModifierBits(std::int32_t bits, bool on)
{
    // With modifiers 5, switching on bit 2 gives 7, and switching off bit 4 gives 1. The change
    // lasts until updateModifiers reads the real state again, which happens on each timer tick.
    modifiers = on ? (modifiers | bits) : (modifiers & ~bits);
}

std::int32_t UController::getMouseButtons()
{
    return eventHandler->getMouseButtons();
}

std::string UController::getModifierText(std::int32_t flags)
{
    static constexpr struct
    {
        std::int32_t bit;
        // The table's order decides the text, not the size of the bits: flags 6 give "Ctrl+Alt"
        // and flags 0 an empty text.
        const char* name;
    } names[] = {{1, "Shift"}, {4, "Ctrl"}, {2, "Alt"}, {8, "Meta"}};
    std::string text;
    for (const auto& entry : names)
    {
        if (!(flags & entry.bit))
            continue;
        if (!text.empty())
            text += '+';
        text += entry.name;
    }
    return text;
}

std::int32_t UController::parseModifierNames(const char* text)
{
    if (!text)
        return 0;
    // Finds the name anywhere in the text and minds upper and lower case, so separators do not
    // matter. "Ctrl+Alt" gives 6, while "Control" gives 8, as it does not contain "Ctrl".
    const auto has = [text](const char* name) { return std::strstr(text, name) != nullptr; };
    std::int32_t bits = 0;
    if (has("Shift"))
        bits |= 1;
    if (has("Alt") || has("Option"))
        bits |= 2;
    if (has("Ctrl") || has("Command"))
        bits |= 4;
    if (has("Meta") || has("Control"))
        bits |= 8;
    return bits;
}

void UController::sleepUntil(std::uint32_t tick)
{
    // A tick already passed gives a negative difference and no sleep; the signed reading also
    // holds across the wrap of the tick count.
    const auto remaining = static_cast<std::int32_t>(tick - GetTickCount());
    if (remaining > 0)
        Sleep(static_cast<DWORD>(remaining));
}

bool UController::timerTick()
{
    onIdle(true);
    updateModifiers();
    eventHandler->flushEvents();
    return true;
}

std::int32_t UController::addIdleTask(IIdleTask* task)
{
    LockScope<FLock> scope(idleLock);
    // Kept sorted by address for the binary searches. A task added twice is stored twice, called
    // twice in a turn and needs two removals.
    idleTasks.insert(std::upper_bound(idleTasks.begin(), idleTasks.end(), task), task);
    return 0;
}

std::int32_t UController::removeIdleTask(IIdleTask* task)
{
    LockScope<FLock> scope(idleLock);
    auto found = std::lower_bound(idleTasks.begin(), idleTasks.end(), task);
    // lower_bound yields the place where the task would stand, so the entry there has to be
    // compared before it is erased.
    if (found == idleTasks.end() || *found != task)
        return E_INVALIDARG;
    idleTasks.erase(found);
    return 0;
}

void UController::setWaitCursor(bool on)
{
    if (desktop)
        desktop->setWaitCursor(on);
}

bool UController::isWaitCursorShown()
{
    return desktop && desktop->isWaitCursorShown();
}

void UController::showCursor(bool show)
{
    if (desktop)
        desktop->showCursor(show);
}

std::int32_t UController::beginProgress(const char16_t* title)
{
    // One progress window at a time: a second begin fails until endProgress has run.
    if (progressWindow)
        return E_FAIL;
    progressCancel = 0;
    // The dialog is given the address of progressCancel, the flag serveProgress tests after each
    // message it handles.
    auto* dialog = new UProgressDialog(title, &progressCancel, 0);
    // The dialog was made with the reference it holds while open; this one
    // is the controller's until endProgress.
    dialog->addRef();
    progressWindow = dialog;
    dialog->show();
    return 0;
}

std::int32_t UController::beginProgressWindow(IController* controller)
{
    if (progressWindow)
        return E_FAIL;
    UDesktop* windows = UDesktop::get();
    UWindow* window = controller && windows ? windows->findWindowByController(controller) : nullptr;
    if (!window)
        return E_INVALIDARG;
    // The reference keeps the window valid until endProgress, even if it is closed before then.
    window->addRef();
    progressWindow = window;
    window->setModal(true); // shows it first
    return 0;
}

std::int32_t UController::endProgress()
{
    if (!progressWindow)
        return E_FAIL;
    UWindow* window = progressWindow;
    // Cleared before the window is closed, so a call that comes back here during the closing finds
    // no progress and returns E_FAIL.
    progressWindow = nullptr;
    if (window->isTypeOf("UProgressDialog", true))
    {
        progressCancel = 0;
        window->cancel();
    }
    else
    {
        // A window from beginProgressWindow leaves its modal state before it closes, undoing the
        // setModal made there.
        window->setModal(false);
        window->closeNow();
    }
    window->release();
    return 0;
}

bool UController::hasModalWindow()
{
    return desktop && desktop->isInModalLoop();
}

void UController::sleep(std::int32_t milliseconds)
{
    if (milliseconds > 0)
        Sleep(static_cast<DWORD>(milliseconds));
}

std::uint32_t UController::getTickCount()
{
    return GetTickCount();
}

bool UController::isMainThread()
{
    return isControllerThread();
}

bool UController::isEscapePressed()
{
    return eventHandler->isEscapePressed();
}

bool UController::isDoubleClick()
{
    // Decided once per press, at the first question; later calls repeat the answer until
    // setLastMouseDown resets it.
    if (doubleClickState < 0)
        doubleClickState = eventHandler->detectDoubleClick() ? 2 : 1;
    return doubleClickState == 2;
}

bool UController::isDragStart()
{
    // Only a yes is remembered: until the drag has started, each call asks the handler again.
    if (!dragStarted && eventHandler->detectDragStart())
        dragStarted = true;
    return dragStarted;
}
