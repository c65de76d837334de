#pragma once

// Filters of the view searches: ViewFilter accepts views that its
// acceptsView accepts; FocusableViewFilter accepts the views the keyboard
// focus may go to. Class names are tested with CmClassNameFilter. Filters
// are made on the stack for one search.
//
// Threads: main thread only.

#include "base/cmobjectfilter.h"

class UView;

class ViewFilter : public CmObjectFilter
{
public:
    bool matches(CmObject* object) override;
    virtual bool acceptsView(UView* view) = 0;
};

// Wants the focus, is visible and enabled, and has something visible.
class FocusableViewFilter : public ViewFilter
{
public:
    bool acceptsView(UView* view) override;
};
