#pragma once

// UCursorView: an invisible view that sets its cursor while the mouse is
// over it. The view builder lays one over a view whose description names a
// cursor.
//
// Threads: main thread only, as every view.

#include "ui/values/uview.h"

class UCursor;

class UCursorView : public UView
{
public:
    DECLARE_CLASS_NAMES(UCursorView, UView)

    // Holds a reference to the cursor (which may be null).
    UCursorView(const Rect& frame, UCursor* cursor, const char16_t* title = nullptr);
    // The copy holds the same cursor with a reference of its own.
    UCursorView(const UCursorView& other);
    UCursorView& operator=(const UCursorView&) = delete;
    ~UCursorView() override;

    CmObject* clone() const override { return new UCursorView(*this); }

    // Sets the cursor for this view; false without one.
    bool onMouseEnter(Point& local) override;

    UCursor* getCursor() const { return cursor; }

private:
    UCursor* cursor;
};
