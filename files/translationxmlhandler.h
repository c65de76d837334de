#pragma once

// TranslationXmlHandler: the parser handler that reads a translation
// document declared as UTF-8 XML (see translationdocument.h) and hands its
// languages and translations to a sink. In the texts of keys and
// translations "\n" and "\t" stand for a line feed and a tab.

#include "base/buffer.h"
#include "base/fstring.h"
#include "files/xmlhandler.h"

class ITranslationSink;

class TranslationXmlHandler : public XmlHandler
{
public:
    TranslationXmlHandler(ITranslationSink& sink, bool takeNames) : sink(sink), takeNames(takeNames) {}

    // Answers the class name of its base.
    const char* className() const override { return "XmlHandler"; }

    void startElement(IXmlParser* parser, const char* name, const char** attributes) override;
    void endElement(IXmlParser* parser, const char* name) override;
    void characterData(IXmlParser* parser, const char* text, std::int32_t length) override;

private:
    enum State
    {
        kOutside = 0,
        kLanguageTable = 1,
        kLanguage = 2,
        kStringTable = 3,
        kString = 4,
    };

    ITranslationSink& sink;
    bool takeNames;
    // The character data collected so far, UTF-8.
    Buffer collected;
    // The current language code (in a "language") or source text.
    String current;
    State state = kOutside;
};
