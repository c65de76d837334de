#pragma once

// The maker of the descriptions' "matrix" kind. A matrix element shows the
// rows of a plug-in matrix value ("UMatrixValue"), which brings the matrix
// definition; this program has no such value, so an element bound to
// anything else becomes whatever the controller makes for it
// (IController::createView), as the column dialog's "columns" view does.
// It is registered with the view builder while the program starts (static
// initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerMatrixViewMaker();
