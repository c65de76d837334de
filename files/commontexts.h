#pragma once

// The translatable texts that every part of the program shares: button
// titles, the names of the language preference, and the message shown when
// the language was changed.

#include "files/translatedtext.h"

namespace CommonTexts
{
extern const TranslatedText yes;          // "Yes"
extern const TranslatedText no;           // "No"
extern const TranslatedText cancel;       // "Cancel"
extern const TranslatedText ok;           // "OK"
extern const TranslatedText continueText; // "Continue"
extern const TranslatedText save;         // "Save"
extern const TranslatedText dontSave;     // "Don't Save"
extern const TranslatedText apply;        // "Apply"
extern const TranslatedText reset;        // "Reset"
extern const TranslatedText replace;      // "Replace"
extern const TranslatedText deleteText;   // "Delete"
extern const TranslatedText remove;       // "Remove"
extern const TranslatedText selectAll;    // "Select All"
extern const TranslatedText selectNone;   // "Select None"
extern const TranslatedText general;      // "General"
extern const TranslatedText language;     // "Language"
// "You must restart the application for the language switch to take effect."
extern const TranslatedText restartForLanguage;
} // namespace CommonTexts
