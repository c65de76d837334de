#pragma once

// UPopupSelector: opens a view that shows choices (a list, a matrix, a
// tree) in a popup at a point, lets the user pick a row with the mouse or
// the keyboard, and answers whether a choice was made. Subclasses tell
// which row lies under a point, show the highlight and read the current
// choice. One selector popup is open at a time.
//
// The popup (PopupSelectorWindow) highlights the row under the mouse,
// follows a press until the buttons are released (scrolling the content's
// scroll view towards the mouse above or below it) and finishes with the
// row under the release, with Enter, or without a choice on Escape or a
// press outside it.
//
// The selector's listener hears "Before Open" ("Window", "Owner") and
// "Before Close" ("Window") around the popup's run.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/point.h"
#include "ui/shell/upopupwindow.h"

#include <cstdint>

class PopupSelectorWindow;
class UScrollView;
class UView;

class UPopupSelector : public CmObject
{
public:
    // Holds the content and the owner (counted); the listener is not
    // counted and may be null.
    UPopupSelector(UView* content, UView* owner, CmObject* listener);
    UPopupSelector(const UPopupSelector&) = delete;
    UPopupSelector& operator=(const UPopupSelector&) = delete;
    ~UPopupSelector() override;

    // The row and column under a point of the content; false when none.
    virtual bool hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column) = 0;
    virtual void setHighlight(std::int32_t row, std::int32_t column, bool on) = 0;
    // The current choice; false when there is none.
    virtual bool getSelection(std::int32_t& row, std::int32_t& column) = 0;
    // Lets the selector take a press itself.
    virtual bool handleClick(const Point&) { return false; }
    // The outline of the popup window (borrowed; the window holds its own
    // reference), or null for a rectangular one.
    virtual IWindowShape* getWindowShape() { return nullptr; }

    // Opens the popup with its top-left at the screen point (kept 8 pixels
    // inside the monitor holding it) and runs it; true when a choice was
    // made, with row and column the highlighted ones. False at once while
    // another selector popup is open.
    bool open(const Point& screenPoint, std::int32_t& row, std::int32_t& column, std::uint32_t styleFlags);
    // Ends this selector's open popup without a choice (its owner goes
    // away); nothing when it is not open.
    void cancel();

    UView* getContent() const { return content; }
    UView* getOwner() const { return owner; }
    // The open selector popup, or null; not counted.
    static UPopupWindow* getOpenPopup();

private:
    UView* content;
    UView* owner;
    CmObject* listener;
    // While open runs; not counted (open holds it).
    PopupSelectorWindow* running = nullptr;
};

// The popup of a selector. It answers the class name "UPopupWindow".
class PopupSelectorWindow : public UPopupWindow
{
public:
    // row, column and accepted are the caller's and outlive the window's
    // run; the content is added with a reference of its own.
    PopupSelectorWindow(UPopupSelector* selector, std::uint32_t styleFlags, UView* content, const Rect& frame,
                        std::int32_t* row, std::int32_t* column, bool* accepted);
    PopupSelectorWindow(const PopupSelectorWindow&) = delete;
    PopupSelectorWindow& operator=(const PopupSelectorWindow&) = delete;
    ~PopupSelectorWindow() override;

    // A popup of a selector is not copied.
    CmObject* clone() const override { return nullptr; }

    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseDown(Point& local) override;
    bool onMouseUp(Point&) override { return true; }
    bool onMouseLeave(Point&) override { return true; }
    // Enter chooses, Escape cancels, other keys go to the content; true.
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode&) override { return true; }

    // The choice is made (when a row or column is highlighted) or not, and
    // the popup closes.
    void finish(bool accept);
    UScrollView* getScrollView() const { return scrollView; }

private:
    // The point (the window's local coordinates) in the content's; whether
    // it lies inside the content.
    bool toContent(Point& point);
    // Highlights the row under the point (the window's local coordinates).
    void updateHighlight(const Point& local);
    // Follows a press on the choices until the buttons are released.
    void trackSelection();
    // Scrolls towards a mouse above or below the content, paced by the
    // distance; lastStep is the tick of the last step.
    void scrollTowards(const Point& local, std::uint32_t& lastStep);

    UPopupSelector* selector;
    UView* content;
    UScrollView* scrollView = nullptr;
    std::int32_t* row;
    std::int32_t* column;
    bool* accepted;
};
