#pragma once

// The "Edit History" window of an action processor: a table of the actions
// along the shown line of the history (GActionProcessorDef), in which a
// click or a drag moves the history position, Undo and Redo steps, and the
// branch diagram (GActionBranchView), in which the user picks a branch to
// view and activates it. GActionProcessorController is the window's
// controller: it holds the processor and the viewed branch, and its values
// are the window's buttons.
//
// The window is the template "UndoRedoDialog" of the application's
// description; the built-in one (kTemplateText, with "UndoRedoMatrix" and
// "UndoRedoBranches") is added to it when the program brings none. Its
// branch part is the extension of a view bound to "branchesEnabled": it
// shows while undo branches are on.
//
// Notifications to its dependents (the table and the diagram): 1000 the
// viewed branch changed, 1001 the history changed, 1002 the filter changed.
//
// Threads: main thread only.

#include "ui/values/uvaluecontainer.h"

#include <cstdint>
#include <memory>

class GAction;
class GActionProcessor;
class IActionFilter;
class UWindow;

class GActionProcessorController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(GActionProcessorController, UValueContainer)

    // Value tags.
    static constexpr std::int32_t kFilterList = 100;
    static constexpr std::int32_t kActivateSelected = 101;
    static constexpr std::int32_t kRemoveInactive = 102;
    static constexpr std::int32_t kBranchesEnabled = 103;
    static constexpr std::int32_t kPerformUndo = 104;
    static constexpr std::int32_t kPerformRedo = 105;
    // Notifications.
    static constexpr std::int32_t kViewedBranchChanged = 1000;
    static constexpr std::int32_t kHistoryChanged = 1001;
    static constexpr std::int32_t kFilterChanged = 1002;

    // The window's template, and the built-in text of it and its parts.
    static const char* const kTemplateName;
    static const char* const kTemplateText;

    // Holds a reference on the processor (may be null) and owns the filter.
    explicit GActionProcessorController(GActionProcessor* processor, IActionFilter* fixedFilter = nullptr);
    ~GActionProcessorController() override;
    GActionProcessorController(const GActionProcessorController&) = delete;
    GActionProcessorController& operator=(const GActionProcessorController&) = delete;
    CmObject* clone() const override { return nullptr; }

    GActionProcessor* getProcessor() const { return processor; }
    // The fixed filter, else the one chosen in "filterList"; null when every
    // action shows.
    IActionFilter* getFilter() const;
    // -1: the active line.
    std::int32_t getViewedBranch() const { return viewedBranch; }
    // The active branch is stored as -1.
    void setViewedBranch(std::int32_t branch);
    // The branch the table and the diagram show.
    std::int32_t getShownBranch() const;
    void updateValues();

    // Moves the history position so that the action at the row of the
    // shown line is the first undone one (the row after the last one:
    // everything done). Steps until there or until a step fails; false
    // when it did not get there.
    bool moveHistoryTo(std::int32_t row);
    // The actions of the shown line (filtered), in order.
    std::vector<GAction*> shownActions() const;

    // "matrix": the table; "branches": the diagram in a scroll view.
    UView* createView(UIElement* element, UIWizard* builder) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "ModelCompare" with the processor as "Model": 1.
    std::int32_t receiveMessage(FMessage* message) override;
    // "hasFilters": no fixed filter and filters registered; "showBranches":
    // the branch mode.
    bool supports(const char* name) override;

private:
    GActionProcessor* processor;
    std::unique_ptr<IActionFilter> filter;
    std::int32_t viewedBranch = -1;
};

// The filters the history window offers ("filterList"), in registration
// order; with owns the list deletes the filter at exit.
void registerActionFilter(IActionFilter* filter, bool owns, const char16_t* name);
std::int32_t countActionFilters();
// Null outside the range.
IActionFilter* getActionFilter(std::int32_t index);

// Builds the template (null: "UndoRedoDialog", added from the built-in
// text when the application's description has none) with the controller
// and opens it in a panel window of its own, a child window of the parent
// (null: of the desktop). False when the template or the window cannot be
// built.
bool openUndoHistory(GActionProcessorController* controller, UWindow* parent,
                     const char* templateName = nullptr);
// Brings the processor's history window (the one whose controller answers
// "ModelCompare" for it) to the front, else opens one (openUndoHistory);
// false when it cannot be built.
bool showUndoHistory(GActionProcessor* processor, UWindow* parent);
