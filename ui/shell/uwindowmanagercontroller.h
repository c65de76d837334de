#pragma once

// UWindowManagerController: the organizer of the window manager's
// workspaces and layouts (uwindowmanager.h). Two lists show the workspaces
// ("workspaceList") and the layouts in use ("layoutList") with their number,
// name, lock and ID; buttons create, remove, activate, restore and convert
// entries, check boxes switch IDs, project layouts and auto-instantiation.
// The view is the template "WindowLayoutManager" of the current
// description, or the built-in one (kTemplateText); it opens in a panel of
// its own, one at a time.
//
// "Keep Open" (defaults group "Window Manager") decides whether the
// organizer stays open after a workspace was activated or a layout
// restored.
//
// Threads: main thread only.

#include "base/rect.h"
#include "ui/values/uvaluecontainer.h"

#include <cstdint>

class ULabel;
class UMatrixView;
class UWindowManager;

class UWindowManagerController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UWindowManagerController, UValueContainer)

    // Value tags.
    static constexpr std::int32_t kNewWorkspace = 0;
    static constexpr std::int32_t kRemoveWorkspace = 1;
    static constexpr std::int32_t kActivateWorkspace = 2;
    static constexpr std::int32_t kNewLayout = 3;
    static constexpr std::int32_t kRemoveLayout = 4;
    static constexpr std::int32_t kRestoreLayout = 5;
    static constexpr std::int32_t kUseIDs = 6;
    static constexpr std::int32_t kKeepOpen = 7;
    static constexpr std::int32_t kProjectLayouts = 8;
    static constexpr std::int32_t kOk = 9;
    static constexpr std::int32_t kLayoutToWorkspace = 10;
    static constexpr std::int32_t kWorkspaceToLayout = 11;
    static constexpr std::int32_t kAutoInstantiate = 12;
    // Tags of the name and ID edits: this plus the row.
    static constexpr std::int32_t kRenameTag = 1000;
    static constexpr std::int32_t kIDTag = 23000;

    static const char* const kTemplateText;

    UWindowManagerController();
    UWindowManagerController(const UWindowManagerController&) = delete;
    UWindowManagerController& operator=(const UWindowManagerController&) = delete;
    // Keeps "Keep Open" and stops following the manager.
    ~UWindowManagerController() override;
    CmObject* clone() const override { return nullptr; }

    // Brings the open organizer to the front, or opens one.
    static void open();

    UView* createView(UIElement* element, UIWizard* builder) override;
    UView* viewCreated(UView* view, UIElement* element) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

    UMatrixView* getWorkspaceList() const { return workspaceList; }
    UMatrixView* getLayoutList() const { return layoutList; }
    // Activates the workspace or restores the layout of the row; closes the
    // organizer unless it is kept open.
    void activateRow(bool workspaces, std::int32_t row);
    void refreshLists();
    // Asks the organizer's window to close.
    void close();

private:
    UMatrixView* createListView(const Rect& frame, bool workspaces);
    void refreshList(UMatrixView* view, std::int32_t rows);
    void retitle();
    bool isSet(std::int32_t tag);

    // Not counted: sub-views of the organizer.
    UMatrixView* workspaceList = nullptr;
    UMatrixView* layoutList = nullptr;
    ULabel* titleLabel = nullptr;
};
