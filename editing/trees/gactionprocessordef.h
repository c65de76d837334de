#pragma once

// GActionProcessorDef: the matrix definition (UMatrixDef) behind the list
// of the "Edit History" dialog. It holds the action processor whose
// history the list shows (counted; this definition hears its changes) and
// the rows the dialog lists; the dialog's row and cell operations build on
// it. createHistoryColumns makes the list's columns.
//
// Main thread only.

#include "base/cmarray.h"
#include "ui/controls/umatrixdef.h"

class UColumnList;

class GActionProcessorDef : public UMatrixDef
{
public:
    DECLARE_CLASS_NAMES(GActionProcessorDef, UMatrixDef)

    // Holds the processor (may be null) and depends on it.
    explicit GActionProcessorDef(CmObject* processor);
    GActionProcessorDef(const GActionProcessorDef&) = delete;
    GActionProcessorDef& operator=(const GActionProcessorDef&) = delete;
    ~GActionProcessorDef() override;
    CmObject* clone() const override { return nullptr; }

    // The view's cell area is brought up to date at once.
    void setView(UMatrixView* matrixView) override;
    // With focus the cell area becomes its window's focus view; the view is
    // redrawn in every case. Nothing without a view.
    void focusList(bool focus);
    // "#", "Action", "Time", "State", "Details" (one reference for the
    // caller).
    [[nodiscard]] static UColumnList* createHistoryColumns();

    CmObject* getProcessor() const { return processor; }
    CmArray& getRows() { return rows; }
    std::int32_t getMarkedRow() const { return markedRow; }
    void setMarkedRow(std::int32_t row) { markedRow = row; }

private:
    std::int32_t markedRow = -1;
    CmObject* processor; // counted
    CmArray rows{0, 10}; // sharing
};
