/*
 * Checks how a text scanner cuts lines, delimited texts, words and tokens out of a stream, and how
 * far it reads while doing so. Each scanner test puts known bytes in a memory stream, rewinds it
 * and compares the pieces the scanner returns. Successive calls on one scanner continue where the
 * last stopped, so the order of the calls is part of what is tested. The last test covers a
 * separate function that splits a key from its value.
 */
#include "files/fmemorystream.h"
#include "network/streamtextscanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// A memory stream holding the bytes, read from the start.
struct Text
{
    // Writing leaves the position at the end, so without the rewind a scanner would find nothing
    // to read.
    explicit Text(const std::string& bytes)
    {
        EXPECT_EQ(stream.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())),
                  static_cast<std::int64_t>(bytes.size()));
        stream.rewind();
    }
    FMemoryStream stream;
};

TEST(StreamTextScanner, ReadLineStopsAtCarriageReturnAndLeavesTheLineFeed)
{
    // The first line takes "abc" and the carriage return; the line feed left behind then ends an
    // empty second line. "x" ends with the stream, and only the call after it fails.
    Text text("abc\r\nx");
    StreamTextScanner scanner(&text.stream);
    std::string line;
    ASSERT_TRUE(scanner.readLine(line));
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(scanner.current(), '\n');
    ASSERT_TRUE(scanner.readLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(scanner.readLine(line));
    EXPECT_EQ(line, "x");
    EXPECT_FALSE(scanner.readLine(line));
}

TEST(StreamTextScanner, ReadUntilConsumesTheTerminatorAndNothingAfterIt)
{
    // Seven characters and the two of the terminator make the position 9 expected below.
    Text text("Host: a\r\nN");
    StreamTextScanner scanner(&text.stream);
    std::string line;
    ASSERT_TRUE(scanner.readUntil("\r\n", line));
    EXPECT_EQ(line, "Host: a");
    // Nothing beyond the terminator was taken from the stream.
    EXPECT_EQ(text.stream.tell(), 9);
    EXPECT_EQ(scanner.current(), 'N');
}

TEST(StreamTextScanner, ReadUntilTheEndGivesWhatCameAndAZeroCharacterFails)
{
    Text ended("no end");
    StreamTextScanner scanner(&ended.stream);
    std::string line;
    EXPECT_TRUE(scanner.readUntil("\r\n", line));
    EXPECT_EQ(line, "no end");

    // The length is given because a plain literal would end at the zero character, leaving just
    // "a".
    Text zero(std::string("a\0b\r\n", 5));
    StreamTextScanner zeroScanner(&zero.stream);
    EXPECT_FALSE(zeroScanner.readUntil("\r\n", line));
}

TEST(StreamTextScanner, TextsOverTheLimitFailAndSaySo)
{
    Text text(std::string(40, 'a') + "\r\n");
    StreamTextScanner scanner(&text.stream);
    scanner.setTextLimit(16);
    std::string line;
    EXPECT_FALSE(scanner.readUntil("\r\n", line));
    EXPECT_TRUE(scanner.exceededLimit());
    EXPECT_LE(line.size(), 16u);
}

TEST(StreamTextScanner, WordsTokensAndSeparators)
{
    Text text("GET  /x HTTP/1.1");
    StreamTextScanner scanner(&text.stream);
    std::string word;
    ASSERT_TRUE(scanner.readToken(word));
    EXPECT_EQ(word, "GET");
    // A separator is no word.
    EXPECT_FALSE(scanner.readWord(word, false));
    scanner.skipSeparators();
    ASSERT_TRUE(scanner.readWord(word, true));
    EXPECT_EQ(word, "/x");
    // Without extra token characters the slash does not belong to a token, so "HTTP/1.1" cannot
    // come back whole. The next read goes on from that slash.
    EXPECT_FALSE(scanner.readToken(word) && word == "HTTP/1.1");
    scanner.setTokenChars("/.");
    ASSERT_TRUE(scanner.readToken(word));
    EXPECT_EQ(word, "/1.1");
}

TEST(StreamTextScanner, AScannerWithoutAStreamReadsNothingUntilGivenOne)
{
    StreamTextScanner scanner;
    EXPECT_EQ(scanner.current(), 0);
    std::string line;
    EXPECT_FALSE(scanner.readLine(line));
    Text text("ok\n");
    scanner.setStream(&text.stream);
    ASSERT_TRUE(scanner.readLine(line));
    EXPECT_EQ(line, "ok");
    // Goes back to the start, so the same line is read a second time.
    scanner.restart();
    ASSERT_TRUE(scanner.readLine(line));
    EXPECT_EQ(line, "ok");
}

TEST(StreamTextScanner, SplitKeyValueSplitsAtTheFirstEqualsSign)
{
    std::string key;
    std::string value;
    ASSERT_TRUE(splitKeyValue("a=b=c", key, value));
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "b=c");
    value = "kept";
    EXPECT_FALSE(splitKeyValue("plain", key, value));
    EXPECT_EQ(value, "kept");
}

} // namespace
