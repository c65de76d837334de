#pragma once

// The uploader's only window: the setup dialog built from the template
// "QuellbridgeLoaderSetup" with a PQuellbridgeLoaderSetup as its
// controller, run modally until the user closes it.
//
// Threads: main thread only.

#include "app/loadersetuptemplate.h"

// Runs the dialog built from the description text (the program's built-in
// one unless a test gives another); false at once, after telling the user
// why, when the text cannot be read or holds no window of that template. A
// firmware path (not empty) is read once the dialog runs, as if typed.
bool runLoaderWindow(const char* descriptionText = kLoaderSetupTemplate, const char16_t* firmwarePath = u"");

// Reads the firmware file into the running dialog as if its path had been
// typed (once an upload has ended, when one runs) and brings the dialog to
// the front: a file handed over by a second start of the program. False
// when no dialog runs.
bool openInLoaderWindow(const char16_t* firmwarePath);
