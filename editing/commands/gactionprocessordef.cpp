/*
 * Turns the controller's list of shown actions into table rows, draws them with a marker at the
 * history position, and turns clicks, drags and the Up and Down keys into moves of that position.
 * Notifications arrive through a small listener object and end in rebuild, which fetches the rows
 * again and derives the last done row from them; drawing relies on both. Moves go through the
 * controller and are possible only while it shows the active line.
 */
#include "editing/commands/gactionprocessordef.h"

#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "files/translator.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/graphics/upolygon.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <string>

namespace
{
// Text colours: done actions, the others.
constexpr std::int32_t kDoneTextColor = 1;
constexpr std::int32_t kOtherTextColor = 9;
// The position marker.
constexpr std::int32_t kMarkerColor = 18;
constexpr std::int32_t kFocusRowColor = 28;
constexpr std::int32_t kMarkerSize = 4;

std::u16string decimal(std::int32_t number)
{
    // The digits are plain ASCII, so widening them one by one is enough: 12 becomes u"12".
    const std::string text = std::to_string(number);
    return std::u16string(text.begin(), text.end());
}
} // namespace

// Passes the controller's notifications to the definition, which is not an
// object that can depend on another.
class GActionProcessorDef::Listener : public CmObject
{
public:
    explicit Listener(GActionProcessorDef& owner) : owner(owner) {}
    void updateFrom(CmObject*, std::int32_t message) override { owner.controllerChanged(message); }

private:
    GActionProcessorDef& owner;
};

GActionProcessorDef::GActionProcessorDef(GActionProcessorController* controller)
    : controller(controller), listener(new Listener(*this))
{
    if (controller)
    {
        // The reference keeps the controller alive until the destructor has taken the listener off
        // it.
        controller->addRef();
        controller->addDependent(listener);
    }
}

GActionProcessorDef::~GActionProcessorDef()
{
    if (controller)
    {
        // Must come before release, which may end the controller. The listener's own reference
        // goes last, once the controller no longer knows it.
        controller->removeDependent(listener);
        controller->release();
    }
    listener->release();
}

bool GActionProcessorDef::showsActiveLine() const
{
    // The controller stores the active branch as -1, so a number from 0 up is another line, whose
    // position cannot be moved here.
    return controller && controller->getViewedBranch() < 0;
}

UColumnList* GActionProcessorDef::createHistoryColumns()
{
    // The order must match the Column enum, because cellText and drawCell receive the column by
    // its index.
    auto* columns = new UColumnList(UColumnList::kSize);
    columns->addColumn(20, u"#", 10);
    columns->addColumn(150, Translator::translate(u"Action"), 10);
    columns->addColumn(80, Translator::translate(u"Time"), 10);
    columns->addColumn(80, Translator::translate(u"State"), 10);
    columns->addColumn(250, Translator::translate(u"Details"), 100);
    return columns;
}

void GActionProcessorDef::setView(UMatrixView* matrixView)
{
    UMatrixDef::setView(matrixView);
    if (matrixView)
        if (UMatrixClient* cells = matrixView->getCellArea())
            cells->invalidate();
}

void GActionProcessorDef::focusList(bool focus)
{
    if (!view)
        return;
    if (focus)
    {
        UView* window = view->getWindow();
        if (window && window->isTypeOf("UWindow", true))
            static_cast<UWindow*>(window)->setFocusView(view->getCellArea());
    }
    view->invalidate();
}

void GActionProcessorDef::rebuild()
{
    const std::int32_t oldRows = countRows();
    const std::int32_t oldDone = lastDoneRow;
    rows = controller ? controller->shownActions() : std::vector<GAction*>();
    // Counting assumes that the done actions of a line come before the undone ones. With five
    // actions, three of them done, lastDoneRow is 2, countRows gives 6 and the marker falls
    // between rows 2 and 3; with none done it is -1.
    std::int32_t done = 0;
    for (GAction* action : rows)
        if (action->getState() == kActionDone)
            ++done;
    lastDoneRow = done - 1;
    // When nothing changed the view is left alone, so its focus row stays where it is.
    if (view && (oldRows != countRows() || oldDone != lastDoneRow || view->getRowCount() != countRows()))
    {
        view->setRowCount(countRows());
        view->setFocusRow(std::max(lastDoneRow, 0));
    }
}

void GActionProcessorDef::controllerChanged(std::int32_t message)
{
    // These two messages leave the rows and the scroll position as they are; any other number
    // leads to a full rebuild.
    if (message == 1003 || message == 1004)
        return;
    rebuild();
    if (view)
    {
        view->makeCellVisible(0, std::max(lastDoneRow, 0));
        view->invalidate();
    }
}

void GActionProcessorDef::attachChanged(bool attached)
{
    if (attached)
        rebuild();
}

String GActionProcessorDef::cellText(std::int32_t column, std::int32_t row) const
{
    String text;
    if (row < 0 || row >= static_cast<std::int32_t>(rows.size()))
        return text;
    GAction* action = rows[static_cast<std::size_t>(row)];
    switch (column)
    {
    case kNumber:
        text.assign16(decimal(row + 1).c_str());
        break;
    case kAction:
        text = action->getTitle();
        break;
    case kTime:
        action->getTime().toString(text, true);
        break;
    case kState:
    {
        std::u16string state = action->getState() == kActionDone     ? Translator::translate(u"Executed")
                               : action->getState() == kActionUndone ? Translator::translate(u"Undone")
                                                                     : u"~~~";
        // An action with three followers reads "Executed - Br: 3", for example; a single follower
        // adds nothing.
        if (action->countFollowers() > 1)
            state += u" - Br: " + decimal(action->countFollowers());
        text.assign16(state.c_str());
        break;
    }
    case kDetails:
        action->getDescription(text);
        break;
    default:
        break;
    }
    return text;
}

bool GActionProcessorDef::drawCell(UDrawDevice& device, const Rect& rect, std::int32_t column, std::int32_t row)
{
    if (view && row == view->getFocusRow())
    {
        UColor back = UColor::standard(kFocusRowColor);
        if (UScheme* scheme = UScheme::getCurrent())
            back = scheme->getColor(kFocusRowColor);
        back.scaleLightness(0.95f);
        device.setBrush(UBrush(back));
        device.fillRect(rect);
    }
    // The bounds check comes first, because the empty last row is drawn too and has no entry in
    // rows.
    const bool done = row < static_cast<std::int32_t>(rows.size()) &&
                      rows[static_cast<std::size_t>(row)]->getState() == kActionDone;
    UFont font = device.getFont();
    font.setColor(done && view ? getThemeColor(kDoneTextColor) : UColor::standard(kOtherTextColor));
    device.setFont(font);
    const String text = cellText(column, row);
    Rect inner = rect;
    inner.left += 2;
    inner.right -= 2;
    device.drawStringInRect(text.text16(), inner,
                            column == kNumber ? UDrawDevice::kAlignRight : UDrawDevice::kAlignLeft, 0);
    // The history position: between the last done row and the next.
    if (showsActiveLine() && (row == lastDoneRow || row == lastDoneRow + 1))
    {
        device.setPen(UPen(kMarkerColor));
        // Both neighbours of the position draw the line, one along its bottom edge and one along
        // its top, so redrawing either row alone keeps it. With lastDoneRow at -1 only the top of
        // row 0 carries it.
        const std::int32_t y = row == lastDoneRow ? rect.bottom - 1 : rect.top;
        device.moveTo(Point(rect.left, y));
        device.lineTo(Point(rect.right, y));
        if (column == kNumber && row == lastDoneRow + 1)
        {
            device.setBrush(UBrush(kMarkerColor));
            UPolygon triangle;
            triangle.addPoint(Point(rect.left, y - kMarkerSize));
            triangle.addPoint(Point(rect.left + kMarkerSize, y));
            triangle.addPoint(Point(rect.left, y + kMarkerSize));
            device.fillPolygon(triangle);
        }
    }
    return true;
}

bool GActionProcessorDef::cellClicked(const Rect&, std::int32_t column, std::int32_t row, bool byKey)
{
    if (byKey)
        return false;
    // Left unhandled, so that a double-click on an action's details does not move the history.
    if (column == kDetails && row < static_cast<std::int32_t>(rows.size()) && ViewDesktop::get().isDoubleClick())
        return false;
    if (!showsActiveLine())
        return false;
    // With five actions, a click on row 2 leaves rows 0 and 1 done. Scrubbing starts only after a
    // successful move.
    if (controller->moveHistoryTo(row))
        followDrag(row);
    return true;
}

void GActionProcessorDef::followDrag(std::int32_t row)
{
    UMatrixClient* cells = view ? view->getCellArea() : nullptr;
    if (!cells)
        return;
    ViewDesktop& desktop = ViewDesktop::get();
    // The last row moved to; the history is stepped again only when the pointer reaches another
    // one.
    std::int32_t followed = row;
    while (UView::getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        Point where;
        if (!cells->getMousePosition(where))
            continue;
        // With five actions, a pointer below the table is held at row 5, the empty one.
        const std::int32_t under = where.y < 0 ? 0 : std::min(view->getRowAtY(where.y), countRows() - 1);
        if (under == followed)
            continue;
        followed = under;
        if (!controller->moveHistoryTo(under))
            return;
    }
}

bool GActionProcessorDef::handleKey(UKeyCode& key)
{
    if (key.modifiers != 0 || !showsActiveLine())
        return false;
    if (key.virtualKey != UKeyCode::kUp && key.virtualKey != UKeyCode::kDown)
        return false;
    UValue* button = controller->getValueByTag(key.virtualKey == UKeyCode::kUp
                                                   ? GActionProcessorController::kPerformUndo
                                                   : GActionProcessorController::kPerformRedo);
    if (button)
    {
        // valueEdited has to run while the value is 1; going back to 0 releases the button for the
        // next key press.
        button->setValue(1);
        button->valueEdited();
        button->setValue(0);
    }
    return true;
}
