#pragma once

// ITranslationSink: where the readers of translation documents
// (translationdocument.h) put what they read. The readers keep nothing; the
// sink decides what to keep.

#include <cstdint>

class ITranslationSink
{
public:
    // One "language" of the "LanguageTable": its code and name. 0.
    virtual std::int32_t addLanguage(const char* code, const char16_t* name) = 0;
    // One translation of a source text (American English) into the language
    // of the code; the text "=" stands for the source itself. 0 when taken,
    // 1 when ignored, E_FAIL to stop the reading, which then fails.
    virtual std::int32_t addTranslation(const char16_t* source, const char* code, const char16_t* text) = 0;

protected:
    ~ITranslationSink() = default;
};
