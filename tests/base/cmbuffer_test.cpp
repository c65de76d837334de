/*
 * Tests CmBuffer, a byte block with two sizes: the bytes allocated and the bytes filled. Equality
 * looks at the filled bytes alone, while the binary form writes both sizes and then the whole
 * block. The reading tests feed bytes through a MemoryStream and a TestArchive, including streams
 * that claim more than they hold.
 */
#include "base/cmbuffer.h"

#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "testarchive.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CmBuffer, EqualWhenTheFilledBytesAgree)
{
    CmBuffer a("abcd", 4);
    CmBuffer b(16, 0x55); // more room, the same filled bytes
    b.put("abcd");
    CmBuffer c("abcx", 4);
    CmBuffer shorter("abc", 3);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_TRUE(b.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(&shorter));
    CmLinkedList notABuffer;
    EXPECT_FALSE(a.isEqual(&notABuffer));
    EXPECT_FALSE(a.isEqual(nullptr));
    CmBuffer none, room(8); // nothing filled in either
    EXPECT_TRUE(none.isEqual(&room));

    // Found by equality in a container.
    CmLinkedList list;
    // The list does not own by default, so it may hold an object that lives on the stack.
    list.add(&b);
    EXPECT_EQ(list.findEqual(&a), &b);

    SharedRef<CmBuffer> copy(static_cast<CmBuffer*>(b.clone()));
    EXPECT_EQ(copy->getSize(), 16);
    EXPECT_TRUE(copy->isEqual(&a));
    EXPECT_TRUE(copy->isA("CmBuffer"));
    EXPECT_TRUE(copy->isTypeOf("CmObject", true));
}

TEST(CmBuffer, BinaryFormIsSizeFillSizeAndEveryAllocatedByte)
{
    CmBuffer buffer("\xB0\xB1\xB2\xB3", 4);
    // The fill size drops to 2, yet all four bytes go out, so B2 and B3 survive the round trip.
    buffer.setFillSize(2);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(buffer.writeBinary(writer));
    }
    EXPECT_EQ(stream.hex(), "04 00 00 00 02 00 00 00 B0 B1 B2 B3");

    stream.seek(0, 0);
    CmBuffer read("old content", 11);
    TestArchive reader(&stream, false);
    EXPECT_TRUE(read.readBinary(reader));
    EXPECT_EQ(read.getSize(), 4);
    EXPECT_EQ(read.getFillSize(), 2);
    EXPECT_EQ(std::memcmp(read.getData(), "\xB0\xB1\xB2\xB3", 4), 0);

    CmBuffer empty;
    MemoryStream emptyStream;
    TestArchive emptyWriter(&emptyStream, true);
    EXPECT_TRUE(empty.writeBinary(emptyWriter));
    EXPECT_EQ(emptyStream.hex(), "00 00 00 00 00 00 00 00");
}

TEST(CmBuffer, ReadingBelievesSizesOnlyAsFarAsBytesArrive)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool result;
        std::int32_t size, fillSize;
    };
    std::string large = "00 00 03 00 10 00 00 00"; // 196608 bytes
    for (int i = 0; i < 196608; ++i)
        large += " 5A";
    // A size of -1 marks a read that must fail. Sizes arrive lowest byte first: 00 00 03 00 is
    // 0x30000, or 196608. A fill size of 9 in a block of 2 is cut down to 2.
    const Case cases[] = {
        {"fill size clamped", "02 00 00 00 09 00 00 00 61 62", true, 2, 2},
        {"read in steps", large, true, 196608, 16},
        {"a size near 2 GB, a few bytes", "F0 FF FF 7F 00 00 00 00 61 62 63", false, -1, 0},
        {"a size beyond int32", "00 00 00 80 00 00 00 00", false, -1, 0},
        {"short of bytes", "04 00 00 00 04 00 00 00 61 62", false, -1, 0},
        {"no fill size", "04 00 00 00", false, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryStream stream(bytesFromHex(c.bytes));
        TestArchive reader(&stream, false);
        CmBuffer buffer;
        EXPECT_EQ(buffer.readBinary(reader), c.result);
        if (c.size >= 0)
        {
            EXPECT_EQ(buffer.getSize(), c.size);
        }
        else
            EXPECT_LE(buffer.getSize(), 128 * 1024); // never what the size claimed
        // A failed read leaves the fill size at 0, so no half-read bytes count as content.
        EXPECT_EQ(buffer.getFillSize(), c.fillSize);
    }
}
