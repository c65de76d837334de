/*
 * Turns parser callbacks into calls on the sink, with state tracking which table or element is
 * open. startElement keeps the language code or source text in current, characterData gathers text
 * in collected, and endElement converts it, hands it over and empties the buffer. A misplaced
 * "language" or "String", or E_FAIL from the sink for a translation, stops the parser.
 */
#include "files/translationxmlhandler.h"

#include "files/itranslationsink.h"
#include "platform/win32.h"

#include <cstring>

namespace
{

const char* attributeValue(const char** attributes, const char* name)
{
    // The list alternates names and values and ends with a null name.
    for (std::int32_t i = 0; attributes && attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

// "\n" and "\t" become a line feed and a tab.
void unescapeLineEnds(String& text)
{
    text.replaceText16(u"\\n", u"\n", true);
    text.replaceText16(u"\\t", u"\t", true);
}

} // namespace

void TranslationXmlHandler::startElement(IXmlParser* parser, const char* name, const char** attributes)
{
    // Each child of a "String" is a language element whose name comes back in endElement, so here
    // only the text before it is dropped.
    if (state == kString)
    {
        collected.setFillSize(0);
        return;
    }
    if (std::strcmp(name, "LanguageTable") == 0)
        state = kLanguageTable;
    else if (std::strcmp(name, "StringTable") == 0)
        state = kStringTable;
    else if (std::strcmp(name, "language") == 0)
    {
        // A null key covers both a "language" outside its table and one without "key".
        const char* key = state == kLanguageTable ? attributeValue(attributes, "key") : nullptr;
        if (!key)
        {
            parser->stop();
            return;
        }
        current.assign8(key);
        state = kLanguage;
    }
    else if (std::strcmp(name, "String") == 0)
    {
        if (state != kStringTable)
        {
            parser->stop();
            return;
        }
        // A "String" without its key files nothing.
        const char* key = attributeValue(attributes, "Key");
        current.assign16(u"");
        if (key)
        {
            current.fromUtf8(key);
            unescapeLineEnds(current);
        }
        state = kString;
    }
}

void TranslationXmlHandler::characterData(IXmlParser*, const char* text, std::int32_t length)
{
    // The parser may deliver one text in several pieces, so they are appended.
    if ((state == kLanguage || state == kString) && length > 0)
        collected.put(text, length);
}

void TranslationXmlHandler::endElement(IXmlParser* parser, const char* name)
{
    if (std::strcmp(name, "String") == 0)
        state = kStringTable;
    else
    {
        String text;
        // The zero ends the text for fromUtf8; resetting the fill size below removes it again.
        collected.put('\0');
        text.fromUtf8(reinterpret_cast<const char*>(collected.getData()));
        switch (state)
        {
        case kLanguage:
            if (std::strcmp(name, "language") != 0)
            {
                parser->stop();
                break;
            }
            if (takeNames && !text.isEmpty())
                sink.addLanguage(current.text8(), text.text16());
            state = kLanguageTable;
            break;
        case kString:
            if (!current.isEmpty() && !text.isEmpty())
            {
                unescapeLineEnds(text);
                if (sink.addTranslation(current.text16(), name, text.text16()) == E_FAIL)
                    parser->stop();
            }
            // state stays kString, since further languages of the same key may follow.
            break;
        case kLanguageTable:
        case kStringTable:
            state = kOutside;
            break;
        default:
            break;
        }
    }
    collected.setFillSize(0);
}
