#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/cmvariant.h"
#include "files/fmemorystream.h"
#include "network/recordtable.h"
#include "network/remotecallform.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remotevalues.h"
#include "tests/platform/heapallocations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{

struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};

// The bytes as hex, each record id that is the address of one of the named
// objects shown as its name in angle brackets: the ids of records are the
// addresses of the objects written, which differ from run to run.
std::string shown(const FMemoryStream& stream, const std::map<const CmObject*, std::string>& names)
{
    const std::uint8_t* bytes = stream.getData();
    const auto size = static_cast<std::size_t>(stream.getSize());
    std::string out;
    for (std::size_t at = 0; at < size;)
    {
        bool named = false;
        if (at + 8 <= size)
        {
            std::int64_t id = 0;
            std::memcpy(&id, bytes + at, sizeof id);
            for (const auto& [object, name] : names)
                if (id == static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(object)))
                {
                    out += "<" + name + ">";
                    at += 8;
                    named = true;
                    break;
                }
        }
        if (named)
            continue;
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[at]);
        out += hex;
        ++at;
    }
    return out;
}

CmVariant* holding(CmObject* object)
{
    auto* variant = new CmVariant;
    variant->adoptObject(object);
    return variant;
}

// Peers read the bytes of a call as they are: a sample request and its reply
// keep them to the byte, record ids aside. The sample holds a text twice (a
// record and a mention), a wide text, a number, and a reference with its
// type list.
TEST(RemoteCallForm, ASampleCallAndItsReplyKeepTheirBytes)
{
    auto* twice = new CmString("twice");
    auto* wide = new CmString(u"wide \u00e4");
    auto* collection = new Collection;
    collection->setOwnership(CmContainer::kOwning);
    collection->add(twice);
    twice->addRef();
    collection->add(twice);
    collection->add(wide);
    auto* types = new TypeInfo;
    types->addInterface(ITestMe::iid);
    auto* reference = new Reference(FUID(0x0A, 0x0B, 0x0C, 0x0D), FUID(0x1A, 0x1B, 0x1C, 0x1D), "far", types);
    types->release();

    std::unique_ptr<DispatchMessage, Release> message(
        new DispatchMessage(ITestMe::iid, 7, DispatchMessage::kWantsReply));
    CmVariant* texts = holding(collection);
    message->addArgument(texts);
    auto* number = new CmVariant(-5);
    message->addArgument(number);
    CmVariant* far = holding(reference);
    message->addArgument(far);
    const std::map<const CmObject*, std::string> names = {
        {texts, "texts"}, {collection, "collection"}, {twice, "twice"}, {wide, "wide"}, {number, "number"},
        {far, "far"},     {reference, "reference"},   {types, "types"},
    };
    const Reference target(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), "target", nullptr);
    FMemoryStream request;
    ASSERT_TRUE(writeRemoteCall(request, FUID(0x11, 0x22, 0x33, 0x44), target, *message));
    FMemoryStream reply;
    ASSERT_TRUE(writeRemoteReply(reply, texts));

    EXPECT_EQ(shown(request, names),
              "20746f72040000000a000000417267756d656e7473000200060002000000040000006f626a000200c9000300"
              "000014000a000000436d56617269616e7400<texts>02000000040000006f626a00020014000b000000436f"
              "6c6c656374696f6e00<collection>01000000040000006f626a000200c90003000000140009000000436d53"
              "7472696e6700<twice>010000000200000073000800060000007477696365001500<twice>14000900000043"
              "6d537472696e6700<wide>0100000002000000730008000b0000007769646520c3a400efbbbf050000007479"
              "7065000100220000000000000014000a000000436d56617269616e7400<number>02000000070000006c5661"
              "6c7565000100fbffffffffffffff0500000074797065000100010000000000000014000a000000436d566172"
              "69616e7400<far>02000000040000006f626a00020014000a0000005265666572656e636500<reference>04"
              "000000050000006e616d650008000400000066617200070000006e6f64654944000200060001000000050000"
              "0047554944000800210000003030303030303041303030303030304230303030303030433030303030303044"
              "00090000006f626a656374494400020006000100000005000000475549440008002100000030303030303031"
              "41303030303030314230303030303031433030303030303144000900000074797065496e666f000200140009"
              "00000054797065496e666f00<types>010000000500000069696473000200060002000000040000006f626a"
              "000200c90001000000140006000000436d554944000300000000000000010000000500000047554944000800"
              "210000004630344239334630343346383435463941384533323042333732363645384436000a0000006f776e"
              "6572736869700001000100000000000000050000007479706500010022000000000000000a0000006f776e65"
              "72736869700001000100000000000000080000004d6573736167650002000600030000000b00000064697370"
              "617463684944000100070000000000000006000000666c616773000100010000000000000004000000696964"
              "0002000600010000000500000047554944000800210000004630344239334630343346383435463941384533"
              "323042333732363645384436000a0000005265666572656e6365000200060003000000050000006e616d6500"
              "08000700000074617267657400070000006e6f64654944000200060001000000050000004755494400080021"
              "000000303030303030303130303030303030323030303030303033303030303030303400090000006f626a65"
              "6374494400020006000100000005000000475549440008002100000030303030303030353030303030303036"
              "30303030303030373030303030303038000700000053656e6465720002000600010000000500000047554944"
              "00080021000000303030303030313130303030303032323030303030303333303030303030343400");
    EXPECT_EQ(shown(reply, names),
              "20746f72010000000c00000072657475726e56616c756500020014000a000000436d56617269616e7400<texts>"
              "02000000040000006f626a00020014000b000000436f6c6c656374696f6e00<collection>01000000040000"
              "006f626a000200c90003000000140009000000436d537472696e6700<twice>010000000200000073000800"
              "060000007477696365001500<twice>140009000000436d537472696e6700<wide>01000000020000007300"
              "08000b0000007769646520c3a400efbbbf05000000747970650001002200000000000000");
}

// A call of a collection's most values costs a lookup per value when it is
// written and when it is read, never a walk over the values before it: half
// the texts are records, the other half mentions of them.
TEST(RemoteCallForm, EveryValueOfALargeCallCostsOneLookup)
{
    constexpr std::int32_t kElements = Collection::kMaxElements;
    auto* collection = new Collection;
    collection->setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < kElements / 2; ++i)
    {
        auto* text = new CmString(std::to_string(i).c_str());
        collection->add(text);
        text->addRef();
        collection->add(text);
    }
    DispatchMessage message(ITestMe::iid, 1, 0);
    message.addArgument(holding(collection));
    const Reference target(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), nullptr, nullptr);

    FMemoryStream request;
    std::uint64_t before = recordTableProbes();
    ASSERT_TRUE(writeRemoteCall(request, FUID(9, 9, 9, 9), target, message));
    const std::uint64_t written = recordTableProbes() - before;
    EXPECT_GE(written, std::uint64_t{kElements});
    EXPECT_LE(written, std::uint64_t{kElements} * 8);

    request.rewind();
    RemoteCallRequest read;
    CmLinkedList arguments;
    before = recordTableProbes();
    ASSERT_EQ(read.read(request), RemoteCallRequest::Read::Ok);
    ASSERT_EQ(read.restoreArguments(request, arguments), RemoteCallRequest::Restore::Ok);
    const std::uint64_t readProbes = recordTableProbes() - before;
    EXPECT_GE(readProbes, std::uint64_t{kElements});
    EXPECT_LE(readProbes, std::uint64_t{kElements} * 8);

    ASSERT_EQ(arguments.count(), 1);
    auto* variant = static_cast<CmVariant*>(arguments.at(0));
    auto* back = static_cast<Collection*>(variant->getObject("Collection"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), kElements);
    for (std::int32_t i = 0; i < kElements; i += 2)
    {
        ASSERT_EQ(back->at(i), back->at(i + 1)) << i;
        ASSERT_STREQ(static_cast<CmString*>(back->at(i))->text8(), std::to_string(i / 2).c_str());
    }
    arguments.setOwnership(CmContainer::kOwning);
    arguments.removeAll();
}

// A call of a few values, the most common, is written without a block of
// memory of its own: its values are found in the call's table, its bytes
// collected in the thread's buffer and handed to a stream that has room.
TEST(RemoteCallForm, ASmallCallIsWrittenWithoutAllocating)
{
    auto* collection = new Collection;
    collection->setOwnership(CmContainer::kOwning);
    collection->add(new CmString("a short text"));
    DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    message.addArgument(holding(collection));
    message.addArgument(new CmVariant(7));
    const Reference target(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), "target", nullptr);
    FMemoryStream request;
    // The first call gives the thread's buffer and the stream their room.
    ASSERT_TRUE(writeRemoteCall(request, FUID(9, 9, 9, 9), target, message));
    const std::int64_t size = request.getSize();
    request.reset();
    const std::uint64_t before = threadHeapAllocations();
    ASSERT_TRUE(writeRemoteCall(request, FUID(9, 9, 9, 9), target, message));
    EXPECT_EQ(threadHeapAllocations() - before, 0u);
    EXPECT_EQ(request.getSize(), size);
}

// A record table holds a call of a few values in its own slots. An id that
// comes again is no new record: the first keeps its place, and the table
// counts it once, so that a call repeating a few ids costs no more room than
// those ids.
TEST(RecordTable, AnIdAddedAgainKeepsItsFirstRecordAndCountsOnce)
{
    // As many records as the slots held inline take: half of them come
    // again and again before the other half.
    constexpr std::int64_t kIds = 8;
    RecordTable<std::int64_t, std::int64_t> table;
    const std::uint64_t before = threadHeapAllocations();
    for (std::int64_t id = 1; id <= kIds / 2; ++id)
        ASSERT_TRUE(table.add(id, id * 10));
    for (int round = 0; round < 100; ++round)
        for (std::int64_t id = 1; id <= kIds / 2; ++id)
            ASSERT_FALSE(table.add(id, -1)) << id;
    for (std::int64_t id = kIds / 2 + 1; id <= kIds; ++id)
        ASSERT_TRUE(table.add(id, id * 10));
    EXPECT_EQ(threadHeapAllocations(), before) << "the table grew for ids it had";
    for (std::int64_t id = 1; id <= kIds; ++id)
    {
        ASSERT_NE(table.find(id), nullptr) << id;
        EXPECT_EQ(*table.find(id), id * 10) << id;
    }
    int records = 0;
    table.forEach([&records](std::int64_t, std::int64_t) { ++records; });
    EXPECT_EQ(records, kIds);
}

// The bytes with every occurrence of one 8-byte id replaced by another.
void replaceID(FMemoryStream& stream, std::int64_t from, std::int64_t to)
{
    std::uint8_t* bytes = const_cast<std::uint8_t*>(stream.getData());
    const auto size = static_cast<std::size_t>(stream.getSize());
    for (std::size_t at = 0; at + sizeof from <= size; ++at)
        if (std::memcmp(bytes + at, &from, sizeof from) == 0)
            std::memcpy(bytes + at, &to, sizeof to);
}

// A call may give a record the id of the record it lies in (a peer's bytes
// say what they like): the inner record, read first, keeps the id, mentions
// of it find the inner one, and the outer one is held once, by the list the
// call's arguments go to.
TEST(RemoteCallForm, ARecordInsideARecordOfTheSameIdKeepsTheID)
{
    auto* text = new CmString("inner");
    DispatchMessage message(ITestMe::iid, 1, 0);
    CmVariant* outer = holding(text);
    message.addArgument(outer);
    text->addRef();
    message.addArgument(holding(text));
    const Reference target(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), nullptr, nullptr);
    FMemoryStream request;
    ASSERT_TRUE(writeRemoteCall(request, FUID(9, 9, 9, 9), target, message));
    // The text's record and its mention in the second argument take the
    // outer variant's id.
    replaceID(request, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(text)),
              static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(outer)));

    request.rewind();
    RemoteCallRequest read;
    CmLinkedList arguments;
    ASSERT_EQ(read.read(request), RemoteCallRequest::Read::Ok);
    ASSERT_EQ(read.restoreArguments(request, arguments), RemoteCallRequest::Restore::Ok);
    ASSERT_EQ(arguments.count(), 2);
    auto* first = static_cast<CmVariant*>(arguments.at(0));
    auto* second = static_cast<CmVariant*>(arguments.at(1));
    CmObject* inner = first->getObject();
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(inner->isTypeOf("CmString", false));
    EXPECT_EQ(second->getObject(), inner) << "the mention found the outer record";
    EXPECT_EQ(first->addRef(), 2u) << "the outer record is held by the arguments alone";
    first->release();
    arguments.setOwnership(CmContainer::kOwning);
    arguments.removeAll();
}

} // namespace
