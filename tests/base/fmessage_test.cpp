// Messages: names, typed arguments, the IMessageData face, copies and the
// binary form.

#include "base/fmessage.h"

#include "base/classfactory.h"
#include "base/cmstring.h"
#include "base/sharedref.h"

#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Reads the reference count without changing it: addRef raises it by one and release returns what
// is left, so an object with a single owner goes from 1 to 2 and gives 1.
template <class Object> std::uint32_t countOf(Object* object)
{
    object->addRef();
    return object->release();
}

// Returns the message's binary form as hex text, so that tests can compare it with literals. The
// outcome of the write goes to result only when the caller passes one; the bytes come back even if
// the write failed.
std::string written(FMessage& message, bool* result = nullptr)
{
    MemoryStream stream;
    TestArchive archive(&stream, true);
    const bool ok = message.writeBinary(archive);
    if (result)
        *result = ok;
    return stream.hex();
}

// The reverse of written: turns hex text into a stream and reads it into a message that may
// already hold a name and arguments.
bool readInto(FMessage& message, const std::string& hex)
{
    MemoryStream stream(bytesFromHex(hex));
    TestArchive archive(&stream, false);
    return message.readBinary(archive);
}

// "Idle" with CurrentTicks = 100.
constexpr const char* kIdleBytes = "05 00 00 00 49 64 6C 65 00 01 00 00 00 "
                                   "0D 00 00 00 43 75 72 72 65 6E 74 54 69 63 6B 73 00 "
                                   "01 00 64 00 00 00 00 00 00 00";

TEST(Message, NamesAreCaseSensitive)
{
    FMessage message("Idle");
    EXPECT_TRUE(message.isNamed("Idle"));
    EXPECT_FALSE(message.isNamed("idle"));
    EXPECT_FALSE(message.isNamed(nullptr));
    EXPECT_STREQ(message.getName(), "Idle");
    // setName replaces the earlier name. A message built without one has an empty name, not a null
    // one, so the result can be compared without a null check.
    message.setName("MenuSelect");
    EXPECT_TRUE(message.isNamed("MenuSelect"));
    EXPECT_STREQ(FMessage().getName(), "");
}

TEST(Message, TypedArguments)
{
    FMessage message("m");
    message.setInt("int", -5);
    message.setFloat("float", 0.25);
    message.setString8("narrow", "n8");
    message.setString("wide", u"w\u00FC");
    int target = 0;
    message.setPointer("pointer", &target);

    EXPECT_EQ(message.getInt("int"), -5);
    EXPECT_EQ(message.getFloat("float"), 0.25);
    EXPECT_STREQ(message.getString8("narrow"), "n8");
    EXPECT_EQ(std::u16string(message.getString16("narrow")), u"n8"); // converted
    EXPECT_EQ(std::u16string(message.getString("wide")), u"w\u00FC");
    EXPECT_EQ(message.getPointer("pointer"), &target);

    // Missing or of another type.
    EXPECT_EQ(message.getInt("missing"), 0);
    EXPECT_EQ(message.getFloat("missing"), 0.0);
    EXPECT_EQ(message.getString("missing"), nullptr);
    EXPECT_EQ(message.getString8("int"), nullptr);
    EXPECT_EQ(message.getPointer("int"), nullptr);
    EXPECT_EQ(message.getObject("int"), nullptr);

    message.setInt("int", 6);
    EXPECT_EQ(message.getInt("int"), 6);
    EXPECT_TRUE(message.hasAttribute("int"));
    EXPECT_TRUE(message.removeAttribute("int"));
    EXPECT_FALSE(message.hasAttribute("int"));
    EXPECT_FALSE(message.removeAttribute("int"));
}

TEST(Message, ObjectsAndInterfaces)
{
    SharedRef<CmString> object(new CmString("o"));
    {
        FMessage message("m");
        // With false the message adds no reference, so the count stays at 1 and the object has to
        // outlive the message's use of it.
        message.setObject("plain", object, false);
        EXPECT_EQ(countOf(object.get()), 1u);
        // This extra reference is the one the message takes over through the true below. The count
        // goes from 1 to 2 here, stays at 2 in setObject, and reaches 3 because setUnknown adds a
        // reference of its own.
        object->addRef();
        message.setObject("owned", object, true);
        message.setUnknown("unknown", static_cast<CmObject*>(object.get()));
        EXPECT_EQ(countOf(object.get()), 3u);
        EXPECT_EQ(message.getObject("plain"), object.get());
        EXPECT_EQ(message.getObject("unknown"), object.get());
        // The cast goes through CmObject first, so that the FUnknown pointer compared is the one
        // reached by that base.
        EXPECT_EQ(message.getUnknown("owned"), static_cast<FUnknown*>(static_cast<CmObject*>(object.get())));
        EXPECT_EQ(message.getUnknown("missing"), nullptr);
    }
    // Destroying the message gave back the owned and the unknown reference, 3 down to 1, and left
    // the plain one alone. A release for that one too would have taken the object away from its
    // SharedRef.
    EXPECT_EQ(countOf(object.get()), 1u);
}

TEST(Message, TheInterfaceFaceReportsMissingNumbers)
{
    // Either of the two IDs creates an FMessage: this one is checked here, iid at the end of the
    // test.
    SharedRef<FUnknown> created(ClassFactory::instance()->createByClassID(IMessageData::otherIID));
    ASSERT_TRUE(created);
    QueryPtr<IMessageData> data(created, IMessageData::iid);
    ASSERT_TRUE(data);
    FMessage* message = castToFMessage(data);
    ASSERT_TRUE(message);
    EXPECT_STREQ(data->getName(), "");

    // Starts at 5 so that the 0 seen afterwards must have been written by the call. The interface
    // returns 1 for a missing number and 0 for success, while FMessage::getInt returns the value
    // itself and cannot tell a missing argument from a stored 0.
    std::int64_t integer = 5;
    EXPECT_EQ(data->getInt("missing", &integer), 1);
    EXPECT_EQ(integer, 0);
    double real = 5;
    EXPECT_EQ(data->getFloat("missing", &real), 1);
    EXPECT_EQ(real, 0.0);

    EXPECT_EQ(data->setInt("n", 7), 0);
    EXPECT_EQ(data->getInt("n", &integer), 0);
    EXPECT_EQ(integer, 7);
    // The same value is visible through the class, so the interface and the object share one set
    // of arguments.
    EXPECT_EQ(message->getInt("n"), 7);
    EXPECT_EQ(data->setString8("s", "8"), 0);
    EXPECT_EQ(std::u16string(data->getString16("s")), u"8");

    SharedRef<CmString> notAMessage(new CmString("x"));
    EXPECT_EQ(castToFMessage(static_cast<CmObject*>(notAMessage.get())), nullptr);
    EXPECT_EQ(castToFMessage(nullptr), nullptr);
    SharedRef<FUnknown> byFirstID(ClassFactory::instance()->createByClassID(IMessageData::iid));
    EXPECT_TRUE(castToFMessage(byFirstID));
}

TEST(Message, CopiesLeaveOutLocalArguments)
{
    FMessage message("m");
    message.setInt("keep", 1);
    message.getAttributes().setInt("local", 2, FAttributeList::kLocalMark);
    message.getAttributes().setInt("transient", 3, FAttributeList::kTransientMark);

    // The two marks act at different points: a local argument is dropped by clone, while a
    // transient one survives it and is dropped only by writeBinary.
    SharedRef<FMessage> copy(static_cast<FMessage*>(message.clone()));
    EXPECT_TRUE(copy->isNamed("m"));
    EXPECT_EQ(copy->getInt("keep"), 1);
    EXPECT_FALSE(copy->hasAttribute("local"));
    EXPECT_EQ(copy->getInt("transient"), 3);
}

TEST(Message, BinaryFormLeavesOutTransientArgumentsAndRawPointers)
{
    FMessage message("Idle");
    message.setInt("CurrentTicks", 100);
    int target = 0;
    message.setPointer("pointer", &target);
    message.getAttributes().setInt("transient", 1, FAttributeList::kTransientMark);
    // A raw pointer is left out also when it has no transient mark, as when
    // it replaces the value of an existing argument.
    message.setInt("raw", 1);
    message.setPointer("raw", &target);
    ASSERT_FALSE(message.getAttributes().find("raw")->isTransient());
    bool ok = false;
    // The message holds four arguments but the expected bytes have a count of 1, so the count must
    // cover just the arguments that are written. Counting all four would make a reader look for
    // three that never come.
    EXPECT_EQ(written(message, &ok), kIdleBytes);
    EXPECT_TRUE(ok);

    FMessage read;
    ASSERT_TRUE(readInto(read, kIdleBytes));
    EXPECT_TRUE(read.isNamed("Idle"));
    EXPECT_EQ(read.getAttributes().count(), 1);
    EXPECT_EQ(read.getInt("CurrentTicks"), 100);
}

TEST(Message, RoundTripKeepsEveryStoredKind)
{
    FMessage message("Kinds");
    message.setInt("i", 1);
    message.setFloat("f", 2.5);
    message.setString8("s8", "eight");
    message.setString16("s16", u"sixteen \u20AC");
    // The true hands over the reference made by new, so nothing is released here.
    message.setObject("o", new CmString("object"), true);

    bool ok = false;
    const std::string bytes = written(message, &ok);
    ASSERT_TRUE(ok);
    FMessage read("other");
    // Reading replaces what the message held: the name changes and this argument is gone
    // afterwards. That holds for a stored count above zero; the test for a count of zero shows the
    // exception.
    read.setInt("replaced", 1);
    ASSERT_TRUE(readInto(read, bytes));
    EXPECT_TRUE(read.isNamed("Kinds"));
    EXPECT_FALSE(read.hasAttribute("replaced"));
    EXPECT_EQ(read.getInt("i"), 1);
    EXPECT_EQ(read.getFloat("f"), 2.5);
    EXPECT_STREQ(read.getString8("s8"), "eight");
    EXPECT_EQ(std::u16string(read.getString("s16")), u"sixteen \u20AC");
    ASSERT_TRUE(read.getObject("o"));
    // The object read back is a new one, so it is compared by content and not by address.
    EXPECT_TRUE(read.getObject("o")->isEqual(message.getObject("o")));
}

TEST(Message, AReferencedTextFailsTheWrite)
{
    FMessage message("m");
    message.getAttributes().setString("ref", "text", 1);
    // Starts as true so that the false can only come from the write.
    bool ok = true;
    written(message, &ok);
    EXPECT_FALSE(ok);
}

TEST(Message, ReadingACountOfZeroKeepsTheArguments)
{
    FMessage message("old");
    message.setInt("kept", 1);
    // The name is replaced even though the arguments stay, so whoever reads into a used message
    // can end up with a new name and old arguments.
    ASSERT_TRUE(readInto(message, "02 00 00 00 6E 00 00 00 00 00"));
    EXPECT_TRUE(message.isNamed("n"));
    EXPECT_EQ(message.getInt("kept"), 1);
}

TEST(Message, ReadingSkipsAnArgumentOfAnUnknownClass)
{
    // "m" with three arguments: a = 1, b = an object of a class nobody has
    // registered (no data follows its record), c = 3.
    const std::string bytes = "02 00 00 00 6D 00 03 00 00 00 "
                              "02 00 00 00 61 00 01 00 01 00 00 00 00 00 00 00 "
                              "02 00 00 00 62 00 02 00 FF FF FF FF 04 00 00 00 5A 5A 5A 00 "
                              "02 00 00 00 63 00 01 00 03 00 00 00 00 00 00 00";
    FMessage message;
    // Success does not mean that every stored argument arrived: three are announced and two are
    // kept. Finding c with its value 3 shows that the reader went on right behind the skipped
    // record.
    ASSERT_TRUE(readInto(message, bytes));
    EXPECT_EQ(message.getAttributes().count(), 2);
    EXPECT_EQ(message.getInt("a"), 1);
    EXPECT_FALSE(message.hasAttribute("b"));
    EXPECT_EQ(message.getInt("c"), 3);
}

TEST(Message, ReadingDamagedDataFails)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const std::string name = "02 00 00 00 6D 00 ";
    // The first four cases run out of data at different points. The last two are refused for the
    // kind of value they store, which matches the writer: it leaves raw pointers out and fails on
    // referenced text.
    const Case cases[] = {
        {"no name", ""},
        {"no count", name},
        {"count beyond the data", name + "FF FF FF 7F 02 00 00 00 61 00 01 00 01 00 00 00 00 00 00 00"},
        {"truncated value", name + "01 00 00 00 02 00 00 00 61 00 01 00 01 00"},
        {"raw pointer stored", name + "01 00 00 00 02 00 00 00 61 00 00 02 01 00 00 00 00 00 00 00"},
        {"referenced text stored", name + "01 00 00 00 02 00 00 00 61 00 18 00 01 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases)
    {
        // Adds the case's description to a failure message, since all cases share one expectation.
        SCOPED_TRACE(c.what);
        FMessage message;
        EXPECT_FALSE(readInto(message, c.bytes));
    }
}

} // namespace
