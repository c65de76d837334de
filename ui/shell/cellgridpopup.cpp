/*
 * Runs a nested message loop around a temporary popup that holds the caller's grid view, and
 * returns the cell last highlighted. UGridOptionPopup keeps a reference to one grid view, passes
 * it to trackCellGrid on each press and writes the answer into its value. The view is lent to the
 * popup window and taken out again, so the same view serves the next press.
 */
#include "ui/shell/cellgridpopup.h"

#include "base/fthread.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/ucellgridview.h"
#include "ui/values/uvalue.h"

namespace
{
// The pause before the button state is taken, so that the press that
// opened the popup has settled.
constexpr std::int32_t kSettleMilliseconds = 100;

// The first cell under the point (grid coordinates), or -1.
std::int16_t cellAt(const CellGridLayout& layout, const Point& point)
{
    // Where cells overlap, the lowest index wins.
    for (std::int16_t i = 0; i < layout.cellCount; ++i)
        if (layout.cellRect(i).pointInside(point))
            return i;
    return -1;
}
} // namespace

std::int16_t trackCellGrid(UCellGridView* gridView, const Point& point)
{
    if (!gridView)
        return -1;
    const Rect size(0, 0, gridView->getFrame().width(), gridView->getFrame().height());
    Rect frame(point.x, point.y, point.x + size.width(), point.y + size.height());
    // Right and bottom are corrected before left and top, so a popup larger than the screen keeps
    // its top-left corner visible. With a screen of 0 to 1000, a frame of 900 to 1100 moves by
    // -100 to 800 to 1000.
    if (UDesktop* desktop = UDesktop::get())
    {
        const Rect screen = desktop->getScreenRect();
        if (frame.right > screen.right)
            frame.offset(screen.right - frame.right, 0);
        if (frame.bottom > screen.bottom)
            frame.offset(0, screen.bottom - frame.bottom);
        if (frame.left < screen.left)
            frame.offset(screen.left - frame.left, 0);
        if (frame.top < screen.top)
            frame.offset(0, screen.top - frame.top);
    }
    auto* window = new UPopupWindow(frame, 0, nullptr);
    window->setBackgroundColor(UBrush(1));
    gridView->setFrame(size, false);
    gridView->addRef();
    window->addView(gridView);
    // The open window holds itself; this reference keeps it past its close.
    window->addRef();
    window->show();

    std::int16_t hovered = -1;
    UController* controller = UController::get();
    if (controller)
    {
        threadSleep(kSettleMilliseconds);
        const std::int32_t buttons = controller->getMouseButtons();
        const CellGridLayout& layout = gridView->getLayout();
        // Compares with the state taken after the pause, so any change of buttons ends the loop,
        // not just a release. It also ends when processOneMessage answers false.
        while (controller->getMouseButtons() == buttons && controller->processOneMessage())
        {
            Point mouse;
            gridView->getMousePosition(mouse);
            const std::int16_t cell = cellAt(layout, mouse);
            if (cell == hovered)
                continue;
            // The old cell is redrawn plain before the new one is lit. Outside the cells, cell is
            // -1, so nothing stays lit and letting go there answers -1.
            if (hovered >= 0)
                gridView->drawCell(hovered, false);
            if (cell >= 0)
                gridView->drawCell(cell, true);
            hovered = cell;
        }
    }
    window->cancel();
    // Balances the addRef made before addView, and must come before the window's last release so
    // that the view does not go with it.
    if (window->removeView(gridView))
        gridView->release();
    window->release();
    if (controller)
        controller->processPendingEvents();
    return hovered;
}

// ---- UGridOptionPopup ----

UGridOptionPopup::UGridOptionPopup(const Rect& frame, const char16_t* title, UCellGridView* gridView,
                                   UValue* value)
    : UOptionMenu(frame, 16, value, title), gridView(gridView)
{
    if (gridView)
    {
        gridView->addRef();
        if (value)
        {
            value->setMin(0);
            // The last index, not the count: 12 cells give the range 0 to 11.
            value->setMax(gridView->getLayout().cellCount - 1);
        }
    }
}

UGridOptionPopup::UGridOptionPopup(const UGridOptionPopup& other) : UOptionMenu(other), gridView(other.gridView)
{
    // Copies share one grid view, and each holds its own reference for its destructor to release.
    if (gridView)
        gridView->addRef();
}

UGridOptionPopup::~UGridOptionPopup()
{
    if (gridView)
        gridView->release();
}

bool UGridOptionPopup::onMouseDown(Point&)
{
    if (!gridView)
        return true;
    Point at(0, 18);
    localToScreen(at);
    const std::int16_t cell = trackCellGrid(gridView, at);
    // -1 leaves the value as it was.
    if (cell >= 0 && value)
        value->editIntValue(cell);
    return true;
}
