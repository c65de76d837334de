/*
 * Looks a literal's translation up on demand and caches it in an atomic pointer, but only once the
 * translator is loaded, so an early answer is not kept.
 */
#include "files/translatedtext.h"

#include "base/wideliteralcache.h"
#include "files/translator.h"

TranslatedText::TranslatedText(const char* literal) : sourceText(WideLiteralCache::instance()->widen(literal))
{
}

const char16_t* TranslatedText::text() const
{
    if (const char16_t* known = cache.load(std::memory_order_acquire))
        return known;
    const char16_t* found = Translator::translate(sourceText);
    if (!Translator::isLoaded())
        return found;
    if (!found || !*found)
        found = u"";
    cache.store(found, std::memory_order_release);
    return found;
}
