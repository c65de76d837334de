#pragma once

// showWindowsPrompt: the plain system prompt, a dialog box from a template
// in memory (a prompt line, one edit, OK and Cancel) owned by a framework
// window, in the owner's font, placed 20 pixels right of and 40 below the
// owner's top-left corner. The answer goes in and out through answer: the
// edit starts with it, and when the dialog goes, however it ended, the
// edit's text (at most 255 characters) replaces it.
//
// Threads: main thread only.

#include "base/fstring.h"

class UWindow;

// True when the dialog was closed with OK; closing it otherwise is Cancel.
[[nodiscard]] bool showWindowsPrompt(UWindow* owner, const char16_t* title, const char16_t* prompt,
                                     String& answer);
