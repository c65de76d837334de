// A variant written into values of each kind: integers, floats kept whole
// for float values, texts, and the text form of the other types.

#include "base/cmstring.h"
#include "base/cmvariant.h"
#include "base/sharedref.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A value reaches the variant as the framework object it is (a value is an
// FUnknown through its object and through its value interface).
FUnknown* unknownOf(CmObject* object)
{
    return object;
}

std::u16string textOf(UValue& value)
{
    char16_t buffer[128] = {};
    value.getString(buffer);
    return buffer;
}
} // namespace

TEST(CmVariantApply, NumbersGoInAsTheValueKindHoldsThem)
{
    SharedRef<UIntValue> whole(new UIntValue(-100, 100));
    SharedRef<UFloatValue> fraction(new UFloatValue(-100.0f, 100.0f));

    EXPECT_TRUE(CmVariant(42).applyTo(unknownOf(whole)));
    EXPECT_EQ(whole->getValue(), 42);
    EXPECT_TRUE(CmVariant(-7.75).applyTo(unknownOf(whole)));
    EXPECT_EQ(whole->getValue(), -7) << "truncated toward zero";

    EXPECT_TRUE(CmVariant(2.5).applyTo(unknownOf(fraction)));
    EXPECT_FLOAT_EQ(fraction->getFloat(), 2.5f) << "a float value keeps the fraction";
    EXPECT_TRUE(CmVariant(9).applyTo(unknownOf(fraction)));
    EXPECT_FLOAT_EQ(fraction->getFloat(), 9.0f);
}

TEST(CmVariantApply, TextsAndTheTextFormOfObjectsGoInAsText)
{
    SharedRef<UStringValue> text(new UStringValue);
    EXPECT_TRUE(CmVariant(u"Bank A").applyTo(unknownOf(text)));
    EXPECT_EQ(textOf(*text), u"Bank A");

    CmVariant narrow;
    narrow.setString8("narrow", true);
    EXPECT_TRUE(narrow.applyTo(unknownOf(text)));
    EXPECT_EQ(textOf(*text), u"narrow");

    CmVariant object;
    object.adoptObject(new CmString(u"held"));
    EXPECT_TRUE(object.applyTo(unknownOf(text)));
    EXPECT_EQ(textOf(*text), u"held");

    SharedRef<UIntValue> whole(new UIntValue(0, 100));
    EXPECT_TRUE(CmVariant(u"57").applyTo(unknownOf(whole))) << "a number value reads the text";
    EXPECT_EQ(whole->getValue(), 57);
}

TEST(CmVariantApply, NothingIsWrittenIntoWhatIsNoValue)
{
    SharedRef<UStringValue> text(new UStringValue(u"before"));
    EXPECT_FALSE(CmVariant().applyTo(unknownOf(text))) << "an empty variant has no text";
    EXPECT_EQ(textOf(*text), u"before");
    SharedRef<CmString> notAValue(new CmString(u"x"));
    EXPECT_FALSE(CmVariant(3).applyTo(unknownOf(notAValue)));
    EXPECT_FALSE(CmVariant(3).applyTo(nullptr));
}
