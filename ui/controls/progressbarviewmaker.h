#pragma once

// The maker that turns the descriptions' "progressbar" kind into the
// standard progress bar (UPlatformProgressBar) with the element's
// rectangle, style and bound value. It is registered with the view builder
// while the program starts (static initialisation); registering again
// changes nothing.
//
// Threads: main thread only.

void registerProgressBarViewMaker();
