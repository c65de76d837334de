// The attribute bag that components get from the class registry.

#include "base/fattributebag.h"

#include "base/classfactory.h"
#include "base/cmstring.h"
#include "base/sharedref.h"

#include "countedunknown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// A foreign object that counts its references.
using Foreign = CountedUnknown<>;

// Googletest builds a new fixture for each test, so each one starts with an empty bag.
struct AttributeBag : ::testing::Test
{
    // The created object is held only for the length of the call. The reference that
    // queryInterface adds is the one returned, and the caller has to release it. An unknown class
    // or interface gives null.
    static IAttributeBag* newBag(const FUID& classID)
    {
        SharedRef<FUnknown> created(ClassFactory::instance()->createByClassID(classID));
        void* bag = nullptr;
        return created && created->queryInterface(IAttributeBag::iid, &bag) == S_OK
                   ? static_cast<IAttributeBag*>(bag)
                   : nullptr;
    }

    SharedRef<IAttributeBag> bag{newBag(IAttributeBag::iid)};
};

TEST_F(AttributeBag, NumbersAndTexts)
{
    ASSERT_TRUE(bag);
    EXPECT_TRUE(bag->isEmpty());
    EXPECT_EQ(bag->setInt("i", 12), 1);
    EXPECT_EQ(bag->setFloat("f", 1.5), 1);
    EXPECT_EQ(bag->setString("s", u"34 text"), 1);
    EXPECT_FALSE(bag->isEmpty());

    std::int64_t integer = -1;
    // A text answers a number request with its leading digits, so "34 text" reads as 34. The
    // failed lookup after it leaves the variable untouched.
    EXPECT_TRUE(bag->getInt("s", &integer));
    EXPECT_EQ(integer, 34);
    EXPECT_FALSE(bag->getInt("missing", &integer));
    EXPECT_EQ(integer, 34);
    EXPECT_EQ(bag->getIntValue("i"), 12);
    // The value getters cannot tell a missing attribute from a stored zero; getInt and getFloat
    // can, through their result.
    EXPECT_EQ(bag->getIntValue("missing"), 0);
    double real = 0;
    EXPECT_TRUE(bag->getFloat("f", &real));
    EXPECT_EQ(real, 1.5);
    EXPECT_EQ(bag->getFloatValue("missing"), 0.0);
    EXPECT_EQ(std::u16string(bag->getString("s")), u"34 text");
    EXPECT_EQ(bag->getString("missing"), nullptr);

    EXPECT_TRUE(bag->hasAttribute("i"));
    EXPECT_TRUE(bag->removeAttribute("i"));
    EXPECT_FALSE(bag->removeAttribute("i"));
}

TEST_F(AttributeBag, CopyToPassesNumbersAndTextsOnly)
{
    // The same kind of bag is also registered under a second class ID.
    SharedRef<IAttributeBag> target(newBag(IAttributeBag::otherIID));
    ASSERT_TRUE(target);
    bag->setInt("i", 1);
    bag->setFloat("f", 2);
    bag->setString("s", u"3");
    const char bytes[] = "xyz";
    bag->setBinary("b", bytes, 3);
    bag->copyTo(target);
    EXPECT_EQ(target->getIntValue("i"), 1);
    EXPECT_EQ(target->getFloatValue("f"), 2.0);
    EXPECT_EQ(std::u16string(target->getString("s")), u"3");
    EXPECT_FALSE(target->hasAttribute("b"));
}

TEST_F(AttributeBag, BinaryBlocks)
{
    const char bytes[] = "abcd";
    // A block needs a name, data and a positive size. A refused call must not leave an empty
    // attribute behind, which isEmpty checks.
    EXPECT_FALSE(bag->setBinary("b", bytes, 0));
    EXPECT_FALSE(bag->setBinary("b", bytes, -4));
    EXPECT_FALSE(bag->setBinary("b", nullptr, 4));
    EXPECT_FALSE(bag->setBinary(nullptr, bytes, 4));
    EXPECT_TRUE(bag->isEmpty());

    ASSERT_TRUE(bag->setBinary("b", bytes, 4));
    const void* stored = bag->getBinaryData("b", 4);
    ASSERT_TRUE(stored);
    // The bag keeps its own copy of the bytes, so the caller's buffer may go away.
    EXPECT_NE(stored, static_cast<const void*>(bytes));
    EXPECT_EQ(std::memcmp(stored, bytes, 4), 0);
    // Asking for 5 bytes of a 4-byte block gives null instead of a block that is too short.
    EXPECT_EQ(bag->getBinaryData("b", 5), nullptr);

    const void* data = nullptr;
    std::int32_t size = 0;
    ASSERT_TRUE(bag->getBinary("b", &data, &size));
    EXPECT_EQ(data, stored);
    EXPECT_EQ(size, 4);
    EXPECT_FALSE(bag->getBinary("b", nullptr, &size));
    bag->setInt("n", 1);
    EXPECT_FALSE(bag->getBinary("n", &data, &size));
}

TEST_F(AttributeBag, ObjectsArePointedToAndForeignOnesWrapped)
{
    SharedRef<CmString> object(new CmString("o"));
    EXPECT_TRUE(bag->setObject("o", static_cast<CmObject*>(object.get())));
    EXPECT_EQ(bag->getObject("o"), object.get());
    // The count is back at 1 after this pair, so the bag holds no reference of its own. The caller
    // must keep the object alive for as long as the bag may hand it out.
    object->addRef();
    EXPECT_EQ(object->release(), 1u);

    // The count starts at 1 and the test raises it to 2. The bag takes one of these over without
    // adding any, and gives it up when the attribute is set to null, which leaves 1 for the last
    // release to delete the object.
    auto* foreign = new Foreign;
    foreign->addRef();                         // the test's own look at it
    EXPECT_TRUE(bag->setObject("f", foreign)); // the bag takes over the first reference
    EXPECT_EQ(foreign->references, 2u);
    CmObject* wrapper = bag->getObject("f");
    ASSERT_TRUE(wrapper);
    // getObject answers with a CmObject, which a foreign object is not, so the bag gives out a
    // wrapper around it.
    EXPECT_TRUE(wrapper->isA("CmDelegatingUnknown"));

    EXPECT_TRUE(bag->setObject("f", nullptr));
    EXPECT_FALSE(bag->hasAttribute("f"));
    EXPECT_EQ(foreign->references, 1u);
    foreign->release();
}

} // namespace
