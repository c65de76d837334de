/*
 * Checks who owns what in a variant value: setters store the caller's pointer as it is, while
 * copying duplicates texts and adds a reference to objects, marking the copy as owner. Ownership
 * is observed from outside, through pointer comparisons and the counts that addRef and release
 * return. The last test fixes which atomic helpers return the old value and which the new one.
 */
#include "base/atomic.h"
#include "base/cmobject.h"
#include "base/fvariant.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FVariant, SettersKeepTheGivenPointersUnowned)
{
    FVariant variant;
    EXPECT_EQ(variant.getType(), FVariant::kEmpty);
    const char* text = "abc";
    variant.setString8(text);
    EXPECT_EQ(variant.getType(), FVariant::kString8);
    // This compares addresses, not characters: the variant must hand back the very pointer it was
    // given.
    EXPECT_EQ(variant.getString8(), text);
    const char16_t* wide = u"abc";
    variant.setString16(wide);
    EXPECT_EQ(variant.getType(), FVariant::kString16);
    EXPECT_EQ(variant.getString16(), wide);
    EXPECT_EQ(variant.getString8(), nullptr);

    auto* object = new CmObject;
    variant.setObject(object);
    EXPECT_EQ(variant.getObject(), object);
    variant.clear(); // unowned: no release
    // The object starts with one reference, so reaching 0 here shows that the variant neither
    // added nor dropped one.
    EXPECT_EQ(object->release(), 0u);
}

TEST(FVariant, NumbersAndGetInt64)
{
    FVariant variant;
    // The value does not fit in 32 bits, so a narrowing on the way in or out would show.
    variant.setInt(-5000000000LL);
    EXPECT_EQ(variant.getInt64(), -5000000000LL);
    variant.setFloat(2.5);
    EXPECT_EQ(variant.getFloat(), 2.5);
    // A stored float is not converted: the integer getter answers 0, not 2.
    EXPECT_EQ(variant.getInt64(), 0);
    FVariant copy(variant);
    EXPECT_EQ(copy.getType(), FVariant::kFloat); // no owned flag for numbers
    EXPECT_EQ(copy.getFloat(), 2.5);
}

TEST(FVariant, CopyOwnsDuplicatesOfTexts)
{
    char text[] = "abc";
    FVariant original;
    original.setString8(text);
    {
        FVariant copy(original);
        EXPECT_EQ(copy.getType(), FVariant::kString8 | FVariant::kOwner);
        EXPECT_NE(copy.getString8(), text);
        EXPECT_STREQ(copy.getString8(), "abc");
        copy.clear();
        EXPECT_EQ(copy.getType(), FVariant::kEmpty);
    }
    EXPECT_EQ(original.getString8(), text);
    EXPECT_STREQ(text, "abc");

    char16_t wide[] = u"wide";
    original.setString16(wide);
    FVariant assigned;
    assigned.setInt(1);
    assigned = original;
    EXPECT_TRUE(assigned.isOwner());
    EXPECT_NE(assigned.getString16(), wide);
    EXPECT_EQ(std::memcmp(assigned.getString16(), u"wide", sizeof(u"wide")), 0);
    FVariant& same = assigned;
    // Freeing the old text before copying would read freed memory here, since source and target
    // are the same object.
    assigned = same; // a self-assignment keeps the text
    EXPECT_EQ(std::memcmp(assigned.getString16(), u"wide", sizeof(u"wide")), 0);

    FVariant nullText;
    nullText.setString8(nullptr);
    FVariant nullCopy(nullText);
    // With a null text there is nothing to duplicate, so the copy does not get the owner flag.
    EXPECT_EQ(nullCopy.getType(), FVariant::kString8);
}

TEST(FVariant, CopyHoldsAReferenceToTheObject)
{
    auto* object = new CmObject;
    FVariant original;
    original.setObject(object);
    {
        FVariant copy(original);
        EXPECT_TRUE(copy.isOwner());
        // One reference from creation, one from the copy and one from this call make 3. Once the
        // copy is gone, the same call gives 2.
        EXPECT_EQ(object->addRef(), 3u);
        object->release();
    }
    EXPECT_EQ(object->addRef(), 2u);
    object->release();
    EXPECT_EQ(object->release(), 0u);
}

TEST(AtomicCounters, ReturnValues)
{
    volatile std::int32_t value = 10;
    EXPECT_EQ(interlockedAdd(&value, 5), 15);
    // interlockedAdd returns the new value, the next three the old one: increment answers 15 and
    // leaves 16, decrement answers 16 and leaves 15, and adding -20 answers 15 and leaves -5.
    EXPECT_EQ(atomicIncrement(&value), 15);
    EXPECT_EQ(atomicDecrement(&value), 16);
    EXPECT_EQ(atomicExchangeAdd(&value, -20), 15);
    EXPECT_EQ(value, -5);
    // The second argument is the expected value, the third the replacement; on a mismatch nothing
    // is written.
    EXPECT_FALSE(atomicCompareAndSwap(&value, 3, 7));
    EXPECT_EQ(value, -5);
    EXPECT_TRUE(atomicCompareAndSwap(&value, -5, 7));
    EXPECT_EQ(value, 7);
    value = INT32_MAX;
    EXPECT_EQ(interlockedAdd(&value, 1), INT32_MIN); // wraps like the hardware
}
