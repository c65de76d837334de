#include "base/translationlanguage.h"

#include "platform/win32.h"

#include <atomic>

namespace
{
std::atomic<TranslationLanguageSource> languageSource{nullptr};
} // namespace

void setTranslationLanguageSource(TranslationLanguageSource source)
{
    languageSource = source;
}

std::uint16_t translationLanguage()
{
    const TranslationLanguageSource source = languageSource;
    return source ? source() : LANG_ENGLISH;
}

std::uint32_t translationLocale()
{
    return MAKELANGID(translationLanguage(), SUBLANG_DEFAULT);
}
