#pragma once

// UCustomViewSetupController: the controller of a custom view's setup
// dialog (the description's template "CustomViewSetup"). Its lists
// "visibleItems" and "hiddenItems" show the view's items that are offered
// (not fixed, available) and shown or hidden; "showItems" shows the
// selected hidden ones, "hideItems" hides the selected shown ones (never
// the last), "moveUp" and "moveDown" move the selected shown items past the
// item above the first or below the last of them; it puts these four back
// to 0 when it acts, so that a button that stays pressed acts at every
// press. Every change goes to the view at once. "Preset" (when the view's presets can be kept,
// CustomViewPresets) chooses a preset of the view's category or stores the
// setup as one; the lists follow the view when a preset changes it.
//
// Threads: main thread only.

#include "ui/values/uvaluecontainer.h"

#include <cstdint>
#include <vector>

class UCustomView;
class UMatrixView;

class UCustomViewSetupController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UCustomViewSetupController, UValueContainer)

    static constexpr std::int32_t kShowTag = 100;
    static constexpr std::int32_t kHideTag = 101;
    static constexpr std::int32_t kUpTag = 102;
    static constexpr std::int32_t kDownTag = 103;

    // The view is not counted: it outlives the dialog.
    explicit UCustomViewSetupController(UCustomView& view);
    UCustomViewSetupController(const UCustomViewSetupController&) = delete;
    UCustomViewSetupController& operator=(const UCustomViewSetupController&) = delete;
    ~UCustomViewSetupController() override;
    CmObject* clone() const override { return nullptr; }

    // "visibleItems" and "hiddenItems": the two lists.
    UView* createView(UIElement* element, UIWizard* builder) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // The view's item indexes each list shows, top down.
    [[nodiscard]] std::vector<std::int32_t> listedItems(bool hidden) const;
    UMatrixView* getList(bool hidden) const { return hidden ? hiddenList : visibleList; }
    UCustomView& getView() const { return view; }

    // Shows the lists again after a change.
    void refreshLists();

private:
    std::vector<std::int32_t> selectedItems(bool hidden) const;
    void showOrHide(bool show);
    void move(bool up);

    UCustomView& view;
    // Not counted: the dialog holds them.
    UMatrixView* visibleList = nullptr;
    UMatrixView* hiddenList = nullptr;
};
