#pragma once

// URackView: the templates' "rack", a column of expand views (UExpandView)
// one below the other. It answers "UExpandViewAware", so the expand views
// inside it expand one at a time or all together, and it stores the
// expanded state of each of its expand views under the view's name as part
// of the stored view-tree state.
//
// The rack keeps its direct children that are expand views in the order
// they were added (not counted: a view removed from the rack leaves the
// list). The operations below work on that list.
//
// Threads: main thread only.

#include "ui/values/urowcolumn.h"

#include <vector>

class UExpandView;

class URackView : public URowColumn
{
public:
    DECLARE_CLASS_NAMES(URackView, URowColumn)

    // A vertical column that stores its state. The bound value (counted,
    // may be null) is set to 0 as an edit when an expand view reports
    // "expandStateChanged".
    URackView(const Rect& frame, UValue* boundValue);
    // Shares the bound value with a reference of its own. A copy has no
    // sub-views, so its list of expand views starts empty.
    URackView(const URackView& other);
    ~URackView() override;
    CmObject* clone() const override { return new URackView(*this); }

    bool addView(UView* view) override;
    bool insertView(std::int32_t index, UView* view) override;
    bool removeView(UView* view) override;
    std::int32_t receiveMessage(FMessage* message) override;
    // An integer per expand view, named by its name: 1 expanded, 0 not.
    bool storeAttributes(FAttributes* attributes) override;
    // Each expand view expands when its integer exists and is above 0 and
    // collapses otherwise. False without attributes.
    bool restoreAttributes(FAttributes* attributes) override;

    std::int32_t countExpandViews() const { return static_cast<std::int32_t>(expandViews.size()); }
    // Borrowed; null outside the list.
    UExpandView* getExpandView(std::int32_t index) const;

    // Exclusive: every expand view is expanded exactly when it is view;
    // otherwise view collapses. Null does nothing.
    void showOnly(UExpandView* view, bool exclusive);
    // The first expanded view in list order, -1 when none.
    std::int32_t expandedIndex() const;
    bool allCollapsed() const { return expandedIndex() < 0; }
    // The view after the expanded one (the first after the last, or when
    // none is expanded) expands alone.
    void expandNext();
    // The view before the expanded one (the last before the first, or when
    // none is expanded) expands alone.
    void expandPrevious();
    void expandFirst();
    void expandAll(bool state);
    // View i expands exactly when bit i is set.
    void expandByBits(std::uint32_t bits);
    // The first expand view of the name (exact, case-sensitive), or null.
    UExpandView* findByName(const char16_t* name) const;
    // False when no view has the name; exclusive: showOnly (view, state).
    bool setExpandedByName(const char16_t* name, bool state, bool exclusive);
    // False when no view has the name.
    bool isExpandedByName(const char16_t* name) const;

private:
    void track(UView* view);

    std::vector<UExpandView*> expandViews;
    UValue* boundValue = nullptr;
};
