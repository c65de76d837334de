#pragma once

// The makers of the descriptions' kinds that decorate a panel rather than
// edit a value in a field: "hoverpad" an invisible pad whose value is 1
// while the mouse rests on it (its style words "hesitate" and "modified"),
// "bitmapdisplay" a frame of a strip picked by the value (only when its
// "bitmap" exists), "bitmapscale" a bar meter of a lit and an unlit picture
// ("bitmap", "background", both needed) with a peak value the controller
// has under "maximum", its "segmentsize" and the background's "offset",
// "scrolldisplay" a ticker
// ("step", "distance", "rate", "modeval", "bitmapfont", the font of an
// enclosing "font" element), "customview" the
// custom view of the "customsettings" resource of its name.
// They are registered with the view builder while the program starts
// (static initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerPanelViewMakers();
