#include "base/cmdelegatingunknown.h"

#include "base/attributeaccess.h"
#include "base/classfactory.h"
#include "base/cmuid.h"
#include "base/componentservices.h"
#include "base/fattributevalue.h"
#include "base/fvariant.h"
#include "base/iattributes.h"
#include "base/ipersistentstate.h"
#include "base/sharedref.h"

#include "countedunknown.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Stands in for the attribute tree of the persistence layer, which this
// library does not link: it keeps integers by name and writes them as a
// count and name-value pairs.
class StandInAttributes : public CmObject, public IAttributes
{
public:
    DECLARE_CMOBJECT_CLASS(StandInAttributes, CmObject)

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IAttributes::iid)
        {
            // The reference is added before the pointer goes out, so the caller owns one and has
            // to release it.
            addRef();
            *obj = static_cast<IAttributes*>(this);
            return S_OK;
        }
        return CmObject::queryInterface(iid, obj);
    }
    // Both calls forward to the CmObject count, so the tree has a single count whichever interface
    // it is held through.
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t set(const char* name, const FVariant& value) override
    {
        // The value is taken as an integer whatever the variant holds, and a name already present
        // is overwritten.
        values[name] = value.getInt64();
        return 0;
    }
    std::int32_t get(const char* name, FVariant& value) override
    {
        // A missing name returns 1 and leaves the variant as it was; Counter::restoreState turns
        // that into E_FAIL.
        const auto found = values.find(name);
        if (found == values.end())
            return 1;
        value.setInt(found->second);
        return 0;
    }
    // The operations below that the tests don't need report failure, or a size or count of 0, so a
    // caller that came to depend on them would not pass by accident.
    std::int32_t append(const char*, const FVariant&) override { return 1; }
    std::int32_t setBinary(const char*, const void*, std::uint32_t, bool) override { return 1; }
    std::int32_t next(const char*, FVariant&) override { return 1; }
    std::int32_t count(const char*) override { return 0; }
    std::int32_t rewindList(const char*) override { return 1; }
    std::int32_t rewindAll() override { return 1; }
    std::int32_t getBinary(const char*, void*, std::uint32_t) override { return 1; }
    std::uint32_t getBinarySize(const char*) override { return 0; }

    // The map iterates in name order, so the bytes don't depend on the order of the set calls.
    // That lets a test compare the stream with fixed hex.
    bool writeBinary(FObjectArchive& archive) override
    {
        if (!archive.stream->writeInt32(static_cast<std::int32_t>(values.size())))
            return false;
        for (const auto& [name, value] : values)
            if (!archive.stream->writeStr8(name.c_str()) || !archive.stream->writeInt64(value))
                return false;
        return true;
    }
    // Entries are added to those already in the map. A count of 0 succeeds with nothing read, so a
    // record without "value" fails later, in restoreState, and not here.
    bool readBinary(FObjectArchive& archive) override
    {
        std::int32_t count = 0;
        if (!archive.stream->readInt32(count))
            return false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            // The string comes back as an array the caller must free. The unique_ptr does so on
            // the early return as well, and a null name is treated as a failed read.
            std::unique_ptr<char[]> name(archive.stream->readStr8());
            std::int64_t value = 0;
            if (!name || !archive.stream->readInt64(value))
                return false;
            values[name.get()] = value;
        }
        return true;
    }

    std::map<std::string, std::int64_t> values;
};
MetaClass StandInAttributes::metaClassRecord("StandInAttributes", createObject<StandInAttributes>, nullptr,
                                             &CmObject::metaClassRecord);

// Stands in for the persistence layer's access: its trees are stand-in
// trees, passed through the tree pointer that the base library never
// looks into. Only what the wrapper's binary form needs is offered.
class StandInAccess final : public AttributeAccess
{
public:
    // The tree pointer is an opaque handle made from the exact StandInAttributes pointer.
    // Converting to a base class before the cast would give standIn an address it can't turn back.
    FAttributes* createTree() override { return reinterpret_cast<FAttributes*>(new StandInAttributes); }
    // The handle is first turned back into its real type, so that the conversion to CmObject or
    // IAttributes can adjust the address for the base in question.
    CmObject* asObject(FAttributes* tree) override { return standIn(tree); }
    IAttributes* asInterface(FAttributes* tree) override { return standIn(tree); }

    bool setInt64(FAttributes*, const char*, std::int64_t) override { return false; }
    bool getInt64(FAttributes*, const char*, std::int64_t&) override { return false; }
    bool setDouble(FAttributes*, const char*, double) override { return false; }
    bool getDouble(FAttributes*, const char*, double&) override { return false; }
    bool setString(FAttributes*, const char*, const ConstString&) override { return false; }
    bool getString(FAttributes*, const char*, String&) override { return false; }
    bool setObject(FAttributes*, const char*, CmObject*) override { return false; }
    CmObject* getObject(FAttributes*, const char*, const char*) override { return nullptr; }
    FAttributes* getAttributes(FAttributes*, const char*) override { return nullptr; }
    bool appendObject(FAttributes*, const char*, CmObject*) override { return false; }
    std::int32_t countList(FAttributes*, const char*) override { return 0; }
    CmObject* nextObject(FAttributes*, const char*) override { return nullptr; }
    bool rewindList(FAttributes*, const char*) override { return false; }
    bool setBinary(FAttributes*, const char*, const void*, std::uint32_t) override { return false; }
    const void* getBinaryData(FAttributes*, const char*) override { return nullptr; }
    std::uint32_t getBinarySize(FAttributes*, const char*) override { return 0; }

private:
    // Valid only for handles that createTree returned, since the cast checks nothing.
    static StandInAttributes* standIn(FAttributes* tree)
    {
        return reinterpret_cast<StandInAttributes*>(tree);
    }
};

// A component object that is not a framework object: its state is one
// number. Tests make its operations fail on request.
class Counter final : public CountedUnknown<IPersistentState>
{
public:
    // TestRegistry makes a new Counter for this ID, which is how a stored record finds its way
    // back to the class.
    static constexpr FUID cid{0x51A7E000, 0x00010002, 0x00030004, 0x00050006};

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPersistentState::iid)
        {
            addRef();
            *obj = static_cast<IPersistentState*>(this);
            return S_OK;
        }
        return CountedUnknown::queryInterface(iid, obj);
    }
    std::int32_t getClassID(FUID& classID) override
    {
        // The ID is filled in even when the call is set to fail, so a caller has to go by the
        // result code.
        classID = cid;
        return classIDFails ? E_FAIL : S_OK;
    }
    std::int32_t saveState(IAttributes* attributes) override
    {
        FVariant stored;
        stored.setInt(value);
        // With saveFails set, the tree is not touched. Otherwise the number goes in under the name
        // that restoreState looks up.
        return saveFails ? E_FAIL : attributes->set("value", stored);
    }
    std::int32_t restoreState(IAttributes* attributes) override
    {
        FVariant stored;
        if (attributes->get("value", stored) != 0)
            return E_FAIL;
        // Reached only when the name was found; after a failed restore the old number is still
        // there.
        value = stored.getInt64();
        return S_OK;
    }

    std::int64_t value = 0;
    bool classIDFails = false;
    bool saveFails = false;
};

// A component object without persistent state.
class Plain final : public CountedUnknown<>
{
public:
    // The registry can make this class too, which lets a test get past creation and fail at the
    // missing persistent state.
    static constexpr FUID cid{0x0001A100, 0, 0, 1};
};

// Makes the two test components by class ID. A new object carries its first reference, which
// passes to the caller; an unknown ID gives null.
class TestRegistry : public ComponentLookup
{
public:
    FUnknown* queryClassInfo(const FUID& classID) override
    {
        // Recorded before the lookup, so IDs that lead to nothing are listed as well.
        requested.push_back(classID);
        if (classID == Counter::cid)
            return new Counter;
        if (classID == Plain::cid)
            return new Plain;
        return nullptr;
    }
    std::vector<FUID> requested;
};

// Records who reported a use and who gave it back. The pointers are kept without a reference, so
// after the wrapper has gone they may be compared but not followed.
class TestOwner : public ComponentOwner
{
public:
    std::int32_t addUse(FUnknown* user) override
    {
        added.push_back(user);
        return ++uses;
    }
    std::int32_t releaseUse(FUnknown* user) override
    {
        released.push_back(user);
        return --uses;
    }
    std::int32_t uses = 0;
    std::vector<FUnknown*> added;
    std::vector<FUnknown*> released;
};

// The wrapped object as the wrapper answers for FUnknown, or null.
FUnknown* wrappedObject(CmDelegatingUnknown& wrapper)
{
    // The query adds a reference, which is dropped at once. The pointer returned is therefore
    // borrowed and good only while the wrapper, or someone else, still holds the object.
    void* answer = nullptr;
    if (wrapper.queryInterface(FUnknown::iid, &answer) != S_OK)
        return nullptr;
    auto* object = static_cast<FUnknown*>(answer);
    object->release();
    return object;
}

class CmDelegatingUnknownTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The registry and the access live in this fixture and are passed by address, so TearDown
        // must take both out before the members are destroyed.
        ComponentLookup::setRegistry(&registry);
        AttributeAccess::install(&access);
    }
    void TearDown() override
    {
        AttributeAccess::install(nullptr);
        ComponentLookup::setRegistry(nullptr);
    }

    TestRegistry registry;
    StandInAccess access;
};

TEST_F(CmDelegatingUnknownTest, HoldsOneReferenceAndTellsItsOwner)
{
    auto* counter = new Counter;
    TestOwner owner;
    auto* wrapper = new CmDelegatingUnknown(counter, &owner);
    // One reference from new, held by the test, and one that the wrapper added.
    EXPECT_EQ(counter->references, 2u);
    EXPECT_EQ(owner.uses, 1);
    ASSERT_EQ(owner.added.size(), 1u);
    EXPECT_EQ(owner.added[0], static_cast<FUnknown*>(wrapper));
    {
        // A copy shares the object but has no owner.
        CmDelegatingUnknown copy(*wrapper);
        EXPECT_EQ(counter->references, 3u);
        // The clone comes with its own reference, which SharedRef gives back at the end of the
        // block.
        SharedRef<CmObject> cloned(wrapper->clone());
        EXPECT_EQ(counter->references, 4u);
        EXPECT_EQ(owner.uses, 1);
    }
    // The copy and the clone have each returned their reference: 4 goes back to 2.
    EXPECT_EQ(counter->references, 2u);
    wrapper->release();
    EXPECT_EQ(counter->references, 1u);
    EXPECT_EQ(owner.uses, 0);
    ASSERT_EQ(owner.released.size(), 1u);
    // The wrapper has been destroyed by now, so only the addresses are compared.
    EXPECT_EQ(owner.released[0], owner.added[0]);
    counter->release();
}

TEST_F(CmDelegatingUnknownTest, QueriesGoToTheWrappedObject)
{
    auto* plain = new Plain;
    CmDelegatingUnknown wrapper(plain);
    // From here the wrapper's reference is the only one, so the count of 2 below is the wrapper's
    // and the query's.
    plain->release();

    void* answer = nullptr;
    ASSERT_EQ(wrapper.queryInterface(FUnknown::iid, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<void*>(plain));
    EXPECT_EQ(plain->references, 2u);
    plain->release();
    // Not even the wrapper's own framework interfaces.
    EXPECT_EQ(wrapper.queryInterface(FObject::iid, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);

    CmDelegatingUnknown empty;
    // Set to something other than null first, so the check below proves that a failed query clears
    // the pointer.
    answer = &wrapper;
    EXPECT_EQ(empty.queryInterface(FUnknown::iid, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
}

TEST_F(CmDelegatingUnknownTest, WrappersOfTheSameObjectAreEqual)
{
    auto* plain = new Plain;
    auto* other = new Plain;
    CmDelegatingUnknown a(plain);
    CmDelegatingUnknown b(plain);
    CmDelegatingUnknown c(other);
    plain->release();
    other->release();
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_TRUE(b.isEqual(&a));
    // Equality goes by the identity of the wrapped object: a and c both wrap a Plain, but not the
    // same one.
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_EQ(wrappedObject(a), wrappedObject(b));
    CmUID notAWrapper;
    EXPECT_FALSE(a.isEqual(&notAWrapper));
    EXPECT_TRUE(a.isEqual(&a));
}

TEST_F(CmDelegatingUnknownTest, StoredByClassIDAndStateAndMadeAgainThroughTheRegistry)
{
    auto* counter = new Counter;
    counter->value = 42;
    CmDelegatingUnknown wrapper(counter);
    counter->release();
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        ASSERT_TRUE(wrapper.writeBinary(writer));
    }
    // The class ID as a CmUID, then the attribute tree.
    std::vector<std::uint8_t> expected;
    {
        MemoryStream idStream;
        TestArchive idWriter(&idStream, true);
        // The expected ID bytes come from CmUID itself, so this test fixes the order of the parts
        // and not the form of the ID.
        CmUID(Counter::cid.getData()).writeBinary(idWriter);
        expected = idStream.bytes;
    }
    // The first four bytes are the count, 1. The next four are the name's length, 6, which
    // includes its final zero, and 2A at the end is 42 stored low byte first.
    const std::vector<std::uint8_t> tree =
        bytesFromHex("01 00 00 00 06 00 00 00 76 61 6C 75 65 00 2A 00 00 00 00 00 00 00"); // 1, "value", 42
    expected.insert(expected.end(), tree.begin(), tree.end());
    EXPECT_EQ(stream.hex(), hexBytes(expected));

    // The target wrapper already holds an object, to show that reading replaces it and returns its
    // reference.
    auto* previous = new Plain;
    CmDelegatingUnknown read(previous);
    stream.seek(0, 0);
    TestArchive reader(&stream, false);
    ASSERT_TRUE(read.readBinary(reader));
    EXPECT_EQ(previous->references, 1u); // given back
    previous->release();
    ASSERT_EQ(registry.requested.size(), 1u);
    EXPECT_EQ(registry.requested[0], Counter::cid);
    QueryPtr<IPersistentState> state(wrappedObject(read));
    ASSERT_NE(state.get(), nullptr);
    // The cast holds because the registry answers this class ID with a Counter.
    auto* made = static_cast<Counter*>(state.get());
    EXPECT_NE(made, counter);
    EXPECT_EQ(made->value, 42);
    EXPECT_EQ(made->references, 2u); // the wrapper's and the query's
}

TEST_F(CmDelegatingUnknownTest, WritingFailsWithoutPersistentState)
{
    auto* plain = new Plain;
    CmDelegatingUnknown plainWrapper(plain);
    plain->release();
    // Four ways to fail: no persistent state, no object at all, no class ID, and a state that
    // can't be saved.
    CmDelegatingUnknown empty;

    auto* noID = new Counter;
    noID->classIDFails = true;
    CmDelegatingUnknown noIDWrapper(noID);
    noID->release();
    auto* noState = new Counter;
    noState->saveFails = true;
    CmDelegatingUnknown noStateWrapper(noState);
    noState->release();

    for (CmDelegatingUnknown* wrapper : {&plainWrapper, &empty, &noIDWrapper, &noStateWrapper})
    {
        MemoryStream stream;
        TestArchive writer(&stream, true);
        EXPECT_FALSE(wrapper->writeBinary(writer));
        // Even a failure in saveState leaves the stream empty, so nothing may be written, not even
        // the class ID, until the state has been gathered.
        EXPECT_TRUE(stream.bytes.empty());
    }
}

TEST_F(CmDelegatingUnknownTest, ReadingFailsForComponentsThatCannotBeMadeOrRestored)
{
    // Puts a record together from a class ID and raw tree bytes, so a case can pair a good ID with
    // a damaged tree.
    auto bytesFor = [](const FUID& classID, const char* tree)
    {
        MemoryStream stream;
        TestArchive writer(&stream, true);
        CmUID(classID.getData()).writeBinary(writer);
        const std::vector<std::uint8_t> treeBytes = bytesFromHex(tree);
        stream.bytes.insert(stream.bytes.end(), treeBytes.begin(), treeBytes.end());
        return stream.bytes;
    };
    // A complete tree with one entry, "value" = 7. Cases that use it must fail for some other
    // reason than the tree.
    const char* valueTree = "01 00 00 00 06 00 00 00 76 61 6C 75 65 00 07 00 00 00 00 00 00 00";

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Tells whether the wrapper holds any object after the failure, without saying which one.
        bool keepsAnObject;
    };
    const Case cases[] = {
        {"unknown class ID", bytesFor(FUID(9, 9, 9, 9), valueTree), false},
        {"no persistent state", bytesFor(Plain::cid, valueTree), true},
        {"tree cut short", bytesFor(Counter::cid, "01 00 00 00 06 00"), true},
        {"state lacks the value", bytesFor(Counter::cid, "00 00 00 00"), true},
        {"no class ID", bytesFromHex("21 00 00"), true}, // the old object stays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* previous = new Plain;
        // The wrapper starts with an object, so a null afterwards means that the failed read let
        // it go.
        CmDelegatingUnknown wrapper(previous);
        previous->release();
        MemoryStream stream(c.bytes);
        TestArchive reader(&stream, false);
        EXPECT_FALSE(wrapper.readBinary(reader));
        EXPECT_EQ(wrappedObject(wrapper) != nullptr, c.keepsAnObject);
    }

    // Without a registry nothing can be made.
    ComponentLookup::setRegistry(nullptr);
    CmDelegatingUnknown wrapper;
    // The same kind of record reads well while a registry is installed, so the failure comes from
    // its absence alone.
    MemoryStream stream(bytesFor(Counter::cid, valueTree));
    TestArchive reader(&stream, false);
    EXPECT_FALSE(wrapper.readBinary(reader));
    EXPECT_EQ(wrappedObject(wrapper), nullptr);
}

TEST_F(CmDelegatingUnknownTest, RegisteredByNameWithoutObject)
{
    // SharedRef takes over the reference that comes with the created object and releases it at the
    // end.
    SharedRef<FUnknown> created(ClassFactory::instance()->createByName("CmDelegatingUnknown"));
    ASSERT_NE(created.get(), nullptr);
    // The wrapper answers no query, so the created pointer is taken as the
    // FObject that create functions return.
    CmObject* object = castToCmObject(static_cast<FObject*>(created.get()));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isA("CmDelegatingUnknown"));
    EXPECT_EQ(wrappedObject(*static_cast<CmDelegatingUnknown*>(object)), nullptr);
}

// An attribute value holding a component object stores it through a
// wrapper and reads back the new instance that the wrapper made.
TEST_F(CmDelegatingUnknownTest, AttributeValuesStoreInterfacesThroughTheWrapper)
{
    auto* counter = new Counter;
    counter->value = 42;
    MemoryStream stream;
    {
        FAttributeValue value;
        // With kOwned the value takes over the test's reference, so the test doesn't release the
        // counter itself.
        value.setUnknown(counter, FAttributeValue::kOwned);
        TestArchive writer(&stream, true);
        ASSERT_TRUE(value.writeBinary(writer));
    }
    stream.position = 0;
    TestArchive reader(&stream, false);
    FAttributeValue read;
    ASSERT_TRUE(read.readBinary(reader));
    EXPECT_EQ(read.getFlags(), FAttributeValue::kInterface | FAttributeValue::kOwned);
    // getUnknown gives the plain FUnknown, so the cast goes down by way of the interface that
    // Counter implements.
    auto* restored = static_cast<Counter*>(static_cast<IPersistentState*>(read.getUnknown()));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->value, 42);
    // The value is the one holder once the wrapper has gone.
    EXPECT_EQ(restored->references, 1u);
}

} // namespace
