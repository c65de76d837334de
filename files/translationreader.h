#pragma once

// TranslationReader: the framework's own reader of translation documents
// that are not declared as UTF-8 XML. It reads 8-bit text with the
// document's grammar ("Translation", "LanguageTable" with "language"
// elements, "StringTable" with "String" elements holding one element per
// language code) and hands every language and translation to a sink.
// Backslash escapes (\n, \t, \", \<, \\) stand for their characters, except
// in Japanese ("jp") texts, which are taken raw.
//
// Lines are counted as the white space between items is skipped (a CR, an
// LF or a pair of the two count one), from 0. Every text and value is held
// in a buffer of kTextBufferSize bytes.

#include "base/fstring.h"

#include <cstdint>

class ITranslationSink;

class TranslationReader
{
public:
    static constexpr std::int32_t kTextBufferSize = 32768;
    static constexpr std::int32_t kMaxAttributes = 8;

    TranslationReader(ITranslationSink& sink, const char* data, std::int32_t size, bool takeNames);
    TranslationReader(const TranslationReader&) = delete;
    TranslationReader& operator=(const TranslationReader&) = delete;
    virtual ~TranslationReader() = default;

    // True when the whole document was read.
    bool read();

    // The message of the failure (empty when it set none), the line count
    // at the failure and the failure's position in the data.
    const String& getError() const { return error; }
    std::int32_t getLine() const { return lineCount; }
    std::int32_t getPosition() const { return static_cast<std::int32_t>(position - start); }

    std::int32_t getStringCount() const { return strings; }
    std::int32_t getTranslationCount() const { return translations; }

protected:
    // Moves to the next character; 0 at the end of the data.
    virtual void advance();

private:
    enum class Context
    {
        kTop,
        kTranslation,
        kLanguageTable,
        kLanguage,
        kStringTable,
        kString,
        kTranslationText,
    };

    struct Attribute
    {
        String name;
        String value;
    };

    bool fail(const char* message);
    void skipWhiteSpace();
    bool startsWith(const char* text) const;
    void skip(std::int32_t count);
    // The content of an element (or the top level) up to its end tag.
    bool readContent(Context context, const String& elementName);
    bool readElement(Context context);
    bool readEndTag(const String& elementName, Context context);
    bool skipUntil(const char* end, const char* tooLong, const char* notClosed);
    bool readValue(String& value);
    // Text up to the next "<" or the end; false when it does not fit.
    bool readText(String& text);
    bool takeText(Context context, const String& text);
    bool isJapanese() const;
    void unescape(String& text) const;

    ITranslationSink& sink;
    const char* start;
    const char* position;
    const char* end;
    char current;
    std::int32_t lineCount = 0;
    bool takeNames;
    String languageCode;
    String sourceKey;
    std::int32_t strings = 0;
    std::int32_t translations = 0;
    String error;
    std::int32_t attributeCount = 0;
    Attribute attributes[kMaxAttributes];
};
