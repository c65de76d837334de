/*
 * Fixes the byte layout and the failure behaviour of the streamer's primitives, its text formats,
 * the size-prefixed chunk and the adapter over a stream interface. Most tests run on MemoryStream,
 * which exposes its bytes and position and records the size of each transfer, so they can check
 * how the data moved as well as the result. Typically a test writes, compares the bytes, seeks
 * back and reads; damaged input is built from hex. The flag byteSwap belongs to the streamer and
 * not to the data, so both sides must agree on it.
 */
#include "base/fstreamer.h"

#include "base/fstreamsizechunk.h"
#include "base/ibstreamer.h"
#include "memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
TEST(FStreamer, Int32ByteOrderFollowsTheSwapFlag)
{
    // Without byteSwap the lowest byte goes first.
    MemoryStream little;
    EXPECT_TRUE(little.writeInt32(static_cast<std::int32_t>(0x01020304)));
    EXPECT_EQ(hexBytes(little.bytes), "04 03 02 01");

    MemoryStream big;
    big.byteSwap = 1;
    EXPECT_TRUE(big.writeInt32(static_cast<std::int32_t>(0x01020304)));
    EXPECT_EQ(hexBytes(big.bytes), "01 02 03 04");

    // Toggled between writing and reading, the value comes back reversed.
    big.seek(0, 0);
    big.byteSwap = 0;
    std::int32_t value = 0;
    EXPECT_TRUE(big.readInt32(value));
    EXPECT_EQ(value, 0x04030201);
}

// Every primitive: its little-endian bytes, the same bytes reversed when the
// streamer swaps, one transfer of its own size, and the value read back.
TEST(FStreamer, PrimitivesHaveTheirLayoutInBothByteOrders)
{
    struct Case
    {
        const char* what;
        std::function<bool(FStreamer&)> write;
        // Each function reads into a variable of the exact type, which picks the overload, and
        // gives false for a failed read as well as for a wrong value.
        std::function<bool(FStreamer&)> readBackMatches;
        std::string littleEndian;
    };
    const Case cases[] = {
        {"int8", [](FStreamer& s) { return s.writeInt8(static_cast<std::int8_t>(-2)); },
         [](FStreamer& s)
         {
             std::int8_t v = 0;
             return s.readInt8(v) && v == -2;
         },
         "FE"},
        {"uint8", [](FStreamer& s) { return s.writeInt8(static_cast<std::uint8_t>(0xA5)); },
         [](FStreamer& s)
         {
             std::uint8_t v = 0;
             return s.readInt8(v) && v == 0xA5;
         },
         "A5"},
        {"int16", [](FStreamer& s) { return s.writeInt16(static_cast<std::int16_t>(-2)); },
         [](FStreamer& s)
         {
             std::int16_t v = 0;
             return s.readInt16(v) && v == -2;
         },
         "FE FF"},
        {"char16", [](FStreamer& s) { return s.writeInt16(u'\u20AC'); },
         [](FStreamer& s)
         {
             char16_t v = 0;
             return s.readInt16(v) && v == u'\u20AC';
         },
         "AC 20"},
        {"uint32", [](FStreamer& s) { return s.writeInt32(static_cast<std::uint32_t>(0xCAFEBABE)); },
         [](FStreamer& s)
         {
             std::uint32_t v = 0;
             return s.readInt32(v) && v == 0xCAFEBABE;
         },
         "BE BA FE CA"},
        {"int64", [](FStreamer& s) { return s.writeInt64(static_cast<std::int64_t>(0x0102030405060708)); },
         [](FStreamer& s)
         {
             std::int64_t v = 0;
             return s.readInt64(v) && v == 0x0102030405060708;
         },
         "08 07 06 05 04 03 02 01"},
        {"uint64", [](FStreamer& s) { return s.writeInt64(~static_cast<std::uint64_t>(0)); },
         [](FStreamer& s)
         {
             std::uint64_t v = 0;
             return s.readInt64(v) && v == ~static_cast<std::uint64_t>(0);
         },
         "FF FF FF FF FF FF FF FF"},
        {"float", [](FStreamer& s) { return s.writeFloat(1.5f); },
         [](FStreamer& s)
         {
             float v = 0;
             return s.readFloat(v) && v == 1.5f;
         },
         "00 00 C0 3F"},
        {"double", [](FStreamer& s) { return s.writeDouble(-2.0); },
         [](FStreamer& s)
         {
             double v = 0;
             return s.readDouble(v) && v == -2.0;
         },
         "00 00 00 00 00 00 00 C0"},
        {"bool", [](FStreamer& s) { return s.writeBool(true); },
         [](FStreamer& s)
         {
             // Starts as the opposite of what was written, so a target left alone cannot pass.
             bool v = false;
             return s.readBool(v) && v;
         },
         "01 00"},
    };
    for (const Case& c : cases)
    {
        for (std::int16_t swap : {0, 1})
        {
            SCOPED_TRACE(std::string(c.what) + (swap ? " swapped" : ""));
            MemoryStream m;
            m.byteSwap = swap;
            ASSERT_TRUE(c.write(m));
            std::vector<std::uint8_t> expected = bytesFromHex(c.littleEndian);
            // Reversing the whole sequence is right because each case writes a single value. The
            // bool 01 00 becomes 00 01, as it is stored in 16 bits.
            if (swap)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(hexBytes(m.bytes), hexBytes(expected));
            EXPECT_EQ(m.writes, std::vector<std::int64_t>{static_cast<std::int64_t>(expected.size())});

            // Reads with the same flag as it wrote, so the swap cancels out and the value must
            // return unchanged.
            m.seek(0, 0);
            EXPECT_TRUE(c.readBackMatches(m));
            EXPECT_EQ(m.reads, std::vector<std::int64_t>{static_cast<std::int64_t>(expected.size())});
        }
    }
}

TEST(FStreamer, BoolReadsAnyNonZeroValueAsTrue)
{
    // Two 16-bit values: 2, which is neither 0 nor 1 but counts as true, and then 0.
    MemoryStream m({0x02, 0x00, 0x00, 0x00});
    bool value = false;
    EXPECT_TRUE(m.readBool(value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(m.readBool(value));
    EXPECT_FALSE(value);
}

TEST(FStreamer, ShortReadsZeroWiderTargetsAndLeave8BitTargets)
{
    // One byte short of a 32-bit value. The bytes that did arrive must not show up in the result.
    MemoryStream m({0x11, 0x22, 0x33});
    std::int32_t value32 = 77;
    EXPECT_FALSE(m.readInt32(value32));
    EXPECT_EQ(value32, 0);

    MemoryStream empty;
    // The targets start with values other than zero, so that the checks below can tell a cleared
    // target from one left alone.
    std::int16_t value16 = 5;
    std::int64_t value64 = 5;
    double valueDouble = 5;
    float valueFloat = 5;
    bool valueBool = true;
    std::int8_t value8 = 5;
    EXPECT_FALSE(empty.readInt16(value16));
    EXPECT_FALSE(empty.readInt64(value64));
    EXPECT_FALSE(empty.readDouble(valueDouble));
    EXPECT_FALSE(empty.readFloat(valueFloat));
    EXPECT_FALSE(empty.readBool(valueBool));
    EXPECT_FALSE(empty.readInt8(value8));
    EXPECT_EQ(value16, 0);
    EXPECT_EQ(value64, 0);
    EXPECT_EQ(valueDouble, 0);
    EXPECT_EQ(valueFloat, 0);
    EXPECT_FALSE(valueBool);
    // After a failed 8-bit read the old value is still there, so only the returned bool tells the
    // caller that nothing was read.
    EXPECT_EQ(value8, 5);
}

TEST(FStreamer, ArraysMoveElementByElementAndStopAtTheFirstFailure)
{
    MemoryStream m;
    const std::int32_t values[] = {1, -1, 0x01020304};
    EXPECT_TRUE(m.writeInt32(values, 3));
    // Three transfers of 4 bytes rather than one of 12: each element goes through the single-value
    // path, where the swap is applied.
    EXPECT_EQ(m.writes, (std::vector<std::int64_t>{4, 4, 4}));
    // A count of zero succeeds and touches the stream not at all.
    EXPECT_TRUE(m.writeInt32(values, 0));
    EXPECT_EQ(m.writes.size(), 3u);

    // Two and a half elements are left to read.
    m.bytes.resize(10);
    m.seek(0, 0);
    // The nines mark the elements that the read does not reach.
    std::int32_t read[4] = {9, 9, 9, 9};
    EXPECT_FALSE(m.readInt32(read, 4));
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], -1);
    // Only 2 of its 4 bytes were left, so this element is set to zero, and the one after it keeps
    // its 9.
    EXPECT_EQ(read[2], 0);
    EXPECT_EQ(read[3], 9);
}

TEST(FStreamer, ArraysOfEveryWidthRoundTripSwapped)
{
    MemoryStream m;
    m.byteSwap = 1;
    const std::int16_t shorts[] = {1, -2};
    const std::int64_t longs[] = {3, -4};
    const float floats[] = {0.5f, -8.25f};
    const double doubles[] = {1e300, -0.0};
    ASSERT_TRUE(m.writeInt16(shorts, 2));
    ASSERT_TRUE(m.writeInt64(longs, 2));
    ASSERT_TRUE(m.writeFloat(floats, 2));
    ASSERT_TRUE(m.writeDouble(doubles, 2));
    // The swap works within each element and keeps their order: 1 becomes 00 01, and -2, which is
    // 0xFFFE, becomes FF FE.
    EXPECT_EQ(hexBytes({m.bytes.begin(), m.bytes.begin() + 4}), "00 01 FF FE");

    m.seek(0, 0);
    std::int16_t shortsRead[2] = {};
    std::int64_t longsRead[2] = {};
    float floatsRead[2] = {};
    double doublesRead[2] = {};
    ASSERT_TRUE(m.readInt16(shortsRead, 2));
    ASSERT_TRUE(m.readInt64(longsRead, 2));
    ASSERT_TRUE(m.readFloat(floatsRead, 2));
    ASSERT_TRUE(m.readDouble(doublesRead, 2));
    // Compares bytes, because == would take 0.0 for -0.0 and miss a lost sign.
    EXPECT_EQ(std::memcmp(shorts, shortsRead, sizeof shorts), 0);
    EXPECT_EQ(std::memcmp(longs, longsRead, sizeof longs), 0);
    EXPECT_EQ(std::memcmp(floats, floatsRead, sizeof floats), 0);
    EXPECT_EQ(std::memcmp(doubles, doublesRead, sizeof doubles), 0);
}

TEST(FStreamer, Str8IsCountedWithItsTerminator)
{
    MemoryStream m;
    EXPECT_TRUE(m.writeStr8("abc"));
    // The count 4 covers three letters and the zero. The stored size of 8 adds the 4 bytes of the
    // count itself.
    EXPECT_EQ(hexBytes(m.bytes), "04 00 00 00 61 62 63 00");
    EXPECT_EQ(FStreamer::getStr8Size("abc"), 8);

    MemoryStream null;
    // A null text is stored as a count of 0 and comes back as null. An empty text would differ
    // from it, since its terminator is counted.
    EXPECT_TRUE(null.writeStr8(nullptr));
    EXPECT_EQ(hexBytes(null.bytes), "00 00 00 00");
    null.seek(0, 0);
    EXPECT_EQ(null.readStr8(), nullptr);

    m.seek(0, 0);
    // The text comes back in an array made with new[], which the caller has to delete.
    std::unique_ptr<char[]> text(m.readStr8());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "abc");
}

TEST(FStreamer, ReadStr8RefusesDamagedCountsAndTerminatesWhatItReturns)
{
    struct Case
    {
        const char* bytes;
        const char* expected; // null: no text
    };
    // The last text is stored without a zero among its three counted bytes, so the reader must add
    // the terminator itself.
    const Case cases[] = {
        {"FF FF FF FF 61", nullptr},    // negative count
        {"05 00 00 00 61 62", nullptr}, // fewer bytes than counted
        {"03 00 00", nullptr},          // no whole count
        {"03 00 00 00 61 62 63", "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        MemoryStream m(bytesFromHex(c.bytes));
        std::unique_ptr<char[]> text(m.readStr8());
        if (!c.expected)
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_STREQ(text.get(), c.expected);
    }
}

TEST(FStreamer, ReadStr8BelievesAHugeCountOnlyAsFarAsBytesArrive)
{
    // The count is 0x7FFFFFF0, almost 2 GiB, but only 100 bytes follow it.
    std::vector<std::uint8_t> bytes = bytesFromHex("F0 FF FF 7F");
    bytes.resize(bytes.size() + 100, 'x');
    MemoryStream m(bytes);
    EXPECT_EQ(m.readStr8(), nullptr);
    // No single request goes beyond 64 KiB, so the text is taken in pieces and a false count is
    // noticed when the bytes run out.
    EXPECT_LE(*std::max_element(m.reads.begin(), m.reads.end()), 64 * 1024);

    // A long text that is really there reads whole.
    MemoryStream longText;
    // With its terminator this is 300001 bytes. At no more than 65536 a piece it takes at least
    // five reads, which must join without a gap.
    const std::string text(300000, 'q');
    ASSERT_TRUE(longText.writeStr8(text.c_str()));
    longText.seek(0, 0);
    std::unique_ptr<char[]> read(longText.readStr8());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read.get()), text);
    // The terminator has been consumed too, so a following value would be read from the right
    // place.
    EXPECT_EQ(longText.position, static_cast<std::int64_t>(longText.bytes.size()));
}

TEST(FStreamer, WriteString8WithAndWithoutTerminator)
{
    MemoryStream m;
    // The result counts the bytes written, with the terminator when there is one. A null text
    // writes nothing, not even the zero asked for.
    EXPECT_EQ(m.writeString8("ab", true), 3);
    EXPECT_EQ(m.writeString8("cd", false), 2);
    EXPECT_EQ(m.writeString8(nullptr, true), 0);
    EXPECT_EQ(hexBytes(m.bytes), "61 62 00 63 64");
}

TEST(FStreamer, ReadLine8EndsAtALineFeedOrZeroAndCutsLongLines)
{
    struct Case
    {
        const char* bytes;
        std::int64_t size;
        const char* expected;
        std::int64_t positionAfter;
    };
    // At most size bytes are consumed and at most size - 1 are kept, because the terminator needs
    // room. So six letters with size 3 give ab but leave the position at 3: the third letter is
    // consumed and dropped. A carriage return before the line feed is removed together with it,
    // while a line feed alone stays in the text. A zero byte ends the line and is consumed.
    const Case cases[] = {
        {"61 62 0D 0A 63 64", 10, "ab", 4},
        {"61 62 0A 63 64", 10, "ab\n", 3},
        {"61 62 63 64 65 66", 3, "ab", 3},
        {"61 62 00 63", 10, "ab", 3},
        {"61 62", 10, "ab", 2},
        {"0D 0A", 10, "", 2},
        {"61 0D 0A", 3, "a", 3},
        {"", 10, "", 0},
        {"61", 1, "", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bytes) + " size " + std::to_string(c.size));
        MemoryStream m(bytesFromHex(c.bytes));
        // Filled with a visible character, so a missing terminator would show in the comparison.
        std::vector<char> buffer(static_cast<std::size_t>(c.size), '#');
        EXPECT_EQ(m.readLine8(buffer.data(), c.size), static_cast<std::int64_t>(std::strlen(c.expected)));
        EXPECT_STREQ(buffer.data(), c.expected);
        EXPECT_EQ(m.position, c.positionAfter);
    }
}

TEST(FStreamer, StringUtf8WritesTheMarkerOnlyForNonAsciiText)
{
    struct Case
    {
        const char16_t* text;
        const char* bytes;
    };
    // U+007F is the last character that goes without the marker EF BB BF, and U+0080 the first
    // that needs it. The marker covers the whole text, so the x before the euro sign is still the
    // single byte 78. Null is written like an empty text, as one zero byte.
    const Case cases[] = {
        {u"abc", "61 62 63 00"},
        {u"", "00"},
        {nullptr, "00"},
        {u"\u007F", "7F 00"},
        {u"\u0080", "EF BB BF C2 80 00"},
        {u"\u00E9", "EF BB BF C3 A9 00"},
        {u"x\u20AC", "EF BB BF 78 E2 82 AC 00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        MemoryStream m;
        EXPECT_TRUE(m.writeStringUtf8(c.text));
        EXPECT_EQ(hexBytes(m.bytes), c.bytes);
    }
}

TEST(FStreamer, ReadStringUtf8DecodesByTheMarker)
{
    struct Case
    {
        const char* bytes;
        std::int32_t count;
        std::u16string expected;
        std::int64_t positionAfter;
    };
    // The count includes the terminator, so 3 leaves room for two characters. In the first case
    // the position 6 is made of 3 marker bytes, 2 for the character and the zero; the 7A behind it
    // must stay unread. The same C3 A9 without the marker gives two characters, as in code page
    // 1252.
    const Case cases[] = {
        {"EF BB BF C3 A9 00 7A", 10, u"\u00E9", 6},
        {"C3 A9 00", 10, u"\u00C3\u00A9", 3},     // no marker: the ANSI code page
        {"61 62 63 64 65 66 00 7A", 3, u"ab", 7}, // cut, but the whole text consumed
        {"61 62 63", 10, u"abc", 3},              // the stream ends the text
        {"EF BB BF 00", 10, u"", 4},
        {"00", 10, u"", 1},
        {"61", 10, u"", 1}, // a single byte is no text
        {"", 10, u"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        MemoryStream m(bytesFromHex(c.bytes));
        std::vector<char16_t> buffer(static_cast<std::size_t>(c.count), u'#');
        EXPECT_EQ(m.readStringUtf8(buffer.data(), c.count), static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(std::u16string(buffer.data()), c.expected);
        EXPECT_EQ(m.position, c.positionAfter);
    }
}

TEST(FStreamer, ReadStringUtf8OfALongTextKeepsTheSamePrefix)
{
    // Three-byte characters and a four-byte one, longer than the buffer can
    // take: the reader keeps only what it needs, and the result must be the
    // same cut text that decoding everything would give.
    std::u16string text;
    // One character in seven lies outside the 16-bit range and takes two units. The 2000
    // characters hold 286 of these, which makes 2286 units.
    for (int i = 0; i < 2000; ++i)
        text += (i % 7 == 3) ? std::u16string(u"\U0001F600") : std::u16string(u"\u20AC");
    MemoryStream m;
    ASSERT_TRUE(m.writeStringUtf8(text.c_str()));
    const std::int64_t end = static_cast<std::int64_t>(m.bytes.size());
    // A byte behind the terminator, so that reading too far would move the position past end.
    m.bytes.push_back('z');
    // Counts up to 100 cut the text, and 4000 and 5000 hold all of it. With 1 only the terminator
    // fits, and still the whole text must be consumed.
    for (std::int32_t count : {1, 2, 3, 10, 11, 100, 4000, 5000})
    {
        SCOPED_TRACE(count);
        m.seek(0, 0);
        std::vector<char16_t> buffer(static_cast<std::size_t>(count), u'#');
        const std::int32_t length = m.readStringUtf8(buffer.data(), count);
        const std::u16string expected = text.substr(0, std::min<std::size_t>(text.size(), count - 1));
        EXPECT_EQ(std::u16string(buffer.data()), expected);
        EXPECT_EQ(length, static_cast<std::int32_t>(expected.size()));
        EXPECT_EQ(m.position, end);
    }
}

TEST(FStreamSizeChunk, WritesItsSizeInFrontAndSkipsToItsEnd)
{
    MemoryStream m;
    EXPECT_TRUE(m.writeInt8(static_cast<std::uint8_t>(0xAA)));
    {
        FStreamSizeChunk chunk(m);
        // Reserves the 4 bytes of the size field, as the size is not known yet.
        EXPECT_EQ(chunk.startWrite(), 4);
        EXPECT_EQ(m.writeString8("0123456789", false), 10);
        // Goes back to fill in the size, then returns to the end of the data. Without the return
        // the BB written next would overwrite the chunk.
        EXPECT_EQ(chunk.finishWrite(), 10);
    }
    EXPECT_TRUE(m.writeInt8(static_cast<std::uint8_t>(0xBB)));
    EXPECT_EQ(hexBytes({m.bytes.begin(), m.bytes.begin() + 5}), "AA 0A 00 00 00");
    // One byte in front, 4 for the size, 10 of data and one behind it make 16.
    EXPECT_EQ(m.position, 16);

    // The size field begins at 1, after the AA.
    m.seek(1, 0);
    FStreamSizeChunk chunk(m);
    EXPECT_EQ(chunk.startRead(), 10);
    std::int16_t partial = 0;
    EXPECT_TRUE(m.readInt16(partial));
    // Only 2 of the 10 bytes were read, but the chunk ends at 1 + 4 + 10 = 15. A reader may thus
    // skip data it does not know.
    EXPECT_EQ(chunk.finishRead(), 15);
    std::uint8_t after = 0;
    EXPECT_TRUE(m.readInt8(after));
    EXPECT_EQ(after, 0xBB);
}

TEST(FStreamSizeChunk, WithoutAStartOrAReadableSizeItDoesNotWander)
{
    MemoryStream m;
    FStreamSizeChunk unstarted(m);
    // Without startWrite there is no place for a size, so nothing may be written.
    EXPECT_EQ(unstarted.finishWrite(), 0);
    EXPECT_TRUE(m.bytes.empty());
    EXPECT_EQ(unstarted.finishRead(), -1);

    // A missing size, or a negative one that would lead back before the
    // chunk, ends the chunk right after its size field.
    struct Case
    {
        const char* bytes;
        std::int64_t end;
    };
    // The first stream ends inside the size field, yet the chunk ends at 4, where a whole field
    // would. F8 FF FF FF is -8, which taken at its word would lead to 4 - 8 = -4.
    const Case cases[] = {{"01 02", 4}, {"F8 FF FF FF 00 00 00 00", 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        MemoryStream r(bytesFromHex(c.bytes));
        FStreamSizeChunk chunk(r);
        EXPECT_EQ(chunk.startRead(), 0);
        EXPECT_EQ(chunk.finishRead(), c.end);
    }
}

TEST(FStreamSizeChunk, SizeThatCannotBeStoredIsReported)
{
    // The stream takes the placeholder and the data, but not the size.
    class SealedStream : public MemoryStream
    {
    public:
        std::int64_t writeRaw(const void* buffer, std::int64_t size) override
        {
            // Takes 0 bytes once sealed, as a stream does that can no longer be written.
            return sealed ? 0 : MemoryStream::writeRaw(buffer, size);
        }
        bool sealed = false;
    } m;
    FStreamSizeChunk chunk(m);
    EXPECT_EQ(chunk.startWrite(), 4);
    EXPECT_EQ(m.writeString8("0123", false), 4);
    // Sealed only now, so the placeholder and the data are already stored and just the size fails.
    m.sealed = true;
    EXPECT_EQ(chunk.finishWrite(), -1);
    // Even after the failure the position is back at the end of the data: 4 for the placeholder
    // and 4 for the text.
    EXPECT_EQ(m.position, 8);
}

// A stream that fails everything and reports nothing through its out
// parameters.
class SilentByteStream : public MemoryStream
{
public:
    std::int32_t read(void*, std::int32_t size, std::int32_t*) override
    {
        reads.push_back(size);
        // Claims success without storing a count, so an adapter that went by the result would
        // report a byte that never came.
        return S_OK;
    }
    std::int32_t seek(std::int64_t, std::int32_t, std::int64_t*) override { return S_FALSE; }
    std::int32_t tell(std::int64_t*) override { return S_FALSE; }
};

TEST(IBStreamer, TakesCountsAndPositionsFromTheInterfaceNotItsResult)
{
    SilentByteStream silent;
    IBStreamer streamer(&silent, 1);
    EXPECT_EQ(streamer.byteSwap, 1);
    char byte = 0;
    // No count was reported, so it must be taken as 0. In the same way a seek without a reported
    // position gives -1, and tell gives 0.
    EXPECT_EQ(streamer.readRaw(&byte, 1), 0);
    EXPECT_EQ(streamer.seek(5, 0), -1);
    EXPECT_EQ(streamer.tell(), 0);

    MemoryStream stream(bytesFromHex("01 02 03"));
    IBStreamer over(&stream);
    char bytes[8] = {};
    // Asks for 8 bytes where 3 are left. The short count is passed on after a single request, with
    // no second try.
    EXPECT_EQ(over.readRaw(bytes, 8), 3);
    EXPECT_EQ(stream.reads, std::vector<std::int64_t>{8});
    // Origin 2 counts from the end: 3 - 1 = 2.
    EXPECT_EQ(over.seek(-1, 2), 2);
    EXPECT_EQ(over.tell(), 2);

    // An adapter without a stream can be used as well: it transfers 0 bytes and its seek fails.
    IBStreamer none(nullptr);
    EXPECT_EQ(none.writeRaw(bytes, 1), 0);
    EXPECT_EQ(none.seek(0, 0), -1);
}
} // namespace
