#pragma once

// GEditModifierView: the page "Tool Modifiers". On the left the list of
// the pool's sets ("Categories"); beside it the table of the chosen set's
// actions and keys (GEditModifierMatrixDef); below, the keys held right
// now, the "Assign" button that gives them to the selected action, and a
// hint how to use it. While the page is in a window it follows the modifier
// keys on every idle tick of the desktop.
//
// The view edits the pool it is given (the preference's working copy),
// which must outlive it.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>

class GEditModifierMatrixDef;
class GEditModifierPool;
class UListBox;
class UMatrixView;
class UStringListValue;
class UTextDisplay;
class UValue;

class GEditModifierView : public UView
{
public:
    DECLARE_CLASS_NAMES(GEditModifierView, UView)

    // Tags of the values the view hears.
    static constexpr std::int32_t kCategoryTag = 1000;
    static constexpr std::int32_t kAssignTag = 1001;

    GEditModifierView(const Rect& frame, GEditModifierPool* pool);
    GEditModifierView(const GEditModifierView&) = delete;
    GEditModifierView& operator=(const GEditModifierView&) = delete;
    ~GEditModifierView() override;
    // A page is not copied: it edits one pool.
    CmObject* clone() const override { return nullptr; }

    // The category list chooses the set shown; "Assign" gives the held keys
    // to the selected action; a change of the pool redraws the table.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;
    // Shows the modifier keys held when they changed.
    void notifyHook(std::uint32_t ticks) override;

    UListBox* getCategoryList() const { return categoryList; }
    UMatrixView* getTable() const { return table; }
    GEditModifierMatrixDef* getTableDef() const { return tableDef; }
    UTextDisplay* getHeldKeysDisplay() const { return heldKeys; }
    UValue* getAssignValue() const { return assignValue; }

private:
    void showSet(std::int32_t index);

    GEditModifierPool* pool;                  // not counted
    UStringListValue* categories;             // counted
    UValue* assignValue;                      // counted
    UListBox* categoryList = nullptr;         // a sub-view
    UMatrixView* table = nullptr;             // a sub-view
    GEditModifierMatrixDef* tableDef = nullptr; // the table holds it
    std::int32_t shownModifiers = -1;
    UTextDisplay* heldKeys = nullptr;         // a sub-view
};
