#include "base/wideliteralcache.h"

#include "base/lockscope.h"

#include <cstring>

WideLiteralCache* WideLiteralCache::instance()
{
    // Created on the first call, which may come from any file's static
    // initialisers; destroyed at exit, after the static objects whose
    // construction finished after its own.
    static WideLiteralCache cache;
    return &cache;
}

const char16_t* WideLiteralCache::widen(const char* literal)
{
    LockScope<FLock> guard(lock);
    auto& copy = literals[literal];
    if (!copy)
        copy = copyWidened(literal);
    return copy.get();
}

char16_t WideLiteralCache::widenChar(char c)
{
    return static_cast<char16_t>(static_cast<signed char>(c));
}

std::unique_ptr<char16_t[]> WideLiteralCache::copyWidened(const char* text)
{
    const std::size_t length = std::strlen(text);
    auto copy = std::make_unique_for_overwrite<char16_t[]>(length + 1);
    for (std::size_t i = 0; i < length; ++i)
        copy[i] = widenChar(text[i]);
    copy[length] = 0;
    return copy;
}
