/*
 * Joins one or more unit controllers into a single editing window: it builds the frame with
 * toolbar and content, keeps one tool selection for the units and routes messages. The selection
 * lives in toolIndex, an index into the list collectTools builds; a change of it comes back
 * through updateFrom, which hands the tool to the units. Messages enter at receiveMessage, where
 * the window controller is asked first for nearly all of them, then the handlers here, then the
 * units, the active one ahead of the others. Undo goes to the controller's own action processor
 * or, without one, to the default.
 */
#include "editing/trees/geditcontroller.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/fstring.h"
#include "base/urect.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "editing/commands/gapplication.h"
#include "editing/trees/geditunitcontroller.h"
#include "editing/trees/gselecttool.h"
#include "editing/trees/gdrawtool.h"
#include "editing/trees/gtool.h"
#include "editing/trees/gtoolbutton.h"
#include "editing/trees/gtoolpopup.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "ui/shell/contextmenu.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandmanager.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/ucontroller.h"
#include "ui/controls/uradiogroup.h"
#include "ui/description/uielement.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/uwindowcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// setToolbar gives the toolbar this title and finds the previous toolbar by it, so no other direct
// child of the frame may carry it.
constexpr const char* kToolbarTitle = "__Toolbar__";
constexpr std::int32_t kDefaultToolbarHeight = 30;
constexpr std::int32_t kMinimumWidth = 300;
// Taken off the bottom edge of the rectangle handed to getSizeLimits; it is not a height in
// itself.
constexpr std::int32_t kMinimumHeightLess = 150;
// The frame view's window style.
constexpr std::uint32_t kFrameViewStyle = 0x31FD;

bool named(const FString& text, const char* name)
{
    return text.equals8(name);
}

// Whether a right click opens the tool popup, and whether one is being
// turned into it.
bool popupToolbox = true;
// Shared by every controller in the process. It is up just while receiveMessage turns a right
// click into the tool popup, and fillContextMenu reads it.
bool rightClickRunning = false;

// The pointer in screen coordinates.
Point pointerOnScreen()
{
    // Zeroed first, so that the point has a defined value even if the system call fails.
    POINT at{};
    GetCursorPos(&at);
    return Point(at.x, at.y);
}

// Between the preference's value and the flag.
void popupToolboxValue(UValue* value, std::int32_t apply)
{
    // The same callback serves both directions: non-zero apply moves the preference's value into
    // the flag, zero shows the flag in the preference.
    if (apply)
        popupToolbox = value->getValue() != 0;
    else
        value->setValue(popupToolbox ? 1 : 0);
}
} // namespace

bool GEditController::isPopupToolbox()
{
    return popupToolbox;
}

void GEditController::setPopupToolbox(bool on)
{
    popupToolbox = on;
}

// Returns false when there is no preference manager; otherwise the answer is the manager's own.
// The preference holds no state for the flag itself but reaches it through popupToolboxValue.
bool GEditController::registerPopupToolboxPreference()
{
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager)
        return false;
    auto* preference = new GPreferenceValue(GPreferenceValue::kCheckBox, u"Popup Toolbox on right Click",
                                            &popupToolboxValue, 0);
    preference->setDefaultsKey("GEditor", "Popup Toolbox");
    // The null entry ends the path, as the array is passed without a length.
    static const char16_t* const kPath[] = {u"Editing", u"Tools", nullptr};
    return manager->addPreference(preference, kPath);
}

// The tool index starts with the range 0 to 0 and gets its real maximum from resetToolIndex when a
// unit is added. The controller is both target and dependent of the value; the dependency is what
// brings changes to updateFrom.
GEditController::GEditController() : toolIndex(new UIntValue(0, 0)), windowController(new UWindowController())
{
    // The list owns its units, which is why removeUnit takes a reference of its own before it
    // takes one out.
    units.setOwnership(CmContainer::kOwning);
    toolIndex->setTarget(this, kToolIndexTag, false);
    // A chosen tool is in the viewers before the next press.
    toolIndex->setImmediateNotify(true);
    toolIndex->addDependent(this);
    windowController->setOwner(this);
}

GEditController::~GEditController()
{
    if (processor)
        processor->release();
    // The dependency is undone before the value is released, as somebody else, such as a radio
    // group built on it, may still hold the value and change it later.
    toolIndex->removeDependent(this);
    toolIndex->release();
    // Each unit loses its pointer to this controller before the list lets go of it: a unit that is
    // still referenced elsewhere would otherwise point to a destroyed object.
    std::unique_ptr<CmIterator> it(units.newIterator());
    while (!it->isDone())
        static_cast<GEditUnitController*>(it->next())->setEditController(nullptr);
    units.removeAll();
    windowController->release();
}

// ---- Window ----

UWindow* GEditController::createWindow(const Rect& position, std::uint32_t style)
{
    // The frame is built at the origin with the size of position, because its coordinates are
    // relative to the window. It comes first since the window takes its size and, if need be, its
    // title from it.
    UView* frame = createView(Rect(0, 0, position.width(), position.height()));
    if (!frame)
        return nullptr;
    Rect windowRect = frame->getFrame();
    // Size from the frame, place from position: for (100, 50, 900, 650) a frame that stays 800 by
    // 600 gives the same rectangle back, while one that came out smaller gives a smaller window.
    windowRect.offset(position.left, position.top);
    String title;
    if (!getTitle(title))
        title.assign(frame->getTitle());
    auto* window = new UDocWindow(windowRect, style, title.text16());
    window->setController(this);
    frame->setAttachment(UView::kAttachAll);
    window->addView(frame);
    // getSizeLimits gets the window's rectangle as input and overwrites it with the limits, so it
    // has to work on a copy.
    Rect limits = windowRect;
    if (getSizeLimits(limits))
        window->setSizeLimits(limits);
    applyWindowIdentity(window);
    return window;
}

// Used for windows made by createWindow and for those announced by "Windowized". Without an
// identity from the active unit the window keeps the settings name and version it has.
void GEditController::applyWindowIdentity(UWindow* window)
{
    String name;
    std::int32_t number = 0;
    if (!window || !getWindowIdentity(name, &number))
        return;
    window->setSettingsName(name.text8());
    window->setSettingsVersion(number);
}

// Builds the frame from the top down: the toolbar if there is one, then the content in the height
// that is left. Either may be missing; the frame is returned all the same.
UView* GEditController::createView(const Rect& frameRect)
{
    String title;
    getTitle(title);
    auto* frame = new UBaseView(frameRect, kFrameViewStyle, title.text16());
    frame->setController(this);
    std::int32_t top = 0;
    if (UView* toolbar = createToolbar())
    {
        setToolbar(toolbar, frame);
        // Read after setToolbar, which may change the height: a toolbar that came with height 0 is
        // now 30 high, and the content starts at 30.
        top = toolbar->getFrame().bottom;
    }
    if (UView* content = createContent(Rect(0, top, frameRect.width(), frameRect.height())))
    {
        content->setAttachment(UView::kAttachAll);
        frame->addView(content);
    }
    return frame;
}

// Null unless there is exactly one unit; createView then starts the content at the top edge.
UView* GEditController::createToolbar()
{
    return units.count() == 1 ? getUnit(0)->createToolbar() : nullptr;
}

// Needs exactly one unit, and that one active. The view is also recorded as the unit's frame,
// which updateCursor later searches for the viewer under the mouse.
UView* GEditController::createContent(const Rect& frameRect)
{
    if (units.count() != 1 || !activeUnit)
        return nullptr;
    UView* view = activeUnit->createView(frameRect);
    if (view)
    {
        view->setAttachment(UView::kAttachAll);
        activeUnit->setFrame(view);
    }
    return view;
}

// The rectangle is used as four numbers, not as an area: left and top carry the least width and
// height, right and bottom the greatest.
bool GEditController::getSizeLimits(Rect& limits)
{
    std::int32_t minHeight = 0;
    std::int32_t minWidth = 0;
    if (activeUnit && activeUnit->getMinimumSize(&minHeight, &minWidth))
    {
        limits.top = minHeight;
        limits.left = minWidth;
    }
    else
    {
        limits.left = kMinimumWidth;
        // Has to come before bottom is overwritten below, as it reads the bottom edge the caller
        // passed in.
        limits.top = limits.bottom - kMinimumHeightLess;
    }
    // Stands in for the screen when there is no desktop, giving a maximum of 1536 by 1152.
    Rect screen(0, 0, 1024, 768);
    if (UDesktop* desktop = UDesktop::get())
        screen = desktop->getScreenRect();
    // The window may grow to one and a half times the screen: a screen 1920 wide allows 2880.
    limits.right = screen.width() * 3 / 2;
    limits.bottom = screen.height() * 3 / 2;
    return true;
}

bool GEditController::getTitle(String& out)
{
    return activeUnit && activeUnit->getTitle(out);
}

bool GEditController::getWindowIdentity(String& name, std::int32_t* number)
{
    return activeUnit && activeUnit->getWindowIdentity(name, number);
}

bool GEditController::getHelpTopic(String& out)
{
    return activeUnit && activeUnit->getHelpTopic(out);
}

// Does nothing while there is no title or no window yet, and leaves a window alone whose title is
// already right.
void GEditController::updateTitle()
{
    String title;
    UWindow* window = findWindow();
    if (!getTitle(title) || !window)
        return;
    if (!window->getTitle().equals(title))
        window->setTitle(title.text16());
}

// Replaces the frame's toolbar; a null toolbar just takes the old one out. False means there was
// no frame.
bool GEditController::setToolbar(UView* toolbar, UView* frame)
{
    if (!frame)
        return false;
    // Walks a copy of the list, because removing the old toolbar changes the frame's own list.
    for (UView* sub : std::vector<UView*>(frame->getSubViews()))
        if (sub->getTitle().equals8(kToolbarTitle))
        {
            frame->removeViewShifting(sub, 0, UView::kShiftVertical);
            sub->release();
            break;
        }
    if (!toolbar)
        return true;
    const std::int32_t height = toolbar->getFrame().height() > 0 ? toolbar->getFrame().height() : kDefaultToolbarHeight;
    toolbar->setFrame(Rect(0, 0, frame->getWidth() - 1, height), false);
    toolbar->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    // Marks the view as the toolbar for the next call, replacing any title it came with.
    toolbar->setTitle(String(kToolbarTitle).text16());
    frame->addViewShifting(toolbar, 0, UView::kShiftVertical);
    return true;
}

UWindow* GEditController::findWindow() const
{
    // A frame view may answer as a window of its own: the platform window
    // is the one above.
    for (std::int32_t i = 0; i < units.count(); ++i)
        for (UView* view = getUnit(i)->getWindow(); view; view = view->getParent())
            if (view->isTypeOf("UWindow", true))
                return static_cast<UWindow*>(view);
    // Reached when no unit has a view inside a platform window; the desktop then looks for the
    // window that has this controller.
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindowByController(const_cast<GEditController*>(this)) : nullptr;
}

// Builds one button for each collected tool. The position of a button in the group is the value it
// stands for in toolIndex, so the list must be collected with the hidden tools, just as updateFrom
// does when it turns the index back into a tool.
UView* GEditController::createToolGroup(const Rect& rect)
{
    CmLinkedList tools;
    if (!collectTools(tools, true))
        return nullptr;
    auto* group = new URadioGroup(rect, nullptr, toolIndex, 0);
    UBitmap* withOptions = toolResourceBitmap("bmOnOffButtonJoinedMO");
    UBitmap* plain = toolResourceBitmap("bmOnOffButtonJoinedM");
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < tools.count(); ++i)
    {
        auto* tool = static_cast<GTool*>(tools.at(i));
        // Tools with options or a palette get the strip that shows there is more to open; the cell
        // size follows from the strip chosen.
        UBitmap* strip = tool->countOptions() > 0 || (tool->getFlags() & GTool::kPalette) ? withOptions : plain;
        const Rect cell = getToolButtonRect(strip);
        // A hidden tool keeps its place in the group's order, unseen.
        const bool hidden = (tool->getFlags() & GTool::kHidden) != 0;
        // A hidden tool gets a rectangle without width or height. With cells 20 wide, a visible, a
        // hidden and a visible tool start at 0, 20 and 20, so no gap shows.
        const Rect frame = hidden ? Rect(x, 0, x, 0) : Rect(x, 0, x + cell.width(), cell.height());
        // The button gets a reference of its own, since the list the tools were collected in ends
        // with this method.
        tool->addRef();
        group->addView(new GToolButton(frame, strip, tool, 0, nullptr));
        if (!hidden)
            x += cell.width();
    }
    group->sizeToFit(0, 0);
    return group;
}

// The tool group is built here because it spans the tools of all units; any other element goes to
// the units in order, and the first view made wins.
UView* GEditController::createView(UIElement* element, UIWizard* builder)
{
    if (element && element->getName().equals8("toolGroup"))
        return createToolGroup(element->getRect());
    for (std::int32_t i = 0; i < units.count(); ++i)
        if (UView* view = getUnit(i)->createView(element, builder))
            return view;
    return nullptr;
}

// ---- Units ----

GEditUnitController* GEditController::getUnit(std::int32_t index) const
{
    return static_cast<GEditUnitController*>(units.at(index));
}

// False for null and for a unit already in the list. The first unit becomes the active one. Each
// addition sends the tool selection back to the first tool, as the collected list and its indices
// may have changed.
bool GEditController::addUnit(GEditUnitController* unit)
{
    if (!unit || units.contains(unit))
        return false;
    units.add(unit);
    unit->setEditController(this);
    if (units.count() == 1)
        setActiveUnit(unit);
    resetToolIndex();
    return true;
}

// Takes the unit out and, if it was the active one, makes the first remaining unit active.
bool GEditController::removeUnit(GEditUnitController* unit)
{
    if (!unit)
        return false;
    // Keeps the unit alive through the removal, which may drop the last other reference to it.
    unit->addRef();
    unit->setEditController(nullptr);
    const bool removed = units.remove(unit);
    if (removed && unit == activeUnit)
    {
        // Cleared directly, so that setActiveUnit does not send activated(false) to the unit that
        // has just been taken out.
        activeUnit = nullptr;
        setActiveUnit(getUnit(0));
    }
    unit->release();
    return removed;
}

bool GEditController::setActiveUnit(GEditUnitController* unit)
{
    if (unit == activeUnit)
        return false;
    // The old unit is told before activeUnit changes, and the new one after, so the new one
    // already finds itself active when it hears of it.
    if (activeUnit)
        activeUnit->activated(false);
    if (unit)
    {
        activeUnit = unit;
        unit->activated(true);
    }
    return true;
}

// ---- Undo ----

GActionProcessorBase* GEditController::getActionProcessor()
{
    // With this flag the window has no undo at all, not even the default history; callers have to
    // be ready for null.
    if (flags & kNoActionHistory)
        return nullptr;
    return processor ? processor : GActionProcessorBase::getDefault();
}

// Takes over the caller's reference: none is added here, and the destructor or the next call
// releases it.
void GEditController::setActionProcessor(GActionProcessorBase* newProcessor)
{
    if (processor)
        processor->release();
    processor = newProcessor;
}

bool GEditController::setWindowActive(bool active)
{
    // While the window is active the application works with this window's history; on deactivation
    // it is left with none. A window without a history leaves the application's setting untouched.
    if (GApplication* application = asApplication(UApplication::get()); application && getActionProcessor())
        application->setActionProcessor(active ? getActionProcessor() : nullptr);
    for (std::int32_t i = 0; i < units.count(); ++i)
        getUnit(i)->windowActivated(active);
    return true;
}

// ---- Tools ----

bool GEditController::collectTools(CmLinkedList& out, bool includeHidden) const
{
    for (std::int32_t u = 0; u < units.count(); ++u)
    {
        GEditUnitController* unit = getUnit(u);
        for (std::int32_t t = 0; t < unit->countTools(); ++t)
        {
            GTool* tool = unit->getToolAt(t);
            if (!includeHidden && (tool->getFlags() & GTool::kHidden))
                continue;
            // One entry per class: if two units both offer a GDrawTool, the first unit's tool goes
            // into the list and the second's is left out. updateFrom carries option changes over
            // to the others of that class.
            bool represented = false;
            for (std::int32_t k = 0; k < out.count() && !represented; ++k)
                represented = out.at(k)->isA(tool->className());
            if (!represented)
                out.add(tool);
        }
    }
    return !out.isEmpty();
}

// Counts within each unit, not across them: two units with one tool each are no choice.
bool GEditController::hasToolChoice() const
{
    for (std::int32_t u = 0; u < units.count(); ++u)
        if (getUnit(u)->countTools() > 1)
            return true;
    return false;
}

void GEditController::setTool(GTool* tool)
{
    for (std::int32_t i = 0; i < units.count(); ++i)
        getUnit(i)->setTool(tool);
    // The pointer may be resting over a viewer; without this it would show the old tool's cursor
    // until it moves.
    updateCursor();
}

void GEditController::resetToolIndex()
{
    CmLinkedList tools;
    collectTools(tools, true);
    // Without tools the maximum is 0 rather than -1, so that 0 stays a valid value.
    toolIndex->setMax(std::max(tools.count() - 1, 0));
    // The units take the first tool also when the index was 0 already.
    const bool unchanged = toolIndex->getValue() == 0;
    toolIndex->editIntValue(0);
    // Called by hand, because setting 0 over 0 is no change and would bring no notification.
    if (unchanged)
        updateFrom(toolIndex, 1);
}

void GEditController::selectToolIndex(std::int32_t index)
{
    if (index != toolIndex->getValue())
        toolIndex->editIntValue(index);
}

// The first tool that matches is chosen; without a match the selection stays as it is.
void GEditController::selectToolOfClass(const char* className)
{
    CmLinkedList tools;
    collectTools(tools, true);
    for (std::int32_t i = 0; i < tools.count(); ++i)
        if (tools.at(i)->isA(className))
        {
            selectToolIndex(i);
            return;
        }
}

std::int32_t GEditController::getToolOption()
{
    CmLinkedList tools;
    collectTools(tools, true);
    auto* tool = static_cast<GTool*>(tools.at(toolIndex->getValue()));
    // 0 stands for the first option as well as for no tool.
    return tool ? tool->getOptionIndex() : 0;
}

void GEditController::setToolOption(std::int32_t optionIndex)
{
    CmLinkedList tools;
    collectTools(tools, true);
    auto* tool = static_cast<GTool*>(tools.at(toolIndex->getValue()));
    if (!tool || tool->getOptionIndex() == optionIndex)
        return;
    tool->setOptionAt(optionIndex);
    // The tool changed here is the one in the collected list; updateFrom passes its option on to
    // the viewers' other tools of the same class.
    updateFrom(tool, 1);
}

// Each tool's option is stored under the tool's name and the selection under a key of its own, so
// renaming a tool loses its stored option.
bool GEditController::storeToolState(FAttributes* attributes)
{
    CmLinkedList tools;
    if (!attributes || !collectTools(tools, true))
        return false;
    for (std::int32_t i = 0; i < tools.count(); ++i)
    {
        auto* tool = static_cast<GTool*>(tools.at(i));
        attributes->setInt64(tool->getName(), tool->getOptionIndex());
    }
    attributes->setInt64("SelectedToolIndex", toolIndex->getValue());
    return true;
}

bool GEditController::restoreToolState(FAttributes* attributes)
{
    CmLinkedList tools;
    std::int64_t stored = 0;
    if (!attributes || !collectTools(tools, true) || !attributes->getInt64("SelectedToolIndex", stored))
        return false;
    // Compared while still 64 bits wide, before the cast can cut it. With five tools the maximum
    // is 4, and a stored 7 falls back to the first tool.
    const std::int32_t index = stored > toolIndex->getMax() ? 0 : static_cast<std::int32_t>(stored);
    if (index != toolIndex->getValue())
        toolIndex->setValue(index);
    for (std::int32_t i = 0; i < tools.count(); ++i)
    {
        auto* tool = static_cast<GTool*>(tools.at(i));
        std::int64_t option = 0;
        // A tool without a stored option, for instance one added since, keeps its present one.
        if (attributes->getInt64(tool->getName(), option) && option != tool->getOptionIndex())
        {
            tool->setOptionAt(static_cast<std::int32_t>(option));
            updateFrom(tool, 1);
        }
    }
    return true;
}

// Finds the first unit with a viewer under the mouse, sets that viewer's cursor and stops there.
// Units whose frame is not a GEditFrame are passed over.
void GEditController::updateCursor()
{
    for (std::int32_t i = 0; i < units.count(); ++i)
    {
        auto* frame = dynamic_cast<GEditFrame*>(getUnit(i)->getFrame());
        GViewer* viewer = frame ? frame->findViewerAtMouse() : nullptr;
        if (!viewer)
            continue;
        Point mouse;
        viewer->getMousePosition(mouse);
        if (GTool* tool = viewer->getTool())
        {
            ViewDesktop::get().setCursor(tool->getCursor(mouse), viewer);
            if (tool->isA("GSelectTool"))
                tool->setCursorType(0);
        }
        // Reports a move to the place where the pointer already is, so the viewer reacts to the
        // new tool at once.
        viewer->onMouseMove(mouse);
        return;
    }
}

// Understands "Next Tool", "Previous Tool", "Tool 1" to "Tool 10" and the tools' own names. False
// means the command is not for the tools, and receiveMessage then goes on with it.
bool GEditController::interpretToolCommand(GAction* action, bool checkOnly)
{
    CmLinkedList tools;
    if (!action || !collectTools(tools, true))
        return false;
    // The current tool is taken from the first unit whose tool matches a collected one, not from
    // toolIndex, and compared by class because a unit may hold a different object than the list.
    std::int32_t current = -1;
    for (std::int32_t u = 0; u < units.count() && current < 0; ++u)
        if (GTool* tool = getUnit(u)->getTool())
            for (std::int32_t i = 0; i < tools.count(); ++i)
                if (tools.at(i)->isA(tool->className()))
                {
                    current = i;
                    break;
                }
    if (current < 0)
        return false;
    const std::int32_t last = tools.count() - 1;
    const std::string name = action->getName().text8() ? action->getName().text8() : "";
    std::int32_t next = -1;
    // Both directions wrap: with three tools, next from 2 gives 0 and previous from 0 gives 2.
    if (name == "Next Tool")
        next = current == last ? 0 : current + 1;
    else if (name == "Previous Tool")
        next = current == 0 ? last : current - 1;
    else if (name.rfind("Tool ", 0) == 0 && name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5])))
    {
        // Counted from 1 in the command and from 0 in the list: "Tool 3" gives index 2.
        const std::int32_t number = std::atoi(name.c_str() + 5);
        if (number < 1 || number > 10)
            return false;
        next = number - 1;
    }
    else
        for (std::int32_t i = 0; i < tools.count(); ++i)
            if (name == static_cast<GTool*>(tools.at(i))->getName())
                next = i;
    if (next < 0)
        return false;
    // Everything up to here just reads, so a "CanInterpret" query changes nothing.
    if (checkOnly)
        return true;
    if (next == current)
    {
        auto* tool = static_cast<GTool*>(tools.at(current));
        const std::int32_t count = tool->countOptions();
        // Choosing the current tool again moves on to its next option and wraps: with three
        // options, 2 is followed by 0. The check for 0 also keeps the remainder from dividing by
        // zero.
        if (count > 0)
            tool->setOptionAt((tool->getOptionIndex() + 1) % count);
        updateFrom(tool, 1);
    }
    else
        toolIndex->editIntValue(next);
    return true;
}

// "Left" gives kLeft with extend false, "Add Left" gives kLeft with extend true. After "Add " a
// key whose code lies below kLeft is refused. When false is returned key is untouched, but extend
// may have been written.
bool GEditController::parseNavigationCommand(const char* name, std::uint8_t& key, bool& extend)
{
    struct Command
    {
        const char* name;
        std::uint8_t key;
    };
    static constexpr Command kCommands[] = {{"Left", UKeyCode::kLeft}, {"Right", UKeyCode::kRight},
                                            {"Up", UKeyCode::kUp},     {"Down", UKeyCode::kDown},
                                            {"Top", UKeyCode::kHome},  {"Bottom", UKeyCode::kEnd}};
    if (!name)
        return false;
    extend = std::strncmp(name, "Add ", 4) == 0;
    const char* base = extend ? name + 4 : name;
    for (const Command& command : kCommands)
        if (std::strcmp(base, command.name) == 0 && (!extend || command.key >= UKeyCode::kLeft))
        {
            key = command.key;
            return true;
        }
    return false;
}

GEditController* GEditController::editControllerOf(CmObject* object)
{
    return dynamic_cast<GEditController*>(object);
}

GApplication* GEditController::asApplication(CmObject* object)
{
    return object && object->isTypeOf("GApplication", true) ? static_cast<GApplication*>(object) : nullptr;
}

GActionProcessor* GEditController::asActionProcessor(CmObject* object)
{
    return object && object->isTypeOf("GActionProcessor", true) ? static_cast<GActionProcessor*>(object)
                                                                : nullptr;
}

// A window with an identity has defaults under that name and number; otherwise the active unit's
// are used, and null is possible.
FDefaults* GEditController::getDefaults()
{
    String name;
    std::int32_t number = 0;
    if (getWindowIdentity(name, &number))
        return FDefaultPool::instance().getDefaults(name.text8(), number, true);
    return activeUnit ? activeUnit->getDefaults() : nullptr;
}

std::int32_t GEditController::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IWindowStateController::iid)
    {
        // By the COM rule the caller gets a reference it has to release. The cast matters too: the
        // interface is one of several bases, and its address may differ from that of the object.
        addRef();
        *obj = static_cast<IWindowStateController*>(this);
        return S_OK;
    }
    return FController::queryInterface(iid, obj);
}

void GEditController::storeWindowState(UWindow*, FAttributes* attributes)
{
    storeAttributes(attributes);
}

void GEditController::restoreWindowState(UWindow*, FAttributes* attributes)
{
    restoreAttributes(attributes);
}

// ---- Messages ----

std::int32_t GEditController::askUnits(FMessage* message)
{
    std::int32_t result = 0;
    if (activeUnit)
    {
        result = activeUnit->receiveMessage(message);
        if (result == 1 || result == -1)
            return result;
    }
    for (std::int32_t i = 0; i < units.count(); ++i)
    {
        GEditUnitController* unit = getUnit(i);
        if (unit == activeUnit)
            continue;
        const std::int32_t answer = unit->receiveMessage(message);
        // A 2 stays the result: the units after it still get the message, but their answers are no
        // longer taken.
        if (result == 2)
            continue;
        result = answer;
        if (result == 1 || result == -1)
            return result;
    }
    return result;
}

// The order of the checks is part of the behaviour: what an earlier one answers does not reach the
// units. 0 means not handled, above 0 handled or possible, and -1 refused.
std::int32_t GEditController::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("MsgWindowSized"))
    {
        // The hook first, then the window controller.
        auto* window = dynamic_cast<UWindow*>(message->getObject("Window"));
        auto* oldSize = dynamic_cast<URect*>(message->getObject("OldSize"));
        if (window && oldSize)
        {
            Rect now;
            window->getSizeRect(now);
            windowSized(*oldSize, now);
        }
        (void)windowController->receiveMessage(message);
        return 1;
    }
    // Any answer but 0 from the window controller ends the message here with 1.
    if (windowController->receiveMessage(message) != 0)
        return 1;
    if (message->isNamed("MsgWindowSizeStart") || message->isNamed("MsgWindowSizeEnd"))
        return 1;
    if (message->isNamed("ContextMenu"))
        return fillContextMenu(message);
    // "Interpret" carries the action out; "CanInterpret" asks whether it could be and must leave
    // everything as it is. Both take the same path, so that menus offer what would also work.
    const bool perform = message->isNamed("Interpret");
    if (perform || message->isNamed("CanInterpret"))
        if (auto* action = dynamic_cast<GAction*>(message->getObject("Action")))
        {
            const FString& category = action->getCategory();
            const FString& name = action->getName();
            if (named(category, "Edit") && (named(name, "Undo") || named(name, "Redo")))
            {
                GActionProcessorBase* history = getActionProcessor();
                // No history, or a suspended one, leaves undo and redo unavailable; the units are
                // not asked instead.
                if (!history || history->isSuspended())
                    return 0;
                const bool undo = named(name, "Undo");
                // The query looks whether there is a step to take back or repeat, without touching
                // it.
                if (!perform)
                    return (undo ? history->getUndoAction() : history->getRedoAction()) ? 1 : 0;
                if (undo)
                    history->undo();
                else
                    history->redo();
                return 1;
            }
            if (named(category, "Edit") && named(name, "History"))
            {
                GActionProcessor* history = asActionProcessor(getActionProcessor());
                if (!history)
                    return 0;
                if (perform)
                    showUndoHistory(history, findWindow());
                return 1;
            }
            if (named(category, "Tool") && named(name, "Popup Tools"))
            {
                if (perform)
                    GToolPopup::open(this, pointerOnScreen(), false);
                return 1;
            }
            // A tool command that is not understood falls through to the units below.
            if (named(category, "Tool") && interpretToolCommand(action, !perform))
                return 1;
        }
    if (message->isNamed("Select Tool"))
    {
        std::int64_t index = 0;
        message->getInt("Index", &index);
        selectToolIndex(static_cast<std::int32_t>(index));
        return 1;
    }
    if (message->isNamed("Begin Manipulation") || message->isNamed("End Manipulation"))
    {
        setManipulating(message->isNamed("Begin Manipulation"));
        // All units hear of it, active or not, and their answers are ignored.
        for (std::int32_t i = 0; i < units.count(); ++i)
            getUnit(i)->receiveMessage(message);
        return 1;
    }
    if (message->isNamed("Before Open"))
    {
        for (std::int32_t i = 0; i < units.count(); ++i)
            getUnit(i)->receiveMessage(message);
        return 1;
    }
    if (message->isNamed("RightMouseClick") && hasToolChoice())
    {
        // Without modifiers when the popup toolbox is on, with some when off.
        const bool plain = ViewDesktop::get().getModifiers() == 0;
        if (plain == popupToolbox)
        {
            rightClickRunning = true;
            auto* view = dynamic_cast<UView*>(message->getObject("MouseView"));
            // The context menu is tried first; the tool popup opens if there is no view or no menu
            // was shown.
            if (!view || !showContextMenu(view, true))
                GToolPopup::open(this, pointerOnScreen(), true);
            // Must be lowered again on every way out: while it is up, fillContextMenu turns down
            // each context menu, in the other windows as well.
            rightClickRunning = false;
            return 1;
        }
    }
    if (message->isNamed("MsgWindowOnActivate"))
    {
        std::int64_t state = 0;
        message->getInt("State", &state);
        setWindowActive(state != 0);
        return 1;
    }
    if (message->isNamed("MsgCloseRequest"))
    {
        // One unit that cannot close keeps the window open, and the units after it are not asked.
        for (std::int32_t i = 0; i < units.count(); ++i)
            if (!getUnit(i)->canClose())
                return -1;
        return 1;
    }
    if (message->isNamed("Windowized"))
    {
        if (auto* window = dynamic_cast<UWindow*>(message->getObject("Window")))
        {
            String title;
            // A title the window already has is kept; the identity is applied in either case.
            if (window->getTitle().isEmpty() && getTitle(title))
                window->setTitle(title.text16());
            applyWindowIdentity(window);
        }
        return 1;
    }
    // An action the units left to the others that is still to be carried
    // out is carried out and recorded by the history; one that was carried
    // out already, or has nothing to carry out, is not.
    const std::int32_t result = askUnits(message);
    if (result == 2 && perform)
        if (auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
            action && action->getState() == kActionNew)
            if (GActionProcessorBase* history = getActionProcessor())
            {
                (void)history->perform(action, nullptr);
                return 1;
            }
    return result;
}

// Handles two kinds of change. A new tool index is turned into the tool at that place and given to
// the units; a changed tool passes its option on. Anything else goes to the base class.
void GEditController::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == toolIndex && message == 1)
    {
        CmLinkedList tools;
        collectTools(tools, true);
        if (auto* tool = static_cast<GTool*>(tools.at(toolIndex->getValue())))
            setTool(tool);
        return;
    }
    if (auto* changedTool = dynamic_cast<GTool*>(changed))
    {
        for (std::int32_t u = 0; u < units.count(); ++u)
        {
            GEditUnitController* unit = getUnit(u);
            for (std::int32_t v = 0; v < unit->countViewers(); ++v)
                if (GTool* tool = unit->getViewer(v)->getTool();
                    tool && tool != changedTool && tool->isA(changedTool->className()) &&
                    tool->getCurrentOption() != changedTool->getCurrentOption())
                    tool->setOption(changedTool->getCurrentOption());
        }
        updateCursor();
        return;
    }
    FController::updateFrom(changed, message);
}

// The units are stored one after another in a single list without names, so restoring depends on
// the same units in the same order.
bool GEditController::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (std::int32_t i = 0; i < units.count(); ++i)
        attributes->storeList("Controller", getUnit(i));
    return true;
}

bool GEditController::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (std::int32_t i = 0; i < units.count(); ++i)
        attributes->restoreNext("Controller", getUnit(i));
    // Reading moves through the list, so it is set back to the start for whoever reads it next.
    attributes->rewindList("Controller");
    return true;
}

// ---- Context menu ----

namespace
{
constexpr const char16_t* kSeparator = u"~-~";
// A submenu item's flag.
constexpr std::uint32_t kSubmenuFlag = 1024;

// "First - Second".
String joinTitles(const String& first, const String& second)
{
    String text(first);
    text.append16(u" - ");
    text.append(second);
    return text;
}
} // namespace

// Counts 2 as yes as well: an action the units left to the others can still be carried out by the
// history.
bool GEditController::canInterpret(FMessage* message)
{
    return receiveMessage(message) > 0;
}

// Adds what can be carried out now from one menu of the bar, then goes on to its nested menus.
// fillContextMenu passes no submenu, so nested menus are not nested again but stand beside their
// parent in the context menu.
void GEditController::addMenuCommands(UMenu* contextMenu, UMenu* menu, bool& pendingSeparator, UMenu* submenu)
{
    if (!contextMenu || !menu)
        return;
    std::vector<UMenu*> nested;
    std::vector<UMenuItem*> collected;
    for (UMenuItem* item : menu->getItems())
    {
        if (UMenu* sub = item->getSubMenu(); sub && sub != item)
        {
            nested.push_back(sub);
            continue;
        }
        auto* command = dynamic_cast<GCommand*>(item->getCommand());
        // Left out are items without a GCommand, hidden ones and the "File" commands.
        if (!command || item->hasFlag(UMenuItem::kHidden) || command->getCategory().equals8("File"))
            continue;
        SharedRef<GAction> action(new GAction(command->getCategory().text8(), command->getName().text8()));
        FMessage ask("CanInterpret");
        ask.setObject("Action", action.get(), false);
        if (canInterpret(&ask))
            collected.push_back(item);
    }
    const bool isNested = submenu != nullptr;
    // The flag is passed by reference through all calls, so there is one separator at most, and
    // just when something follows it.
    if (!collected.empty() && pendingSeparator)
    {
        contextMenu->addItem(kSeparator, 0, nullptr);
        pendingSeparator = false;
    }
    UMenu* target = submenu ? submenu : contextMenu;
    UMenu* made = nullptr;
    // A single command does not get a submenu but one line with both titles: a menu "Edit" with
    // just "Copy" available gives "Edit - Copy". Two or more go into a submenu "Edit".
    if (collected.size() == 1 && !isNested)
    {
        UMenuItem* item = collected.front();
        UCommandMenuItem* copy =
            target->addItem(joinTitles(menu->getTitle(), item->getTitle()).text16(), item->getTag(), item->getCommand());
        if (copy)
            copy->setFlag(UMenuItem::kChecked, item->isChecked());
    }
    else if (!collected.empty() || isNested)
    {
        made = new UMenu(menu->getTitle().text16(), kSubmenuFlag, nullptr);
        for (UMenuItem* item : collected)
            if (UCommandMenuItem* copy = made->addItem(item->getTitle().text16(), item->getTag(), item->getCommand()))
                copy->setFlag(UMenuItem::kChecked, item->isChecked());
        target->appendItem(made);
    }
    // Nested menus come after the menu's own commands, so that these stay together.
    for (UMenu* sub : nested)
        addMenuCommands(contextMenu, sub, pendingSeparator, isNested && made ? made : submenu);
}

// The way without a menu bar: the same choice and layout as addMenuCommands, but taken from the
// registered command categories.
void GEditController::addCategoryCommands(UMenu* contextMenu, bool& pendingSeparator)
{
    GCommandManager* commands = GCommandManager::instance();
    if (!commands)
        return;
    for (GCommandCategory* category : commands->getCategories())
    {
        if (category->getName().equals8("File"))
            continue;
        std::vector<GCommand*> collected;
        for (GCommand* command : category->getCommands())
        {
            // The question is put with the names, which receiveMessage compares; the titles are
            // just for display.
            SharedRef<GAction> action(new GAction(category->getName().text8(), command->getName().text8()));
            FMessage ask("CanInterpret");
            ask.setObject("Action", action.get(), false);
            if (receiveMessage(&ask) > 0)
                collected.push_back(command);
        }
        if (collected.empty())
            continue;
        if (pendingSeparator)
        {
            contextMenu->addItem(kSeparator, 0, nullptr);
            pendingSeparator = false;
        }
        // A category without a title shows its name.
        String categoryTitle(category->getTitle().isEmpty() ? category->getName() : category->getTitle());
        if (collected.size() == 1)
        {
            contextMenu->addItem(joinTitles(categoryTitle, String(collected.front()->getTitle())).text16(), 0,
                                 collected.front());
            continue;
        }
        auto* submenu = new UMenu(categoryTitle.text16(), kSubmenuFlag, nullptr);
        for (GCommand* command : collected)
            submenu->addItem(String(command->getTitle()).text16(), 0, command);
        contextMenu->appendItem(submenu);
    }
}

// Offers the visible tools, and nothing when there are fewer than two. Each item carries category
// "Tool" and the tool's name, by which interpretToolCommand finds it again.
void GEditController::addToolMenuItems(UMenu* menu)
{
    CmLinkedList tools;
    if (!menu || !collectTools(tools, false) || tools.count() < 2)
        return;
    for (std::int32_t i = 0; i < tools.count(); ++i)
    {
        auto* tool = static_cast<GTool*>(tools.at(i));
        menu->insertCommandItem("Tool", tool->getName(), tool->getTitle(), -1);
    }
}

// Fills the menu in the message and returns 1, or -1 when no menu is to open.
std::int32_t GEditController::fillContextMenu(FMessage* message)
{
    // The right click is becoming the tool popup.
    if (rightClickRunning)
        return -1;
    auto* menu = dynamic_cast<UMenu*>(message->getObject("Menu"));
    if (menu && !(flags & kNoMenuCommands))
    {
        // Items already in the menu are to be set apart from the commands; an empty menu needs no
        // separator at its top.
        bool pendingSeparator = menu->countItems() > 0;
        UMenuBar* bar = nullptr;
        if (auto* window = dynamic_cast<UWindow*>(message->getObject("Window")))
            bar = window->getMenuBar();
        // The window's own menu bar comes first, then the application's main one; without either
        // the command categories serve.
        if (!bar)
            if (UController* controller = UController::get())
                bar = controller->getMainMenuBar();
        if (bar)
            for (std::int32_t i = 0; i < bar->countMenus(); ++i)
                addMenuCommands(menu, bar->getMenuAt(i), pendingSeparator, nullptr);
        else
            addCategoryCommands(menu, pendingSeparator);
    }
    // The active unit comes last, when the commands are already in the menu, and can still refuse
    // it with -1. Its other answers make no difference.
    if (activeUnit && activeUnit->receiveMessage(message) == -1)
        return -1;
    return 1;
}

// ---- IController ----

void GEditController::notify(CmObject* sender, std::int32_t message)
{
    windowController->notify(sender, message);
}

// The window controller's values come first and hide units' values of the same name; among the
// units the first match wins.
UValue* GEditController::findValue(const char* name)
{
    if (UValue* value = windowController->findValue(name))
        return value;
    for (std::int32_t i = 0; i < units.count(); ++i)
        if (UValue* value = getUnit(i)->findValue(name))
            return value;
    return nullptr;
}

bool GEditController::supports(const char* name)
{
    for (std::int32_t i = 0; i < units.count(); ++i)
        if (getUnit(i)->supports(name))
            return true;
    return false;
}

IController* GEditController::getSubController(const char* name)
{
    for (std::int32_t i = 0; i < units.count(); ++i)
        if (IController* sub = getUnit(i)->getSubController(name))
            return sub;
    return nullptr;
}

// A unit may answer with another view in place of the one made. The first that does ends the
// round, so later units do not hear of the element.
UView* GEditController::viewCreated(UView* view, UIElement* element)
{
    for (std::int32_t i = 0; i < units.count(); ++i)
        if (UView* other = getUnit(i)->viewCreated(view, element); other != view)
            return other;
    return view;
}

// Unlike viewCreated nothing can be replaced here, so all units are told.
void GEditController::templateViewCreated(UView* view, UIElement* templateElement)
{
    for (std::int32_t i = 0; i < units.count(); ++i)
        getUnit(i)->templateViewCreated(view, templateElement);
}
