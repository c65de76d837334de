#pragma once

// The uploader's only window: the setup dialog built from the template
// "QuellbridgeLoaderSetup" with a PQuellbridgeLoaderSetup as its
// controller, run modally until the user closes it.
//
// Threads: main thread only.

// Runs the dialog; false at once, after telling the user, when the window
// cannot be built from its template.
bool runLoaderWindow();
