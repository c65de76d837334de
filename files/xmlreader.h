#pragma once

// XmlReader: the framework's own small, forgiving XML reader.
//
// It reads 8-bit text from a stream, keeps a stack of the open elements and
// calls its virtual operations for every start tag (with the tag's
// attributes as FXmlAttribute objects), end tag, run of text and, when asked
// for, comment. Readers for particular documents derive from it. It neither
// validates nor resolves a document type, and it decodes entity references
// in attribute values only: the text of an element arrives as written, child
// markup included (only the end tag of the innermost open element ends it).
//
// Everything read from the stream is bounded: a token holds at most
// kTokenSize bytes, an attribute name kMaxNameLength and a value
// kMaxValueLength bytes, and elements nest at most kMaxDepth deep. Writers
// whose documents this reader reads back write no longer value (the
// escaped form of the longest path a settings file holds fits it).
// Reading is linear in the document: in the number of a tag's attributes
// and in a value's length alike.
//
// It reads ahead in blocks and looks ahead only inside its buffer, so it
// never seeks the stream (syncStream hands the unconsumed bytes back). The
// entity table it decodes with (xmlentities.h) is also the writers' escaping
// table. XmlReaderObject (xmlreaderobject.h) is the same reader as a
// component.

#include "base/cmarray.h"
#include "base/cmbuffer.h"
#include "base/cmstack.h"
#include "base/fstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FStream;
class FXmlAttribute;
class String;

class XmlReader
{
public:
    // Option bits of the flags.
    static constexpr std::uint32_t kDeliverComments = 0x01; // comments go to comment()
    static constexpr std::uint32_t kBackslashQuotes = 0x02; // \" does not end a value
    static constexpr std::uint32_t kFlatComments = 0x04;    // "<!--" in a comment starts a new one
    static constexpr std::uint32_t kBlanksAsText = 0x08;    // blanks are not split off as tokens
    static constexpr std::uint32_t kStopAfterRoot = 0x10;   // stop when the root element closes
    static constexpr std::uint32_t kAnsiValues = 0x20;      // widen values holding decoded high bytes
    static constexpr std::uint32_t kMacEntities = 0x40;     // named entities give Mac OS Roman codes
    static constexpr std::uint32_t kWrittenTagsOnly = 0x80; // a tag no writer writes is damage (wasDamaged)

    // Error codes.
    static constexpr std::int32_t kErrorMalformed = 1;
    static constexpr std::int32_t kErrorUnexpectedTag = 2;
    static constexpr std::int32_t kErrorUnexpectedEnd = 3;
    static constexpr std::int32_t kErrorMissingAttributes = 4; // for readers built on this one
    static constexpr std::int32_t kErrorUnexpectedTagName = 5; // for readers built on this one

    static constexpr std::int32_t kTokenSize = 4096;
    static constexpr std::int32_t kMaxNameLength = 47;
    // Bytes as written, before references are decoded.
    static constexpr std::int32_t kMaxValueLength = 65535;
    static constexpr std::int32_t kMaxDepth = 256;

    // Takes a reference to the stream, which may be null. The stream is read
    // in blocks of 4,096 bytes either way; unbuffered readers ask for less.
    XmlReader(FStream* stream, bool buffered);
    virtual ~XmlReader();

    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Releases the old stream and references the new one; reading starts
    // afresh from the new stream's position.
    void setStream(FStream* stream);
    FStream* getStream() const { return stream; }

    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t newFlags) { flags = newFlags; }
    // 65001 once the document declared encoding="utf-8", else 0.
    std::uint32_t getCodePage() const { return codePage; }
    std::int32_t getLineCount() const { return lineCount; }
    std::int32_t getError() const { return error; }
    void setError(std::int32_t code) { error = code; }
    // Parsing ends before the next token while set.
    void requestStop(bool stop = true) { stopRequested = stop; }

    // Reads tokens until the input ends, an error occurs, a stop is
    // requested, or the element that was innermost when it was called is
    // closed; so a handler may call it to read the element it was given.
    // An unfinished document is not an error. True when no error was set.
    bool parse(void* user);
    // Whether the input ended before the document did, in any parse since
    // the stream was set: it ended with an element still open, or inside a
    // tag, a value, a text or a comment (parse then fails), or a 0 byte
    // ended it before the stream's end. What was read before the end is as
    // written; readers that must have the whole document ask this, since
    // parse answers true for a document that ends early between tags.
    bool wasCutShort() const { return cutShort; }
    // With kWrittenTagsOnly: whether reading stopped at a tag that no
    // writer of ours writes, since its quoting is broken: an attribute whose
    // name is not a name (it holds a quote, a blank, "<", ">" or "/"), or a
    // "<" in a value (the writers escape every one). A stray or missing
    // quote makes one or the other of the rest of the tag, and of the tags
    // after it up to the next quote. parse fails there as on a malformed
    // token; what was read before the tag is as written. In any parse
    // since the stream was set.
    bool wasDamaged() const { return damaged; }
    // From startElement: consumes the rest of the element just started,
    // reporting only the start tags in it.
    bool skipElement();

    // The message of the error code; empty for 0 and unknown codes.
    String errorText() const;
    // "Line %d" with the line of the reading position.
    void errorLine(String& out) const;
    // The name of the innermost open element, or an empty string.
    const String& currentElementName() const;

    // The first byte of the stream that the reader has not consumed, for
    // whoever reads on after the reader (the stream is read ahead in
    // blocks). Nothing when no stream is set.
    void syncStream();

    // Turns the text of an element into display text. Flag kLineEndsAsBlanks
    // turns line ends into blanks; kDecodeEntities decodes references of up
    // to 9 name characters. Blanks at the start of every line are dropped,
    // and a CR or LF with one further CR or LF right after it makes one line
    // end. The result replaces the state's output; its length is returned.
    static constexpr std::uint32_t kLineEndsAsBlanks = 0x01;
    static constexpr std::uint32_t kDecodeEntities = 0x02;
    struct TextDecodeState
    {
        std::uint32_t flags = 0;
        Buffer output;
    };
    static std::int32_t decodeText(TextDecodeState& state, const char* text, std::int32_t length);

protected:
    // The tag's attributes belong to the reader and are reused after the
    // call. False stops parsing with error 2.
    virtual bool startElement(const char* name, CmArray& attributes, bool empty, void* user) = 0;
    // False stops parsing with error 2.
    virtual bool endElement(const char* name, void* user);
    // A run of text arrives in parts; a part of length 0 ends the run.
    virtual void characterData(const char* text, std::int32_t length, void* user);
    // A comment, in parts when it is long; the last part has final set.
    virtual void comment(const char* text, void* user, bool final);

private:
    enum class Token
    {
        End,
        Blanks,
        LineEnd,
        EmptyEnd,
        DeclEnd,
        TagEnd,
        Attribute,
        Text,
        EndTag,
        Declaration,
        Comment,
        CData,
        DocType,
        StartTag,
        Error,
    };

    // The byte offset bytes ahead of the reading position, 0 at the end of
    // the input (a 0 byte in the input ends it too). Inline: every byte of
    // a document passes here, and nearly every look finds its byte in the
    // block already.
    std::uint8_t peekChar(std::int32_t offset = 0)
    {
        if (readPosition + offset < readBuffer.getFillSize())
            return readBuffer.getData()[readPosition + offset];
        return fillMore(offset) ? readBuffer.getData()[readPosition + offset] : 0;
    }
    std::uint8_t nextChar()
    {
        const std::uint8_t c = peekChar();
        // A 0 byte ends the input; it is never consumed.
        if (c != 0)
            ++readPosition;
        return c;
    }
    bool fillMore(std::int32_t wanted);
    // Consumes the partner of a CR or LF just read and counts the line end.
    void finishLineEnd(std::uint8_t c);
    // The next character inside a construct that must be closed (comment,
    // CDATA, doctype): 0 with the unexpected-end error when the input ends;
    // line ends are counted.
    std::uint8_t nextInside();
    // Consumes the characters of text when they come next.
    bool skipIfNext(const char* text);

    // Passes over the blanks (unless they are text) and line ends (counted)
    // that would come as tokens the parse ignores; most of a document's
    // tokens are these.
    void skipWhite();
    // The token's text goes into token, except that of an Attribute, which
    // goes into attributeText.
    Token nextToken(char* token, std::int32_t& length, bool inTag);
    Token readAttributeToken();
    bool endsText(std::int32_t offset);

    void readStartTag(const char* name, void* user);
    // The attribute of the last Attribute token into the tag's attributes
    // (its value is decoded in attributeText). False for a token that is
    // no attribute, and with kWrittenTagsOnly for one no writer writes
    // (damaged is then set).
    bool readAttribute(CmArray& attributes);
    void readEndTag(const char* token, void* user);
    void readText(const char* token, std::int32_t length, void* user);
    void readDeclaration();
    void skipComment();
    void readComment(void* user);
    void skipCData();
    void skipDocType();
    void returnToPool(CmArray& attributes);

    FStream* stream = nullptr;
    std::int32_t lineCount = 0;
    bool skipping = false;
    bool stopRequested = false;
    bool cutShort = false;
    bool damaged = false;
    std::int32_t readPosition = 0;
    std::int32_t error = 0;
    std::int32_t parseDepth = 0;
    CmBuffer readBuffer;
    CmStack elementStack;
    // The attributes of earlier tags, ready for the next (the reader holds
    // one reference to each).
    std::vector<FXmlAttribute*> attributePool;
    // The attributes of the tag being read, one array per nesting of parse.
    std::vector<std::unique_ptr<CmArray>> tagAttributes;
    // The text of the last Attribute token; it keeps its room for the next.
    std::string attributeText;
    std::uint32_t flags = 0;
    std::uint32_t codePage = 0;
};
