#pragma once

// TranslatedText: a literal shown to the user, in American English in the
// code, and its translation, looked up on first use and kept.
//
//     static TranslatedText untitled("Untitled");
//     name.assign(untitled.text());
//
// Keep pairs in static storage: the source is the wide literal cache's copy
// of the literal, and the cached translation points into the translator's
// pool, both of which live for the whole run. A text asked for before the
// global translator is loaded is American English for now and is looked up
// again once it is loaded, so texts made during start-up still translate.
//
// Thread contract: text() may be called from any thread; two threads may
// both look a text up the first time, with the same result.

#include <atomic>

class TranslatedText
{
public:
    // literal must live for the whole run.
    explicit TranslatedText(const char* literal);
    TranslatedText(const TranslatedText&) = delete;
    TranslatedText& operator=(const TranslatedText&) = delete;

    const char16_t* source() const { return sourceText; }
    // The translation; an empty text when the translator gives none or an
    // empty one. Never looked up again once found.
    const char16_t* text() const;

private:
    const char16_t* sourceText;
    mutable std::atomic<const char16_t*> cache{nullptr};
};
