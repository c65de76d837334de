#pragma once

// ViewDesktop: what views ask of the desktop and of the application's input
// state: the focus view, the mouse buttons and modifier keys of the event
// being handled, the current cursor, the active window. The application
// shell installs its own desktop; until then a plain one keeps this state,
// set by whoever feeds events to views (the tests' host).
//
// The focus view is not counted: a view that leaves its window or goes
// away is forgotten (forgetView). Nor are the listeners of the idle tick:
// a view that goes away stops listening.
//
// Threads: main thread only.

#include <cstdint>
#include <vector>

class UCursor;
class URootView;
class UView;
struct UKeyCode;

class ViewDesktop
{
public:
    virtual ~ViewDesktop() = default;

    // The installed desktop, else the built-in one.
    static ViewDesktop& get();
    // Not owned; null restores the built-in one.
    static void install(ViewDesktop* desktop);

    virtual UView* getFocusView() { return focusView; }
    // Moves the focus: onFocusLost on the old view, onFocusTaken on the new.
    virtual void takeFocusView(UView* view);
    // After an edit ended by Return, Enter or Escape: passes the focus on
    // from the view as its window's keyboard navigation does. False when it
    // did not (a window without that navigation; the built-in desktop has
    // no windows): the caller then clears the focus.
    virtual bool passFocusOn(UView* view)
    {
        (void)view;
        return false;
    }
    // Forgets the view as the focus view.
    virtual void forgetView(UView* view);

    // The button of the last mouse-down (1 left, 2 middle, 4 right).
    virtual std::int32_t getLastMouseButton() { return lastMouseButton; }
    // The buttons held now.
    virtual std::int32_t getMouseButtons() { return mouseButtons; }
    // 1 Shift, 2 Alt, 4 Control.
    virtual std::int32_t getModifiers() { return modifiers; }
    void setMouseState(std::int32_t lastButton, std::int32_t buttons, std::int32_t modifierKeys);

    // Whether the mouse-down being handled is the second of a double
    // click; the built-in desktop has no clicks to compare and answers
    // false.
    virtual bool isDoubleClick() { return false; }

    virtual UCursor* getCurrentCursor() { return cursor; }
    // Null is the arrow; the view is the one asking. True.
    virtual bool setCursor(UCursor* newCursor, UView* view);

    // One pass of a view's own mouse loop (a press followed until the
    // buttons are released): the application handles what arrived since
    // (input, timers, deferred changes, painting), so that the held buttons
    // and the window's mouse location are current afterwards. False when no
    // more input can come: the loop then ends as if the buttons had been
    // released where the mouse was last seen. The built-in desktop has no
    // source of input and answers false.
    virtual bool trackMouseStep() { return false; }
    // Between steps of long work on the main thread (a progress value set
    // in a loop): the application delivers what is due and now and then
    // handles one waiting message, so that windows paint and the mouse is
    // heard. The built-in desktop has nothing to run.
    virtual void keepResponsive() {}
    // A key press for the window's own key handling (focus navigation,
    // the front windows), asked by a view that passes on a key it does not
    // take. True when it was taken; the built-in desktop takes none.
    virtual bool dispatchKeyDown(const UKeyCode&) { return false; }
    // The view that edits in place (a text field over a list row), or null;
    // endEditing closes it.
    virtual UView* getEditingView() { return nullptr; }
    virtual void endEditing() {}
    // The application's active window, or null; not counted. The built-in
    // desktop has no windows to activate.
    virtual URootView* getActiveWindow() { return nullptr; }
    // Makes the window active; nothing for a window the desktop no longer
    // keeps.
    virtual void activateWindow(URootView* window) { (void)window; }

    // Views that get the idle tick (notifyHook) while they listen; adding
    // twice lists a view once.
    virtual void setListener(UView* view, bool add);
    bool isListener(const UView* view) const;
    // The idle tick: every listener's notifyHook with the tick count. The
    // application's desktop calls it from its idle turn. A listener may stop
    // listening (or make others stop) during the tick.
    void notifyListeners(std::uint32_t ticks);

private:
    UView* focusView = nullptr;
    UCursor* cursor = nullptr;
    std::int32_t lastMouseButton = 0;
    std::int32_t mouseButtons = 0;
    std::int32_t modifiers = 0;
    std::vector<UView*> listeners;
};
