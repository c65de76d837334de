/*
 * Turns a byte stream into tokens, words, lines and delimited texts by looping over one buffered
 * character. The readers look through current, which calls fetch, store through append, and
 * consume through advance, which only marks the buffer as used. Each read therefore continues
 * where the last one stopped, and a character that append refuses stays current.
 */
#include "network/streamtextscanner.h"

#include "base/fstream.h"

#include <cstring>

StreamTextScanner::StreamTextScanner(FStream* stream) : stream(stream) {}

void StreamTextScanner::setStream(FStream* newStream)
{
    stream = newStream;
    restart();
}

void StreamTextScanner::restart()
{
    if (stream)
        stream->rewind();
    // Dropping the buffered character matters as much as the rewind: kept, it would come back
    // ahead of the stream's first byte.
    haveCurrent = false;
    ended = false;
    currentChar = 0;
}

void StreamTextScanner::fetch()
{
    if (haveCurrent)
        return;
    // Set before the read, so that the end of the stream is buffered too, as a 0, and looking
    // again does not read again.
    haveCurrent = true;
    currentChar = 0;
    if (!stream || ended)
        return;
    std::uint8_t byte = 0;
    if (stream->readRaw(&byte, 1) != 1)
    {
        ended = true;
        return;
    }
    currentChar = static_cast<char>(byte);
}

char StreamTextScanner::current()
{
    fetch();
    return currentChar;
}

bool StreamTextScanner::atEnd()
{
    fetch();
    return ended;
}

bool StreamTextScanner::append(std::string& text, char ch)
{
    if (static_cast<std::int32_t>(text.size()) >= textLimit)
    {
        overLimit = true;
        return false;
    }
    text.push_back(ch);
    return true;
}

bool StreamTextScanner::accept(char ch)
{
    if (current() != ch)
        return false;
    advance();
    return true;
}

bool StreamTextScanner::isSeparator(char ch) const
{
    return ch != 0 && separators.find(ch) != std::string::npos;
}

bool StreamTextScanner::isTokenChar(char ch) const
{
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
        return true;
    return ch != 0 && tokenChars.find(ch) != std::string::npos;
}

bool StreamTextScanner::readToken(std::string& text)
{
    overLimit = false;
    if (!isTokenChar(current()))
        return false;
    // text keeps its old content when no token starts here. With a limit of 4, "abcdef" gives
    // "abcd" and false, and 'e' is current.
    text.clear();
    while (isTokenChar(current()))
    {
        if (!append(text, currentChar))
            return false;
        advance();
    }
    return true;
}

std::int32_t StreamTextScanner::readChars(std::string& text, std::int32_t count)
{
    std::int32_t appended = 0;
    while (appended < count && current() != 0)
    {
        // The limit counts what text already held: with 8190 characters in it and a limit of 8192,
        // a count of 5 appends 2.
        if (!append(text, currentChar))
            break;
        advance();
        ++appended;
    }
    return appended;
}

void StreamTextScanner::skipSeparators()
{
    while (isSeparator(current()))
        advance();
}

bool StreamTextScanner::skipLine()
{
    for (;;)
    {
        const char ch = current();
        if (ended)
            return false;
        advance();
        if (ch == '\n' || ch == '\r')
            return true;
    }
}

bool StreamTextScanner::readLine(std::string& text)
{
    overLimit = false;
    text.clear();
    for (;;)
    {
        const char ch = current();
        if (ended)
            return !text.empty();
        if (ch == '\n' || ch == '\r')
        {
            // After "GET\r\n" the first call gives "GET"; the LF left behind makes the second call
            // answer true with an empty text.
            advance();
            return true;
        }
        if (!append(text, ch))
            return false;
        advance();
    }
}

bool StreamTextScanner::readWord(std::string& text, bool skipAfter)
{
    overLimit = false;
    text.clear();
    while (!isSeparator(current()) && !ended)
    {
        if (!append(text, currentChar))
            return false;
        advance();
    }
    if (skipAfter)
        skipSeparators();
    return !text.empty();
}

bool StreamTextScanner::readUntil(const char* terminator, std::string& text)
{
    overLimit = false;
    text.clear();
    const std::size_t length = terminator ? std::strlen(terminator) : 0;
    auto endsWithTerminator = [&] {
        return length > 0 && text.size() >= length && text.compare(text.size() - length, length, terminator) == 0;
    };
    // The terminator is collected in text first, so it counts towards the limit. For "-->" the
    // text "ab-->" has 5 characters and is cut to 2.
    while (!endsWithTerminator())
    {
        const char ch = current();
        // Tested before the zero check, since the end also shows as 0 and would otherwise be taken
        // for a zero byte.
        if (ended)
            return true;
        if (ch == 0)
            return false;
        if (!append(text, ch))
            return false;
        advance();
    }
    text.resize(text.size() - length);
    return true;
}

bool splitKeyValue(const char* text, std::string& key, std::string& value)
{
    key.clear();
    if (!text)
        return false;
    const char* equals = std::strchr(text, '=');
    if (!equals)
    {
        key.assign(text);
        return false;
    }
    // "a=b=c" gives the key "a" and the value "b=c".
    key.assign(text, static_cast<std::size_t>(equals - text));
    value.assign(equals + 1);
    return true;
}
