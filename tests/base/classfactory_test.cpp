/*
 * Checks how class records are found by name or class ID, how objects are created from them, and
 * which identity is written for an object. The MetaClass objects at namespace scope register
 * themselves when they are constructed, before any test runs; the tests then only query the one
 * shared factory. Objects of one source file are constructed in the order of their definitions,
 * and some tests rely on that order. Created objects arrive with one reference, which the test has
 * to give back.
 */
#include "base/classfactory.h"
#include "base/cmobject.h"
#include "base/ipersistentstate.h"
#include "base/istring.h"
#include "base/sharedref.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A complete class with name, create function, class ID, parent and version, used as the normal
// case. Its cid is constexpr and therefore has its value before any record is constructed.
class TestWidget : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(TestWidget, CmObject)
    static constexpr FUID cid{0x1C0FFEE0, 0x12345678, 0x9ABCDEF0, 0x0BADF00D};
};
MetaClass TestWidget::metaClassRecord("TestWidget", createObject<TestWidget>, &TestWidget::cid,
                                      &CmObject::metaClassRecord, 3);

// Registered with a parent but without create function, as abstract classes are.
MetaClass abstractRecord("TestAbstract", nullptr, nullptr, &CmObject::metaClassRecord);

// Neither create function nor parent: not registered at all.
constexpr FUID unregisteredCid{0x0000000F, 0, 0, 1};
MetaClass unregisteredRecord("TestUnregistered", nullptr, &unregisteredCid);

// A second record under an earlier name: the earlier one wins.
FUnknown* createPlainCmObject()
{
    // Makes an object whose class name is "CmObject", so a test can tell from the result which of
    // the two "TestWidget" records was used.
    return createObject<CmObject>();
}
// Has to stay below the record of TestWidget, because the order of definition decides which
// registration is the earlier one.
MetaClass duplicateRecord("TestWidget", createPlainCmObject);

// A class written under another name, and the alias that gives it that name.
class TestPersisted : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(TestPersisted, CmObject)
};
MetaClass TestPersisted::metaClassRecord("TestPersisted", createObject<TestPersisted>, nullptr,
                                         &CmObject::metaClassRecord);
// Constructing the alias also changes the original record: its persistentName becomes "Persisted".
// The original must therefore be defined first.
MetaClass persistedAlias(TestPersisted::metaClassRecord, "Persisted");

// A component known by class ID only: the create function answers the
// interface whose ID is the class ID.
class TestComponent : public FObject, public IPersistentState
{
public:
    DECLARE_CLASS_NAMES(TestComponent, FObject)
    static constexpr FUID cid{0x7E57C0DE, 0x00010002, 0x00030004, 0x00050006};

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPersistentState::iid)
        {
            // The caller receives a reference of its own, so the count goes up before the pointer
            // is handed out.
            addRef();
            *obj = static_cast<IPersistentState*>(this);
            return S_OK;
        }
        return FObject::queryInterface(iid, obj);
    }
    // Both base classes declare the counting functions. Forwarding them to FObject keeps a single
    // count, whichever interface a caller holds.
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t getClassID(FUID& classID) override
    {
        classID = cid;
        return S_OK;
    }
    std::int32_t saveState(IAttributes*) override { return S_OK; }
    std::int32_t restoreState(IAttributes*) override { return S_OK; }
};
FUnknown* createTestComponent()
{
    // The new object starts with one reference and the interface query adds a second. Releasing
    // the first leaves exactly one, which passes to the caller with the returned pointer.
    auto* component = new TestComponent;
    IPersistentState* state = retainFirstInterface<IPersistentState>(component);
    component->release();
    // The result is an IPersistentState pointer handed out as FUnknown, so a caller may cast it
    // back statically.
    return state;
}
// Without a name, this record can only be found through its class ID.
MetaClass componentRecord(nullptr, createTestComponent, &TestComponent::cid);

// Only the persistent-state interface, not a framework object.
class ForeignComponent : public IPersistentState
{
public:
    explicit ForeignComponent(const FUID& classID) : classID(classID) {}
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPersistentState::iid || iid == FUnknown::iid)
        {
            *obj = this;
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The objects live on the stack of a test, so references are not counted and a release deletes
    // nothing.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    std::int32_t getClassID(FUID& id) override
    {
        id = classID;
        // An invalid ID makes the call fail, which gives the tests a component without any
        // identity.
        return classID.isValid() ? S_OK : E_FAIL;
    }
    std::int32_t saveState(IAttributes*) override { return S_OK; }
    std::int32_t restoreState(IAttributes*) override { return S_OK; }

    FUID classID;
};

// Keeps the last text it was given. Null is stored as "(null)", so it cannot be mistaken for an
// empty text.
class TextReceiver : public IStringResult
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void setText(const char* newText) override { text = newText ? newText : "(null)"; }
    std::string text;
};

// Gives the 32 hex digits of an ID, 8 for each of its four numbers.
std::string hexForm(const FUID& id)
{
    char text[FUID::kStringSize];
    id.toString(text);
    return text;
}

ClassFactory& factory()
{
    return *ClassFactory::instance(true);
}

} // namespace

TEST(ClassFactory, CreatesCmObjectByName)
{
    FUnknown* created = factory().createByName("CmObject");
    ASSERT_NE(created, nullptr);
    CmObject* object = unknownToCmObject(created);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className(), "CmObject");
    // A result of 0 also shows that unknownToCmObject added no reference.
    EXPECT_EQ(created->release(), 0u); // created with a count of 1
}

TEST(ClassFactory, FindsRecordsByNameAndByClassID)
{
    // The addresses are compared: the factory answers the registered record itself, not a copy of
    // it.
    EXPECT_EQ(factory().findByName("TestWidget"), &TestWidget::metaClassRecord);
    EXPECT_EQ(factory().findByName("CmObject"), &CmObject::metaClassRecord);
    EXPECT_EQ(factory().findByClassID(TestWidget::cid), &TestWidget::metaClassRecord);
    // A record without create function can still be found; only creating from it fails.
    EXPECT_EQ(factory().findByName("TestAbstract"), &abstractRecord);
    EXPECT_EQ(TestWidget::metaClassRecord.version, 3);
    EXPECT_EQ(TestWidget::metaClassRecord.parent, &CmObject::metaClassRecord);
}

TEST(ClassFactory, MissesAnswerNull)
{
    EXPECT_EQ(factory().findByName(nullptr), nullptr);
    EXPECT_EQ(factory().findByName(""), nullptr);
    EXPECT_EQ(factory().findByName("NoSuchClass"), nullptr);
    EXPECT_EQ(factory().findByName("testwidget"), nullptr); // names compare byte for byte
    EXPECT_EQ(factory().findByClassID(FUID()), nullptr);
    EXPECT_EQ(factory().findByClassID(FUID(1, 2, 3, 4)), nullptr);
    EXPECT_EQ(factory().createByName(nullptr), nullptr);
    EXPECT_EQ(factory().createByName("NoSuchClass"), nullptr);
    EXPECT_EQ(factory().createByClassID(FUID(1, 2, 3, 4)), nullptr);
}

TEST(ClassFactory, AbstractClassesAreNotCreated)
{
    EXPECT_EQ(factory().createByName("TestAbstract"), nullptr);
}

TEST(ClassFactory, RecordWithoutCreateFunctionOrParentIsNotRegistered)
{
    EXPECT_EQ(factory().findByName("TestUnregistered"), nullptr);
    EXPECT_EQ(factory().findByClassID(unregisteredCid), nullptr);
}

TEST(ClassFactory, EarliestRegistrationOfANameWins)
{
    FUnknown* created = factory().createByName("TestWidget");
    ASSERT_NE(created, nullptr);
    // The later record would have created a plain CmObject, whose name is "CmObject".
    EXPECT_STREQ(unknownToCmObject(created)->className(), "TestWidget");
    created->release();
}

TEST(ClassFactory, CreatesByClassIDAndByItsHexForm)
{
    SharedRef<FUnknown> byId(factory().createByClassID(TestWidget::cid));
    ASSERT_NE(byId.get(), nullptr);
    EXPECT_STREQ(unknownToCmObject(byId)->className(), "TestWidget");

    const std::string hex = hexForm(TestWidget::cid);
    // createByName also accepts the hex form of a class ID, though no record carries that text as
    // its name.
    SharedRef<FUnknown> byHex(factory().createByName(hex.c_str()));
    ASSERT_NE(byHex.get(), nullptr);
    EXPECT_STREQ(unknownToCmObject(byHex)->className(), "TestWidget");

    EXPECT_EQ(factory().createByName("00000000000000000000000000000000"), nullptr);
}

TEST(ClassFactory, ClassIDOnlyRecordsCreateTheirInterface)
{
    EXPECT_EQ(factory().findByClassID(TestComponent::cid), &componentRecord);
    FUnknown* created = factory().createByClassID(TestComponent::cid);
    ASSERT_NE(created, nullptr);
    FUID reported;
    // This cast holds only because the create function returned the IPersistentState part of the
    // object. Another interface pointer here would make the call undefined.
    EXPECT_EQ(static_cast<IPersistentState*>(created)->getClassID(reported), S_OK);
    EXPECT_EQ(reported, TestComponent::cid);
    EXPECT_EQ(created->release(), 0u);
}

TEST(ClassFactory, AliasCreatesTheClassAndBecomesItsPersistentName)
{
    EXPECT_EQ(factory().findByName("Persisted"), &persistedAlias);
    EXPECT_STREQ(persistedAlias.className, "Persisted");
    // The alias takes over the create function but neither the class ID nor the parent, so a
    // search by ID still leads to the original.
    EXPECT_FALSE(persistedAlias.classID.isValid());
    EXPECT_EQ(persistedAlias.parent, nullptr);
    EXPECT_STREQ(TestPersisted::metaClassRecord.persistentName, "Persisted");
    EXPECT_STREQ(TestPersisted::metaClassRecord.className, "TestPersisted");

    SharedRef<FUnknown> created(factory().createByName("Persisted"));
    ASSERT_NE(created.get(), nullptr);
    // The object reports its real class; the alias only changes the name it can be created by.
    EXPECT_STREQ(unknownToCmObject(created)->className(), "TestPersisted");
}

TEST(ClassFactory, WriteClassIdentity)
{
    TextReceiver receiver;
    TestPersisted persisted;
    EXPECT_TRUE(factory().writeClassIdentity(&persisted, &receiver, false));
    EXPECT_EQ(receiver.text, "TestPersisted");
    // The last argument asks for the persistent form: the alias name in place of the class name.
    EXPECT_TRUE(factory().writeClassIdentity(&persisted, &receiver, true));
    EXPECT_EQ(receiver.text, "Persisted");

    FObject unregistered;
    // Without a persistent name, the class name is written even when the persistent form is asked
    // for.
    EXPECT_TRUE(factory().writeClassIdentity(&unregistered, &receiver, true));
    EXPECT_EQ(receiver.text, "FObject");

    // A component that is not a framework object has no class name to offer, so its class ID is
    // written in hex.
    ForeignComponent known(TestWidget::cid);
    EXPECT_TRUE(factory().writeClassIdentity(&known, &receiver, true));
    EXPECT_EQ(receiver.text, hexForm(TestWidget::cid));

    // This ID belongs to no record. The persistent form is refused, since nothing could be created
    // from it later, while the plain form writes the ID anyway.
    ForeignComponent unknown(FUID(1, 2, 3, 4));
    receiver.text.clear();
    EXPECT_FALSE(factory().writeClassIdentity(&unknown, &receiver, true));
    EXPECT_TRUE(factory().writeClassIdentity(&unknown, &receiver, false));
    EXPECT_EQ(receiver.text, "00000001000000020000000300000004");

    ForeignComponent failing{FUID()};
    EXPECT_FALSE(factory().writeClassIdentity(&failing, &receiver, false));
    EXPECT_FALSE(factory().writeClassIdentity(nullptr, &receiver, false));
    EXPECT_FALSE(factory().writeClassIdentity(&persisted, nullptr, false));
}

TEST(MetaClass, IsKindOfWalksTheParents)
{
    EXPECT_TRUE(TestWidget::metaClassRecord.isKindOf("TestWidget"));
    // The parent's name matches too, because the search goes up the chain of parent records.
    EXPECT_TRUE(TestWidget::metaClassRecord.isKindOf("CmObject"));
    EXPECT_FALSE(TestWidget::metaClassRecord.isKindOf("TestPersisted"));
    EXPECT_FALSE(TestWidget::metaClassRecord.isKindOf(nullptr));
    EXPECT_FALSE(componentRecord.isKindOf(nullptr)); // no name never matches
}

TEST(MetaClasses, NameAndIDHashes)
{
    // Buckets for a table of 10. A null name lands where the empty one does. The hash is not a
    // plain sum of the bytes: "FNode" adds up to 460, which would give 0 and not 9.
    const struct
    {
        const char* name;
        std::int32_t bucket;
    } names[] = {// Bytes above 0x7F count as negative values.
                 {"FNode", 9}, {"CmObject", 8}, {"", 0}, {nullptr, 0}, {"\xC4", 6}, {"A\xFF", 9}};
    for (const auto& n : names)
    {
        MetaClasses::SorterByName element{n.name, nullptr};
        EXPECT_EQ(MetaClasses::SorterByName::hash(&element, 10), n.bucket) << (n.name ? n.name : "null");
    }

    const FUID id(0xFFFFFFFF, 2, 3, 4); // the sum wraps at 32 bits to 8
    MetaClasses::SorterByCID element{&id, nullptr};
    EXPECT_EQ(MetaClasses::SorterByCID::hash(&element, 10), 8);
    // The same sum of 8 leaves 1 in a table of 7. Without the wrap, the table of 10 above would
    // give 4.
    EXPECT_EQ(MetaClasses::SorterByCID::hash(&element, 7), 1);
}
