#pragma once

// The standard dialogs' OK and Cancel buttons (UStandardDialog's button
// maker): the scheme's standard push button with the title, showing the
// value. The shell installs it while the program starts.
//
// Threads: main thread only.

class UControl;
class UScheme;
class UValue;

// A new button with one reference, or null when the scheme (the default
// one when null) makes no push button.
UControl* makeStandardButton(UScheme* scheme, const char16_t* title, UValue* value);
