#pragma once

// MsScrollBar: the native scroll bar of a UScrollBar (see MsControl). The
// native bar spans the value's range plus the visible size with the visible
// size as its page, and is disabled while the range is empty. The user's
// scrolling edits the value: a gesture's first step tells the window
// ("VerticalScroll" or "HorizontalScroll"), lines and pages move by the
// bar's steps, the thumb by where it is dragged, and the end of the gesture
// tells the window "ScrollDone". While a gesture runs, changes of the value
// from elsewhere move the bar but leave its enabled state.
//
// Threads: main thread only.

#include "ui/shell/mscontrol.h"

class UScrollBar;

class MsScrollBar : public MsControl
{
public:
    DECLARE_CLASS_NAMES(MsScrollBar, MsControl)

    MsScrollBar(UScrollBar* view, const Rect& windowRect, HWND parent);

    // Shows the value, unless a gesture runs.
    void setValue(UValue* value) override;
    // A scroll notification's code (SB_*), as the window receives it.
    void onScroll(WORD code);

    bool isScrolling() const { return scrolling; }

private:
    UScrollBar* bar() const;
    void showValue();

    bool scrolling = false;
};
