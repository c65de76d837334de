/*
 * Runs the organizer window, in which workspaces and layouts are listed side by side and can be
 * created, removed, renamed, locked, numbered, copied across and activated. Neither list keeps
 * rows of its own: a matrix definition asks the window manager for them at each paint, click or
 * edit, so a row number is valid only until the manager's lists change. Buttons and check boxes
 * are tagged values that reach the controller through updateFrom, which calls the manager and then
 * refreshes the lists. The controller also depends on the manager itself, so changes made
 * elsewhere redraw the open window. Its constructor must set up the values before the template is
 * built, because the views look them up while they are created.
 */
#include "ui/shell/uwindowmanagercontroller.h"

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/shell/upanel.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <cstdlib>

// The built-in layout of the window, used by open when the program's own description has no such
// template. The element names are the link to the code: those of the controls match the names
// given to addValue in the constructor, while "workspaceList", "layoutList" and "layoutsTitle" are
// matched in createView and viewCreated. Renaming one here means renaming it there too.
const char* const UWindowManagerController::kTemplateText =
    R"xml(<template name="WindowLayoutManager" title="Workspaces">
  <col margin="8" spacing="8">
    <row spacing="8">
      <col spacing="4">
        <label title="Workspaces"/>
        <view name="workspaceList" size="0,0,340,180"/>
        <row spacing="4">
          <button name="newWorkspace" title="New"/>
          <button name="removeWorkspace" title="Remove"/>
          <button name="activateWorkspace" title="Activate"/>
          <button name="workspace2layout" title="To Preset"/>
        </row>
      </col>
      <col spacing="4">
        <label name="layoutsTitle" size="0,0,340,20" title="Workspace Presets (Global)"/>
        <view name="layoutList" size="0,0,340,180"/>
        <row spacing="4">
          <button name="newLayout" title="New"/>
          <button name="removeLayout" title="Remove"/>
          <button name="restoreLayout" title="Restore"/>
          <button name="layout2workspace" title="To Workspace"/>
        </row>
      </col>
    </row>
    <row spacing="12">
      <checkbox name="useIDs" title="Use IDs" size="0,0,90,20"/>
      <checkbox name="projectLayouts" title="Presets in Project" size="0,0,140,20"/>
      <checkbox name="autoInstantiateLayouts" title="New Projects Take the Presets" size="0,0,210,20"/>
      <checkbox name="keepOpen" title="Keep Open" size="0,0,100,20"/>
      <button name="ok" title="OK"/>
    </row>
  </col>
</template>
)xml";

namespace
{
const TranslatedText nameTitle("Name");
const TranslatedText lockedTitle("Locked");
const TranslatedText idTitle("ID");
const TranslatedText activeNotRemovedText("The active workspace cannot be removed!");
const TranslatedText projectTitle("Workspace Presets (in Project)");
const TranslatedText globalTitle("Workspace Presets (Global)");
const TranslatedText undefinedText("Undefined");
const TranslatedText okText("OK");

// kListFont is an index into the scheme's fonts; the four after it are indexes into the scheme's
// colours. kHeaderHeight is no index but the height handed to the matrix view.
constexpr std::int32_t kListFont = 9;
constexpr std::int32_t kActiveFill = 19;
constexpr std::int32_t kGreyed = 7;
constexpr std::int32_t kBoxFill = 28;
constexpr std::int32_t kCrossColor = 18;
constexpr std::int32_t kHeaderHeight = 16;

// Asking for the manager makes it when there is none. Code that can run after the manager was
// released, such as the controller's destructor, therefore tests hasInstance first.
UWindowManager& manager()
{
    return *UWindowManager::instance();
}

// The rows of one of the organizer's lists: the workspaces or the layouts in
// use, with their number, name, lock and ID.
class LayoutListDef : public UMatrixDef
{
public:
    // One class serves both lists; the flag picks the workspace or the layout call of the manager
    // throughout. The owner is held as a plain reference, so the controller must outlive this
    // definition.
    LayoutListDef(UWindowManagerController& owner, bool workspaces) : owner(owner), workspaces(workspaces) {}

    std::int32_t rowCount() const { return workspaces ? manager().workspaceCount() : manager().layoutCount(); }
    UWindowLayout* layoutAt(std::int32_t row) const
    {
        return workspaces ? manager().workspaceAt(row) : manager().layoutAt(row);
    }

    // A row with an empty name, or without a layout behind it, reports that it has no text.
    bool getRowText(std::int32_t row, String& out) override
    {
        out = workspaces ? manager().workspaceName(row) : manager().layoutName(row);
        return !out.isEmpty();
    }

    // The column numbers follow the order in which createListView adds the columns: 0 number, 1
    // name, 2 lock, 3 ID. A row without a layout, possible while the view's row count lags behind
    // the manager, paints nothing and still counts as drawn.
    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row) override
    {
        UWindowLayout* layout = layoutAt(row);
        UScheme* scheme = getView() ? getView()->getScheme() : nullptr;
        if (!layout || !scheme)
            return true;
        const bool ids = manager().hasFlag(UWindowManager::kUseLayoutIDs);
        UFont font(scheme->getFont(kListFont));
        // The device's text colour is read before the first setFont below, because drawText
        // replaces the device's font, and with it the colour, on each call. Text that is not
        // greyed goes back to this colour.
        const UColor textColor = device.getFont().getColor();
        auto drawText = [&](const String& text, std::int32_t align, bool greyed)
        {
            font.setColor(greyed ? scheme->getColor(kGreyed) : textColor);
            device.setFont(font);
            Rect inside = cell;
            inside.left += 3;
            inside.right -= 3;
            device.drawStringInRect(text.text16(), inside, align, 0);
        };
        switch (column)
        {
        case 0:
        {
            // The active workspace gets its fill before the number is drawn, or the fill would
            // cover the digits. The layout list never shows it, even where a layout is the current
            // one.
            if (workspaces && row == manager().activeIndex())
            {
                Rect fill = cell;
                fill.inset(1);
                device.setBrush(UBrush(scheme->getColor(kActiveFill)));
                device.fillRect(fill);
            }
            String number;
            number.printf8("%ld", static_cast<long>(row + 1));
            // Rows count from 1 for the user, so row 0 shows "1". While IDs are in use the
            // workspace numbers are greyed and the ID column is the one in full colour; otherwise
            // it is the other way round.
            drawText(number, UDrawDevice::kAlignRight, workspaces && ids);
            break;
        }
        case 1:
            drawText(layout->getName(), UDrawDevice::kAlignLeft, false);
            break;
        case 2:
        {
            Rect box = cell;
            box.inset(2);
            device.setBrush(UBrush(scheme->getColor(kBoxFill)));
            device.fillRect(box);
            device.setPen(UPen(scheme->getColor(0)));
            device.frameRect(box);
            // The right end of the cross comes from the box's height, not its width, which keeps
            // the cross roughly square at the left of a wide column. With a cell 16 high the box
            // is 12 high, and the cross runs from 2 to 12 units right of the box's left edge.
            if (layout->isLocked())
            {
                Rect inner = box;
                inner.inset(2);
                UPen pen(scheme->getColor(kCrossColor));
                pen.width = 2;
                device.setPen(pen);
                device.moveTo(Point(inner.left, inner.top));
                device.lineTo(Point(box.left + box.height(), inner.bottom));
                device.moveTo(Point(box.left + box.height(), inner.top));
                device.lineTo(Point(inner.left, inner.bottom));
            }
            break;
        }
        case 3:
        {
            String text;
            // A negative ID means none. It shows as "-" while IDs are in use and as an empty cell
            // otherwise; a real ID stays visible but greyed when IDs are off.
            if (layout->getID() >= 0)
                text.printf8("%ld", static_cast<long>(layout->getID()));
            else if (ids)
                text = String(u"-");
            drawText(text, UDrawDevice::kAlignLeft, !ids);
            break;
        }
        default:
            break;
        }
        return true;
    }

    // Answers true when the click was dealt with, even if it changed nothing, as with a single
    // click on a number. byKey marks a call that is not a mouse click; the controller uses it to
    // start editing the name of a newly made row.
    bool cellClicked(const Rect& cell, std::int32_t column, std::int32_t row, bool byKey) override
    {
        UWindowLayout* layout = layoutAt(row);
        if (row < 0 || !layout)
            return false;
        const bool doubleClick = !byKey && ViewDesktop::get().isDoubleClick();
        switch (column)
        {
        case 0:
            if (doubleClick)
                owner.activateRow(workspaces, row);
            return true;
        case 1:
            // The row travels in the edit's tag, since the edit ends later, in updateFrom, where
            // no cell is at hand. Row 4 is sent as 1004 and read back as 4.
            if ((byKey || doubleClick) && getView())
                getView()->openEditControl(cell, layout->getName().text16(), this,
                                           UWindowManagerController::kRenameTag + row, UDrawDevice::kAlignLeft);
            return true;
        case 2:
            if (byKey || !getView())
                return true;
            // The click acts on the selected rows, not just on the one under the mouse. Each lock
            // is flipped by itself, so a mixed selection stays mixed: locked and open become open
            // and locked.
            for (std::int32_t each = 0; each < rowCount(); ++each)
                if (getView()->isRowSelected(each))
                    workspaces ? manager().toggleWorkspaceLock(each) : manager().toggleLayoutLock(each);
            owner.refreshLists();
            return true;
        case 3:
            if (!byKey && manager().hasFlag(UWindowManager::kUseLayoutIDs))
                chooseID(cell, row, layout);
            return true;
        default:
            return false;
        }
    }

    // Return and Enter are consumed even when no row is selected. Escape asks the window to close
    // but still answers false, as do the keys not treated here.
    bool handleKey(UKeyCode& key) override
    {
        if (key.virtualKey == UKeyCode::kReturn || key.virtualKey == UKeyCode::kEnter)
        {
            if (getView() && getView()->getFirstSelected() >= 0)
                owner.activateRow(workspaces, getView()->getFirstSelected());
            return true;
        }
        if (key.virtualKey == UKeyCode::kEscape)
            owner.close();
        return false;
    }

    // The edits of the name (1000 + row) and the ID (23000 + row) cells.
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        // Only values that report message 1 count as finished edits. The two tag ranges are 1000
        // wide and do not overlap, so the tag alone tells which field was edited and in which row.
        auto* value = dynamic_cast<UValue*>(changed);
        if (!value || message != 1)
            return;
        const std::int32_t tag = value->getTag();
        String text;
        value->toString(text);
        if (tag >= UWindowManagerController::kRenameTag && tag < UWindowManagerController::kRenameTag + 1000)
        {
            const std::int32_t row = tag - UWindowManagerController::kRenameTag;
            workspaces ? manager().renameWorkspace(row, text.text16()) : manager().renameLayout(row, text.text16());
        }
        else if (tag >= UWindowManagerController::kIDTag && tag < UWindowManagerController::kIDTag + 1000)
        {
            const std::int32_t row = tag - UWindowManagerController::kIDTag;
            const char* digits = text.text8();
            // An emptied field gives -1, which removes the ID, rather than the 0 that atol would
            // make of it.
            const std::int32_t id = digits && *digits ? static_cast<std::int32_t>(std::atol(digits)) : -1;
            workspaces ? manager().setWorkspaceID(row, id) : manager().setLayoutID(row, id);
        }
        owner.refreshLists();
    }

private:
    // Offers "Undefined" and the IDs 1 to 9 below the cell and gives the chosen one to the row.
    // Cancelling leaves the ID as it was.
    void chooseID(const Rect& cell, std::int32_t row, UWindowLayout* layout)
    {
        SharedRef<UMenu> menu(new UMenu(nullptr, 0, nullptr));
        menu->addItem(undefinedText.text(), 0, nullptr);
        menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        for (std::int32_t id = 1; id <= 9; ++id)
        {
            String title;
            title.printf8("%d", id);
            menu->addItem(title.text16(), id, nullptr);
        }
        const std::int32_t current = layout->getID();
        // Positions in the menu, not IDs: "Undefined" is 0, the separator 1, and ID 1 stands at 2.
        // ID 3 thus checks position 4, and an ID above 9 has no item, so nothing is checked.
        const std::int32_t checked = current < 0 ? 0 : current <= 9 ? current + 1 : -1;
        Point where(cell.left, cell.bottom);
        getView()->localToScreen(where);
        std::int32_t tag = 0;
        const std::int32_t chosen = menu->popup(where, checked, &tag);
        if (chosen < 0)
            return;
        // The reverse of the step above: position 4 gives ID 3, and position 0 gives -1, which
        // stands for no ID. Adding an item before the numbers would break both sums.
        const std::int32_t id = chosen - 1;
        workspaces ? manager().setWorkspaceID(row, id) : manager().setLayoutID(row, id);
        owner.refreshLists();
    }

    UWindowManagerController& owner;
    bool workspaces;
};
} // namespace

// The check boxes start from the manager's flags, so the window opens showing the settings in
// force. Values have to exist here already, because retitle reads one of them during the building
// of the view.
UWindowManagerController::UWindowManagerController()
{
    UWindowManager& windows = manager();
    for (auto [tag, name] : {std::pair{kNewWorkspace, "newWorkspace"}, {kRemoveWorkspace, "removeWorkspace"},
                             {kActivateWorkspace, "activateWorkspace"}, {kNewLayout, "newLayout"},
                             {kRemoveLayout, "removeLayout"}, {kRestoreLayout, "restoreLayout"},
                             {kUseIDs, "useIDs"}, {kKeepOpen, "keepOpen"}, {kProjectLayouts, "projectLayouts"},
                             {kOk, "ok"}, {kLayoutToWorkspace, "layout2workspace"},
                             {kWorkspaceToLayout, "workspace2layout"}, {kAutoInstantiate, "autoInstantiateLayouts"}})
        addValue(this, tag, name);
    findValue("useIDs")->setValue(windows.hasFlag(UWindowManager::kUseLayoutIDs) ? 1 : 0);
    findValue("projectLayouts")->setValue(windows.hasFlag(UWindowManager::kUseProjectLayouts) ? 1 : 0);
    findValue("autoInstantiateLayouts")->setValue(windows.hasFlag(UWindowManager::kAutoInstantiate) ? 1 : 0);
    // Starts at 1, so the organizer stays open after an activation unless a stored setting says
    // otherwise.
    std::int64_t keepOpen = 1;
    FDefaultPool::instance().getInt64("Window Manager", "Keep Open", keepOpen);
    findValue("keepOpen")->setValue(keepOpen != 0 ? 1 : 0);
    UpdateHandler::instance()->addDependent(static_cast<IDependent*>(&windows), static_cast<IDependent*>(this));
}

UWindowManagerController::~UWindowManagerController()
{
    // The choice is stored when the organizer goes away, not when the box is clicked. Unlike the
    // other boxes it belongs to this window alone, so updateFrom has no case for it.
    if (UValue* keepOpen = findValue("keepOpen"))
        FDefaultPool::instance().setInt64("Window Manager", "Keep Open", keepOpen->getValue());
    // Without the test, manager() would make a new instance just to be unregistered from when the
    // organizer outlives the manager.
    if (UWindowManager::hasInstance())
        UpdateHandler::instance()->removeDependent(static_cast<IDependent*>(&manager()),
                                                   static_cast<IDependent*>(this));
}

// Keeps to one organizer: when one is open it is only brought to the front. Otherwise the view is
// built from the program's description if that has the template, else from the built-in text; if
// both fail, the controller is released and no window appears.
void UWindowManagerController::open()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    if (UWindow* open = desktop->findWindowByControllerClass("UWindowManagerController"))
    {
        open->toFront();
        return;
    }
    auto* controller = new UWindowManagerController;
    UIWizard* description = UIWizard::existingInstance();
    UView* view = nullptr;
    if (description && description->findDescription() &&
        description->findDescription()->findTemplate("WindowLayoutManager"))
        view = UIViewBuilder(*description).buildTemplate("WindowLayoutManager", controller);
    if (!view)
    {
        SharedRef<UIWizard> builtIn(new UIWizard);
        if (builtIn->loadDescriptionText(kTemplateText))
            view = UIViewBuilder(*builtIn).buildTemplate("WindowLayoutManager", controller);
    }
    if (!view)
    {
        controller->release();
        return;
    }
    const Rect size(0, 0, view->getFrame().width(), view->getFrame().height());
    auto* panel = new UPanel(size, UWindow::kTitle | UWindow::kCloseButton | UWindow::kBorder |
                                       UWindow::kRememberLocation | UWindow::kKeyboardNavigation,
                             view->getTitle().text16());
    panel->setSettingsName("WindowLayoutManager");
    panel->setController(controller);
    panel->addView(view);
    panel->placeOnScreen();
    panel->show();
    // Gives up the reference from new, now that the panel has the controller. The early exit above
    // does the same for a controller that never got a panel.
    controller->release();
}

// Called while the template is built. The two list elements are replaced by matrix views, which
// are remembered for later refreshes; other elements take the base class's way.
UView* UWindowManagerController::createView(UIElement* element, UIWizard* builder)
{
    if (!element)
        return UValueContainer::createView(element, builder);
    const String& name = element->getName();
    const bool workspaces = name.equals8("workspaceList");
    if (!workspaces && !name.equals8("layoutList"))
        return UValueContainer::createView(element, builder);
    UMatrixView* view = createListView(element->getRect(), workspaces);
    (workspaces ? workspaceList : layoutList) = view;
    return view;
}

// The template's title names the global presets. Setting it again as soon as the label exists
// makes it right when the project's layouts are in use from the start.
UView* UWindowManagerController::viewCreated(UView* view, UIElement* element)
{
    if (view && element && element->getName().equals8("layoutsTitle") && view->isTypeOf("ULabel", true))
    {
        titleLabel = static_cast<ULabel*>(view);
        retitle();
    }
    return UValueContainer::viewCreated(view, element);
}

UMatrixView* UWindowManagerController::createListView(const Rect& frame, bool workspaces)
{
    auto* columns = new UColumnList(3);
    columns->addColumn(25, u"#", 15);
    columns->addColumn(185, nameTitle.text(), 50);
    columns->addColumn(55, lockedTitle.text(), 15);
    // Only workspaces get the ID column, so column 3 is never drawn or clicked in the layout list.
    // It comes last, which leaves the numbers of the other columns equal in both lists.
    if (workspaces)
        columns->addColumn(25, idTitle.text(), 15);
    // No focus cell (UMatrixView::kCellFocus): the cell area invalidates its
    // focus row from inside its own painting, which would repaint the lists
    // for ever.
    constexpr std::uint64_t kListStyle = 0x24200016 & ~UMatrixView::kCellFocus;
    auto* view = new UMatrixView(frame, kListStyle, new LayoutListDef(*this, workspaces), columns, kHeaderHeight, 0);
    UWindowManager& windows = manager();
    view->setRowCount(workspaces ? windows.workspaceCount() : windows.layoutCount());
    const std::int32_t selected = workspaces ? windows.activeIndex() : windows.currentLayoutIndex();
    if (selected >= 0)
        view->selectRow(selected);
    return view;
}

void UWindowManagerController::retitle()
{
    if (titleLabel)
        titleLabel->setTitle(isSet(kProjectLayouts) ? projectTitle.text() : globalTitle.text());
}

// Looks the value up by tag; a tag without a value counts as off.
bool UWindowManagerController::isSet(std::int32_t tag)
{
    for (std::int32_t i = 0; i < countValues(); ++i)
        if (UValue* value = getValueAt(i); value && value->getTag() == tag)
            return value->getValue() > 0;
    return false;
}

// The view is invalidated even when the number of rows is unchanged, since a rename, a lock or a
// new active row alters the contents alone. A list that was not built is skipped.
void UWindowManagerController::refreshList(UMatrixView* view, std::int32_t rows)
{
    if (!view)
        return;
    if (view->getRowCount() == rows)
        view->invalidate();
    else
    {
        view->setRowCount(rows);
        view->invalidate();
    }
}

void UWindowManagerController::refreshLists()
{
    refreshList(workspaceList, manager().workspaceCount());
    refreshList(layoutList, manager().layoutCount());
}

// The close is posted because the callers are inside key, click or value handling of views in the
// very window that is to go.
void UWindowManagerController::close()
{
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* window = desktop->findWindowByController(this))
            window->postClose();
}

// Shared by double-click, the Return key and the buttons. Without "Keep Open" the organizer closes
// after the switch; with it, the front document window is allowed to draw and is repainted, and
// the organizer is raised again, as the switch may have put other windows above it.
void UWindowManagerController::activateRow(bool workspaces, std::int32_t row)
{
    if (workspaces)
        manager().activateWorkspace(row);
    else
        manager().restoreLayout(row);
    if (!isSet(kKeepOpen))
    {
        close();
        return;
    }
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    if (UWindow* front = desktop->findWindowByType(UWindow::kDocument))
    {
        front->setRedrawSuspended(false);
        front->invalidateAll();
    }
    if (UWindow* own = desktop->findWindowByController(this))
        own->toFront();
}

// Serves two senders: the manager, whose changes redraw the window, and the window's own controls.
// Asking hasInstance first keeps a late message from making a new manager.
void UWindowManagerController::updateFrom(CmObject* changed, std::int32_t message)
{
    if (UWindowManager::hasInstance() && changed == &manager())
    {
        // Beside the lists the check boxes and the title may show the
        // manager's settings: the whole organizer is drawn again.
        refreshLists();
        if (UDesktop* desktop = UDesktop::get())
            if (UWindow* window = desktop->findWindowByController(this))
                window->invalidateAll();
        return;
    }
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value || message != 1)
        return;
    UWindowManager& windows = manager();
    const std::int32_t tag = value->getTag();
    // A button acts only while its value is at its maximum, so its return to rest does not run the
    // action a second time. The check boxes ignore this and act on both changes.
    const bool pressed = value->getValue() == value->getMax();
    // Copies the selection into a list before anything is changed, since the calls that follow can
    // alter the rows. A missing view gives an empty list.
    auto selectedRows = [](UMatrixView* view, std::int32_t count)
    {
        std::vector<std::int32_t> rows;
        for (std::int32_t row = 0; view && row < count; ++row)
            if (view->isRowSelected(row))
                rows.push_back(row);
        return rows;
    };
    switch (tag)
    {
    case kNewWorkspace:
    case kNewLayout:
        if (pressed)
        {
            const bool workspace = tag == kNewWorkspace;
            // No dialog is asked for, because the name is edited in the list itself. The lists are
            // refreshed before the row is selected, as the view does not know the new row until
            // then; a negative result means that nothing was made.
            const std::int32_t row = workspace ? windows.newWorkspace(false) : windows.newLayout(false);
            refreshLists();
            UMatrixView* view = workspace ? workspaceList : layoutList;
            if (row >= 0 && view)
            {
                view->deselectAll();
                view->selectRow(row);
                view->makeCellVisible(1, row);
                if (UMatrixDef* definition = view->getMatrixDef())
                    definition->cellClicked(Rect(), 1, row, true);
            }
        }
        break;
    case kRemoveWorkspace:
    case kRemoveLayout:
        if (pressed)
        {
            const bool workspace = tag == kRemoveWorkspace;
            UMatrixView* view = workspace ? workspaceList : layoutList;
            const std::vector<std::int32_t> rows =
                selectedRows(view, workspace ? windows.workspaceCount() : windows.layoutCount());
            // From the last, so that the indexes stay valid.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            {
                // The active workspace is refused with a warning, but the loop goes on: with rows
                // 1, 2 and 3 selected and 2 active, 3 and 1 are still removed.
                if (workspace && *row == windows.activeIndex())
                    showAlert(String(activeNotRemovedText.text()), AlertKind::Warning);
                else if (workspace)
                    windows.removeWorkspace(*row);
                else
                    windows.removeLayout(*row);
            }
            // Rows behind a removed one have moved up, so a selection kept by number would now
            // mark other entries.
            if (view)
                view->deselectAll();
            refreshLists();
        }
        break;
    case kActivateWorkspace:
    case kRestoreLayout:
        if (pressed)
        {
            UMatrixView* view = tag == kActivateWorkspace ? workspaceList : layoutList;
            if (view && view->getFirstSelected() >= 0)
                activateRow(tag == kActivateWorkspace, view->getFirstSelected());
        }
        break;
    case kUseIDs:
        windows.setUseLayoutIDs(value->getValue() > 0);
        refreshLists();
        break;
    // The switch changes which list layoutCount and layoutAt refer to, so both the rows and the
    // title above them have to follow.
    case kProjectLayouts:
        windows.setUseProjectLayouts(value->getValue() > 0);
        refreshLists();
        retitle();
        break;
    case kAutoInstantiate:
        windows.setAutoInstantiate(value->getValue() > 0);
        break;
    case kOk:
        if (pressed)
        {
            // Brings the menus up to date with the edits made here before the window goes.
            windows.updateMenus();
            close();
        }
        break;
    case kLayoutToWorkspace:
        if (pressed && workspaceList)
            for (std::int32_t row : selectedRows(layoutList, windows.layoutCount()))
                windows.layoutToWorkspace(row);
        refreshLists();
        break;
    case kWorkspaceToLayout:
        // Both lists must exist, although only the workspace selection is read, since the copies
        // appear in the other one.
        if (pressed && workspaceList && layoutList)
            for (std::int32_t row : selectedRows(workspaceList, windows.workspaceCount()))
                windows.workspaceToLayout(row);
        refreshLists();
        break;
    default:
        break;
    }
}
