#pragma once

// The makers that turn the descriptions' text kinds into controls: "text"
// a text display ("bitmaptext" one in its "bitmapfont", when the description
// has it), "edit" a
// text edit, "opttoggle" an option toggle (a display a click steps),
// "textview" a text view, "label" a label, "rationalbox" a
// rational value box and "pathselector" a path selector with its
// "Browse..." button. The displays take the title with the walk's variables
// in place, the display width, the justification, the units as a suffix and
// the background colour; every kind takes the font of an enclosing "font"
// element. They are registered with the view builder while the program
// starts (static initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerControlViewMakers();
