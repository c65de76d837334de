#pragma once

// The current translation as the base library sees it: the language, for the
// texts that the platform writes and reads in a language's forms (dates and
// times), and the lookup of the texts the base library writes itself (the
// unit words of durations). Localisation installs both when it loads; until
// then, and without it, texts are in the built-in language, English.

#include <cstdint>

// Answers the primary language identifier of the current translation.
using TranslationLanguageSource = std::uint16_t (*)();

// Null restores the built-in language.
void setTranslationLanguageSource(TranslationLanguageSource source);
std::uint16_t translationLanguage();
// The locale of that language with its default sublanguage.
std::uint32_t translationLocale();

// Answers the translation of an American English text, or the text itself
// when there is none; the answer stays valid for the whole run.
using TextTranslation = const char16_t* (*)(const char16_t* source);

// Null restores the built-in texts.
void setTextTranslation(TextTranslation translation);
// The translation of source; source itself without a translation installed.
const char16_t* translateText(const char16_t* source);
