/*
 * Drives the undo history window for one processor. It offers tagged values for the buttons and
 * the filter menu, creates the table and the branch diagram, and turns presses and chosen rows
 * into undo, redo and branch steps. Changes of the processor and of the values both arrive in
 * updateFrom, which brings the values up to date and tells dependents through its own codes. A
 * viewed branch of -1 stands for the active line, whichever branch that is at the moment. The
 * filter registry is shared by all controllers, and showUndoHistory looks for a window already
 * open on the processor before it makes one.
 */
#include "editing/commands/gactionprocessorcontroller.h"

#include "base/fmessage.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionbranchview.h"
#include "editing/commands/gactionfilteritem.h"
#include "editing/commands/gactionnodeiterator.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessordef.h"
#include "files/translator.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/udesktop.h"
#include "ui/values/icontroller.h"
#include "ui/values/uscrollview.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

const char* const GActionProcessorController::kTemplateName = "UndoRedoDialog";

// The table over all, and below it, while branches are on, the branch
// diagram with its buttons; the filter menu only when filters are offered.
const char* const GActionProcessorController::kTemplateText =
    R"(<template name="UndoRedoDialog" title="Edit History" style="panelstyle | sizable | sizegrip | rememberpos">
  <col spacing="0,0,5,5" attach="all">
    <extensible name="branchesEnabled" size="0,0,580,300" attach="all" style="bottom|resize|separator|no-defsize"
                base="UndoRedoMatrix" extension="UndoRedoBranches"/>
    <variant condition="hasFilters">
      <optmenu name="filterList" title="Filter" size="5,0,580,20" style="border|title" displaywidth="200"
               attach="bottom|left"/>
      <view size="0,0,5,5" attach="bottom"/>
    </variant>
  </col>
</template>
<template name="UndoRedoMatrix">
  <view name="matrix" size="0,0,580,300" attach="all"/>
</template>
<template name="UndoRedoBranches" size="0,0,580,200">
  <col>
    <row spacing="2,2,5,5">
      <switch name="activateSelected" title="Activate Selected" size="0, 0, 0, 20" style="button|rollover"/>
      <switch name="removeInactive" title="Remove Inactive" size="0, 0, 0, 20" style="button|rollover"/>
    </row>
    <view name="branches" size="0,24,580,176" attach="all"/>
  </col>
</template>
)";

namespace
{
// The registered filters, in registration order; the list holds each item.
struct FilterList
{
    ~FilterList()
    {
        for (GActionFilterItem* item : items)
            item->release();
    }
    std::vector<GActionFilterItem*> items;
};

FilterList& filters()
{
    // Created on first use, so filters can be registered during static initialisation, whatever
    // the order. The items are released at program exit.
    static FilterList list;
    return list;
}

constexpr const char16_t* kRemoveQuestion = u"This will remove all inactive redo branches.\n\nDo you want to go on?";

// "Go on" or "Cancel"; true to go on.
bool confirmRemoval()
{
    // Without the dialog service the answer is no, so nothing is removed unasked.
    ShellDialogs* dialogs = ShellDialogs::get();
    return dialogs && dialogs->runAlert(Translator::translate(kRemoveQuestion), 1, Translator::translate(u"Go on"),
                                        Translator::translate(u"Cancel"), nullptr, nullptr) == 1;
}
} // namespace

GActionProcessorController::GActionProcessorController(GActionProcessor* processor, IActionFilter* fixedFilter)
    : processor(processor), filter(fixedFilter)
{
    if (processor)
    {
        // The reference keeps the processor alive for as long as this object is its dependent; the
        // destructor undoes both, the dependency first.
        processor->addRef();
        processor->addDependent(this);
    }
    addValue(this, kActivateSelected, "activateSelected");
    addValue(this, kRemoveInactive, "removeInactive");
    addIntValue(0, 1, this, kBranchesEnabled, "branchesEnabled");
    addValue(this, kPerformUndo, "performUndo");
    addValue(this, kPerformRedo, "performRedo");
    // A fixed filter leaves nothing to choose, so there is no menu value then. Entry 0, "-", means
    // no filter, which shifts the registered ones by one: the filter with index 2 is entry 3.
    if (!filter && countActionFilters() > 0)
    {
        auto* choice = static_cast<UStringListValue*>(addStringListValue(this, kFilterList, "filterList"));
        choice->addString(u"-");
        for (const GActionFilterItem* item : filters().items)
            choice->addString(item->getName().text16());
        choice->setValue(0);
    }
    // Must follow the addValue calls, as updateValues uses the tagged values without testing for
    // null.
    updateValues();
}

IActionFilter* GActionProcessorController::getFilter() const
{
    if (filter)
        return filter.get();
    UValue* choice = const_cast<GActionProcessorController*>(this)->getValueByTag(kFilterList);
    // Takes back the shift of the menu: entry 3 gives the filter with index 2. Entry 0 or a
    // missing menu gives null, which callers take as "show everything".
    return choice && choice->getValue() > 0 ? getActionFilter(choice->getValue() - 1) : nullptr;
}

bool GActionProcessorController::supports(const char* name)
{
    if (!name)
        return false;
    // Answers the variant condition in kTemplateText. It is the constructor's own test for adding
    // the filterList value, so the menu appears in the layout when there is a value behind it.
    if (std::string_view(name) == "hasFilters")
        return !filter && countActionFilters() > 0;
    if (std::string_view(name) == "showBranches")
        return GActionProcessor::areBranchesEnabled();
    return false;
}

void registerActionFilter(IActionFilter* filter, bool owns, const char16_t* name)
{
    // Appending keeps earlier indexes unchanged, on which the menus of existing controllers
    // depend. A null filter is ignored.
    if (filter)
        filters().items.push_back(new GActionFilterItem(filter, owns, name));
}

std::int32_t countActionFilters()
{
    return static_cast<std::int32_t>(filters().items.size());
}

IActionFilter* getActionFilter(std::int32_t index)
{
    return index >= 0 && index < countActionFilters()
               ? filters().items[static_cast<std::size_t>(index)]->getFilter()
               : nullptr;
}

GActionProcessorController::~GActionProcessorController()
{
    if (processor)
    {
        processor->removeDependent(this);
        processor->release();
    }
}

void GActionProcessorController::setViewedBranch(std::int32_t branch)
{
    // The active branch is stored as -1, not as its number. With branch 2 active, viewing 2 stores
    // -1 and viewing 0 stores 0. So the view goes on following the active line when another branch
    // becomes active, and moveHistoryTo stays usable.
    viewedBranch = processor && branch == processor->getActiveBranch() ? -1 : branch;
}

std::int32_t GActionProcessorController::getShownBranch() const
{
    if (viewedBranch >= 0)
        return viewedBranch;
    return processor ? processor->getActiveBranch() : 0;
}

void GActionProcessorController::updateValues()
{
    const std::int32_t count = processor ? processor->getBranchCount() : 1;
    const std::int32_t active = processor ? processor->getActiveBranch() : 0;
    getValueByTag(kActivateSelected)->setEnabled(viewedBranch >= 0 && viewedBranch != active);
    getValueByTag(kRemoveInactive)->setEnabled(count > 1);
    UValue* branches = getValueByTag(kBranchesEnabled);
    // Setting the value can lead back into updateFrom, which ignores a value equal to the global
    // setting, so the two do not chase each other.
    if (branches->getValue() != (GActionProcessor::areBranchesEnabled() ? 1 : 0))
        branches->setValue(GActionProcessor::areBranchesEnabled() ? 1 : 0);
}

// The rows of the table in order, as borrowed pointers. They follow the viewed branch or the
// active line and leave out what the filter does not match, so a row number is an index into this
// list, not into the whole history.
std::vector<GAction*> GActionProcessorController::shownActions() const
{
    std::vector<GAction*> actions;
    if (!processor)
        return actions;
    IActionFilter* shown = getFilter();
    IActionIterator* walk = processor->newIterator(viewedBranch >= 0 ? viewedBranch : GActionProcessor::kActiveLine);
    while (!walk->isDone())
        if (GAction* action = walk->next(); action && (!shown || action->matches(shown, 0)))
            actions.push_back(action);
    walk->release();
    return actions;
}

bool GActionProcessorController::moveHistoryTo(std::int32_t row)
{
    // Undo and redo move along the active line only, so rows of another branch cannot be reached
    // by stepping.
    if (!processor || viewedBranch >= 0)
        return false;
    const std::vector<GAction*> actions = shownActions();
    // A row says how many shown actions are to be done. With A, B, C done and D, E undone, row 5
    // wants E and takes two redos, row 1 wants A and takes two undos, and row 0 undoes until
    // nothing is left. Row 9 is treated as 5.
    row = std::clamp<std::int32_t>(row, 0, static_cast<std::int32_t>(actions.size()));
    // The action that must end up as the undo action: the one before the
    // clicked row, or none.
    GAction* wanted = row > 0 ? actions[static_cast<std::size_t>(row - 1)] : nullptr;
    const bool undoing = row > 0 ? wanted->getState() != kActionDone
                                 : processor->getUndoAction() != nullptr;
    const bool redoing = row > 0 && wanted->getState() == kActionUndone;
    // While the processor is busy updateFrom returns at once, so a jump over many actions does not
    // refresh the views at every step.
    processor->setBusy(true);
    if (redoing)
    {
        // Also ends when a step fails. The steps already made stay, and the comparison after the
        // loop reports that the target was missed. Actions hidden by the filter are redone on the
        // way as well.
        while (processor->getUndoAction() != wanted && processor->redo())
        {
        }
    }
    else if (undoing || (wanted && processor->getUndoAction() != wanted))
    {
        while (processor->getUndoAction() != wanted && processor->undo())
        {
        }
    }
    processor->setBusy(false);
    const bool reached = processor->getUndoAction() == wanted;
    updateValues();
    changed(kHistoryChanged);
    return reached;
}

UView* GActionProcessorController::createView(UIElement* element, UIWizard*)
{
    if (!element)
        return nullptr;
    // The names are those of the view elements in kTemplateText; for others the result is null.
    if (element->getName().equals8("matrix"))
    {
        const std::uint64_t style =
            UScrollView::kVScroll | UScrollView::kBorder | UScrollView::kTitle | UMatrixView::kCellFocus;
        return new UMatrixView(element->getRect(), style, new GActionProcessorDef(this),
                               GActionProcessorDef::createHistoryColumns(), 16, 0);
    }
    if (element->getName().equals8("branches"))
    {
        const Rect frame = element->getRect();
        // The diagram lies inside the scroll view, so it starts at 0,0 and takes over only the
        // size of the frame; the position belongs to the scroll view.
        auto* diagram = new GActionBranchView(Rect(0, 0, frame.width(), frame.height()), this);
        auto* scroll = new UScrollView(frame, UScrollView::kVScroll | UScrollView::kHScroll | UScrollView::kBorder,
                                       diagram, 0);
        return scroll;
    }
    return nullptr;
}

void GActionProcessorController::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (changedObject == processor)
    {
        if (processor->isBusy())
            return;
        // A new action goes onto the active line, so the view leaves the other branch and returns
        // to where the change happened.
        if (message == GActionProcessorBase::kChangeRecorded && viewedBranch >= 0)
        {
            viewedBranch = -1;
            updateValues();
            changed(kViewedBranchChanged);
        }
        updateValues();
        changed(kHistoryChanged);
        return;
    }
    auto* value = dynamic_cast<UValue*>(changedObject);
    if (!value || message != 1)
        return;
    // For the push buttons only a value above the minimum counts, so the change back to the
    // minimum does not trigger the command again.
    const bool pressed = value->getValue() > value->getMin();
    switch (value->getTag())
    {
    case kFilterList:
        changed(kFilterChanged);
        break;
    case kActivateSelected:
        // After a successful switch the viewed branch is the active one, so -1 keeps it on show.
        // After a failure the view stays on the branch.
        if (pressed && processor && viewedBranch >= 0 && processor->activateBranch(viewedBranch))
        {
            viewedBranch = -1;
            updateValues();
            changed(kViewedBranchChanged);
        }
        break;
    case kRemoveInactive:
        if (pressed && processor && processor->getBranchCount() > 1 && confirmRemoval())
            processor->removeInactiveBranches();
        break;
    case kBranchesEnabled:
        // Nothing to do when the value already agrees with the setting, as after updateValues or
        // after the reset below.
        if (value->getValue() == (GActionProcessor::areBranchesEnabled() ? 1 : 0))
            break;
        // Switching off removes the inactive branches of every processor, so the question depends
        // on all of them and not just on this one. On "Cancel" the value goes back to 1, which
        // still matches the setting.
        if (!value->getValue() && GActionProcessor::hasInactiveBranches() && !confirmRemoval())
        {
            value->setValue(1);
            break;
        }
        GActionProcessor::setBranchesEnabled(value->getValue() != 0);
        updateValues();
        break;
    case kPerformUndo:
        // With a filter, newer actions that do not match are undone too: if only A of A, B, C
        // matches, one press undoes C, B and A.
        if (pressed && processor)
            static_cast<void>(getFilter() ? processor->undoTo(getFilter()) : processor->undo());
        break;
    case kPerformRedo:
        // With a filter, redo runs on to just before the following match: if A and C of the undone
        // A, B, C match, one press redoes A and B.
        if (pressed && processor)
            static_cast<void>(getFilter() ? processor->redoTo(getFilter()) : processor->redo());
        break;
    default:
        break;
    }
}

std::int32_t GActionProcessorController::receiveMessage(FMessage* message)
{
    // Lets showUndoHistory recognise a window by its processor: 1 means this controller shows the
    // one asked about.
    if (message->isNamed("ModelCompare"))
        return processor && message->getObject("Model") == processor ? 1 : 0;
    return UValueContainer::receiveMessage(message);
}

bool openUndoHistory(GActionProcessorController* controller, UWindow* parent, const char* templateName)
{
    UIWizard* wizard = UIWizard::instance();
    UDesktop* desktop = UDesktop::get();
    if (!controller || !wizard || !desktop)
        return false;
    if (!templateName)
    {
        // The program's description may bring its own window.
        templateName = GActionProcessorController::kTemplateName;
        UIDescription* description = wizard->findDescription();
        // The built-in text is merged only when no template of that name is found. A name passed
        // by the caller skips this step, so its template must already be known.
        if (!description || !description->findTemplate(templateName))
            if (!wizard->mergeDescriptionText(GActionProcessorController::kTemplateText))
                return false;
    }
    UView* view = UIViewBuilder(*wizard).buildTemplate(templateName, controller);
    auto* content = dynamic_cast<UBaseView*>(view);
    // The template's title names the window.
    if (content && !view->getTitle().isEmpty())
        content->setWindowTitle(Translator::translate(view->getTitle().text16()));
    // Content that is not a UBaseView gets no window, and the function then answers false.
    UWindow* window =
        content ? content->setWindowized(UBaseView::kPanelWindow, true, true, parent ? parent : desktop)
                : nullptr;
    if (view)
        view->release(); // the window holds it now
    return window != nullptr;
}

bool showUndoHistory(GActionProcessor* processor, UWindow* parent)
{
    UDesktop* desktop = UDesktop::get();
    if (!processor || !desktop)
        return false;
    // One message on the stack serves for all windows; the first whose controller answers 1 is
    // brought forward and no second one is made.
    FMessage compare("ModelCompare");
    compare.setObject("Model", processor, false);
    for (UWindow* window : desktop->getWindows())
    {
        IController* controller = window->getController();
        if (controller && controller->handleMessage(&compare) == 1)
        {
            window->toFront();
            return true;
        }
    }
    auto* controller = new GActionProcessorController(processor);
    const bool opened = openUndoHistory(controller, parent, nullptr);
    // Gives up the creating reference whether or not the window opened; from here on the
    // controller lives by the references others hold.
    controller->release();
    return opened;
}
