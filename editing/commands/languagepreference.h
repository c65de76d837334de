#pragma once

// The language preference: "General" / "Language", a choice among the
// languages the translator loaded, made when the global translator loads
// while the program has a preference manager. The choice is written for
// the next start (Translator::selectLanguage).
//
// Threads: main thread only.

#include <cstdint>

class Translator;

// The tag of the preference's value; the callback ignores other values.
constexpr std::int32_t kLanguagePreferenceTag = 1000;

// Adds the preference for the translator to the global preference manager
// (nothing without one). The preference then works on this translator.
void offerLanguagePreference(Translator& translator);
