#pragma once

// The maker of the descriptions' "image" kind: an image view (UImage::create
// picks the kind from the style) of the bitmap resource that "bitmap"
// names, with the style's margins and the element's title. Each "property"
// child named "bitmap" adds the bitmap resource its value names, and the
// value of the element's name then selects among them. An animated image
// plays while its bound value is on and, with a value bound, does not start
// by itself. Registered with the view builder while the program starts
// (static initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerImageViewMaker();
