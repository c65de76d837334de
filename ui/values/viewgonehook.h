#pragma once

// The seam through which libraries above the views forget a view that is
// being destroyed: the UI descriptions keep handlers of template views by
// view (UIEventCollection) and install their hook at start-up. Until one is
// installed nothing is called. One hook; installing replaces it.
//
// Threads: main thread only, as views are.

class UView;

using ViewGoneHook = void (*)(UView* view);

void setViewGoneHook(ViewGoneHook hook);
// Called by UView's destructor.
void notifyViewGone(UView* view);
