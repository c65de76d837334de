#pragma once

// The language of the current translation, for the texts that the platform
// writes and reads in a language's forms (dates and times). Localisation
// installs its answer when it loads; until then, and without it, texts are
// in the built-in language, English.

#include <cstdint>

// Answers the primary language identifier of the current translation.
using TranslationLanguageSource = std::uint16_t (*)();

// Null restores the built-in language.
void setTranslationLanguageSource(TranslationLanguageSource source);
std::uint16_t translationLanguage();
// The locale of that language with its default sublanguage.
std::uint32_t translationLocale();
