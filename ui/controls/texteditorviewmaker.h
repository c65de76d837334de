#pragma once

// The maker that turns the descriptions' "texteditor" kind into a text
// editor view on the element's value (a new text of its own without one),
// with its style, its "bgcolor" and the font of an enclosing "font"
// element. It is registered with the view builder while the program
// starts (static initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerTextEditorViewMaker();
