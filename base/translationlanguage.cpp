/*
 * Holds two replaceable callbacks, for the language and for texts, and falls back to English and
 * to the source text without them.
 */
#include "base/translationlanguage.h"

#include "platform/win32.h"

#include <atomic>

namespace
{
std::atomic<TranslationLanguageSource> languageSource{nullptr};
std::atomic<TextTranslation> textTranslation{nullptr};
} // namespace

void setTranslationLanguageSource(TranslationLanguageSource source)
{
    languageSource = source;
}

std::uint16_t translationLanguage()
{
    // One read serves both test and call, so a concurrent reset cannot put null between them.
    const TranslationLanguageSource source = languageSource;
    return source ? source() : LANG_ENGLISH;
}

std::uint32_t translationLocale()
{
    return MAKELANGID(translationLanguage(), SUBLANG_DEFAULT);
}

void setTextTranslation(TextTranslation translation)
{
    textTranslation = translation;
}

const char16_t* translateText(const char16_t* source)
{
    const TextTranslation translation = textTranslation;
    // A null source never reaches the callback.
    const char16_t* text = translation && source ? translation(source) : nullptr;
    return text ? text : source;
}
