#pragma once

// USelectAllNoneView: a transparent view over a matrix view (or beside any
// bit set) that adds "Select All" and "Select None" to its context menu.
// It covers the matrix view's size, follows it on all sides, and selects
// or clears the matrix view's rows, or the bits of the bit set it was given
// in their place. "Select All" is enabled while some bit is clear, "Select
// None" while some bit is set.
//
// Threads: main thread only.

#include "ui/values/uview.h"

class BitSet;
class UMatrixView;

class USelectAllNoneView : public UView
{
public:
    DECLARE_CLASS_NAMES(USelectAllNoneView, UView)

    static constexpr std::int32_t kSelectAllTag = 0;
    static constexpr std::int32_t kSelectNoneTag = 1;

    // Neither is counted: both must outlive the view. bits may be null (the
    // matrix view's own selection).
    USelectAllNoneView(UMatrixView* matrix, BitSet* bits);
    CmObject* clone() const override { return new USelectAllNoneView(*this); }

    // "ContextMenu" (needs "Menu" and "Where"), "MenuCanSelect" and
    // "MenuSelect".
    std::int32_t receiveMessage(FMessage* message) override;

private:
    bool anySet() const;
    bool allSet() const;

    UMatrixView* matrix;
    BitSet* bits;
};
