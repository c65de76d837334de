/*
 * Checks a growable byte buffer and, at the end, the aligned allocator. The buffer has an
 * allocated size and a fill size within it, and much of what is tested here is which of the two an
 * operation goes by: appending and shifting follow the fill size, while comparing and the hex
 * output cover all allocated bytes. The helpers bufferOf and filled turn text into a buffer and
 * its filled part back into a string, so contents can be compared as strings. Refused calls are
 * checked too, mostly for leaving the content as it was.
 */
#include "base/buffer.h"

#include "base/alignedalloc.h"
#include "base/fstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Builds the string from pointer and length, so zero bytes inside the filled part are kept and
// compared.
std::string filled(const Buffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.getData()),
                       static_cast<std::size_t>(buffer.getFillSize()));
}

// The terminator is left out: "abcd" gives a buffer whose size and fill size are both 4.
Buffer bufferOf(const char* text)
{
    return Buffer(text, static_cast<std::int32_t>(std::strlen(text)));
}

TEST(Buffer, AppendsGrowByTheQuantum)
{
    Buffer oneByte;
    EXPECT_EQ(oneByte.getSize(), 0);
    EXPECT_TRUE(oneByte.put('x'));
    EXPECT_EQ(oneByte.getSize(), 4096);
    EXPECT_EQ(oneByte.getFillSize(), 1);

    Buffer many;
    const std::string bytes(4097, 'y');
    // Sizes are rounded up to a multiple of the quantum: 4097 bytes need two blocks of 4096.
    EXPECT_TRUE(many.put(bytes.data(), 4097));
    EXPECT_EQ(many.getSize(), 8192);
    EXPECT_EQ(filled(many), bytes);

    Buffer zeroQuantum;
    // A quantum of 0 could not be used for rounding; growth then goes by 4096.
    zeroQuantum.quantum = 0;
    EXPECT_TRUE(zeroQuantum.put('z'));
    EXPECT_EQ(zeroQuantum.getSize(), 4096);

    Buffer small;
    small.quantum = 16;
    EXPECT_TRUE(small.grow(17));
    EXPECT_EQ(small.getSize(), 32);
    // 20 bytes already fit into the 32, so the size stays.
    EXPECT_TRUE(small.grow(20));
    EXPECT_EQ(small.getSize(), 32);
}

TEST(Buffer, PutsTextsWithoutTerminatorsAndStringsWithOne)
{
    Buffer buffer;
    EXPECT_TRUE(buffer.put("ab"));
    EXPECT_TRUE(buffer.put(""));
    // The casts pick the overload, which a bare nullptr would leave ambiguous.
    EXPECT_FALSE(buffer.put(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(buffer.put(static_cast<const char16_t*>(nullptr)));
    EXPECT_FALSE(buffer.put(static_cast<const void*>(nullptr), 3));
    EXPECT_TRUE(buffer.put(u"c"));
    EXPECT_TRUE(buffer.put(u'd'));
    EXPECT_TRUE(buffer.put(String(u"e")));
    EXPECT_TRUE(buffer.put(ConstString("f"))); // widened
    // The 14 bytes are 2 for "ab", 2 each for the wide c and d, and 4 each for the two strings,
    // whose wide terminators are stored with them. The length is given because the text contains
    // zeros.
    EXPECT_EQ(filled(buffer), std::string("abc\0d\0e\0\0\0f\0\0\0", 14));
}

TEST(Buffer, PrependInsertsAtTheStart)
{
    Buffer buffer = bufferOf("cd");
    EXPECT_TRUE(buffer.prependString8("ab"));
    EXPECT_TRUE(buffer.prependString8('-'));
    EXPECT_TRUE(buffer.prependString8(u'+'));
    EXPECT_TRUE(buffer.prependString8(u"="));
    // An empty text is refused here, although put accepts one.
    EXPECT_FALSE(buffer.prependString8(""));
    EXPECT_FALSE(buffer.prependString8(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(buffer.prependString8(u""));
    EXPECT_EQ(filled(buffer), std::string("=\0+\0-abcd", 9));
}

// A negative count removes that many bytes from the offset on, and a positive one opens a gap
// there. At offset 2, removing 2 of 4 bytes ends exactly at the fill size and is allowed; at
// offset 3 the range would end at 5 and is refused.
TEST(Buffer, ShiftAtOpensAndClosesGaps)
{
    struct Case
    {
        const char* content;
        std::int32_t offset;
        std::int32_t count;
        bool result;
        std::string expected;
    };
    const Case cases[] = {
        {"abcd", 1, -2, true, "ad"},    {"abcd", 0, -4, false, "abcd"}, // all of it: unchanged
        {"abcd", 0, -5, false, "abcd"}, {"abcd", 3, -2, false, "abcd"}, // the range passes the fill size
        {"abcd", 2, -2, true, "ab"},    {"abcd", 0, 0, true, "abcd"},   {"", 0, -1, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.content) + " " + std::to_string(c.offset) + " " + std::to_string(c.count));
        Buffer buffer = bufferOf(c.content);
        EXPECT_EQ(buffer.shiftAt(c.offset, c.count), c.result);
        EXPECT_EQ(filled(buffer), c.expected);
    }

    Buffer gap = bufferOf("abcd");
    // The test says nothing about what the gap holds after the shift, so both bytes are written
    // before the content is compared.
    EXPECT_TRUE(gap.shiftAt(1, 2));
    ASSERT_EQ(gap.getFillSize(), 6);
    *gap.at(1) = '-';
    *gap.at(2) = '-';
    EXPECT_EQ(filled(gap), "a--bcd");
}

TEST(Buffer, CopyWithinIsOverlapSafeAndGrowsExactly)
{
    Buffer buffer = bufferOf("abcdef");
    // The arguments are source, target and count. The ranges overlap, and a plain forward byte
    // copy would read bytes it had already replaced and give "ababab".
    EXPECT_TRUE(buffer.copyWithin(0, 2, 4));
    EXPECT_EQ(filled(buffer), "ababcd");
    // Writing 2 bytes at 6 needs 8 bytes, and the buffer gets exactly 8 instead of a full quantum.
    // The fill size stays at 6, so the new bytes are only visible through the allocated size.
    EXPECT_TRUE(buffer.copyWithin(4, 6, 2));
    EXPECT_EQ(buffer.getSize(), 8);
    EXPECT_EQ(buffer.getFillSize(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.getData()), 8), "ababcdcd");
    EXPECT_FALSE(buffer.copyWithin(0, 1, 0));
    // Source bytes 5 to 8 would pass the 8 allocated ones.
    EXPECT_FALSE(buffer.copyWithin(5, 0, 4));
    EXPECT_FALSE(buffer.copyWithin(-1, 0, 1));
}

TEST(Buffer, GetReadsFromTheFillSizeOn)
{
    Buffer buffer = bufferOf("abcdef");
    // The fill size doubles as the read position. Reading starts at 2, moves it to 5, then
    // delivers the single byte left and stops at 6.
    buffer.setFillSize(2);
    char target[8] = {};
    EXPECT_EQ(buffer.get(target, 3), 3);
    EXPECT_STREQ(target, "cde");
    EXPECT_EQ(buffer.get(target, 3), 1);
    EXPECT_EQ(buffer.get(target, 3), 0);
    EXPECT_EQ(buffer.getFillSize(), 6);
    EXPECT_FALSE(buffer.setFillSize(7));
}

TEST(Buffer, AtOutsideGivesASpareZeroByte)
{
    Buffer buffer = bufferOf("ab");
    EXPECT_EQ(*buffer.at(1), 'b');
    // Index 2 is outside, so the write lands in the spare byte. The next access outside must find
    // it zero again, which means it is reset on each such call.
    std::uint8_t* spare = buffer.at(2);
    *spare = 0x55;
    EXPECT_EQ(*buffer.at(-1), 0);
    EXPECT_EQ(*buffer.at(2), 0);
}

TEST(Buffer, EqualityComparesAllocatedBytesNotFillSizes)
{
    Buffer a = bufferOf("abc");
    Buffer b = bufferOf("abc");
    // Only the fill size differs now, and the buffers still compare equal. Index 2 also stays
    // reachable through at() below, because its limit is the allocated size.
    b.setFillSize(1);
    EXPECT_TRUE(a == b);
    Buffer longer(4, 'a');
    EXPECT_FALSE(a == longer);
    *b.at(2) = 'x';
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(Buffer() == Buffer());
}

TEST(Buffer, CopiesAssignmentsAndHandOvers)
{
    Buffer source = bufferOf("abcd");
    source.setFillSize(3);
    source.quantum = 64;

    Buffer copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.getFillSize(), 3);
    EXPECT_EQ(copy.quantum, 64);

    Buffer assigned(100, 0);
    assigned = source;
    EXPECT_EQ(assigned.getSize(), 4);
    EXPECT_EQ(assigned.getFillSize(), 3);
    EXPECT_EQ(assigned.quantum, 64);
    Buffer& same = assigned;
    // Assigning through the alias is a self-assignment, which must not free the bytes before they
    // are copied.
    assigned = same;
    EXPECT_EQ(filled(assigned), "abc");

    Buffer taker;
    taker.take(copy);
    EXPECT_EQ(copy.getData(), nullptr);
    EXPECT_EQ(copy.getSize(), 0);
    EXPECT_EQ(filled(taker), "abc");
    // take moves memory and fill size but leaves the taker's own quantum in place.
    EXPECT_EQ(taker.quantum, 4096);

    // pass gives up ownership: the buffer is empty afterwards and the caller has to free the block
    // with std::free.
    void* memory = taker.pass();
    EXPECT_EQ(taker.getSize(), 0);
    EXPECT_EQ(taker.getFillSize(), 0);
    std::free(memory);
}

TEST(Buffer, SetSizeKeepsTheContentAndClampsTheFillSize)
{
    Buffer buffer = bufferOf("abcdef");
    EXPECT_TRUE(buffer.setSize(3));
    EXPECT_EQ(filled(buffer), "abc");
    EXPECT_TRUE(buffer.setSize(10));
    EXPECT_EQ(filled(buffer), "abc");
    // fillUp writes from the fill size to the allocated end without moving the fill size, which is
    // why shrinkToFit then returns to 3 bytes.
    buffer.fillUp('-');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.getData()), 10), "abc-------");
    EXPECT_TRUE(buffer.shrinkToFit());
    EXPECT_EQ(buffer.getSize(), 3);
    EXPECT_TRUE(buffer.setSize(0));
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_FALSE(buffer.setSize(-1));
}

TEST(Buffer, HexForms)
{
    Buffer bytes(4);
    const std::uint8_t content[] = {0x0A, 0x1B, 0x00, 0xFF};
    std::memcpy(bytes.getData(), content, 4);
    // The fill size is set to 1 to show that all four allocated bytes are turned into digits.
    bytes.setFillSize(1);
    String hex;
    EXPECT_TRUE(bytes.toHexString(hex));
    EXPECT_FALSE(hex.isWideString());
    EXPECT_STREQ(hex.text8(), "0A1B00FF");
    EXPECT_FALSE(Buffer().toHexString(hex));

    struct Case
    {
        const char* text;
        bool result;
        std::string bytes;
    };
    const Case cases[] = {
        {"0aFF", true, "\x0A\xFF"}, {"0aF", false, ""}, {"0g", false, ""}, {"", false, ""},
        {nullptr, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "null");
        // The buffer starts with content, so a failed conversion is seen to leave it with a fill
        // size of 0.
        Buffer buffer = bufferOf("zz");
        EXPECT_EQ(buffer.fromHexString(c.text), c.result);
        EXPECT_EQ(filled(buffer), c.bytes);
    }
}

TEST(Buffer, CodePageConversionsReplaceATerminatedText)
{
    Buffer buffer("caf\xE9\0junk", 9);
    EXPECT_TRUE(buffer.toWideString(1252));
    // Four characters of 2 bytes make 8: the text ends at the first zero, "junk" is dropped, and
    // the terminator is not counted. It still follows the filled bytes, and the string built next
    // relies on it.
    EXPECT_EQ(buffer.getFillSize(), 8);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.getData())), u"caf\u00E9");

    EXPECT_TRUE(buffer.toMultiByteString(65001));
    EXPECT_EQ(filled(buffer), "caf\xC3\xA9");

    // Two euro signs take 6 bytes in UTF-16 with the terminator, 7 in UTF-8.
    Buffer euros(u"\u20AC\u20AC", 6);
    EXPECT_FALSE(euros.toMultiByteString(65001));
    EXPECT_EQ(euros.getFillSize(), 6);

    // Without a terminator in the filled bytes there is no text to convert.
    Buffer unterminated = bufferOf("abc");
    EXPECT_FALSE(unterminated.toWideString(1252));
    EXPECT_EQ(filled(unterminated), "abc");
    Buffer unterminatedWide(u"ab", 4);
    EXPECT_FALSE(unterminatedWide.toMultiByteString(1252));

    Buffer empty;
    // An empty buffer counts as converted, unlike one with bytes but no terminator.
    EXPECT_TRUE(empty.toWideString(1252));
    EXPECT_TRUE(empty.toMultiByteString(1252));
}

TEST(AlignedAlloc, ReturnsAlignedBlocksAndRefusesOddAlignments)
{
    for (std::size_t alignment : {2u, 4u, 16u, 64u, 4096u})
    {
        SCOPED_TRACE(alignment);
        void* block = alignedAlloc(100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        // All 100 bytes are overwritten before the block is freed, so whatever alignedFree needs
        // to find the allocation must lie outside them.
        std::memset(block, 0xAB, 100);
        EXPECT_TRUE(alignedFree(block));
    }
    EXPECT_EQ(alignedAlloc(10, 0), nullptr);
    // 1 is refused as well, although it is a power of two.
    EXPECT_EQ(alignedAlloc(10, 1), nullptr);
    EXPECT_EQ(alignedAlloc(10, 3), nullptr);
    EXPECT_TRUE(alignedFree(nullptr));
}
} // namespace
