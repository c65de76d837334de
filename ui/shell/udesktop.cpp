/*
 * Keeps the list of open windows, front-most first, and the state they share: keyboard focus,
 * mouse and capture window, cursor, modal depth. A focus change runs through takeFocusView, which
 * records the view in its window, and updateFocusView, which tells the old and the new holder.
 * Keys enter at dispatchKey, which tries focus navigation first and then asks the front window of
 * several types in turn. Other code reaches the desktop through faces and hooks that the
 * constructor installs and the destructor takes back. The focus, editing and cursor owner pointers
 * are borrowed, so removeWindow and forgetView must run while those views still exist.
 */
#include "ui/shell/udesktop.h"

#include "base/cmlinkedlist.h"
#include "base/cmobjectfilter.h"
#include "base/fmessage.h"
#include "base/fstring.h"
#include "base/istring.h"
#include "base/metaclass.h"
#include "base/sharedref.h"
#include "files/useralert.h"
#include "platform/win32/user32.h"
#include "ui/graphics/ucursor.h"
#include "ui/shell/ifocusnavigation.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/mainthreadrequestrelay.h"
#include "ui/shell/ualertcontroller.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/utooltipcollection.h"
#include "ui/controls/ucontrol.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/uvaluecontrol.h"
#include "ui/values/uvalueproxy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Set at the start of the constructor and cleared at the end of the destructor, so get() answers
// during nearly all of both.
UDesktop* desktopInstance = nullptr;

// Components made by one of the desktop's IDs get the desktop itself (null
// before it exists).
FUnknown* createDesktopInterface()
{
    // The pointer comes with a reference added by queryInterface, which the receiver has to
    // release.
    return getDesktopInterface();
}

MetaClass desktopByID1(nullptr, createDesktopInterface, &IDesktop::iid);
MetaClass desktopByID2(nullptr, createDesktopInterface, &IDesktop::iid2);
MetaClass desktopByID3(nullptr, createDesktopInterface, &IDesktop::iid3);

// One screen in virtual screen coordinates. The work area is the full area without the taskbar and
// docked toolbars.
struct Monitor
{
    Rect full;
    Rect work;
    bool primary = false;
};

Rect toRect(const RECT& r)
{
    return Rect(r.left, r.top, r.right, r.bottom);
}

// Callback of EnumDisplayMonitors; the list parameter carries the address of the vector that
// listMonitors fills. A monitor whose data cannot be read is left out, and returning TRUE keeps
// the enumeration going to the next one.
BOOL collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<Monitor>*>(list)->push_back(
            Monitor{toRect(info.rcMonitor), toRect(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

// Asks the system anew on each call and stores nothing. A monitor index is a position in this
// enumeration, so it holds only until the screen setup changes.
std::vector<Monitor> listMonitors()
{
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// Views that can take the keyboard focus now.
class FocusCandidateFilter : public CmObjectFilter
{
public:
    bool matches(CmObject* object) override
    {
        // Anything that is not a view is refused first, since the later tests call into the view.
        UView* view = asView(object);
        if (!view || !view->wantsFocus() || !view->isVisible() || !view->isEnabled())
            return false;
        // The two control classes carry their own value state, so a view that is enabled as such
        // is still refused when its value is disabled.
        if (auto* control = dynamic_cast<UControl*>(view); control && !control->isValueEnabled())
            return false;
        if (auto* control = dynamic_cast<UValueControl*>(view); control && !control->isValueEnabled())
            return false;
        // A view with no visible part is refused too, so the focus does not land where the user
        // cannot see it.
        Rect visible;
        return view->getVisibleRect(visible) && !visible.isEmpty();
    }
};

// The question hook of the code below the user interface (useralert.h).
bool askUserQuestion(const ConstString& text, const char16_t* firstButton, const char16_t* secondButton)
{
    // The alert is handed a pointer into this copy, so the copy has to live until the call
    // returns. A result of 1 means yes; other results count as no.
    const String message(text);
    return runAlertFromThread(message.text16(), firstButton, secondButton, nullptr, UAlertController::kQuestion) ==
           1;
}
} // namespace

UDesktop::UDesktop()
{
    // Set before anything else so that code called from the steps below already finds the desktop
    // through get().
    desktopInstance = this;
    // Called for its side effect: it sets the desktop's frame and bounds to the virtual screen.
    getScreenRect();
    if (UController* controller = UController::get())
        controller->setDesktop(&shellSide);
    ViewDesktop::install(&viewSide);
    ShellDialogs::install(&dialogSide);
    setAlertFunction(showUserAlert);
    setQuestionFunction(askUserQuestion);
}

UDesktop::~UDesktop()
{
    // Each hook is taken back only while it still points to this desktop; one that someone else
    // has installed since then stays in place.
    if (UController* controller = UController::get(); controller && controller->getDesktop() == &shellSide)
        controller->setDesktop(nullptr);
    if (&ViewDesktop::get() == &viewSide)
        ViewDesktop::install(nullptr);
    if (ShellDialogs::get() == &dialogSide)
        ShellDialogs::install(nullptr);
    if (getAlertFunction() == showUserAlert)
        setAlertFunction(nullptr);
    if (getQuestionFunction() == askUserQuestion)
        setQuestionFunction(nullptr);
    // Windows still registered hold their own reference; it goes with the
    // desktop.
    std::vector<UWindow*> left;
    // The list is emptied before the first release. If a window calls back while it goes,
    // removeWindow finds nothing listed and returns at once.
    left.swap(windows);
    activeWindow = mouseWindow = captureWindow = nullptr;
    for (UWindow* window : left)
        window->release();
    if (cursor)
        cursor->release();
    if (waitCursor)
        waitCursor->release();
    // Gives back the references pushCursor took for entries that were never popped. An entry may
    // hold a null cursor.
    for (auto& kept : cursorStack)
        if (kept.first)
            kept.first->release();
    desktopInstance = nullptr;
}

UDesktop* UDesktop::get()
{
    return desktopInstance;
}

// Broadcasts to the windows listed at the start; one opened meanwhile is not told. The membership
// test compares pointers alone, so it does not touch a window that is already gone. The answer is
// 1 whatever the windows returned.
std::int32_t UDesktop::receiveMessage(FMessage* message)
{
    // A window closed by an earlier one during the broadcast is skipped.
    const std::vector<UWindow*> copy = windows;
    for (UWindow* window : copy)
    {
        if (containsWindow(window))
            window->receiveMessage(message);
    }
    return 1;
}

// ---- Window list ----

void UDesktop::addWindow(UWindow* window)
{
    // Null and windows already listed are ignored, so a window appears in the list once.
    if (!window || containsWindow(window))
        return;
    const std::int32_t type = window->getWindowType();
    if (type == kDocument || type == kDocumentLike)
    {
        // Runs before the insertion below; afterwards the search could return the new document
        // window instead of the one losing the front place.
        if (UWindow* front = findWindowByType(kDocument))
        {
            UToolTipCollection::get().hide();
            front->onFocusLost();
        }
    }
    windows.insert(windows.begin(), window);
}

void UDesktop::removeWindow(UWindow* window)
{
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end())
        return;
    // Called while the window is still listed. It may reorder the list, which would invalidate the
    // iterator found above, so the position is looked up again below.
    window->onFocusLost();
    windows.erase(std::find(windows.begin(), windows.end(), window));
    // While every window closes the desktop keeps its state until the end.
    if (windowFlags & kClosingAll)
        return;
    // The next document is not raised here but in onIdle, when the closing is over. Several
    // documents closed before the next idle call thus lead to a single activation.
    if (window->getWindowType() == kDocument)
        setWindowFlag(kActivateFrontDocument, true);
    // Also clears the mouse, capture and active window pointers, which would otherwise point to a
    // closed window.
    forgetWindow(window);
    if (keyboardFocus && keyboardFocus->getWindow() == window)
        keyboardFocus = nullptr;
    if (editingView && editingView->getWindow() == window)
        editingView = nullptr;
}

// Harmless for a window that is no longer listed: the erase then removes nothing, and the pointers
// are still cleared.
void UDesktop::forgetWindow(UWindow* window)
{
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    if (mouseWindow == window)
        mouseWindow = nullptr;
    if (captureWindow == window)
        captureWindow = nullptr;
    if (activeWindow == window)
        activeWindow = nullptr;
}

bool UDesktop::containsWindow(UWindow* window) const
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Changes the desktop's own order, where index 0 is the front; the platform window is not touched
// here. Unlisted windows are ignored rather than added.
void UDesktop::moveToFront(UWindow* window)
{
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end() || found == windows.begin())
        return;
    windows.erase(found);
    windows.insert(windows.begin(), window);
}

void UDesktop::moveToBack(UWindow* window)
{
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end() || found + 1 == windows.end())
        return;
    windows.erase(found);
    windows.push_back(window);
}

// Searches from the front and stops at the first match, so with several matches the front-most
// wins. The other find methods are built on this and share that rule.
UWindow* UDesktop::findWindow(const std::function<bool(UWindow*)>& accept) const
{
    auto found = std::find_if(windows.begin(), windows.end(), accept);
    return found == windows.end() ? nullptr : *found;
}

UWindow* UDesktop::findWindowByType(std::int32_t type) const
{
    return findWindow([type](UWindow* window) { return window->getWindowType() == type; });
}

bool UDesktop::isFrontOfItsType(UWindow* window) const
{
    return window && findWindowByType(window->getWindowType()) == window;
}

UWindow* UDesktop::findWindowByController(IController* controller) const
{
    return findWindow([controller](UWindow* window) { return window->getController() == controller; });
}

UWindow* UDesktop::findWindowByTitle(const char16_t* text) const
{
    return findWindow([text](UWindow* window) { return window->getTitle().equals16(text); });
}

namespace
{
// A null class name accepts any window. Besides the window itself its first sub view is tested, so
// a plain window can be found by the class of its content.
bool isOfClass(UWindow* window, const char* className)
{
    if (!className)
        return true;
    if (window->isTypeOf(className, true))
        return true;
    const std::vector<UView*>& views = window->getSubViews();
    return !views.empty() && views.front()->isTypeOf(className, true);
}

// Tests the object behind the controller interface; a controller without such an object matches
// only a null class name.
bool isOfControllerClass(UWindow* window, const char* className)
{
    if (!className)
        return true;
    CmObject* object = unknownToCmObject(window->getController());
    return object && object->isTypeOf(className, true);
}

// Whether the window shows the model (or one of the models); a window that
// does not answer "ModelCompare" shows none.
bool showsModel(UWindow* window, CmObject* model, CmContainer* models)
{
    if (!model && !models)
        return true;
    FMessage compare("ModelCompare");
    // A single model takes precedence: when both are given, the list of models is not sent.
    if (model)
        compare.setObject("Model", model, false);
    else
        compare.setObject("Models", models, false);
    return window->receiveMessage(&compare) == 1;
}
} // namespace

// Appends to the list without clearing it, and answers whether this call added something. A list
// that already holds two windows and gains none keeps its two, and the answer is false.
bool UDesktop::collectWindows(const std::function<bool(UWindow*)>& accept, std::vector<UWindow*>& list) const
{
    bool found = false;
    for (UWindow* window : windows)
    {
        if (!accept(window))
            continue;
        list.push_back(window);
        found = true;
    }
    return found;
}

bool UDesktop::collectWindowsByClass(const char* className, std::vector<UWindow*>& list) const
{
    return collectWindows([className](UWindow* window) { return isOfClass(window, className); }, list);
}

UWindow* UDesktop::findWindowByControllerClass(const char* className) const
{
    return findWindow([className](UWindow* window) { return isOfControllerClass(window, className); });
}

bool UDesktop::collectWindowsByControllerClass(const char* className, std::vector<UWindow*>& list) const
{
    return collectWindows([className](UWindow* window) { return isOfControllerClass(window, className); },
                          list);
}

UWindow* UDesktop::findWindowBySettingsNameAndModel(const char* settingsName, CmObject* model) const
{
    // A string_view must not be built from a null pointer, so a null name is compared as an empty
    // one.
    const std::string_view name(settingsName ? settingsName : "");
    // The name is compared first; the model test sends a message to the window, which is spared
    // for windows of another name.
    return findWindow(
        [name, model](UWindow* window)
        { return name == window->getSettingsName().text8() && showsModel(window, model, nullptr); });
}

UWindow* UDesktop::findWindowByClassAndModel(const char* className, CmObject* model) const
{
    return findWindow([className, model](UWindow* window)
                      { return isOfClass(window, className) && showsModel(window, model, nullptr); });
}

UWindow* UDesktop::findWindowByClassAndModels(const char* className, CmContainer* models) const
{
    return findWindow([className, models](UWindow* window)
                      { return isOfClass(window, className) && showsModel(window, nullptr, models); });
}

bool UDesktop::collectWindowsByClassAndModel(const char* className, CmObject* model,
                                             std::vector<UWindow*>& list) const
{
    return collectWindows([className, model](UWindow* window)
                          { return isOfClass(window, className) && showsModel(window, model, nullptr); },
                          list);
}

bool UDesktop::collectWindowsByClassAndModels(const char* className, CmContainer* models,
                                              std::vector<UWindow*>& list) const
{
    return collectWindows([className, models](UWindow* window)
                          { return isOfClass(window, className) && showsModel(window, nullptr, models); },
                          list);
}

// Searches from the front again after each close, because closing changes the list and could take
// other windows along. The limit ends the loop if closing keeps bringing up new windows of the
// class. The answer tells whether closeNow was called at all.
bool UDesktop::closeAllOfClass(const char* className)
{
    constexpr int kMostClosed = 1000;
    bool closed = false;
    for (int count = 0; count < kMostClosed; ++count)
    {
        UWindow* window = findWindow([className](UWindow* one) { return isOfClass(one, className); });
        if (!window)
            break;
        window->closeNow();
        closed = true;
        // A window that stays listed after closing would be found again.
        if (containsWindow(window))
            break;
    }
    return closed;
}

void UDesktop::collectViewsByName(const char* className, std::vector<UView*>& list, bool deep) const
{
    // A std::function rather than a plain lambda, since it has to call itself. It tests sub views
    // only, so the windows themselves are never added; a view comes before its descendants.
    // Without deep, the direct sub views of each window are looked at and nothing below them.
    std::function<void(const UView*)> collect = [&](const UView* container)
    {
        for (UView* view : container->getSubViews())
        {
            if (view->isTypeOf(className, true))
                list.push_back(view);
            if (deep)
                collect(view);
        }
    };
    for (UWindow* window : windows)
        collect(window);
}

bool UDesktop::closeAll()
{
    // While this flag is set removeWindow takes a window off the list but leaves the focus, active
    // window and activation flag alone. Both ways out of the method clear it again.
    setWindowFlag(kClosingAll, true);
    if (!close())
    {
        setWindowFlag(kClosingAll, false);
        return false;
    }
    // Each round shortens the list even if closeNow leaves the front window in it, so the loop
    // does not get stuck on one window.
    while (!windows.empty())
    {
        UWindow* front = windows.front();
        front->closeNow();
        // A window that was closed before and is still listed goes here.
        if (!windows.empty() && windows.front() == front)
            windows.erase(windows.begin());
    }
    setWindowFlag(kClosingAll, false);
    return true;
}

// ---- Activation and mouse ----

bool UDesktop::onActivate(bool active)
{
    if (!active)
    {
        // Has to be saved before updateFocusView runs, because that clears keyboardFocus.
        savedFocusView = keyboardFocus;
        if (UWindow* window = savedFocusView ? asWindow(savedFocusView->getWindow()) : nullptr)
        {
            // Emptying the window's focus view and then updating sends the usual loss notices to
            // the view, as if the focus had moved to nothing.
            window->setFocusView(nullptr);
            updateFocusView(window);
        }
        // Covers a focus view whose root is no window, for which the block above does not run.
        keyboardFocus = nullptr;
        return true;
    }
    UView* saved = savedFocusView;
    // Cleared before the restore, so the saved view is used once. A view hidden in the meantime
    // does not get the focus back.
    savedFocusView = nullptr;
    if (saved && saved->isVisible())
    {
        if (UWindow* window = asWindow(saved->getWindow()))
        {
            window->setFocusView(saved);
            updateFocusView(window);
        }
    }
    return true;
}

void UDesktop::onWindowActivated(UWindow* window, bool active)
{
    if (active && !(windowFlags & kRestoringLayout))
        updateFocusView(window);
    // Popup and full screen windows take the focus but leave activeWindow as it was, so the window
    // beneath them still counts as the active one.
    if (window->isTypeOf("UPopupWindow", true) || window->isTypeOf("UFullScreenWindow", true))
        return;
    activeWindow = active ? window : nullptr;
}

// Moves the mouse capture: the old holder's platform window lets go before the new one takes it.
// Null just ends the capture.
void UDesktop::setCaptureWindow(UWindow* window)
{
    if (window == captureWindow)
        return;
    if (captureWindow && captureWindow->getPlatformWindow())
        captureWindow->getPlatformWindow()->setMouseCapture(false);
    captureWindow = window;
    if (!window)
        return;
    if (window->getPlatformWindow())
        window->getPlatformWindow()->setMouseCapture(true);
    // With the capture elsewhere, the window last under the mouse is sent a leave event so that it
    // can drop its hover state.
    if (mouseWindow && mouseWindow != window)
    {
        WindowMouseEvent leave;
        leave.kind = WindowMouseEvent::kLeave;
        mouseWindow->dispatchMouseEvent(leave);
    }
}

std::int32_t UDesktop::queryInterface(const FUID& iid, void** obj)
{
    // The three IDs lead to the same service face. The reference is counted on the desktop itself,
    // and the caller has to release it.
    if (iid == IDesktop::iid || iid == IDesktop::iid2 || iid == IDesktop::iid3)
    {
        addRef();
        *obj = static_cast<IDesktop*>(&serviceSide);
        return S_OK;
    }
    return UWindow::queryInterface(iid, obj);
}

// Null without a desktop; otherwise the caller owns one reference to the result.
IDesktop* getDesktopInterface()
{
    UDesktop* desktop = UDesktop::get();
    IDesktop* service = nullptr;
    if (desktop && desktop->queryInterface(IDesktop::iid, reinterpret_cast<void**>(&service)) != S_OK)
        return nullptr;
    return service;
}

void UDesktop::setMousePosition(const Point& point)
{
    if (UController* controller = UController::get(); controller && controller->getEventHandler())
        controller->getEventHandler()->setMousePosition(point);
}

// Asks the views under the mouse for a value, front-most first, and stops at the first that has
// one. Without a mouse window or a known mouse position the answer is false.
bool UDesktop::findValueAtMouse(UValue*& value, String& name, bool editableOnly)
{
    Point screen;
    if (!mouseWindow || !getMousePosition(screen))
        return false;
    Point inWindow = screen;
    mouseWindow->screenToLocal(inWindow);
    CmLinkedList under;
    mouseWindow->collectViewsAt(inWindow, under, true, nullptr);
    // Collected back to front: the front-most view is asked first.
    for (std::int32_t index = under.count() - 1; index >= 0; --index)
    {
        auto* view = static_cast<UView*>(under.at(index));
        // Conversion changes the point in place, so each view starts from a fresh copy of the
        // screen position.
        Point local = screen;
        view->screenToLocal(local);
        if (view->findValueAt(&local, editableOnly, value, name))
            return true;
    }
    return false;
}

// Null when there is no value under the mouse; otherwise the caller has to release the result.
IValue2* UDesktop::ServiceSide::getValueAtMouse()
{
    IValue2* value = nullptr;
    getValueAtMouse2(value, nullptr);
    return value;
}

// Answers 0 when a value was found and 1 when not; value is null in the latter case. The name is
// optional, as getValueAtMouse shows by passing null.
std::int32_t UDesktop::ServiceSide::getValueAtMouse2(IValue2*& value, IStringResult* name)
{
    value = nullptr;
    UValue* found = nullptr;
    String foundName;
    if (!desktop.findValueAtMouse(found, foundName, false) || !found)
        return 1;
    // The caller holds a proxy that follows the value, not the value itself.
    SharedRef<UValueProxy> proxy(new UValueProxy(found));
    // Gives the caller a reference of its own, which outlasts the local one dropped at the end of
    // the method.
    proxy->queryInterface(IValue2::iid, reinterpret_cast<void**>(&value));
    if (name)
        name->setText(foundName.text8());
    return 0;
}

namespace
{
// Null for a null window or one without the interface. Otherwise the result carries a reference
// for the caller, which also holds for the two front window methods below.
IWindow* windowInterfaceOf(UWindow* window)
{
    IWindow* face = nullptr;
    if (window && window->queryInterface(IWindow::iid, reinterpret_cast<void**>(&face)) != S_OK)
        return nullptr;
    return face;
}
} // namespace

IWindow* UDesktop::ServiceSide::getFrontDocumentWindow()
{
    return windowInterfaceOf(desktop.findWindowByType(kDocument));
}

IWindow* UDesktop::ServiceSide::getFrontPanel()
{
    return windowInterfaceOf(desktop.findWindowByType(kPanel));
}

std::int32_t UDesktop::ServiceSide::getMousePosition(std::int32_t& x, std::int32_t& y)
{
    Point where;
    // On failure x and y stay untouched and the answer is 1.
    if (!desktop.getMousePosition(where))
        return 1;
    x = where.x;
    y = where.y;
    return 0;
}

std::int32_t UDesktop::ServiceSide::setMousePosition(std::int32_t x, std::int32_t y)
{
    desktop.setMousePosition(Point(x, y));
    return 0;
}

// Answers in screen coordinates. The window under the mouse is asked first and its local position
// converted; the platform event handler is the fallback, and its position is used as it comes.
bool UDesktop::getMousePosition(Point& out)
{
    if (mouseWindow && mouseWindow->getMousePosition(out))
    {
        mouseWindow->localToScreen(out);
        return true;
    }
    UController* controller = UController::get();
    if (!controller || !controller->getEventHandler())
        return false;
    controller->getEventHandler()->getMousePosition(out);
    return true;
}

// Drops the pointers the desktop keeps to this view and to views inside it. The kept views are
// themselves asked whether they descend from it, so this has to run before the tree is taken
// apart.
void UDesktop::forgetView(UView* view)
{
    if (!view)
        return;
    auto leaving = [view](UView* kept) { return kept && (kept == view || kept->isDescendantOf(view)); };
    if (leaving(cursorOwner))
    {
        if (cursor)
            cursor->release();
        cursor = nullptr;
        cursorOwner = nullptr;
        // A wait cursor stays on screen; otherwise the arrow replaces the cursor whose owner is
        // leaving.
        if (!waitCursor)
            showPlatformCursor(nullptr);
    }
    // A kept cursor stays; the view it belonged to does not.
    for (auto& kept : cursorStack)
        if (leaving(kept.second))
            kept.second = nullptr;
    if (leaving(keyboardFocus))
        keyboardFocus = nullptr;
    if (leaving(savedFocusView))
        savedFocusView = nullptr;
    if (leaving(editingView))
        editingView = nullptr;
    UToolTipCollection::get().forgetView(view);
    URootView::forgetView(view);
}

// ---- Keyboard focus ----

void UDesktop::updateFocusView(UWindow* window)
{
    // While a layout is being restored focus changes are ignored here, whoever asks for them.
    if (!window || (windowFlags & kRestoringLayout))
        return;
    window->onFocusTaken();
    // Read after onFocusTaken, so that a focus view the window chooses in that call is already
    // taken into account.
    UView* newFocus = window->getFocusView();
    if (newFocus == keyboardFocus)
        return;
    if (UView* old = keyboardFocus; old && old->isAttached())
    {
        // Cleared before the old view is told. If its handlers change the focus again, the nested
        // call sees no old holder and does not notify this view a second time.
        keyboardFocus = nullptr;
        old->drawFocus(false);
        old->onFocusLost();
        // The old view's own window hears of it: a dialog moves its default
        // highlight only among its own buttons.
        UWindow* oldWindow = asWindow(old->getWindow());
        FMessage message("OnViewLooseFocus");
        message.setObject("View", old, false);
        (oldWindow ? oldWindow : window)->receiveMessage(&message);
    }
    keyboardFocus = newFocus;
    if (!newFocus)
        return;
    newFocus->onFocusTaken();
    FMessage message("OnViewTakeFocus");
    message.setObject("View", newFocus, false);
    window->receiveMessage(&message);
    // The handlers above may have moved the focus on; the highlight is drawn only if the view
    // still holds it.
    if (keyboardFocus == newFocus && !newFocus->isUpdateDeferred())
        newFocus->drawFocus(true);
}

// Gives the focus to a view. Null is ignored; taking the focus away needs kClearFocus.
void UDesktop::takeFocusView(UView* view)
{
    if (!view)
        return;
    // A marker value, not a view, so it has to be recognised before the pointer is used.
    if (view == kClearFocus)
    {
        UView* old = keyboardFocus;
        if (editingView == old)
            editingView = nullptr;
        keyboardFocus = nullptr;
        if (!old)
            return;
        // The window's remembered focus view is emptied as well, or the next updateFocusView would
        // hand the focus straight back.
        if (UWindow* window = asWindow(old->getWindow()); window && window->getFocusView() == old)
            window->setFocusView(nullptr);
        old->drawFocus(false);
        old->onFocusLost();
        return;
    }
    if (UWindow* window = asWindow(view->getWindow()))
    {
        window->setFocusView(view);
        updateFocusView(window);
        return;
    }
    // A view in a root that is no window (an offscreen root) takes the
    // focus directly.
    if (view == keyboardFocus)
        return;
    UView* old = keyboardFocus;
    keyboardFocus = view;
    if (old)
        old->onFocusLost();
    view->onFocusTaken();
}

// Ends the edit in the given window, or in whichever window it runs when the argument is null.
void UDesktop::endEditing(UWindow* window)
{
    if (!editingView || (window && editingView->getWindow() != window))
        return;
    // Kept in a local because onFocusLost may itself change editingView.
    UView* editing = editingView;
    editing->onFocusLost();
    if (keyboardFocus == editing)
        keyboardFocus = nullptr;
    editingView = nullptr;
}

bool UDesktop::handleNavigationKey(const UKeyCode& key)
{
    // Combinations with any modifier but Shift are not navigation: Ctrl+Tab answers false and goes
    // on to the windows in dispatchKey.
    if (key.modifiers & ~UKeyCode::kShift)
        return false;
    const std::uint8_t code = key.virtualKey;
    // While a view is being edited, its parent is offered these keys first, for instance to move
    // the edit to another cell. Left and right are not in the list. If the parent declines, Tab
    // moves the focus as usual, and the up, down and page keys count as unhandled.
    if (keyboardFocus && keyboardFocus == editingView &&
        (code == UKeyCode::kTab || code == UKeyCode::kUp || code == UKeyCode::kDown ||
         code == UKeyCode::kPageUp || code == UKeyCode::kPageDown))
    {
        UKeyCode passed = key;
        if (UView* parentView = keyboardFocus->getParent(); parentView && parentView->onKeyDown(passed))
            return true;
    }
    if (code == UKeyCode::kTab)
        return moveFocus(!(key.modifiers & UKeyCode::kShift), false, 0);
    // The left and right keys move among controls only, while Tab reaches any candidate.
    if (code == UKeyCode::kLeft)
        return moveFocus(false, true, 0);
    if (code == UKeyCode::kRight)
        return moveFocus(true, true, 0);
    return false;
}

// Moves the focus away from a view that is done with it. Outside modal dialogs the nearest enabled
// ancestor that wants the focus gets it; failing that, the next view in tab order. True means the
// window uses keyboard navigation, even if no other view could take the focus.
bool UDesktop::passFocusOn(UView* view)
{
    UWindow* window = view ? asWindow(view->getWindow()) : nullptr;
    if (!window || !window->hasStyle(kKeyboardNavigation))
        return false;
    // The focus change may close the edit's window: the view stays until
    // the move is done.
    view->addRef();
    bool passed = false;
    if (window->getWindowType() != kModalDialog)
        for (UView* up = view->getParent(); up && up != window && !passed; up = up->getParent())
            if (up->wantsFocus() && up->isEnabled())
            {
                takeFocusView(up);
                passed = true;
            }
    if (!passed)
    {
        // The view itself is no candidate while the next one is sought.
        const bool wanted = view->wantsFocus();
        // FocusCandidateFilter refuses views that do not want the focus, which is what excludes
        // this one. The former setting is put back right after the search.
        view->setWantsFocus(false);
        static_cast<void>(moveFocus(true, false, 0));
        view->setWantsFocus(wanted);
    }
    view->release();
    return true;
}

bool UDesktop::moveFocus(bool forward, bool controlsOnly, std::int32_t direction)
{
    FocusCandidateFilter candidates;
    UView* focus = keyboardFocus;
    // With nothing focused, the search starts in the front modal dialog or, without one, the front
    // document. A move limited to controls does not start a focus.
    if (!focus)
    {
        UWindow* window = findWindowByType(kModalDialog);
        if (!window)
            window = findWindowByType(kDocument);
        if (!window || controlsOnly)
            return false;
        UView* first = window->findFirstDeep(candidates);
        if (!first)
            return false;
        takeFocusView(first);
        return true;
    }
    if (controlsOnly && !focus->isTypeOf("UControl", true) && !focus->isTypeOf("UMatrixClient", true))
        return false;
    // An ancestor that manages its own navigation goes before the general order. Its answer is
    // taken without the candidate filter and scrolled into view first.
    if (UView* led = askNavigatingAncestors(focus, forward, controlsOnly, direction))
    {
        Rect visible(0, 0, led->getWidth(), led->getHeight());
        led->makeRectVisible(visible, false);
        takeFocusView(led);
        return true;
    }
    // Direction 0 follows the tab order, 1 looks left or right, other values up or down; forward
    // means right or down.
    UView* found = direction == 0 ? moveInTabOrder(focus, forward, controlsOnly)
                                  : nearestInDirection(focus, forward, direction);
    if (!found || found == focus)
        return false;
    takeFocusView(found);
    return true;
}

// Asks from the innermost ancestor outwards. One that returns no view passes the question on to
// the next, and null means that none had an answer.
UView* UDesktop::askNavigatingAncestors(UView* focus, bool forward, bool controlsOnly, std::int32_t direction)
{
    for (UView* up = focus->getParent(); up; up = up->getParent())
    {
        void* found = nullptr;
        if (up->queryInterface(IFocusNavigation::iid, &found) != S_OK || !found)
            continue;
        auto* navigation = static_cast<IFocusNavigation*>(found);
        UView* next = navigation->nextFocusView(focus, forward, controlsOnly, direction);
        navigation->release();
        if (next)
            return next;
    }
    return nullptr;
}

UView* UDesktop::firstInTabOrder(UView& root)
{
    FocusCandidateFilter candidates;
    return root.findFirstDeep(candidates);
}

// Looks past the current view in its container, then climbs, treating the container as the current
// view one level up. The search wraps at the root, or already in the first container for a
// controls-only move. With controls A, B, C and the focus on C, forward then gives A. A lone
// candidate wraps to itself, which moveFocus treats as no move.
UView* UDesktop::moveInTabOrder(UView* focus, bool forward, bool controlsOnly)
{
    FocusCandidateFilter candidates;
    UView* current = focus;
    UView* container = focus->getParent();
    while (container)
    {
        UView* next = forward ? container->findNextInTabOrder(&candidates, current)
                              : container->findPreviousInTabOrder(&candidates, current);
        if (next)
            return next;
        if (controlsOnly || !container->getParent())
            return forward ? container->findFirstDeep(candidates) : container->findLastDeep(candidates);
        current = container;
        container = container->getParent();
    }
    return nullptr;
}

UView* UDesktop::nearestInDirection(UView* focus, bool forward, std::int32_t direction)
{
    UView* window = focus->getWindow();
    if (!window)
        return nullptr;
    // A frame is relative to its parent, so views from different containers can be compared only
    // in screen coordinates.
    auto screenRect = [](UView* view)
    {
        Point origin;
        view->frameToScreen(origin);
        const URect& f = view->getFrame();
        return Rect(origin.x, origin.y, origin.x + f.width(), origin.y + f.height());
    };
    FocusCandidateFilter candidates;
    CmLinkedList list;
    window->collectSubViews(candidates, list, true);
    const Rect from = screenRect(focus);
    UView* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::int32_t index = 0; index < list.count(); ++index)
    {
        UView* view = asView(list.at(index));
        if (!view || view == focus)
            continue;
        const Rect r = screenRect(view);
        // A candidate has to lie wholly beyond the edge in the wanted direction; touching edges
        // are allowed.
        const bool qualifies = direction == 1 ? (forward ? r.left >= from.right : r.right <= from.left)
                                              : (forward ? r.top >= from.bottom : r.bottom <= from.top);
        if (!qualifies)
            continue;
        // Measured between top left corners. From (100,100), a view at (160,100) is 60 away and
        // one at (155,140) about 68, so the first wins although the second starts further left. On
        // equal distances the view collected first stays.
        const double distance = std::hypot(double(r.left - from.left), double(r.top - from.top));
        if (distance < nearestDistance)
        {
            nearest = view;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// ---- Cursors ----

void UDesktop::showPlatformCursor(UCursor* shown)
{
    // Null stands for the arrow. If there is no arrow cursor either, the shown one is left alone.
    if (!shown)
        shown = UCursor::getCursor("arrow");
    if (shown)
        shown->set();
}

void UDesktop::setCursor(UCursor* newCursor, UView* owner)
{
    // The value -1 means leave the cursor as it is; it is no object and must not be counted.
    if (newCursor == reinterpret_cast<UCursor*>(-1))
        return;
    const bool hadCursor = cursor != nullptr;
    // The new cursor is counted before the old one is released. When the same cursor is set again,
    // the other order could destroy it in between.
    if (newCursor)
        newCursor->addRef();
    if (cursor)
        cursor->release();
    cursor = newCursor;
    cursorOwner = newCursor ? owner : nullptr;
    // During a wait the new cursor is only recorded, and the wait cursor stays on screen.
    if (waitCursor)
        return;
    // With no cursor before and none now, the platform's cursor is not touched.
    if (cursor || hadCursor)
        showPlatformCursor(cursor);
}

// Keeps the current cursor and owner for popCursor. The stack takes its own reference, because
// setCursor releases the desktop's one. An empty cursor is pushed too, so that pushes and pops
// pair up.
void UDesktop::pushCursor(UCursor* pushed, UView* owner)
{
    if (cursor)
        cursor->addRef();
    cursorStack.emplace_back(cursor, cursorOwner);
    setCursor(pushed, owner);
}

bool UDesktop::popCursor()
{
    if (cursorStack.empty())
        return false;
    const auto [kept, owner] = cursorStack.back();
    cursorStack.pop_back();
    // setCursor adds its reference before the stack's one goes below, so the count of a kept
    // cursor runs from 1 to 2 and back to 1. The owner is null if its view was forgotten
    // meanwhile.
    setCursor(kept, owner);
    if (kept)
        kept->release();
    return true;
}

// The result is borrowed; the caller must not release it.
UCursor* UDesktop::refreshCursor()
{
    if (cursor)
        return cursor;
    if (waitCursor)
        return waitCursor;
    return UCursor::getCursor("arrow");
}

void UDesktop::setWaitCursor(bool on, UCursor* shown)
{
    // Waits do not nest: a second on is ignored, and a single off ends the wait.
    if (on == isWaitCursorShown())
        return;
    if (on)
    {
        waitCursor = shown ? shown : UCursor::getCursor("wait");
        // Without a cursor to show, the wait state does not begin, so a later off has nothing to
        // undo.
        if (!waitCursor)
            return;
        waitCursor->addRef();
        waitCursor->set();
        return;
    }
    waitCursor->release();
    waitCursor = nullptr;
    showPlatformCursor(shown);
}

void UDesktop::showCursor(bool show)
{
    UCursor::showCursor(show);
}

// ---- Modal state ----

void UDesktop::changeModalDepth(bool up)
{
    // Never falls below zero: a surplus step down at 0 gives max(-1, 0) = 0, so the next step up
    // still leads to 1.
    modalDepth = up ? modalDepth + 1 : std::max(modalDepth - 1, 0);
}

// ---- Screens ----

Rect UDesktop::getScreenRect()
{
    // The virtual screen is the box around all monitors, and its origin may be negative. With two
    // 1920 wide monitors, the second left of the primary, left is -1920, the width 3840 and right
    // 1920.
    const std::int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const std::int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const Rect screen(left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // The frame keeps the virtual screen position while the bounds start at 0,0; for the example
    // above they run from 0 to 3840.
    static_cast<Rect&>(frame) = screen;
    static_cast<Rect&>(bounds) = Rect(0, 0, screen.width(), screen.height());
    return screen;
}

std::int32_t UDesktop::getMonitorCount()
{
    // At least 1, matching getMonitorRect, which offers the whole virtual screen when no monitor
    // is listed.
    return std::max<std::int32_t>(static_cast<std::int32_t>(listMonitors().size()), 1);
}

std::int32_t UDesktop::getPrimaryMonitorIndex()
{
    const std::vector<Monitor> monitors = listMonitors();
    for (std::size_t index = 0; index < monitors.size(); ++index)
    {
        if (monitors[index].primary)
            return static_cast<std::int32_t>(index);
    }
    return 0;
}

// With no monitor listed, any index gets the virtual screen. Otherwise an index out of range
// answers false and leaves out untouched.
bool UDesktop::getMonitorRect(std::int32_t index, Rect& out, bool workArea)
{
    const std::vector<Monitor> monitors = listMonitors();
    if (monitors.empty())
    {
        out = getScreenRect();
        return true;
    }
    if (index < 0 || index >= static_cast<std::int32_t>(monitors.size()))
        return false;
    out = workArea ? monitors[index].work : monitors[index].full;
    return true;
}

// Moves the rect into the monitor that contains the point, kept off its edges by the inset. If the
// point is on no monitor the rect is unchanged and the answer is false.
bool UDesktop::getMonitorRectAt(const Point& point, Rect& rect, std::int32_t inset)
{
    std::vector<Monitor> monitors = listMonitors();
    if (monitors.empty())
        monitors.push_back(Monitor{getScreenRect(), getScreenRect(), true});
    for (const Monitor& monitor : monitors)
    {
        if (!monitor.full.pointInside(point))
            continue;
        Rect area = monitor.full;
        area.inset(inset);
        rect.moveInside(area);
        return true;
    }
    return false;
}

// This is the whole virtual screen, not one monitor.
Rect UDesktop::getMainScreenRect()
{
    return getScreenRect();
}

// The first monitor the rect overlaps, not the one holding most of it: a rect across monitors 0
// and 1 gives 0 even if it lies mainly on 1. A rect outside them all gives 0 as well.
std::int32_t UDesktop::monitorIndexOf(const Rect& rect)
{
    const std::int32_t count = getMonitorCount();
    for (std::int32_t index = 0; index < count; ++index)
    {
        Rect monitor;
        if (getMonitorRect(index, monitor, false) && monitor.overlaps(rect))
            return index;
    }
    return 0;
}

// A size placed at 0,0, not a position. With several monitors it is that of the primary one,
// provided at least 100 wide remains; in other cases it is that of the whole virtual screen.
Rect UDesktop::getPrimaryScreenSize()
{
    const Rect main = getMainScreenRect();
    Rect size(0, 0, main.width(), main.height());
    Rect primary;
    if (getMonitorCount() > 1 && getMonitorRect(getPrimaryMonitorIndex(), primary, false) &&
        primary.bound(main) && primary.width() >= 100)
        size = Rect(0, 0, primary.width(), primary.height());
    return size;
}

// If the primary monitor's rect cannot be had, area keeps the virtual screen and the rect is moved
// into that.
void UDesktop::placeInPrimaryMonitor(Rect& rect)
{
    Rect area = getMainScreenRect();
    if (getMonitorCount() > 1)
        getMonitorRect(getPrimaryMonitorIndex(), area, false);
    rect.moveInside(area);
}

// ---- Idle ----

void UDesktop::onIdle(std::uint32_t now)
{
    viewSide.notifyListeners(now);
    if (!(windowFlags & kActivateFrontDocument))
        return;
    // Cleared before the modal test, so a request that comes due during a modal state is dropped,
    // not postponed.
    setWindowFlag(kActivateFrontDocument, false);
    if (modalDepth > 0)
        return;
    if (UWindow* front = findWindowByType(kDocument))
        front->toFront();
}

// ---- The faces ----

bool UDesktop::ViewSide::isDoubleClick()
{
    // The controller may not exist; this and the following queries then answer false or 0.
    UController* controller = UController::get();
    return controller && controller->isDoubleClick();
}

bool UDesktop::ViewSide::trackMouseStep()
{
    UController* controller = UController::get();
    return controller && controller->timerTick();
}

void UDesktop::ViewSide::keepResponsive()
{
    if (UController* controller = UController::get())
        controller->keepResponsive();
}

std::int32_t UDesktop::ViewSide::getLastMouseButton()
{
    UController* controller = UController::get();
    return controller ? controller->getLastMouseButton() : 0;
}

std::int32_t UDesktop::ViewSide::getMouseButtons()
{
    UController* controller = UController::get();
    return controller ? controller->getMouseButtons() : 0;
}

std::int32_t UDesktop::ViewSide::getModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->getModifiers() : 0;
}

void UDesktop::ViewSide::activateWindow(URootView* window)
{
    auto* found = dynamic_cast<UWindow*>(window);
    // Windows the desktop does not list are ignored, and the active one is not raised again.
    if (found && desktop.containsWindow(found) && found != desktop.activeWindow)
        found->toFront();
}

bool UDesktop::ViewSide::setCursor(UCursor* newCursor, UView* view)
{
    desktop.setCursor(newCursor, view);
    return true;
}

std::int32_t UDesktop::DialogSide::runAlert(const char16_t* text, std::int32_t kind,
                                            const char16_t* firstButton, const char16_t* secondButton,
                                            const char16_t* thirdButton, bool* notAgain)
{
    // The leading :: selects the free function; without it the method would call itself.
    return ::runAlert(text, kind, firstButton, secondButton, thirdButton, notAgain);
}

void UDesktop::showUserAlert(const ConstString& text, AlertKind kind)
{
    // The text may be 8-bit; the alert shows a 16-bit copy, which lives
    // until the alert is over (also when another thread waits for it).
    const String message(text);
    static_cast<void>(
        runAlertFromThread(message.text16(), nullptr, nullptr, nullptr, static_cast<std::int32_t>(kind)));
}


void UDesktop::DialogSide::runModal(CmObject* window)
{
    // An object that is no window is ignored.
    if (UWindow* modal = asWindow(window))
        modal->runModal();
}

// Offers a key to the windows until one takes it; focus navigation comes first, for key presses
// only.
bool UDesktop::dispatchKey(const UKeyCode& key, bool down)
{
    if (down && handleNavigationKey(key))
        return true;
    // Built by order of precedence. A press with no modal state tries modal dialog, popup,
    // document and document-like windows; during a modal state it stops after the popup. A release
    // also reaches the document in a modal state, but never a document-like window.
    std::vector<std::int32_t> types{kModalDialog, kPopup};
    if (!down || modalDepth == 0)
        types.push_back(kDocument);
    if (down && modalDepth == 0)
        types.push_back(kDocumentLike);
    for (std::int32_t type : types)
    {
        // Just the front-most window of each type is asked; those behind it do not see the key.
        UWindow* window = findWindowByType(type);
        if (!window)
            continue;
        // Handlers get a copy they may alter, so the next window and the menu bar still see the
        // key as it came in.
        UKeyCode passed = key;
        if (down ? window->onKeyDown(passed) : window->onKeyUp(passed))
            return true;
        // A document window's own menu bar has its shortcuts.
        if (down && type == kDocument && window->getMenuBar() && window->getMenuBar()->handleKey(key))
            return true;
    }
    return false;
}
