#pragma once

// GToolPopup: the popup of an edit controller's tools, opened at the
// pointer by a right click (the "Popup Toolbox"). One tool button per tool,
// in rows of at least four; choosing a button posts "Select Tool" with the
// tool's index to the controller. Opened while the button is held, the
// release over a button chooses it; the popup closes at that release.
//
// Main thread only.

#include "ui/shell/upopupwindow.h"

class GEditController;

class GToolPopup : public UPopupWindow
{
public:
    DECLARE_CLASS_NAMES(GToolPopup, UPopupWindow)

    // Builds the buttons; not yet shown.
    GToolPopup(GEditController* controller, bool openedByPress);
    GToolPopup(const GToolPopup&) = delete;
    GToolPopup& operator=(const GToolPopup&) = delete;
    CmObject* clone() const override { return nullptr; }

    // Places the popup at the pointer (inside the screen) and shows it.
    void openAtPointer(const Point& screenPoint);
    // Opens a popup of the controller's tools at the screen point; the
    // open window holds itself. Borrowed; null without tools.
    static GToolPopup* open(GEditController* controller, const Point& screenPoint, bool openedByPress);

    // A button's value chose its tool; a tool changed its option.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool onMouseUp(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;

private:
    // Highlights the button under the point, none for an outside point.
    void highlightAt(const Point& local);

    GEditController* controller; // not counted: the controller outlives its popup
    bool openedByPress;
    Rect cell;
};
