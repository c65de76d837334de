/*
 * Lays out a controller's tools as a grid of buttons and turns a button's value change into a
 * message carrying the tool's index. The index links the two ends: the constructor gives it to
 * each button as its tag, and updateFrom reads it back for the controller. open() builds and shows
 * the popup, mouse moves only set highlights, and the mouse release ends it.
 */
#include "editing/trees/gtoolpopup.h"

#include "base/cmlinkedlist.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "editing/trees/gdrawtool.h"
#include "editing/trees/geditcontroller.h"
#include "editing/trees/gtool.h"
#include "editing/trees/gtoolbutton.h"
#include "ui/graphics/ucursor.h"
#include "ui/shell/udesktop.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kPopupStyle = 0x200;
constexpr std::int32_t kMinimumColumns = 4;
} // namespace

GToolPopup::GToolPopup(GEditController* controller, bool openedByPress)
    : UPopupWindow(Rect(0, 0, 1, 1), kPopupStyle, nullptr), controller(controller), openedByPress(openedByPress)
{
    setRunningAsPopup(true);
    CmLinkedList tools;
    if (!controller || !controller->collectTools(tools, true))
        return;
    UBitmap* strip = toolResourceBitmap("bmOnOffButtonToolBox");
    cell = getToolButtonRect(strip);
    // There are at most two rows: 9 tools give (9 + 1) / 2 = 5 columns, so rows of 5 and 4. With 3
    // tools the minimum of 4 columns wins and one row is enough.
    const std::int32_t columns = std::max(kMinimumColumns, (tools.count() + 1) / 2);
    for (std::int32_t i = 0; i < tools.count(); ++i)
    {
        auto* tool = static_cast<GTool*>(tools.at(i));
        Rect frame = cell;
        frame.offset((i % columns) * cell.width(), (i / columns) * cell.height());
        tool->addRef(); // the button takes it
        auto* button = new GToolButton(frame, strip, tool, 0, nullptr);
        button->setTarget(this, i);
        addView(button);
    }
    sizeToFit(0, 0);
}

void GToolPopup::openAtPointer(const Point& screenPoint)
{
    Point at(screenPoint.x - cell.width() / 2, screenPoint.y - cell.width() / 2);
    const Rect& frame = getFrame();
    if (UDesktop* desktop = UDesktop::get())
    {
        const Rect screen = desktop->getScreenRect();
        // The inner min keeps the right edge on the screen. The outer max is applied last, so a
        // popup wider than the screen starts at the screen's left edge.
        at.x = std::max(screen.left, std::min(at.x, screen.right - frame.width()));
        at.y = std::max(screen.top, std::min(at.y, screen.bottom - frame.height()));
    }
    setPosition(at);
    UCursor::setNamedCursor("arrow");
    show();
    toFront();
}

GToolPopup* GToolPopup::open(GEditController* controller, const Point& screenPoint, bool openedByPress)
{
    CmLinkedList tools;
    if (!controller || !controller->collectTools(tools, true))
        return nullptr;
    auto* popup = new GToolPopup(controller, openedByPress);
    popup->openAtPointer(screenPoint);
    return popup;
}

void GToolPopup::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!controller || message != 1)
    {
        UPopupWindow::updateFrom(changed, message);
        return;
    }
    if (auto* value = dynamic_cast<UValue*>(changed))
    {
        // The message goes to the messenger together with its reference. Without a messenger
        // nobody takes it, so it is released here instead.
        auto* select = new FMessage("Select Tool");
        select->setInt("Index", value->getTag());
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(static_cast<CmObject*>(controller), select);
        else
            select->release();
        return;
    }
    if (auto* tool = dynamic_cast<GTool*>(changed))
    {
        controller->updateFrom(tool, 1);
        return;
    }
    UPopupWindow::updateFrom(changed, message);
}

void GToolPopup::highlightAt(const Point& local)
{
    for (UView* sub : getSubViews())
        sub->setHighlight(sub->getFrame().pointInside(local));
}

bool GToolPopup::onMouseMove(Point& local)
{
    highlightAt(local);
    return UPopupWindow::onMouseMove(local);
}

bool GToolPopup::onMouseEnter(Point& local)
{
    highlightAt(local);
    return true;
}

bool GToolPopup::onMouseLeave(Point&)
{
    for (UView* sub : getSubViews())
        sub->setHighlight(false);
    return true;
}

bool GToolPopup::onMouseUp(Point& local)
{
    // The release of the press that opened the popup chooses what it is
    // over.
    addRef();
    if (openedByPress)
        onMouseDown(local);
    // cancel() may give up the window's hold on itself. The reference taken at the top keeps this
    // object valid until release().
    cancel();
    release();
    return true;
}
