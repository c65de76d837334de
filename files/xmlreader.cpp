#include "files/xmlreader.h"

#include "base/cmstring.h"
#include "base/fstream.h"
#include "files/fxmlattribute.h"
#include "files/xmlentities.h"

#include <cstring>

namespace
{
bool isBlank(std::uint8_t c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(std::uint8_t c)
{
    return c == '\r' || c == '\n';
}

bool isWhite(std::uint8_t c)
{
    return isBlank(c) || isLineEnd(c);
}

bool isLetter(std::uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether an attribute token is one a writer of ours writes: a name of
// none of the characters that quoting and markup use, white space at most
// up to the "=" (the tokenizer takes every character up to the first "=",
// and the name ends at the first white space), and a value without a "<",
// which the writers escape. Linear in the token.
bool isWrittenAttribute(const char* token, std::int32_t nameLength, const char* equals, const char* value,
                        std::int32_t valueLength)
{
    for (std::int32_t i = 0; i < nameLength; ++i)
    {
        const char c = token[i];
        if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '/')
            return false;
    }
    for (const char* c = token + nameLength; c < equals; ++c)
        if (!isWhite(static_cast<std::uint8_t>(*c)))
            return false;
    return !std::memchr(value, '<', static_cast<std::size_t>(valueLength));
}

// Whether the string is 8-bit text equal to the text.
bool hasText8(const String& string, const char* text)
{
    return !string.isWideString() && std::strcmp(string.text8(), text) == 0;
}

// The attributes the reader makes and reuses from tag to tag. Each text
// keeps the largest block it held: a string's block is sized to its text, so
// a longer value after a shorter one would otherwise cost a new block every
// time. The pool holds only these.
class PooledAttribute : public FXmlAttribute
{
public:
    void setName(const char* text, std::int32_t length) { assignInRoom(name, nameRoom, text, length); }
    void setValue(const char* text, std::int32_t length) { assignInRoom(value, valueRoom, text, length); }
    void setWritten(const char* text, std::int32_t length)
    {
        assignInRoom(written, writtenRoom, text, length);
    }
    void clearWritten()
    {
        if (!written.isEmpty())
            assignInRoom(written, writtenRoom, "", 0);
    }

private:
    // The 8-bit text into the field, in the field's block when it has room.
    static void assignInRoom(String& field, std::int32_t& room, const char* text, std::int32_t length)
    {
        // Tags of a kind mostly repeat the names, and many values, of the
        // tag before: a text the field holds already stays as it is.
        if (length > 0 && field.length() == length && !field.isWideString() &&
            std::memcmp(field.rawData(), text, static_cast<std::size_t>(length)) == 0)
            return;
        if (length == 0 || length > room || field.isEmpty() || field.isWideString())
        {
            field.assign8(text, length, false);
            room = length;
            return;
        }
        auto* block = static_cast<char*>(field.detach());
        std::memcpy(block, text, static_cast<std::size_t>(length));
        block[length] = 0;
        field.adopt(block, false);
    }

    std::int32_t nameRoom = 0;
    std::int32_t valueRoom = 0;
    std::int32_t writtenRoom = 0;
};
} // namespace

XmlReader::XmlReader(FStream* stream, bool buffered)
{
    readBuffer.grow(buffered ? 2048 : 1);
    elementStack.setOwnership(CmContainer::kOwning);
    setStream(stream);
}

XmlReader::~XmlReader()
{
    for (FXmlAttribute* attribute : attributePool)
        attribute->release();
    if (stream)
        stream->release();
}

void XmlReader::setStream(FStream* newStream)
{
    if (newStream)
        newStream->addRef();
    if (stream)
        stream->release();
    stream = newStream;
    readPosition = 0;
    readBuffer.setFillSize(0);
    cutShort = false;
    damaged = false;
}

bool XmlReader::endElement(const char*, void*)
{
    return true;
}

void XmlReader::characterData(const char*, std::int32_t, void*) {}

void XmlReader::comment(const char*, void*, bool) {}

// ---------------------------------------------------------------------------
// Characters

bool XmlReader::fillMore(std::int32_t offset)
{
    while (readBuffer.getFillSize() - readPosition <= offset)
    {
        if (!stream)
            return false;
        std::int32_t fill = readBuffer.getFillSize();
        if (fill == readBuffer.getSize())
        {
            if (readPosition > 0)
            {
                // Keep the unread bytes, drop the consumed ones.
                std::memmove(readBuffer.getData(), readBuffer.getData() + readPosition,
                             static_cast<std::size_t>(fill - readPosition));
                fill -= readPosition;
                readPosition = 0;
                readBuffer.setFillSize(fill);
            }
            // Looking further ahead than a block holds (an element name at a
            // block's end): the buffer grows; names are bounded by a token.
            else if (!readBuffer.grow(readBuffer.getSize() + Buffer::kDefaultQuantum))
                return false;
        }
        const std::int64_t got = stream->readRaw(readBuffer.getData() + fill, readBuffer.getSize() - fill);
        if (got <= 0)
            return false;
        readBuffer.setFillSize(fill + static_cast<std::int32_t>(got));
    }
    return true;
}

void XmlReader::finishLineEnd(std::uint8_t c)
{
    const std::uint8_t next = peekChar();
    if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))
        nextChar();
    ++lineCount;
}

std::uint8_t XmlReader::nextInside()
{
    const std::uint8_t c = nextChar();
    if (c == 0)
        error = kErrorUnexpectedEnd;
    else if (isLineEnd(c))
        finishLineEnd(c);
    return c;
}

bool XmlReader::skipIfNext(const char* text)
{
    std::int32_t length = 0;
    for (; text[length] != 0; ++length)
        if (peekChar(length) != static_cast<std::uint8_t>(text[length]))
            return false;
    while (length-- > 0)
        nextChar();
    return true;
}

void XmlReader::syncStream()
{
    if (!stream)
        return;
    const std::int64_t unread = readBuffer.getFillSize() - readPosition;
    stream->seek(stream->tell() - unread, 0);
    readPosition = 0;
    readBuffer.setFillSize(0);
}

// ---------------------------------------------------------------------------
// Tokens

void XmlReader::skipWhite()
{
    for (;;)
    {
        const std::uint8_t c = peekChar();
        if (isBlank(c) && (flags & kBlanksAsText) == 0)
            nextChar();
        else if (isLineEnd(c))
        {
            nextChar();
            const std::uint8_t next = peekChar();
            if (isLineEnd(next) && next != c)
                nextChar();
            ++lineCount;
        }
        else
            return;
    }
}

// Only the end tag of the innermost open element ends a run of text; with no
// element open, any "<" does.
bool XmlReader::endsText(std::int32_t offset)
{
    if (elementStack.isEmpty())
        return true;
    if (peekChar(offset + 1) != '/')
        return false;
    const auto* open = static_cast<const CmString*>(elementStack.top());
    const char* name = open->text8();
    for (std::int32_t i = 0; name[i] != 0; ++i)
    {
        if (peekChar(offset + 2 + i) != static_cast<std::uint8_t>(name[i]))
            return false;
    }
    return true;
}

XmlReader::Token XmlReader::nextToken(char* token, std::int32_t& length, bool inTag)
{
    length = 0;
    token[0] = 0;
    auto put = [&](std::uint8_t c)
    {
        if (length >= kTokenSize)
            return false;
        token[length++] = static_cast<char>(c);
        token[length] = 0;
        return true;
    };

    std::uint8_t c = peekChar();
    if (c == 0)
        return Token::End;

    if (isBlank(c) && (flags & kBlanksAsText) == 0)
    {
        while (isBlank(peekChar()) && length < kTokenSize - 1)
            put(nextChar());
        return Token::Blanks;
    }

    if (isLineEnd(c))
    {
        put(nextChar());
        const std::uint8_t next = peekChar();
        if (isLineEnd(next) && next != c)
            put(nextChar());
        ++lineCount;
        return Token::LineEnd;
    }

    if (inTag)
    {
        if (c != '/' && c != '?' && c != '>')
            return readAttributeToken();
        put(nextChar());
        if (c == '/' || c == '?')
        {
            if (peekChar() != '>')
                return Token::Error;
            put(nextChar());
            return c == '/' ? Token::EmptyEnd : Token::DeclEnd;
        }
        return Token::TagEnd;
    }

    if (c != '<')
    {
        while (length < kTokenSize)
        {
            c = peekChar();
            if (c == 0 || (c == '<' && endsText(0)))
                break;
            put(nextChar());
        }
        return Token::Text;
    }

    put(nextChar());
    c = peekChar();
    if (c == '/')
    {
        put(nextChar());
        for (;;)
        {
            c = nextChar();
            if (c == 0 || isWhite(c) || !put(c))
                return Token::Error;
            if (c == '>')
                return Token::EndTag;
        }
    }
    if (c == '?')
    {
        put(nextChar());
        while ((c = peekChar()) != 0 && !isWhite(c))
        {
            if (!put(nextChar()))
                return Token::Error;
        }
        return Token::Declaration;
    }
    if (c == '!')
    {
        put(nextChar());
        c = peekChar();
        Token kind = Token::Error;
        std::int32_t count = 7;
        if (c == '-')
        {
            kind = Token::Comment;
            count = 2;
        }
        else if (c == '[')
            kind = Token::CData;
        else if (c == 'D' || c == 'd')
            kind = Token::DocType;
        else
            return Token::Error;
        // What follows "<!" decides the kind; the rest is taken unexamined.
        for (std::int32_t i = 0; i < count && peekChar() != 0; ++i)
            put(nextChar());
        return kind;
    }
    while ((c = peekChar()) != 0 && !isWhite(c) && c != '/' && c != '>')
    {
        if (!put(nextChar()))
            return Token::Error;
    }
    return Token::StartTag;
}

// An attribute into attributeText: its name, up to and including "=" (at
// most a token's length), blanks, then the quoted value with both quotes
// (at most kMaxValueLength bytes between them).
XmlReader::Token XmlReader::readAttributeToken()
{
    std::string& token = attributeText;
    token.clear();
    // The name and "=" are copied a stretch of the block at a time, as the
    // value is below: up to "=", the end of the input or the token's end.
    // The first character belongs to the name, whatever it is.
    token += static_cast<char>(nextChar());
    while (token.back() != '=')
    {
        if (peekChar() == 0 || token.size() >= static_cast<std::size_t>(kTokenSize))
            return Token::Error;
        const char* from = reinterpret_cast<const char*>(readBuffer.getData()) + readPosition;
        const std::int32_t available = readBuffer.getFillSize() - readPosition;
        const std::int32_t room = kTokenSize - static_cast<std::int32_t>(token.size());
        const std::int32_t span = available < room ? available : room;
        std::int32_t count = 0;
        while (count < span && from[count] != '=' && from[count] != 0)
            ++count;
        if (count < span && from[count] == '=')
            ++count;
        token.append(from, static_cast<std::size_t>(count));
        readPosition += count;
    }
    while (isWhite(peekChar()))
        nextChar();
    const std::uint8_t quote = nextChar();
    if (quote != '"' && quote != '\'')
        return Token::Error;
    token += static_cast<char>(quote);
    const std::size_t valueStart = token.size();
    if ((flags & kBackslashQuotes) == 0)
    {
        // The value is copied a stretch of the block at a time: up to the
        // closing quote, the end of the input (a 0 byte) or the value's
        // longest. The string grows by doubling, so a long value costs its
        // length.
        for (;;)
        {
            if (peekChar() == 0)
                return Token::Error;
            const char* from = reinterpret_cast<const char*>(readBuffer.getData()) + readPosition;
            const std::int32_t available = readBuffer.getFillSize() - readPosition;
            // One byte more than the value may still take: the closing quote.
            const std::int32_t room =
                kMaxValueLength - static_cast<std::int32_t>(token.size() - valueStart) + 1;
            const std::int32_t span = available < room ? available : room;
            std::int32_t count = 0;
            while (count < span && from[count] != static_cast<char>(quote) && from[count] != 0)
                ++count;
            if (count == room)
                return Token::Error;
            token.append(from, static_cast<std::size_t>(count));
            readPosition += count;
            if (count < span && from[count] == static_cast<char>(quote))
            {
                ++readPosition;
                token += static_cast<char>(quote);
                return Token::Attribute;
            }
            if (count < span)
                return Token::Error;
        }
    }
    std::uint8_t previous = 0;
    for (;;)
    {
        const std::uint8_t c = nextChar();
        if (c == 0)
            return Token::Error;
        token += static_cast<char>(c);
        if (c == quote && previous != '\\')
            return Token::Attribute;
        if (token.size() - valueStart > static_cast<std::size_t>(kMaxValueLength))
            return Token::Error;
        previous = c;
    }
}

// ---------------------------------------------------------------------------
// Parsing

bool XmlReader::parse(void* user)
{
    error = 0;
    // Handlers call parse for the elements they read, so its nesting follows
    // the document's; the bound keeps a deep document off the end of the stack.
    if (parseDepth > kMaxDepth)
    {
        error = kErrorMalformed;
        return false;
    }
    ++parseDepth;
    const std::int32_t depth = elementStack.count();
    char token[kTokenSize + 1];
    std::int32_t length = 0;
    bool done = false;
    bool endMet = false;
    while (!done && error == 0 && !stopRequested)
    {
        skipWhite();
        switch (nextToken(token, length, false))
        {
        case Token::End:
            done = true;
            endMet = true;
            break;
        case Token::StartTag:
            readStartTag(token + 1, user);
            break;
        case Token::EndTag:
            readEndTag(token, user);
            done = error != 0 || ((flags & kStopAfterRoot) != 0 && elementStack.isEmpty()) ||
                   elementStack.count() == depth - 1;
            break;
        case Token::Text:
            readText(token, length, user);
            break;
        case Token::LineEnd:
        case Token::Blanks:
            break;
        case Token::Declaration:
            readDeclaration();
            break;
        case Token::Comment:
            if (flags & kDeliverComments)
                readComment(user);
            else
                skipComment();
            break;
        case Token::CData:
            skipCData();
            break;
        case Token::DocType:
            skipDocType();
            break;
        default:
            error = kErrorMalformed;
            break;
        }
    }
    // The end of the input came before the document's: elements are still
    // open, a 0 byte stands where the stream goes on, or a construct that
    // the end broke off failed.
    if (endMet)
        cutShort = cutShort || !elementStack.isEmpty() || readPosition < readBuffer.getFillSize();
    else if ((error == kErrorMalformed || error == kErrorUnexpectedEnd) && peekChar() == 0)
        cutShort = true;
    --parseDepth;
    return error == 0;
}

bool XmlReader::skipElement()
{
    skipping = true;
    const bool result = parse(nullptr);
    skipping = false;
    return result;
}

void XmlReader::readStartTag(const char* name, void* user)
{
    // One array per nesting of parse, reused from tag to tag: a handler that
    // reads its content runs a nested parse, whose tags use the next one.
    const auto level = static_cast<std::size_t>(parseDepth);
    while (tagAttributes.size() <= level)
        tagAttributes.push_back(std::make_unique<CmArray>(0, CmArray::kDoubling));
    CmArray& attributes = *tagAttributes[level];
    char token[kTokenSize + 1];
    std::int32_t length = 0;
    bool empty = false;
    bool done = false;
    while (!done && error == 0)
    {
        skipWhite();
        switch (nextToken(token, length, true))
        {
        case Token::Attribute:
            if (!readAttribute(attributes))
                error = kErrorMalformed;
            break;
        case Token::Blanks:
        case Token::LineEnd:
            break;
        case Token::EmptyEnd:
            empty = true;
            done = true;
            break;
        case Token::TagEnd:
            done = true;
            break;
        default:
            error = kErrorMalformed;
            break;
        }
    }
    if (error == 0 && !empty)
    {
        if (elementStack.count() >= kMaxDepth)
            error = kErrorMalformed;
        else
            elementStack.push(new CmString(name));
    }
    if (error == 0 && !startElement(name, attributes, empty, user) && error == 0)
        error = kErrorUnexpectedTag;
    returnToPool(attributes);
}

bool XmlReader::readAttribute(CmArray& attributes)
{
    char* token = attributeText.data();
    const auto length = static_cast<std::int32_t>(attributeText.size());
    std::int32_t nameLength = 0;
    while (nameLength < length && !isWhite(static_cast<std::uint8_t>(token[nameLength])) &&
           token[nameLength] != '=')
        ++nameLength;
    if (nameLength == 0 || nameLength > kMaxNameLength)
        return false;
    // The token ends in the quoted value, which the first quote after "="
    // opens; only white space lies between them. The "=" mostly follows
    // the name at once.
    char* equals = token[nameLength] == '='
                       ? token + nameLength
                       : static_cast<char*>(std::memchr(token + nameLength, '=',
                                                        static_cast<std::size_t>(length - nameLength)));
    if (!equals)
        return false;
    char* valueStart = equals + 1;
    while (isWhite(static_cast<std::uint8_t>(*valueStart)))
        ++valueStart;
    const std::int32_t valueLength = static_cast<std::int32_t>(token + length - valueStart) - 2;
    if (valueLength < 0 || valueLength > kMaxValueLength)
        return false;
    if ((flags & kWrittenTagsOnly) != 0 &&
        !isWrittenAttribute(token, nameLength, equals, valueStart + 1, valueLength))
    {
        damaged = true;
        return false;
    }
    PooledAttribute* attribute = nullptr;
    if (!attributePool.empty())
    {
        attribute = static_cast<PooledAttribute*>(attributePool.back());
        attributePool.pop_back();
    }
    else
        attribute = new PooledAttribute;
    attribute->setName(token, nameLength);
    // Most values hold no reference: they are taken as they stand. The
    // others are decoded where they stand, the closing quote giving way to
    // the terminator.
    char* quoted = valueStart + 1;
    bool high = false;
    if (!std::memchr(quoted, '&', static_cast<std::size_t>(valueLength)))
    {
        attribute->setValue(quoted, valueLength);
        attribute->clearWritten();
    }
    else
    {
        attribute->setWritten(quoted, valueLength);
        quoted[valueLength] = 0;
        decodeEntities(quoted, &high, (flags & kMacEntities) != 0);
        attribute->setValue(quoted, static_cast<std::int32_t>(std::strlen(quoted)));
    }
    if ((flags & kAnsiValues) != 0 && high)
        attribute->value.toWideString(0);
    if (!attributes.add(attribute))
    {
        attribute->release();
        return false;
    }
    return true;
}

void XmlReader::returnToPool(CmArray& attributes)
{
    // Last first, so that the next tag takes back the first attribute for
    // its first attribute, and so on: tags of a kind repeat their names in
    // order, and an attribute's texts then mostly fit the buffers it holds.
    CmObject* const* run = attributes.elementRun();
    for (std::int32_t i = attributes.count() - 1; i >= 0; --i)
        attributePool.push_back(static_cast<FXmlAttribute*>(run[i]));
    attributes.removeAll();
}

void XmlReader::readEndTag(const char* token, void* user)
{
    if (elementStack.isEmpty())
    {
        error = kErrorMalformed;
        return;
    }
    auto* open = static_cast<CmString*>(elementStack.pop());
    const char* name = open->text8();
    // Compared over the open name's length: the token is terminated, so a
    // shorter token differs at its end.
    if (std::strncmp(name, token + 2, std::strlen(name)) != 0)
        error = kErrorMalformed;
    else if (!skipping && !endElement(name, user) && error == 0)
        error = kErrorUnexpectedTag;
    open->release();
}

void XmlReader::readText(const char* token, std::int32_t length, void* user)
{
    if (!skipping)
        characterData(token, length, user);
    char part[kTokenSize];
    std::int32_t count = 0;
    for (;;)
    {
        const std::uint8_t c = peekChar();
        if (c == 0)
        {
            error = kErrorUnexpectedEnd;
            return;
        }
        if (c == '<')
        {
            const std::uint8_t next = peekChar(1);
            if (next == '/' || next == '?' || next == '!' || next == '_' || isLetter(next))
                break;
        }
        part[count++] = static_cast<char>(nextChar());
        if (count == kTokenSize)
        {
            if (!skipping)
                characterData(part, count, user);
            count = 0;
        }
    }
    if (count > 0 && !skipping)
        characterData(part, count, user);
    if (error == 0 && !skipping)
        characterData(part, 0, user);
}

void XmlReader::readDeclaration()
{
    CmArray attributes(0, CmArray::kDoubling);
    char token[kTokenSize + 1];
    std::int32_t length = 0;
    bool done = false;
    while (!done && error == 0)
    {
        switch (nextToken(token, length, true))
        {
        case Token::Attribute:
            if (!readAttribute(attributes))
                error = kErrorMalformed;
            break;
        case Token::Blanks:
            break;
        case Token::DeclEnd:
            done = true;
            break;
        default:
            error = kErrorMalformed;
            break;
        }
    }
    if (error == 0)
    {
        for (std::int32_t i = 0; i < attributes.count(); ++i)
        {
            const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
            if (hasText8(attribute->name, "encoding") && hasText8(attribute->value, "utf-8"))
                codePage = 65001;
        }
    }
    returnToPool(attributes);
}

void XmlReader::skipComment()
{
    std::int32_t level = 0;
    for (;;)
    {
        const std::uint8_t c = nextInside();
        if (c == 0)
            return;
        if (c == '-' && skipIfNext("->"))
        {
            if (level == 0)
                return;
            --level;
        }
        else if (c == '<' && skipIfNext("!--"))
        {
            ++level;
        }
    }
}

void XmlReader::readComment(void* user)
{
    // Parts of a long comment leave room for the terminator and a line end.
    constexpr std::int32_t kPartSize = kTokenSize - 2;
    char part[kTokenSize];
    std::int32_t count = 0;
    std::int32_t level = 0;
    auto pass = [&](bool final)
    {
        part[count] = 0;
        comment(part, user, final);
        count = 0;
    };
    for (;;)
    {
        const std::uint8_t c = nextInside();
        if (c == 0)
            return;
        if (isLineEnd(c))
        {
            part[count++] = static_cast<char>(c);
        }
        else if (c == '-')
        {
            if (skipIfNext("->"))
            {
                if (level == 0)
                {
                    if (count > 0)
                        pass(true);
                    return;
                }
                --level;
            }
        }
        else if (c == '<')
        {
            if (skipIfNext("!--"))
            {
                if ((flags & kFlatComments) == 0)
                    ++level;
                else if (count > 0)
                    pass(true);
            }
            else if (peekChar(0) == '!')
            {
                nextChar();
                if (peekChar(0) == '-')
                    nextChar();
            }
        }
        else
            part[count++] = static_cast<char>(c);
        if (count >= kPartSize)
            pass(false);
    }
}

void XmlReader::skipCData()
{
    for (;;)
    {
        const std::uint8_t c = nextInside();
        if (c == 0 || (c == ']' && skipIfNext("]>")))
            return;
    }
}

void XmlReader::skipDocType()
{
    bool inQuotes = false;
    bool inSection = false;
    for (;;)
    {
        const std::uint8_t c = nextInside();
        if (c == 0)
            return;
        if (isLineEnd(c))
            continue;
        if (inQuotes)
            inQuotes = c != '"';
        else if (inSection)
            inSection = c != ']';
        else if (c == '"')
            inQuotes = true;
        else if (c == '[')
            inSection = true;
        else if (c == '>')
            return;
    }
}

// ---------------------------------------------------------------------------
// Reports

String XmlReader::errorText() const
{
    switch (error)
    {
    case kErrorMalformed:
        return String(u"Xml data malformed!");
    case kErrorUnexpectedTag:
        return String(u"Unexpected tag or invalid attributes!");
    case kErrorUnexpectedEnd:
        return String(u"Unexpected end of file!");
    case kErrorMissingAttributes:
        return String(u"Not enough actual attributes in tag!");
    case kErrorUnexpectedTagName:
        return String(u"Unexpected Tag!");
    default:
        return String();
    }
}

void XmlReader::errorLine(String& out) const
{
    out.printf8("Line %d", lineCount + 1);
}

const String& XmlReader::currentElementName() const
{
    static const String empty;
    if (elementStack.isEmpty())
        return empty;
    return *static_cast<const CmString*>(elementStack.top());
}

// ---------------------------------------------------------------------------
// Element texts

std::int32_t XmlReader::decodeText(TextDecodeState& state, const char* text, std::int32_t length)
{
    // The output is never longer than the text.
    if (!text || length <= 0 || !state.output.grow(length))
    {
        state.output.setFillSize(0);
        return 0;
    }
    char* out = reinterpret_cast<char*>(state.output.getData());
    std::int32_t count = 0;
    bool lineStart = true;
    std::int32_t i = 0;
    while (i < length)
    {
        const std::uint8_t c = static_cast<std::uint8_t>(text[i]);
        if (lineStart && isBlank(c))
        {
            ++i;
            continue;
        }
        lineStart = false;
        if (isLineEnd(c))
        {
            out[count++] = (state.flags & kLineEndsAsBlanks) != 0 ? ' ' : '\n';
            ++i;
            if (i < length && isLineEnd(static_cast<std::uint8_t>(text[i])))
                ++i;
            lineStart = true;
            continue;
        }
        if (c == '&' && (state.flags & kDecodeEntities) != 0)
        {
            if (i == length - 1)
                break;
            // Up to 9 name characters, stopping at white space.
            constexpr std::int32_t kMaxEntityName = 9;
            std::int32_t end = i + 1;
            while (end < length && end - (i + 1) <= kMaxEntityName && text[end] != ';' &&
                   !isWhite(static_cast<std::uint8_t>(text[end])))
                ++end;
            const std::int32_t nameLength = end - (i + 1);
            if (end < length && text[end] == ';' && nameLength <= kMaxEntityName)
            {
                const std::uint8_t byte = decodeEntity(text + i + 1, nameLength, false);
                if (byte != 0)
                {
                    out[count++] = static_cast<char>(byte);
                    i = end + 1;
                    continue;
                }
            }
        }
        out[count++] = static_cast<char>(c);
        ++i;
    }
    state.output.setFillSize(count);
    return count;
}
