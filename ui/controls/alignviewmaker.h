#pragma once

// The maker that turns the descriptions' "align" element into an align
// view (UAlignView) with the element's rectangle, alignment style and
// group. It is registered with the view builder while the program starts
// (static initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerAlignViewMaker();
