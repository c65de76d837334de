// The four tools of the framework: select, size, draw and line.

#include "base/fmessage.h"
#include "editing/commands/gaction.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifiers.h"
#include "editing/trees/gdirectmanipulator.h"
#include "editing/trees/gdrawtool.h"
#include "editing/trees/gmanipulationhook.h"
#include "editing/trees/gselection.h"
#include "editing/trees/gselectmanipulator.h"
#include "editing/trees/gselecttool.h"
#include "editing/trees/gsizemanipulator.h"
#include "editing/trees/gsizetool.h"
#include "editing/trees/gviewer.h"
#include "files/translatedtext.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ucursor.h"
#include "ui/shell/dragmodifierpolicy.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udragpack.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

namespace
{
const TranslatedText selectTitle("Object Selection");
const TranslatedText sizeTitle("Size Objects");
const TranslatedText drawTitle("Draw");
const TranslatedText lineTitle("Line");

// Without a controller this is false, so a press then counts as a plain click.
bool dragStarts()
{
    UController* controller = UController::get();
    return controller && controller->isDragStart();
}

// The "Drag & Drop" keys of a drag of the selection.
class DragDropModifiers : public DragModifierPolicy
{
public:
    DragDropModifiers(std::int32_t copy, std::int32_t sharedCopy, std::int32_t constraint)
        : copy(copy), sharedCopy(sharedCopy), constraint(constraint)
    {
    }
    // The keys must equal one of the two settings exactly: with copy = 2, the keys 2 copy but 6 do
    // not. The test for 0 keeps a drag without keys from copying when a setting is 0.
    bool isCopy(std::int32_t keys) override { return keys != 0 && (keys == copy || keys == sharedCopy); }
    // Extra keys do no harm here, as only the constraint's own bits are compared. A constraint of
    // 0 has to be ruled out first, because (keys & 0) == 0 would hold for each drag.
    bool isConstrained(std::int32_t keys) override { return constraint != 0 && (keys & constraint) == constraint; }

private:
    std::int32_t copy;
    std::int32_t sharedCopy;
    std::int32_t constraint;
};

// The selection changes with its notification held back, told before and
// after.
template <class Change> void changeSelection(GViewer* view, Change change)
{
    // The view must have a selection. The earlier notification state is put back rather than
    // switched on, so a caller that had already turned it off keeps it off.
    GSelection* selection = view->getSelection();
    const bool notified = selection->notifies();
    selection->setNotify(false);
    view->selectionWillChange(selection);
    change(selection);
    selection->setNotify(notified);
    view->selectionDidChange(selection);
    view->invalidate();
}
} // namespace

UBitmap* toolResourceBitmap(const char* name)
{
    UIWizard* wizard = UIWizard::existingInstance();
    UIDescription* description = wizard ? wizard->findDescription() : nullptr;
    return description ? description->getResource(name, true) : nullptr;
}

// ---- GSelectTool ----

GSelectTool::GSelectTool(GViewer* editor, bool palette) : GTool(editor)
{
    flags = kSelects | (palette ? kPalette : 0);
    selectionKinds = 1;
}

const char16_t* GSelectTool::getTitle() const
{
    return selectTitle.text();
}

UBitmap* GSelectTool::getIcon()
{
    return toolResourceBitmap("bmArrowIcon");
}

void GSelectTool::selectObject(CmObject* object, bool exclusive)
{
    selectIn(getEditor(), object, exclusive);
}

void GSelectTool::selectIn(GViewer* view, CmObject* object, bool exclusive)
{
    if (!view || !object)
        return;
    GSelection* selection = view->getSelection();
    // An object that is already selected keeps a multiple selection unless exclusive is set. With
    // three objects selected, a non-exclusive call leaves the three in place, so that a drag takes
    // them along; an exclusive call reduces them to this one.
    if (selection->contains(object) && (!exclusive || selection->count() <= 1))
        return;
    changeSelection(view,
                    [&](GSelection* s)
                    {
                        s->removeAll();
                        s->add(object);
                    });
}

void GSelectTool::toggleIn(GViewer* view, CmObject* object)
{
    if (!view || !object)
        return;
    changeSelection(view,
                    [&](GSelection* s)
                    {
                        if (s->contains(object))
                            s->remove(object);
                        else
                            s->add(object);
                    });
}

void GSelectTool::startDragMove(GViewer* view)
{
    if (!view)
        return;
    GEditModifiers* set = GEditModifierPool::global().findModifiers("Drag & Drop");
    // One shared key bit is enough here, while DragDropModifiers::isConstrained wants the whole
    // setting held. The two values passed to the pack differ only in bit 4 (15 = 11 + 4).
    const bool constrained = set && (set->getModifiers("Constraint Direction") & getModifiers()) != 0;
    auto* pack = new UDragPack(view->getSelection(), view, constrained ? 15 : 11);
    if (set)
        pack->setModifierPolicy(new DragDropModifiers(getCopyModifiers(), getSharedCopyModifiers(),
                                                      getConstraintModifiers()));
    Rect bounds;
    if (view->getObjectsBounds(view->getSelection(), bounds))
        pack->setFeedbackRect(bounds);
    // The drag can run code that lets go of the view. This reference keeps the view valid until
    // the call has returned and the pack is released.
    view->addRef();
    (void)pack->startPlatformDrag(nullptr, nullptr);
    pack->release();
    view->release();
}

GManipulator* GSelectTool::clickObject(GViewer* view, CmObject* object, bool toggle)
{
    // A drag wins over a toggle: toggling first could take the pressed object out of the selection
    // that is about to be dragged. The non-exclusive selectIn adds nothing to a selection that
    // holds the object already.
    if (dragStarts())
    {
        selectIn(view, object, false);
        startDragMove(view);
    }
    else if (toggle)
        toggleIn(view, object);
    else
        selectIn(view, object, true);
    return new GNullManipulator(true);
}

// Decides at the press what the click means, in the order empty area, shift alone, control alone,
// other key combinations, no keys. Selecting, opening and dragging are done right here, so those
// cases return a GNullManipulator; only a GSelectManipulator is given the view and the point to go
// on with.
GManipulator* GSelectTool::createManipulator(GViewer* view, const Point& point)
{
    if (!view || !view->getSelection())
        return nullptr;
    GSelection* selection = view->getSelection();
    CmObject* object = view->findObjectAt(point);
    view->setObjectHighlight(object, true);
    const std::int32_t keys = ViewDesktop::get().getModifiers();
    const bool shift = (keys & UKeyCode::kShift) != 0;
    const bool alt = (keys & UKeyCode::kAlt) != 0;
    const bool ctrl = (keys & UKeyCode::kControl) != 0;
    if (!object)
    {
        // Shift or control keeps the present selection, so that the new manipulator starts from
        // it; otherwise it starts from an empty one.
        if (!shift && !ctrl)
            changeSelection(view, [](GSelection* s) { s->removeAll(); });
        return new GSelectManipulator(view, point);
    }
    if (shift && !alt && !ctrl)
    {
        if (dragStarts())
            return new GSelectManipulator(view, point);
        toggleIn(view, object);
        if (ViewDesktop::get().isDoubleClick())
        {
            // The toggle above may just have removed the object. Selecting it alone gives the
            // action a definite starting point, whatever the two presses of the double click did.
            selectIn(view, object, true);
            auto* action = new GAction("Edit", "Select Equal Vertical");
            action->interpret(true);
            action->release();
        }
        return new GNullManipulator(true);
    }
    if (ctrl && !shift && !alt)
        return clickObject(view, object, true);
    // Reached by alt with or without other keys, and by control together with shift. After this
    // line none of the three keys is held.
    if (alt || ctrl)
        return clickObject(view, object, false);
    // An unselected object is selected at once, so that a drag starting now includes it. For a
    // selected one the reduction to a single object waits until the press is known not to be a
    // drag; otherwise a multiple selection could not be dragged by one of its members.
    const bool wasSelected = selection->contains(object);
    if (!wasSelected)
        selectIn(view, object, true);
    if (ViewDesktop::get().isDoubleClick())
    {
        auto* action = new GAction("Edit", "Open");
        // The object is named only when it is the whole selection; with several selected the
        // action carries no object.
        if (selection->count() == 1)
            action->setObjectAttribute("Object", object, false);
        FMessage message("Interpret");
        message.setObject("Action", action, false);
        UView* target = view->getWindow() ? view->getWindow() : view;
        // The window is asked first, the view only if it has none. The answer goes into the
        // manipulator, so the caller can tell an unhandled double click from a handled one.
        const bool handled = target->receiveMessage(&message) > 0;
        action->release();
        return new GNullManipulator(handled);
    }
    if (dragStarts())
        startDragMove(view);
    else if (wasSelected)
        selectIn(view, object, true);
    return new GNullManipulator(true);
}

// ---- GSizeTool ----

GSizeTool::GSizeTool(GViewer* editor, std::uint32_t sizeStyle) : GTool(editor), sizeStyle(sizeStyle)
{
    flags = kSelects;
}

const char16_t* GSizeTool::getTitle() const
{
    return sizeTitle.text();
}

UBitmap* GSizeTool::getIcon()
{
    return toolResourceBitmap("bmTrimIcon");
}

UCursor* GSizeTool::getCursor(const Point& point)
{
    GViewer* view = getEditor();
    CmObject* object = view ? view->findObjectAt(point) : nullptr;
    Rect rect;
    if (!object || !view->getObjectRect(object, rect))
        return UCursor::getCursor("arrow");
    std::uint32_t edges = sizeStyle & 0xF;
    const bool single = edges == 1 || edges == 2 || edges == 4 || edges == 8;
    if (!single)
    {
        // Bits 1 and 4 are left and right, bits 2 and 8 top and bottom. Where both edges of a pair
        // are allowed, the half of the object under the point picks one: with style 15 and a rect
        // from 0 to 100 both ways, the point (70, 20) gives 4 | 2 = 6.
        std::uint32_t horizontal = edges & 0x5;
        if (horizontal == 0x5)
            horizontal = point.x >= (rect.left + rect.right) / 2 ? 0x4 : 0x1;
        std::uint32_t vertical = edges & 0xA;
        if (vertical == 0xA)
            vertical = point.y >= (rect.top + rect.bottom) / 2 ? 0x8 : 0x2;
        edges = horizontal | vertical;
    }
    const bool oneEdge = edges == 1 || edges == 2 || edges == 4 || edges == 8;
    return UCursor::getCursor(oneEdge ? "size-vertical" : "arrow");
}

GManipulator* GSizeTool::createManipulator(GViewer* view, const Point& point)
{
    if (!view || !view->getSelection())
        return nullptr;
    CmObject* object = view->findObjectAt(point);
    Rect rect;
    if (!object || !view->getObjectRect(object, rect))
        return nullptr;
    // An object that is already selected leaves the selection as it is; another one replaces it.
    if (!view->getSelection()->contains(object))
        changeSelection(view,
                        [&](GSelection* s)
                        {
                            s->removeAll();
                            s->add(object);
                        });
    // The second rect spans the whole view from its origin and is taken at the press, so a later
    // change of the view's size does not reach it.
    return new GSizeManipulator(view, point, sizeStyle, rect, Rect(0, 0, view->getWidth(), view->getHeight()),
                                object);
}

// ---- GDrawTool ----

GDrawTool::GDrawTool(GViewer* editor) : GTool(editor)
{
    selectionKinds = 1;
    crossHairByDefault = true;
}

const char16_t* GDrawTool::getTitle() const
{
    return drawTitle.text();
}

UBitmap* GDrawTool::getIcon()
{
    return toolResourceBitmap("bmDrawIcon");
}

UCursor* GDrawTool::getCursor(const Point&)
{
    return UCursor::getCursor("pencil");
}

GManipulator* GDrawTool::createManipulator(GViewer* view, const Point& point)
{
    if (!view)
        return nullptr;
    auto* manipulator = new GDirectManipulator(view, point, 0);
    // The view and the tool must both agree to the cross hair.
    if (view->wantsCrossHair() && showsCrossHair())
        manipulator->addHook(new GCrossHairCursorManipHook(true, true));
    return manipulator;
}

// ---- GLineTool ----

const char16_t* GLineTool::getTitle() const
{
    return lineTitle.text();
}

UBitmap* GLineTool::getIcon()
{
    return toolResourceBitmap("bmLineIcon");
}

UCursor* GLineTool::getCursor(const Point&)
{
    return UCursor::getCursor("cross");
}

GManipulator* GLineTool::createManipulator(GViewer* view, const Point& point)
{
    return view ? new GLineManipulator(view, point) : nullptr;
}
