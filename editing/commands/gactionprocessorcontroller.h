#pragma once

// The "Edit History" window of an action processor: a table of the actions
// along the shown line of the history (GActionProcessorDef), in which a
// click or a drag moves the history position, Undo and Redo steps, and the
// branch diagram (GActionBranchView), in which the user picks a branch to
// view and activates it. GActionProcessorController is the window's
// controller: it holds the processor and the viewed branch, and its values
// are the window's buttons.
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

    // The window's template, as description text ("UndoRedoDialog").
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
    // everything done). Steps until there or until a step fails.
    void moveHistoryTo(std::int32_t row);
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

// Brings the processor's history window to the front, else opens one as a
// panel of the parent (or of the desktop); false when it cannot be built.
bool showUndoHistory(GActionProcessor* processor, UWindow* parent);
