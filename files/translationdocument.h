#pragma once

// TranslationDocument: reads one translation document held in memory and
// hands its languages and translations to a sink.
//
// The grammar: "Translation" (optional) holds a "LanguageTable" of
// "language" elements (attribute "key": the code; text: the name) and a
// "StringTable" of "String" elements (attribute "Key": the American English
// source) with one element per language code holding the translation ("="
// stands for the source itself). A document of more than 3 bytes that
// starts with the UTF-8 byte order mark, or says encoding="utf-8" (in any
// case) within its first 127 bytes, is read as XML by the parser over
// Expat; every other document by the framework's own TranslationReader.
//
// The object is made for one reading; it owns neither the sink nor the
// data.

#include "base/fstring.h"

#include <cstdint>

class ITranslationSink;

class TranslationDocument
{
public:
    TranslationDocument(ITranslationSink& sink, const char* data, std::int32_t size, bool takeNames)
        : sink(sink), data(data), size(size), takeNames(takeNames)
    {
    }

    // True when the whole document was read. On failure the error text and
    // line are kept, and shown in an alert (useralert.h) when asked.
    bool read(bool showErrors);
    const String& getErrorText() const { return errorText; }
    std::int32_t getErrorLine() const { return errorLine; }

    // True when the document is read by the XML parser.
    static bool isXml(const char* data, std::int32_t size);

    // Reads the document with a sink that checks every translation's printf
    // conversions against its source (taking language names, showing no
    // errors). On failure message is "printf mismatch at line N" when a
    // check failed, else the reader's error text, and line the error line.
    static bool validate(const char* data, std::int32_t size, String& message, std::int32_t& line);
    // The check: "=" passes; for each "%" of the source the next "%" of the
    // translation is found, and a letter after the source's "%" must be the
    // character after the translation's.
    static bool printfMatches(const char16_t* source, const char16_t* translation);

private:
    bool readXml();
    bool readOwnForm();

    ITranslationSink& sink;
    const char* data;
    std::int32_t size;
    bool takeNames;
    String errorText;
    std::int32_t errorLine = 0;
};
