#pragma once

// The makers of the descriptions' kinds that arrange other views:
// "alternative" an alternate view whose value picks the sub-view shown,
// "rack" a column of expand views bound to a value, "extensible" a base
// view from a template with an extension beside it while its value is
// positive, "multipane" panes switched by tabs (with "hideFrame" the tab
// row alone). With them the control class "ExpansionBox" (a "control"
// element whose "class" is "ExpansionBox": the plus/minus box of an expand
// view's header). They are registered with the view builder while the
// program starts (static initialisation); registering again changes
// nothing.
//
// Threads: main thread only.

void registerLayoutViewMakers();
