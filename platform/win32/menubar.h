#pragma once

// The menu bar of a top-level window (SetMenu): a strip of SM_CYMENU pixels
// between the caption and the client area. Its items are laid out from the
// left, each as wide as its text and a margin; the item whose menu is open
// is drawn pressed, in the classic look. The layer keeps the strip's pixels
// with the window, paints them again when they are stale (DrawMenuBar, a
// new menu, a new width, another pressed item), and the presenters show
// them above the client area.
//
// A press on an item, Alt or F10 alone, or Alt with an item's mnemonic
// starts the menu bar's loop (menutracker.cpp): WM_INITMENU, then for each
// item that opens WM_MENUSELECT (its position, MF_POPUP | MF_HILITE) and
// WM_INITMENUPOPUP before its menu shows; a chosen command is posted to
// the window as WM_COMMAND.
//
// Threads: the window's thread; the functions take the window table's lock
// themselves.

#include "platform/win32/user32menubar.h"

#include <vector>

namespace win32
{

struct Window;

// The height of the window's strip, 0 without a menu bar; the caller holds
// the window table's lock.
[[nodiscard]] int menuBarHeightLocked(const Window& window);
// The strip in window coordinates; empty for a window without a menu bar.
[[nodiscard]] RECT menuBarRect(HWND window);
// The items' rectangles in window coordinates, in menu order.
[[nodiscard]] std::vector<RECT> menuBarItemRects(HWND window);
// The item at a screen point, -1 outside the items.
[[nodiscard]] int menuBarItemAt(HWND window, POINT screen);
// Shows the item pressed (-1: none) and has the window presented again.
void setMenuBarPressed(HWND window, int item);
// The strip must be painted again before it is next presented.
void invalidateMenuBar(HWND window);
// Paints the strip when it is stale or no longer as wide as the window.
void paintMenuBarIfStale(HWND window);

// The menu bar's loop: the item is pressed and its menu opens (with open
// false, as after Alt alone, it is only highlighted until a key opens it);
// runs until a choice or a cancel. Opened by keyboard, a menu shows with
// its first item selected. Nothing for an item outside the bar.
void trackMenuBar(HWND window, int item, bool open, bool byKeyboard);
// WM_SYSCOMMAND SC_KEYMENU: 0 highlights the first item; a character opens
// the item whose mnemonic it is (ignoring case), nothing when none is.
void openMenuBarByKey(HWND window, char16_t character);

} // namespace win32
