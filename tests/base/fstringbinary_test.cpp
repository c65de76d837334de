// The string binary form: writers, reader, limits and round trips.

#include "base/fstring.h"

#include "memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
std::string written(const ConstString& string, std::int16_t byteSwap = 0)
{
    MemoryStream m;
    m.byteSwap = byteSwap;
    EXPECT_TRUE(string.write(m));
    return hexBytes(m.bytes);
}

TEST(StringBinaryForm, WritersGiveTheCountAndTheBytesOfEachWidth)
{
    struct Case
    {
        const char* what;
        String string;
        const char* bytes;
    };
    const Case cases[] = {
        {"8-bit", String("abc"), "04 00 00 00 61 62 63 00"},
        {"16-bit", String(u"abc"), "07 00 00 00 61 62 63 00 EF BB BF"},
        {"16-bit non-ASCII", String(u"\u00E9"), "06 00 00 00 C3 A9 00 EF BB BF"},
        {"empty 8-bit", String(""), "00 00 00 00"},
        {"empty 16-bit", String(u""), "00 00 00 00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(written(c.string), c.bytes);
    }
    EXPECT_EQ(written(String("abc"), 1), "00 00 00 04 61 62 63 00");
    EXPECT_EQ(written(ConstString(u"xyz"), 1), "00 00 00 07 78 79 7A 00 EF BB BF");
}

TEST(StringBinaryForm, PlainTextWritersTakeCountsAndNulls)
{
    struct Case
    {
        const char* what;
        bool (*write)(FStreamer&);
        const char* bytes;
    };
    const Case cases[] = {
        {"8-bit by terminator", [](FStreamer& s) { return writeString8(s, "ab"); }, "03 00 00 00 61 62 00"},
        {"8-bit null", [](FStreamer& s) { return writeString8(s, nullptr, 5); }, "00 00 00 00"},
        {"8-bit count 0", [](FStreamer& s) { return writeString8(s, "ab", 0); }, "00 00 00 00"},
        {"16-bit null", [](FStreamer& s) { return writeString16(s, nullptr, -1); }, "00 00 00 00"},
        {"16-bit count 0", [](FStreamer& s) { return writeString16(s, u"ab", 0); }, "00 00 00 00"},
        // An empty text stays the empty string whatever count is given.
        {"16-bit empty with count", [](FStreamer& s) { return writeString16(s, u"", 3); }, "00 00 00 00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MemoryStream m;
        EXPECT_TRUE(c.write(m));
        EXPECT_EQ(hexBytes(m.bytes), c.bytes);
    }
}

TEST(StringBinaryForm, ReaderDecodesEachContentKind)
{
    struct Case
    {
        const char* bytes;
        bool result;
        bool wide;
        std::u16string text;
    };
    const Case cases[] = {
        {"04 00 00 00 61 62 63 00", true, false, u"abc"},
        {"03 00 00 00 61 62 63", true, false, u"abc"}, // no terminator
        {"07 00 00 00 61 62 63 00 EF BB BF", true, true, u"abc"},
        {"07 00 00 00 EF BB BF 61 62 63 00", true, true, u"abc"}, // the marker in front
        {"06 00 00 00 C3 A9 00 EF BB BF", true, true, u"\u00E9"},
        {"02 00 00 00 E9 00", true, false, u"\u00E9"}, // the system code page
        {"00 00 00 00", true, false, u""},
        {"F6 FF FF FF", true, false, u""}, // a negative count is empty
        {"04 00 00 00 00 EF BB BF", true, true, u""},
        {"04 00 00 00 61 00 62 00", true, false, u"a"}, // a zero ends the text
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        MemoryStream m(bytesFromHex(c.bytes));
        String string(u"previous");
        EXPECT_EQ(string.read(m), c.result);
        EXPECT_EQ(string.isWideString(), c.wide);
        EXPECT_EQ(std::u16string(string.text16()), c.text);
        EXPECT_EQ(m.position, static_cast<std::int64_t>(m.bytes.size()));
    }
}

TEST(StringBinaryForm, ReaderRefusesCountsAboveTheLimitAndSkipsThem)
{
    std::vector<std::uint8_t> tooLong = bytesFromHex("51 C3 00 00"); // 50,001
    tooLong.resize(4 + 50001 + 4, 'x');
    MemoryStream refused(tooLong);
    String string("kept");
    EXPECT_FALSE(string.read(refused));
    EXPECT_STREQ(string.text8(), "kept");
    EXPECT_EQ(refused.position, 4 + 50001);

    std::vector<std::uint8_t> longest = bytesFromHex("50 C3 00 00"); // 50,000
    longest.resize(4 + 50000, 'y');
    longest.back() = 0;
    MemoryStream accepted(longest);
    EXPECT_TRUE(string.read(accepted));
    EXPECT_EQ(string.length(), 49999);
}

TEST(StringBinaryForm, ReaderFailsOnShortStreams)
{
    MemoryStream noCount(bytesFromHex("04 00"));
    String kept(u"kept");
    EXPECT_FALSE(kept.read(noCount));
    EXPECT_EQ(std::u16string(kept.text16()), u"kept");

    MemoryStream shortText(bytesFromHex("08 00 00 00 61 62"));
    String emptied(u"kept");
    EXPECT_FALSE(emptied.read(shortText));
    EXPECT_EQ(emptied.length(), 0);
    EXPECT_FALSE(emptied.isWideString());
}

TEST(StringBinaryForm, AnEightBitTextStartingWithTheMarkerBytesComesBackWhole)
{
    // A reader takes content that begins with the marker for UTF-8 and drops
    // the marker (other writers put it there), so such an 8-bit text is
    // written in the 16-bit form: the same characters of the system code
    // page, which every reader gets back.
    struct Case
    {
        const char* text;
        const char* bytes;
        const char16_t* read;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF", "0A 00 00 00 C3 AF C2 BB C2 BF 00 EF BB BF", u"\u00EF\u00BB\u00BF"},
        {"\xEF\xBB\xBF"
         "abc",
         "0D 00 00 00 C3 AF C2 BB C2 BF 61 62 63 00 EF BB BF", u"\u00EF\u00BB\u00BF"
                                                              u"abc"},
        // Only the beginning counts: the marker bytes elsewhere stay 8-bit.
        {"a\xEF\xBB\xBF", "05 00 00 00 61 EF BB BF 00", u"a\u00EF\u00BB\u00BF"},
        {"\xEF\xBB", "03 00 00 00 EF BB 00", u"\u00EF\u00BB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        const String text(c.text);
        EXPECT_EQ(written(text), c.bytes);
        MemoryStream m(bytesFromHex(c.bytes));
        String read;
        EXPECT_TRUE(read.read(m));
        EXPECT_EQ(read.compare(0, text), 0);
        EXPECT_EQ(std::u16string(read.text16()), c.read);
    }
}

// Random texts of both widths written and read back in both byte orders,
// several to a stream.
TEST(StringBinaryForm, RandomTextsRoundTrip)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 200; ++round)
    {
        const std::int16_t swap = round % 2;
        MemoryStream m;
        m.byteSwap = swap;
        std::vector<String> strings;
        for (int i = 0; i < 5; ++i)
        {
            const int length = static_cast<int>(random() % 40);
            if (random() % 2)
            {
                std::string text;
                for (int k = 0; k < length; ++k)
                    text += static_cast<char>(1 + random() % 255);
                if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF)
                    text[0] = 'e'; // see AnEightBitTextStartingWithTheMarkerReadsAsUtf8
                strings.emplace_back(text.c_str());
            }
            else
            {
                std::u16string text;
                for (int k = 0; k < length; ++k)
                {
                    const std::uint32_t c = 1 + random() % 0x10FFFF;
                    if (c >= 0xD800 && c < 0xE000)
                        continue; // no lone surrogates
                    if (c >= 0x10000)
                    {
                        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                    }
                    else
                    {
                        text += static_cast<char16_t>(c);
                    }
                }
                strings.emplace_back(text.c_str());
            }
            ASSERT_TRUE(strings.back().write(m));
        }
        m.seek(0, 0);
        for (const String& expected : strings)
        {
            String read;
            ASSERT_TRUE(read.read(m));
            if (expected.length() == 0)
            {
                EXPECT_EQ(read.length(), 0);
                continue;
            }
            ASSERT_EQ(read.isWideString(), expected.isWideString());
            if (expected.isWideString())
                EXPECT_EQ(std::u16string(read.text16()), std::u16string(expected.text16()));
            else
                EXPECT_EQ(std::string(read.text8()), std::string(expected.text8()));
        }
        EXPECT_EQ(m.position, static_cast<std::int64_t>(m.bytes.size()));
    }
}

// A stream cut anywhere gives back every string it holds whole and fails
// on the one it cuts; no read runs past the cut.
// Short texts are read on the stack and long ones on the heap: texts whose
// stored bytes lie on either side of that border come back whole, in both
// widths and with the marker at either end.
TEST(StringBinaryForm, TextsOnEitherSideOfTheShortLimitReadBackWhole)
{
    for (const std::int32_t bytes : {1, 1022, 1023, 1024, 1025, 1026, 5000})
    {
        SCOPED_TRACE(bytes);
        std::string narrow(static_cast<std::size_t>(bytes - 1), 'n');
        // Two-byte characters, with the marker after them (three bytes):
        // the stored size is bytes.
        const std::int32_t pairs = bytes > 4 ? (bytes - 4) / 2 : 0;
        std::u16string wide(static_cast<std::size_t>(pairs), u'\u00E9');
        for (const bool isWide : {false, true})
        {
            MemoryStream m;
            ASSERT_TRUE(isWide ? String(wide.c_str()).write(m) : String(narrow.c_str()).write(m));
            m.position = 0;
            String read;
            EXPECT_TRUE(read.read(m));
            if (isWide)
                EXPECT_EQ(std::u16string(read.text16()), wide);
            else
                EXPECT_EQ(std::string(read.text8()), narrow);
        }
        // The marker in front, as other writers put it.
        std::vector<std::uint8_t> stored = {0, 0, 0, 0, 0xEF, 0xBB, 0xBF};
        stored.insert(stored.end(), narrow.begin(), narrow.end());
        stored.push_back(0);
        const auto size = static_cast<std::uint32_t>(stored.size() - 4);
        std::memcpy(stored.data(), &size, 4);
        MemoryStream front(stored);
        String read;
        EXPECT_TRUE(read.read(front));
        EXPECT_TRUE(read.isWideString());
        EXPECT_EQ(read.length(), static_cast<std::int32_t>(narrow.size()));
    }
}

TEST(StringBinaryForm, CutStreamsGiveTheWholeStringsAndFailOnTheCutOne)
{
    const String strings[] = {String(u"h\u00E9llo \U0001F600"), String("plain"), String(u"")};
    MemoryStream source;
    std::vector<std::int64_t> ends; // where each string's bytes end
    for (const String& string : strings)
    {
        ASSERT_TRUE(string.write(source));
        ends.push_back(source.position);
    }
    const std::vector<std::uint8_t> whole = source.bytes;
    for (std::size_t cut = 0; cut <= whole.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        MemoryStream m(std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
        for (std::size_t i = 0; i < std::size(strings); ++i)
        {
            SCOPED_TRACE(i);
            String read(u"previous");
            const bool complete = static_cast<std::int64_t>(cut) >= ends[i];
            EXPECT_EQ(read.read(m), complete);
            if (complete)
            {
                EXPECT_TRUE(read.equals(strings[i]));
            }
            EXPECT_LE(m.position, static_cast<std::int64_t>(cut));
        }
        String beyond("kept");
        EXPECT_FALSE(beyond.read(m)) << "nothing is left to read";
        EXPECT_STREQ(beyond.text8(), "kept");
    }
}

// Random bytes read by the framing of the binary form: a count of 4 bytes,
// then as many bytes of text. Each read takes exactly its frame, fails when
// the frame is cut or its count is above the limit, and never gives a text
// longer than its bytes.
TEST(StringBinaryForm, RandomBytesReadFrameByFrame)
{
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round)
    {
        std::vector<std::uint8_t> bytes(random() % 64);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        const bool swapped = round % 2 != 0;
        if (bytes.size() >= 4 && random() % 2)
        {
            // A plausible count, in the stream's byte order.
            bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
            bytes[swapped ? 3 : 0] = static_cast<std::uint8_t>(random() % 70);
        }
        SCOPED_TRACE(hexBytes(bytes) + (swapped ? " swapped" : ""));
        MemoryStream m(bytes, static_cast<std::int16_t>(swapped));
        const auto size = static_cast<std::int64_t>(bytes.size());
        while (m.position < size)
        {
            const std::int64_t start = m.position;
            String read("previous");
            const bool result = read.read(m);
            if (size - start < 4)
            {
                EXPECT_FALSE(result) << "no whole count";
                EXPECT_STREQ(read.text8(), "previous");
                break;
            }
            std::uint8_t countBytes[4];
            std::copy(bytes.begin() + start, bytes.begin() + start + 4, countBytes);
            if (swapped)
                std::reverse(countBytes, countBytes + 4);
            std::int32_t count = 0;
            std::memcpy(&count, countBytes, 4);
            if (count > String::kMaxBinaryBytes)
            {
                EXPECT_FALSE(result) << "a count above the limit";
                EXPECT_STREQ(read.text8(), "previous");
                EXPECT_EQ(m.position, start + 4 + count) << "skipped";
                break;
            }
            if (count < 1)
            {
                EXPECT_TRUE(result);
                EXPECT_EQ(read.length(), 0);
                EXPECT_EQ(m.position, start + 4);
                continue;
            }
            if (size - start - 4 < count)
            {
                EXPECT_FALSE(result) << "a cut text";
                EXPECT_EQ(read.length(), 0);
                EXPECT_EQ(m.position, size);
                break;
            }
            EXPECT_TRUE(result);
            EXPECT_LE(read.length(), count);
            EXPECT_EQ(m.position, start + 4 + count);
        }
    }
}
} // namespace
