#pragma once

// StreamTextScanner: reads 8-bit text from a byte stream one character at a
// time, with one character of look-ahead ("current"). The HTTP request and
// response readers use it for their lines and the words in them; it knows
// nothing of HTTP.
//
// The look-ahead is taken lazily: consuming a character does not read the
// next one until someone looks at it. Over a connection this matters: after
// the empty line that ends an HTTP head the scanner has read nothing of the
// body, and on a kept-alive connection it does not block waiting for a
// request the client has not sent yet.
//
// Texts are bounded: a text that would grow beyond the limit (setTextLimit,
// kDefaultTextLimit unless set) fails the read, so a peer cannot make the
// scanner hold an unbounded line.
//
// Threads: one thread uses a scanner.

#include <cstdint>
#include <string>

class FStream;

class StreamTextScanner
{
public:
    static constexpr std::int32_t kDefaultTextLimit = 8192;

    // Stores the stream (not counted); reads nothing yet.
    explicit StreamTextScanner(FStream* stream = nullptr);
    StreamTextScanner(const StreamTextScanner&) = delete;
    StreamTextScanner& operator=(const StreamTextScanner&) = delete;
    virtual ~StreamTextScanner() = default;

    // Stores the stream and rewinds it.
    void setStream(FStream* stream);
    // Rewinds the stored stream and starts again from its first character.
    void restart();

    // The look-ahead character: 0 at the end of the stream, without a
    // stream, or after a failed read.
    char current();
    // Whether the stream has ended (current is 0 because nothing came).
    bool atEnd();

    // Characters that separate words; " \t" unless set.
    void setSeparators(const char* characters) { separators = characters ? characters : ""; }
    // Characters that count as part of a token besides letters and digits.
    void setTokenChars(const char* characters) { tokenChars = characters ? characters : ""; }
    void setTextLimit(std::int32_t limit) { textLimit = limit < 1 ? 1 : limit; }
    std::int32_t getTextLimit() const { return textLimit; }
    // Whether the last read failed because its text passed the limit.
    bool exceededLimit() const { return overLimit; }

    // Consumes current when it is ch.
    bool accept(char ch);
    bool isSeparator(char ch) const;
    bool isTokenChar(char ch) const;

    // A run of token characters; false (nothing consumed) when current is
    // not one.
    virtual bool readToken(std::string& text);
    // Appends current and moves on, at most count times and while current is
    // not 0; the number appended.
    std::int32_t readChars(std::string& text, std::int32_t count);
    void skipSeparators();
    // Consumes up to and including the next CR or LF; false when the stream
    // ends first.
    bool skipLine();
    // The text up to the next CR or LF, consuming that one character (of a CR
    // LF pair the LF stays current). At the end of the stream: whether any
    // text came.
    bool readLine(std::string& text);
    // The text up to the next separator or the end; with skipAfter the
    // separators after it are consumed too. Whether the word is not empty.
    bool readWord(std::string& text, bool skipAfter);
    // The text up to the terminator (case-sensitive), which is consumed and
    // not returned. The end of the stream ends the text where it stands (and
    // answers true); a zero character or a text over the limit answers false.
    bool readUntil(const char* terminator, std::string& text);

private:
    // Makes current valid (reads one byte when it was consumed).
    void fetch();
    // Consumes current.
    void advance() { haveCurrent = false; }
    bool append(std::string& text, char ch);

    std::string separators = " \t";
    std::string tokenChars;
    FStream* stream = nullptr;
    char currentChar = 0;
    bool haveCurrent = false;
    bool ended = false;
    std::int32_t textLimit = kDefaultTextLimit;
    bool overLimit = false;
};

// key = the text before the first '=', value = the rest after it; false
// (value untouched) when the text has no '='.
bool splitKeyValue(const char* text, std::string& key, std::string& value);
