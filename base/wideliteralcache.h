#pragma once

// WideLiteralCache: hands out a 16-bit copy of an 8-bit literal, made once
// per literal, for the interfaces that take 16-bit text.
//
//     setTitle (WideLiteralCache::instance ()->widen ("Untitled"));
//
// The literal is found by its address, never by its content, so only true
// literals (or other texts that live unchanged for the whole run) may be
// passed: a buffer on the stack or the heap could later hold other
// characters at the same address and would get the old copy.
//
// Widening is not a code-page conversion: each byte is sign-extended to one
// 16-bit unit. For the ASCII literals of the code base that is the identity;
// a byte of 0x80 or more becomes 0xFF80-0xFFFF.
//
// The cache may be used from any thread. Copies stay valid, at the same
// address, until the cache is destroyed at exit.

#include "base/flock.h"
#include <map>
#include <memory>

class WideLiteralCache
{
public:
    // The process-wide cache, created on first use and destroyed at exit.
    static WideLiteralCache* instance();

    // The 16-bit copy of literal; the caller must not free it.
    const char16_t* widen(const char* literal);
    // One character, sign-extended.
    static char16_t widenChar(char c);
    // A new terminated copy of text, each byte sign-extended.
    static std::unique_ptr<char16_t[]> copyWidened(const char* text);

private:
    WideLiteralCache() = default;

    FLock lock;
    std::map<const char*, std::unique_ptr<char16_t[]>> literals;
};
