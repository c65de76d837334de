/*
 * Parses 8-bit translation documents by recursive descent, one character at a time. read() starts
 * readContent at the top level; readElement checks a child against the current Context and calls
 * readContent again for its inside, until readEndTag meets the matching name. languageCode and
 * sourceKey carry the last code and key down to takeText, which converts the text to UTF-16 and
 * passes it to the sink. A failure ends the nested calls with false and leaves position and line
 * count where they stood. Nothing moves position back to the start, so an object serves one
 * read().
 */
#include "files/translationreader.h"

#include "files/itranslationsink.h"
#include "platform/win32.h"

#include <cstring>

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    // char may be signed, and bytes from 0x80 up would then compare as negative; the cast lets
    // them count as name characters.
    const auto byte = static_cast<std::uint8_t>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || byte >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || c == '-' || c == '.';
}

} // namespace

// A null pointer or a size below 1 gives an empty range, which reads as an empty document. current
// is set here directly, since a virtual advance() would not reach an override during construction.
TranslationReader::TranslationReader(ITranslationSink& sink, const char* data, std::int32_t size,
                                     bool takeNames)
    : sink(sink), start(data), position(data), end(data + (data && size > 0 ? size : 0)),
      current(position < end ? *position : 0), takeNames(takeNames)
{
}

// Keeps current equal to the byte at position, or 0 once position reaches end. A zero byte inside
// the data therefore looks like the end to callers that test current.
void TranslationReader::advance()
{
    if (position < end)
        ++position;
    current = position < end ? *position : 0;
}

bool TranslationReader::read()
{
    error.assign8("");
    return readContent(Context::kTop, String(""));
}

// Answers false so that callers can return it directly. With null the error text stays empty, as
// read() left it.
bool TranslationReader::fail(const char* message)
{
    if (message)
        error.assign8(message);
    return false;
}

void TranslationReader::skipWhiteSpace()
{
    while (isBlank(current))
    {
        const char c = current;
        advance();
        if (c == '\n' || c == '\r')
        {
            // A CR LF or LF CR pair is one line end.
            if ((current == '\n' || current == '\r') && current != c)
                advance();
            // A pair needs two different characters, so "\n\n" adds 2 while "\r\n" adds 1.
            ++lineCount;
        }
    }
}

bool TranslationReader::startsWith(const char* text) const
{
    // The length is compared first so that memcmp stays inside the data near its end.
    const std::size_t length = std::strlen(text);
    return static_cast<std::size_t>(end - position) >= length && std::memcmp(position, text, length) == 0;
}

void TranslationReader::skip(std::int32_t count)
{
    // Goes through advance() for each character, so an override sees them all.
    for (std::int32_t i = 0; i < count; ++i)
        advance();
}

bool TranslationReader::skipUntil(const char* marker, const char* tooLong, const char* notClosed)
{
    for (std::int32_t length = 0; current != 0; ++length)
    {
        // The marker is tested before the length, so one that starts exactly kTextBufferSize
        // characters in is still found.
        if (startsWith(marker))
        {
            skip(static_cast<std::int32_t>(std::strlen(marker)));
            return true;
        }
        if (length >= kTextBufferSize)
            return fail(tooLong);
        advance();
    }
    return fail(notClosed);
}

bool TranslationReader::readContent(Context context, const String& elementName)
{
    for (;;)
    {
        // Blanks inside a translation belong to its text and are kept; line ends among them do not
        // add to lineCount.
        if (context != Context::kTranslationText)
            skipWhiteSpace();
        // The end of the data is a success only at the top level. Inside an element the end tag is
        // still due, and the failure carries no message.
        if (current == 0)
            return context == Context::kTop ? true : fail(nullptr);
        if (current != '<')
        {
            String text;
            if (!readText(text))
                return context == Context::kTop;
            // A comment in the middle of a translation splits the text, and each piece goes to
            // takeText on its own.
            if (!text.isEmpty() && !takeText(context, text))
                return false;
            continue;
        }
        // This must come before the test for "<!", which would reject comments.
        if (startsWith("<!--"))
        {
            skip(4);
            if (!skipUntil("-->", "Too long comment", "Non closed comment"))
                return false;
            continue;
        }
        if (startsWith("<!"))
            return fail("Non supported '<!' tag");
        if (startsWith("<?"))
        {
            skip(2);
            if (!skipUntil("?>", "Too long processing instruction",
                           "Non closed processing instruction ( '<? ... ?>')"))
                return false;
            continue;
        }
        if (startsWith("</"))
            return readEndTag(elementName, context);
        // readElement also consumes the child's end tag, so the loop goes on with the next
        // sibling.
        if (!readElement(context))
            return false;
    }
}

bool TranslationReader::readEndTag(const String& elementName, Context context)
{
    skip(2);
    String name;
    std::int32_t length = 0;
    // Goes at most one character past the limit, so that the test below can tell a name that is
    // too long from one that just fits.
    while (isNameChar(current) && length <= kTextBufferSize)
    {
        name.appendChar8(current);
        advance();
        ++length;
    }
    if (context == Context::kTop || name.isEmpty() || !isNameStart(name.getChar8(0)) ||
        length > kTextBufferSize || !name.equals(elementName))
        return fail("Non expected end tag");
    skipWhiteSpace();
    if (current != '>')
        return fail("syntax error at end tag");
    advance();
    return true;
}

bool TranslationReader::readValue(String& value)
{
    if (current != '"')
        return fail("Attribute value invalid (or too long)");
    advance();
    std::int32_t length = 0;
    while (current != '"')
    {
        if (current == 0 || length >= kTextBufferSize)
            return fail("Attribute value invalid (or too long)");
        // A backslash takes the next character along, so \" does not close the value; unescape()
        // resolves the pairs afterwards. As the last byte of the data it has no partner and is
        // taken alone.
        if (current == '\\' && position + 1 < end)
        {
            value.appendChar8(current);
            advance();
            ++length;
        }
        value.appendChar8(current);
        advance();
        ++length;
    }
    advance();
    unescape(value);
    return true;
}

bool TranslationReader::readElement(Context context)
{
    advance(); // "<"
    String name;
    if (!isNameStart(current))
        return fail("Name is not legal");
    while (isNameChar(current))
    {
        if (name.length() >= kTextBufferSize)
            return fail("Name too long");
        name.appendChar8(current);
        advance();
    }
    // The attribute slots are shared by all nesting levels, and each element starts again from
    // slot 0. What is needed later must be copied out before readContent goes into a child, as
    // languageCode and sourceKey are.
    attributeCount = 0;
    bool empty = false;
    for (;;)
    {
        skipWhiteSpace();
        if (current == '>')
        {
            advance();
            break;
        }
        if (startsWith("/>"))
        {
            skip(2);
            empty = true;
            break;
        }
        if (current == 0)
            return fail(nullptr);
        if (attributeCount == kMaxAttributes)
            return fail("Too many attribute/value pairs");
        Attribute& attribute = attributes[attributeCount];
        // The slot may still hold an earlier element's text, and the characters below are
        // appended.
        attribute.name.assign8("");
        attribute.value.assign8("");
        if (!isNameStart(current))
            return fail("Name is not legal");
        while (isNameChar(current))
        {
            if (attribute.name.length() >= kTextBufferSize)
                return fail("Name too long");
            attribute.name.appendChar8(current);
            advance();
        }
        skipWhiteSpace();
        if (current != '=')
            return fail("Attribute field not valid");
        advance();
        skipWhiteSpace();
        if (!readValue(attribute.value))
            return false;
        ++attributeCount;
    }

    switch (context)
    {
    case Context::kTop:
    case Context::kTranslation:
    {
        // Tables are accepted with or without a surrounding "Translation", which itself is known
        // only at the top level.
        const bool isTable = name.equals8("LanguageTable") || name.equals8("StringTable");
        const bool isTranslation = context == Context::kTop && name.equals8("Translation");
        if ((!isTable && !isTranslation) || attributeCount > 0)
            return fail("This tag doesn't support attributes (or unknown tag)!");
        // An empty table is accepted, while an empty "Translation" fails without a message.
        if (empty)
            return isTranslation ? fail(nullptr) : true;
        const Context inner = name.equals8("LanguageTable") ? Context::kLanguageTable
                              : name.equals8("StringTable") ? Context::kStringTable
                                                            : Context::kTranslation;
        return readContent(inner, name);
    }
    case Context::kLanguageTable:
        if (!name.equals8("language"))
            return fail("This tag is not supported in that context!");
        if (attributeCount != 1)
            return fail("The language tag requires a single key/value pair!");
        if (!attributes[0].name.equals8("key"))
            return fail("This tag doesnt support this attribute name!");
        languageCode.assign(attributes[0].value);
        return empty || readContent(Context::kLanguage, name);
    case Context::kStringTable:
    {
        if (!name.equals8("String"))
            return fail("You must set the string key first!");
        if (attributeCount != 1)
            return fail("The string tag requires a single 'key' attribute with value!");
        if (!attributes[0].name.equals8("Key"))
            return fail("The string tag doesn't support this attribute name!");
        sourceKey.assign(attributes[0].value);
        ++strings;
        return empty || readContent(Context::kString, name);
    }
    case Context::kString:
        if (name.equals8("String"))
            return fail("The string key is already set!");
        if (attributeCount > 0)
            return fail("Attribute/value pairs are not supported in that context!");
        // Inside a "String" the element's name is itself the language code: an element named de
        // sets languageCode to "de".
        languageCode.assign(name);
        return empty || readContent(Context::kTranslationText, name);
    case Context::kTranslationText:
        return fail("You haven't finished the previous translation!");
    case Context::kLanguage:
    default:
        return fail("This tag is not supported in that context!");
    }
}

bool TranslationReader::readText(String& text)
{
    std::int32_t length = 0;
    while (current != 0 && current != '<')
    {
        if (length >= kTextBufferSize)
            return false;
        text.appendChar8(current);
        advance();
        ++length;
    }
    unescape(text);
    return true;
}

bool TranslationReader::isJapanese() const
{
    return languageCode.compare(0, String("jp"), -1, true) == 0;
}

void TranslationReader::unescape(String& text) const
{
    // Japanese text stays raw because in code page 932 the byte of the backslash can also be the
    // second half of a two-byte character.
    if (isJapanese() || text.findFirstChar8(0, '\\') < 0)
        return;
    String plain;
    for (std::int32_t i = 0; i < text.length(); ++i)
    {
        char c = text.getChar8(i);
        if (c == '\\' && i + 1 < text.length())
        {
            const char next = text.getChar8(i + 1);
            // An unknown pair keeps its backslash, and a resolved one is not looked at again: the
            // characters a, \, \, n become a, \, n and not a line feed.
            if (next == 'n' || next == 't' || next == '"' || next == '<' || next == '\\')
            {
                c = next == 'n' ? '\n' : next == 't' ? '\t' : next;
                ++i;
            }
        }
        plain.appendChar8(c);
    }
    text.take(plain);
}

bool TranslationReader::takeText(Context context, const String& text)
{
    switch (context)
    {
    case Context::kLanguage:
        if (takeNames)
        {
            String name(text);
            name.toWideString(CP_ACP);
            sink.addLanguage(languageCode.text8(), name.text16());
        }
        return true;
    case Context::kTranslationText:
    {
        // The conversion works on a copy, so sourceKey keeps its 8-bit form for the next language
        // of the same "String".
        String source(sourceKey);
        source.toWideString(CP_ACP);
        String translation(text);
        // Keys are read in the system's ANSI code page, translations in a fixed one: 932
        // (Shift-JIS) for Japanese, 1252 for the rest.
        translation.toWideString(isJapanese() ? 932 : 1252);
        ++translations;
        // Only E_FAIL from the sink ends the reading. Other answers let it go on, and translations
        // counts those texts too.
        return sink.addTranslation(source.text16(), languageCode.text8(), translation.text16()) != E_FAIL;
    }
    case Context::kLanguageTable:
        return fail("The language code is not set! Can't read a language name yet!");
    case Context::kStringTable:
        return fail("The key is not set!");
    case Context::kString:
        return fail("The language is not set!");
    default:
        return fail("The context is not valid for raw text yet!");
    }
}
