#pragma once

// Context menus: a menu built by asking a view and its parents with the
// message "ContextMenu" (objects "Menu", "BaseView" and "Window", and the
// point "Where" in each asked view's coordinates, as the integers "Where.x"
// and "Where.y"). Each view may add items; one separator goes between the
// items of different views. A view answering 1 ends the walk; -1 refuses
// the context menu altogether, also after inner views added items.
//
// Threads: main thread only.

class UMenu;
class UView;

// Builds the view's context menu and pops it up at the mouse (atMouse) or at
// the view's top-left corner; true when a menu was shown or a view handled
// the message.
bool showContextMenu(UView* view, bool atMouse);
// Pops an existing menu up at the mouse, after activating the view's window;
// false for a null menu or one without items.
bool popupMenuAtMouse(UMenu* menu, UView* view);
