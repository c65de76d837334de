#pragma once

// The controls of forms built in code (UFormLayouter), which the control
// layer installs while the program starts: a label is a ULabel that fits
// its width, a text edit a bordered UTextEdit on a new string value, a
// separator a USeparator.
//
// Threads: main thread only.

#include "ui/values/uformlayouter.h"

// A new view with one reference.
UView* makeFormControl(const UFormLayouter::ControlRequest& request);
