#pragma once

// GEditModifierMatrixDef: the table of the "Tool Modifiers" page: one row
// per action of the set shown, the action's translated name and its keys
// (the key-code text of the modifiers, "(none)" without). Assigning keys
// to the selected row first asks before taking them from another action of
// the set that has them; "Overwrite" leaves that action without keys,
// "Cancel" changes nothing.
//
// Threads: main thread only.

#include "ui/controls/umatrixdef.h"

#include <cstdint>

class GEditModifiers;

class GEditModifierMatrixDef : public UMatrixDef
{
public:
    DECLARE_CLASS_NAMES(GEditModifierMatrixDef, UMatrixDef)

    GEditModifierMatrixDef() = default;
    GEditModifierMatrixDef(const GEditModifierMatrixDef& other) = default;
    CmObject* clone() const override { return new GEditModifierMatrixDef(*this); }

    // The set shown (not counted: the page's pool owns it); null shows
    // nothing. The view's rows follow it.
    void setModifiers(GEditModifiers* set);
    GEditModifiers* getModifiers() const { return shown; }

    // The text of a cell; empty outside the set.
    void getCellText(std::int32_t column, std::int32_t row, String& out) const;
    bool drawCell(UDrawDevice& device, const Rect& rect, std::int32_t column, std::int32_t row) override;
    bool getRowText(std::int32_t row, String& out) override;

    // Gives the view's first selected row the keys (0 clears it); nothing
    // without a set or a selected row.
    void assign(std::int32_t modifiers);

private:
    GEditModifiers* shown = nullptr;
};
