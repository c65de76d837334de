// CmVariant: conversions between its types, equality and order across
// types, ownership of texts and objects, the bridge to FVariant, and the
// expressions computed from variants.

#include "base/cmvariant.h"

#include "base/cmdelegatingunknown.h"
#include "base/cmstring.h"
#include "base/cmvariantexpression.h"
#include "base/fstring.h"
#include "base/fvariant.h"
#include "base/sharedref.h"

#include "countedunknown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Passing true gives the variant a text it owns; CopiesOwnTheirTexts passes false to have one that
// points at the caller's buffer.
CmVariant text8(const char* text)
{
    CmVariant variant;
    variant.setString8(text, true);
    return variant;
}

CmVariant text16(const char16_t* text)
{
    CmVariant variant;
    variant.setString16(text, true);
    return variant;
}

CmVariant integer(std::int64_t number)
{
    CmVariant variant;
    variant.setInt64(number);
    return variant;
}

std::string textOf(const CmVariant& variant)
{
    String text;
    return variant.toString(text) ? std::string(text.text8()) : std::string("<none>");
}

// Reads the count from what release returns; the addRef before it keeps the net change at zero.
// The object must still be referenced by someone, or the release would drop the last reference.
template <class Object> std::uint32_t refCount(Object* object)
{
    object->addRef();
    return object->release();
}

// Doubles lose their fraction towards zero (-2.9 gives -2) and print with two decimals. Texts
// convert by their leading number, so " 42x" is 42 and "abc" is 0. An empty variant counts as 0
// but has no text.
TEST(CmVariant, ConvertsBetweenItsTypes)
{
    struct Case
    {
        const char* label;
        CmVariant variant;
        std::int64_t asInteger;
        double asFloat;
        const char* asText;
    };
    const Case cases[] = {
        {"double 2.9", CmVariant(2.9), 2, 2.9, "2.90"},  {"double -2.9", CmVariant(-2.9), -2, -2.9, "-2.90"},
        {"double 1.0", CmVariant(1.0), 1, 1.0, "1.00"},  {"integer -5", CmVariant(-5), -5, -5.0, "-5"},
        {"8-bit abc", text8("abc"), 0, 0.0, "abc"},      {"8-bit 3.5", text8("3.5"), 3, 3.5, "3.5"},
        {"8-bit  42x", text8(" 42x"), 42, 42.0, " 42x"}, {"16-bit 17", text16(u"17"), 17, 17.0, "17"},
        {"16-bit x", text16(u"x"), 0, 0.0, "x"},         {"empty", CmVariant(), 0, 0.0, "<none>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.variant.getInt64(), c.asInteger);
        EXPECT_DOUBLE_EQ(c.variant.getFloat(), c.asFloat);
        EXPECT_EQ(textOf(c.variant), c.asText);
    }
}

TEST(CmVariant, EqualityAcrossTypes)
{
    struct Case
    {
        const char* label;
        CmVariant a;
        CmVariant b;
        bool equal;
    };
    // A variant of the text type whose text is null. It equals the empty text, whereas a variant
    // without a type equals neither 0 nor a number.
    CmVariant unset8;
    unset8.setString8(nullptr, false);
    // Numbers and texts are equal when their values agree, and 8-bit and 16-bit texts when their
    // characters do, with case counting.
    const Case cases[] = {
        {"integer 1 and text 1", integer(1), text8("1"), true},
        {"integer 1 and double 1", integer(1), CmVariant(1.0), true},
        {"8-bit a and 16-bit a", text8("a"), text16(u"a"), true},
        {"8-bit a and 16-bit A", text8("a"), text16(u"A"), false},
        {"two empties", CmVariant(), CmVariant(), true},
        {"empty and integer 0", CmVariant(), integer(0), false},
        {"integer 0 and empty", integer(0), CmVariant(), false},
        {"missing and empty 8-bit", unset8, text8(""), true},
        {"missing and 8-bit x", unset8, text8("x"), false},
        {"integers", integer(7), integer(8), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.isEqual(&c.b), c.equal);
    }
    // Has the text "1", but conversion applies between variants only, so another class is unequal.
    CmString notAVariant("1");
    EXPECT_FALSE(integer(1).isEqual(&notAVariant));
}

TEST(CmVariant, OrderIsTextualForTextsAndNumericOtherwise)
{
    struct Case
    {
        const char* label;
        CmVariant a;
        CmVariant b;
        std::int32_t order;
    };
    // Two texts compare as texts whatever their widths, and bytes count as unsigned: E9 is 233 and
    // follows z at 122. As soon as one side is a number the order is numeric, so 10 follows "9",
    // although as texts "10" would come first.
    const Case cases[] = {
        {"8-bit b, 16-bit a", text8("b"), text16(u"a"), 1}, {"bytes unsigned", text8("\xE9"), text8("z"), 1},
        {"integer 10, text 9", integer(10), text8("9"), 1}, {"1.5, 2", CmVariant(1.5), integer(2), -1},
        {"3, 3.0", integer(3), CmVariant(3.0), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.compare(&c.b), c.order);
    }
}

TEST(CmVariant, CopiesOwnTheirTexts)
{
    char buffer[] = "borrowed";
    CmVariant pointing;
    pointing.setString8(buffer, false);
    EXPECT_FALSE(pointing.isOwned());
    // Copying duplicates the text even though the source merely points at the buffer, so the copy
    // does not depend on the buffer's lifetime.
    CmVariant copy(pointing);
    EXPECT_TRUE(copy.isOwned());
    CmVariant owned(pointing);
    // Has to run before the buffer is overwritten; afterwards it would take over the changed text.
    pointing.makeOwned();
    EXPECT_TRUE(pointing.isOwned());
    // Both words have eight characters, so the new one fits the array exactly, terminator
    // included.
    std::strcpy(buffer, "changed!");
    EXPECT_STREQ(copy.getString8(), "borrowed");
    EXPECT_STREQ(pointing.getString8(), "borrowed");
}

// A CmObject is held as it is, without ownership. An object that is not one goes into a
// CmDelegatingUnknown, which the variant owns and which holds a reference to the object.
TEST(CmVariant, ObjectsAreHeldOrWrapped)
{
    SharedRef<CmString> text(new CmString("s"));
    CmVariant held;
    held.setObject(static_cast<CmObject*>(text.get()));
    EXPECT_FALSE(held.isOwned());
    EXPECT_EQ(held.getObject("CmString"), text.get());
    // The lookup by class name also accepts a base class, and gives null for a class the object
    // does not belong to.
    EXPECT_EQ(held.getObject("CmObject"), text.get());
    EXPECT_EQ(held.getObject("CmVariant"), nullptr);
    EXPECT_EQ(textOf(held), "s");

    auto* foreign = new CountedUnknown<>;
    {
        CmVariant wrapped;
        wrapped.setObject(foreign);
        EXPECT_TRUE(wrapped.isOwned());
        EXPECT_NE(wrapped.getObject("CmDelegatingUnknown"), nullptr);
        // One reference from creation and one held through the wrapper. The second goes when the
        // variant leaves its block, and the test then gives up the first itself.
        EXPECT_EQ(refCount(foreign), 2u);
    }
    EXPECT_EQ(refCount(foreign), 1u);
    foreign->release();

    // A copy clones the object and owns the clone.
    CmVariant copy(held);
    EXPECT_TRUE(copy.isOwned());
    EXPECT_NE(copy.getObject(), text.get());
    EXPECT_TRUE(copy.isEqual(&held));
}

TEST(CmVariant, BridgeToFVariant)
{
    FVariant record;
    CmVariant variant;
    const char16_t* wide = u"wide";
    record.setString16(wide);
    variant.fromFVariant(record);
    EXPECT_EQ(variant.getType(), CmVariant::kString16);
    EXPECT_TRUE(variant.isOwned());
    EXPECT_NE(variant.getString16(), wide); // a copy

    FVariant out;
    variant.toFVariant(out);
    // toFVariant lends the text without copying it, so the record can be used only while the
    // variant keeps that text. copyToFVariant below hands out a copy that the record owns.
    EXPECT_EQ(out.getString16(), variant.getString16()); // points at the variant's text
    EXPECT_FALSE(out.isOwner());

    FVariant owning;
    owning = record; // a copy owns
    ASSERT_TRUE(owning.isOwner());
    variant.copyToFVariant(owning);
    EXPECT_TRUE(owning.isOwner());
    EXPECT_NE(owning.getString16(), variant.getString16());

    // An owned object goes out with a reference of its own.
    SharedRef<CmString> text(new CmString("x"));
    FVariant objectRecord;
    // Takes no reference: the count of 3 further down has no share for this record. Copying it
    // into owningRecord is what adds one.
    objectRecord.setObject(static_cast<CmObject*>(text.get()));
    FVariant owningRecord(objectRecord);
    CmVariant holder;
    holder.fromFVariant(owningRecord);
    EXPECT_TRUE(holder.isOwned());
    EXPECT_EQ(refCount(text.get()), 3u); // ours, the owning record's, the variant's
    FVariant handed;
    holder.toFVariant(handed);
    EXPECT_TRUE(handed.isOwner());
    EXPECT_EQ(refCount(text.get()), 4u);
    handed.clear();
    owningRecord.clear();
    holder.clear();
    EXPECT_EQ(refCount(text.get()), 1u);
}

// The type decides first, so integer 5 sorts before double 1.0. Texts of one type compare without
// regard to case, unlike isEqual between variants, and a null text sorts before a real one.
TEST(CmVariant, CompareFVariantsByTypeThenValue)
{
    FVariant a;
    FVariant b;
    a.setInt(5);
    b.setFloat(1.0);
    EXPECT_EQ(CmVariant::compareFVariants(a, b), -1); // integer code below double
    a.setString8("ABC");
    b.setString8("abd");
    EXPECT_EQ(CmVariant::compareFVariants(a, b), -1);
    b.setString8("abc");
    EXPECT_EQ(CmVariant::compareFVariants(a, b), 0);
    b.setString8(nullptr);
    EXPECT_EQ(CmVariant::compareFVariants(a, b), 1);
    a.setString16(u"Zeta");
    b.setString16(u"alpha");
    // With case counting, Z (90) would come before a (97) and the result would be -1.
    EXPECT_EQ(CmVariant::compareFVariants(a, b), 1);
}

TEST(CmVariantExpression, OperatorsComputeTheirResults)
{
    struct Case
    {
        const char* op;
        CmVariant left;
        CmVariant right;
        const char* result;
    };
    // Arithmetic gives a double, hence "12.00" for 3 * 4, and dividing by 0 gives 0 instead of
    // failing. Logic and comparison give the integers 0 and 1. The dot joins the texts of both
    // sides: "4" and "2.00" make "42.00". A match ignores case and takes * as a run of characters.
    const Case cases[] = {
        {"/", integer(7), integer(0), "0.00"},       {"/", integer(7), integer(2), "3.50"},
        {"+", text8("1.5"), integer(2), "3.50"},     {"-", integer(1), CmVariant(0.25), "0.75"},
        {"*", integer(3), integer(4), "12.00"},      {"&&", integer(0), integer(5), "0"},
        {"&&", integer(2), integer(5), "1"},         {"||", integer(0), integer(5), "1"},
        {">", integer(3), integer(2), "1"},          {"<", integer(3), integer(2), "0"},
        {"==", integer(1), text8("1"), "1"},         {"!=", integer(1), text8("1"), "0"},
        {".", integer(4), CmVariant(2.0), "42.00"},  {"=~", text16(u"Port A"), text16(u"port*"), "1"},
        {"=~", text8("Port A"), text16(u"*"), "1"}, // not 16-bit: the empty text, which "*" matches
        {"=~", text16(u"Out"), text16(u"In*"), "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.op);
        const std::int32_t code = CmVariantOperation::operatorCode(c.op);
        // 0 is the code for an unknown operator, as "**" shows below, so a misspelt row stops the
        // test before it evaluates anything.
        ASSERT_NE(code, 0);
        CmVariantOperation operation(c.left, c.right, code);
        EXPECT_EQ(textOf(operation.evaluate(nullptr)), c.result);
    }
    EXPECT_EQ(CmVariantOperation::operatorCode("=~"), CmVariantOperation::kMatch);
    EXPECT_EQ(CmVariantOperation::operatorCode("."), CmVariantOperation::kConcatenate);
    EXPECT_EQ(CmVariantOperation::operatorCode("**"), 0);
}

TEST(CmVariantExpression, TreesEvaluateCloneAndName)
{
    // (2 + 3) * 4
    auto* sum = new CmVariantOperation(integer(2), integer(3), CmVariantOperation::kAdd);
    CmVariantOperation product(CmVariantOperation::kMultiply);
    // From here on the test does not free the two operands; they stay with the product. The clone
    // further down is a separate tree that the caller deletes.
    product.setOperands(sum, new CmVariantConstant(integer(4)));
    EXPECT_DOUBLE_EQ(product.evaluate(nullptr).getFloat(), 20.0);

    CmVariantExpression* copy = product.clone();
    // The clone must have operands of its own; with shared ones, deleting it would leave the
    // product pointing at freed nodes.
    EXPECT_NE(copy->left(), product.left());
    EXPECT_DOUBLE_EQ(copy->evaluate(nullptr).getFloat(), 20.0);
    delete copy;

    String text;
    product.toString(text);
    EXPECT_STREQ(text.text8(), "*");
    // Reuses the text that still holds "*", which shows that an operator without a name of its own
    // empties the text rather than leaving it alone.
    CmVariantOperation(integer(1), integer(1), CmVariantOperation::kConcatenate).toString(text);
    EXPECT_TRUE(text.isEmpty());

    // Without operands there is nothing to compute, and the result is an empty variant rather than
    // 0.
    CmVariantOperation incomplete(CmVariantOperation::kAdd);
    EXPECT_TRUE(incomplete.evaluate(nullptr).isEmpty());
}

} // namespace
