#pragma once

// ViewDesktop: what views ask of the desktop and of the application's input
// state: the focus view, the mouse buttons and modifier keys of the event
// being handled, the current cursor. The application shell installs its own
// desktop; until then a plain one keeps this state, set by whoever feeds
// events to views (the tests' host).
//
// The focus view is not counted: a view that leaves its window or goes
// away is forgotten (forgetView).
//
// Threads: main thread only.

#include <cstdint>

class UCursor;
class UView;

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
    // Forgets the view as the focus view.
    virtual void forgetView(UView* view);

    // The button of the last mouse-down (1 left, 2 middle, 4 right).
    virtual std::int32_t getLastMouseButton() { return lastMouseButton; }
    // The buttons held now.
    virtual std::int32_t getMouseButtons() { return mouseButtons; }
    // 1 Shift, 2 Alt, 4 Control.
    virtual std::int32_t getModifiers() { return modifiers; }
    void setMouseState(std::int32_t lastButton, std::int32_t buttons, std::int32_t modifierKeys);

    virtual UCursor* getCurrentCursor() { return cursor; }
    // Null is the arrow; the view is the one asking. True.
    virtual bool setCursor(UCursor* newCursor, UView* view);

private:
    UView* focusView = nullptr;
    UCursor* cursor = nullptr;
    std::int32_t lastMouseButton = 0;
    std::int32_t mouseButtons = 0;
    std::int32_t modifiers = 0;
};
