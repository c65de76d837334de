#pragma once

// The maker of the descriptions' "matrix" kind. A matrix element bound to a
// value that holds a matrix definition (IMatrixDefinitionHolder: a
// plug-in's "UMatrixValue") becomes a matrix view over that definition: the
// element's first "columns" child gives the column list (its "autosave"
// name restores the user's arrangement), and each "column" child adds a
// column to the list (width, title, smallest width, disable flags, tip) and
// one to the definition (name, kind and flags, alignment, the bitmap a
// bitmap column names). Its "property" children "backColor", "foreColor",
// "selectColor", "selectTextColor", "sortedTextColor", "lineColor1",
// "lineColor2", "focusColor" and "stripedRowColor" set the matrix's theme
// colours of those names. An element bound to anything else becomes whatever
// the controller makes for it (IController::createView), as the column
// dialog's "columns" view does. It is registered with the view builder
// while the program starts (static initialisation); registering again
// changes nothing.
//
// Threads: main thread only.

void registerMatrixViewMaker();
