// Wrapped components store their state in an attribute tree made by class
// name from the object model below; with the tree linked in, the wrapper's
// binary form carries the state in the binary attribute format and makes
// the component again from it.

#include "base/classfactory.h"
#include "base/cmdelegatingunknown.h"
#include "base/componentservices.h"
#include "base/fobjectarchive.h"
#include "base/fstring.h"
#include "base/fvariant.h"
#include "base/iattributes.h"
#include "base/ipersistentstate.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

namespace
{

// A foreign component that keeps one number.
class Dial final : public IPersistentState
{
public:
    static constexpr FUID cid{0x1B2C3D4E, 0x5F607182, 0x93A4B5C6, 0xD7E8F901};

    // Answers for its own interface and for FUnknown with the same pointer. A successful query
    // adds a reference that the caller must release; a failed one sets the result to null.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPersistentState::iid || iid == FUnknown::iid)
        {
            addRef();
            *obj = static_cast<IPersistentState*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override
    {
        // Kept in a local variable because the member is gone after the delete, while the count
        // still has to be returned.
        const std::uint32_t left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    std::int32_t getClassID(FUID& classID) override
    {
        classID = cid;
        return S_OK;
    }
    std::int32_t saveState(IAttributes* attributes) override
    {
        FVariant value;
        value.setInt(level);
        return attributes->set("level", value);
    }
    std::int32_t restoreState(IAttributes* attributes) override
    {
        FVariant value;
        // A missing "level" fails before the member is written, so the old number stays.
        if (attributes->get("level", value) != S_OK)
            return 1;
        level = value.getInt64();
        return S_OK;
    }

    // Starts at 1 for whoever made the object, so each new Dial needs one release() from its
    // maker.
    std::uint32_t references = 1;
    std::int64_t level = 0;
};

class DialLookup : public ComponentLookup
{
public:
    FUnknown* queryClassInfo(const FUID& classID) override
    {
        // A new Dial starts with level 0, so the 11 and 7 expected by the tests can only come from
        // the restored state. Other classes give null.
        return classID == Dial::cid ? new Dial : nullptr;
    }
};

TEST(FAttributesComponent, WrappedComponentTravelsWithItsState)
{
    DialLookup lookup;
    ComponentLookup::setRegistry(&lookup);
    auto* dial = new Dial;
    dial->level = 11;
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        CmDelegatingUnknown wrapper(dial);
        StreamArchive writer(stream, true);
        EXPECT_TRUE(wrapper.writeBinary(writer));
    }
    dial->release();

    // Writing left the position at the end of the data, so reading has to start over.
    stream->rewind();
    CmDelegatingUnknown read;
    StreamArchive reader(stream, false);
    EXPECT_TRUE(read.readBinary(reader));
    // The registry points at a local object and must be cleared before that object goes out of
    // scope.
    ComponentLookup::setRegistry(nullptr);
    QueryPtr<IPersistentState> state(&read);
    ASSERT_NE(state.get(), nullptr);
    EXPECT_EQ(static_cast<Dial*>(state.get())->level, 11);
}

TEST(FAttributesComponent, WrappedComponentStoresItsClassAndStateAsAttributes)
{
    DialLookup lookup;
    ComponentLookup::setRegistry(&lookup);
    auto* dial = new Dial;
    dial->level = 7;
    SharedRef<FAttributes> attributes(new FAttributes);
    {
        CmDelegatingUnknown wrapper(dial);
        EXPECT_TRUE(wrapper.storeAttributes(attributes));
    }
    dial->release();
    String classID;
    ASSERT_TRUE(attributes->getString("GUID", classID));
    // The text is the four words of cid one after another, eight hex digits each: 0x1B2C3D4E gives
    // "1B2C3D4E", and so on.
    EXPECT_STREQ(classID.text8(), "1B2C3D4E5F60718293A4B5C6D7E8F901");
    FAttributes* state = attributes->getAttributes("ObjData");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getInt64Value("level"), 7);

    CmDelegatingUnknown restored;
    EXPECT_TRUE(restored.restoreAttributes(attributes));
    QueryPtr<IPersistentState> made(&restored);
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(static_cast<Dial*>(made.get())->level, 7);

    // No state to restore from, or no component of the class: false.
    attributes->removeAttribute("ObjData");
    EXPECT_FALSE(restored.restoreAttributes(attributes));
    ComponentLookup::setRegistry(nullptr);
    // Both entries are present this time, so the false result comes from the cleared registry
    // alone: no component of the class can be made.
    SharedRef<FAttributes> complete(new FAttributes);
    complete->setString("GUID", classID, true);
    complete->setObject("ObjData", new FAttributes, true);
    EXPECT_FALSE(restored.restoreAttributes(complete));
}

} // namespace

namespace
{

TEST(FAttributesComponent, ForeignObjectsAreWrappedWhenSetAndRefusedInLists)
{
    SharedRef<FUnknown> tree(ClassFactory::instance()->createByClassID(IAttributes::iid));
    auto* attributes = static_cast<IAttributes*>(tree.get());
    auto* dial = new Dial;
    FVariant value;
    value.setObject(dial);
    EXPECT_EQ(attributes->set("dial", value), 0);
    // One reference is the test's and one belongs to the wrapper that set() put around the foreign
    // object. append() makes no wrapper and refuses, as the next line shows.
    EXPECT_EQ(dial->references, 2u); // the wrapper's
    EXPECT_EQ(attributes->append("dials", value), 1);
    FVariant read;
    EXPECT_EQ(attributes->get("dial", read), 0);
    // The wrapper answers queries for the component, so only its type tells.
    auto* wrapper = dynamic_cast<CmDelegatingUnknown*>(read.getObject());
    EXPECT_NE(wrapper, nullptr);
    QueryPtr<IPersistentState> state(read.getObject());
    // The query goes through the wrapper to the component and returns the Dial itself.
    EXPECT_EQ(state.get(), static_cast<IPersistentState*>(dial));
    read.clear();
    value.clear();
    dial->release();
}

} // namespace
