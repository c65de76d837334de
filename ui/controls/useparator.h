#pragma once

// USeparator: an etched line of the scheme across the view: vertical when
// the view is taller than wide, else horizontal.
//
// Threads: main thread only.

#include "ui/values/uview.h"

class USeparator : public UView
{
public:
    DECLARE_CLASS_NAMES(USeparator, UView)

    explicit USeparator(const Rect& frame);
    USeparator(const USeparator& other) = default;
    ~USeparator() override;

    CmObject* clone() const override { return new USeparator(*this); }

    bool drawBackground(Rect& update) override;
    // Redraws when the frame changed and redraw is set.
    bool setFrame(const Rect& rect, bool redraw) override;
};
