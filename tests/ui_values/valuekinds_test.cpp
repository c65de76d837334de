/*
 * Checks how the value classes store what they are given: clamping to a range, wrapping, reading
 * text and converting between kinds. The values are locals driven through setters, steps or text,
 * then read back. Where messages matter, a ValueRecorder stands in as target or dependent. The
 * target hears of steps, edits and effective resets at once, but not of setValue or setFloat;
 * dependents are told through a queue that has to be flushed first.
 */
#include "ui/values/ucolorvalue.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/urationalvalue.h"
#include "ui/values/ustringvalue.h"
#include "valuerecorder.h"

#include <gtest/gtest.h>

TEST(UIntValueTest, RangeChangesMoveTheValue)
{
    UIntValue value(0, 10);
    value.setValue(15);
    EXPECT_EQ(value.getValue(), 10);
    value.setMin(12);
    // A minimum above the maximum drags the maximum up with it, and the value follows: 10 becomes
    // 12.
    EXPECT_EQ(value.getMax(), 12);
    EXPECT_EQ(value.getValue(), 12);
    UIntValue lowered(0, 10);
    lowered.setValue(3);
    lowered.setMax(-5);
    // The reverse does not hold: lowering the maximum below the minimum leaves the minimum at 0,
    // and the value follows the maximum to -5.
    EXPECT_EQ(lowered.getMin(), 0);
    EXPECT_EQ(lowered.getMax(), -5);
    EXPECT_EQ(lowered.getValue(), -5);
}

TEST(UIntValueTest, SteppingWrapsAndAlwaysReports)
{
    ValueRecorder target;
    UIntValue value(0, 10);
    value.setTarget(&target, 0, false);
    value.setWrapping(true);
    value.setValue(10);
    value.increment();
    EXPECT_EQ(value.getValue(), 0);
    value.decrement();
    EXPECT_EQ(value.getValue(), 10);
    value.setWrapping(false);
    value.increment();
    EXPECT_EQ(value.getValue(), 10);
    // Three steps, three messages: the last one counts although the value stayed at 10, and the
    // earlier setValue(10) does not.
    EXPECT_EQ(target.messages.size(), 3u);
}

TEST(UIntValueTest, TextArithmetic)
{
    struct Case
    {
        const char16_t* text;
        std::int32_t result;
    };
    // A trailing operator applies the number to the current 10, so "4-" gives 10 - 4 = 6. Dividing
    // by zero keeps 10, fractions are cut off, text without a number gives 0, and too large a
    // number stops at INT32_MAX.
    const Case cases[] = {{u"3*", 30}, {u"4-", 6},  {u"0/", 10},   {u"2,5", 2},
                          {u"12", 12}, {u"abc", 0}, {u"2.7+", 12}, {u"1e30", INT32_MAX}};
    for (const Case& c : cases)
    {
        UIntValue value(INT32_MIN, INT32_MAX);
        value.setValue(10);
        value.setString(c.text);
        EXPECT_EQ(value.getValue(), c.result) << std::u16string(c.text).size();
    }
}

TEST(UFloatValueTest, PrecisionTextAndSteps)
{
    UFloatValue value(0.0f, 1.0f);
    value.setFloat(0.5f);
    String text;
    value.toString(text);
    EXPECT_TRUE(text.equals16(u"0.5000"));
    UFloatValue negative(-1.0f, 1.0f);
    negative.setFloat(-0.00001f);
    negative.toString(text);
    // -0.00001 rounds to zero at four decimals, and the minus sign must go with it.
    EXPECT_TRUE(text.equals16(u"0.0000"));
    value.setFloat(0.0f);
    value.increment();
    EXPECT_FLOAT_EQ(value.getFloat(), 0.0001f);
}

TEST(UFloatValueTest, WrapsModuloItsWidth)
{
    UFloatValue value(0.0f, 1.0f);
    value.setWrapping(true);
    value.setFloat(1.25f);
    // The excess over the range's width of 1 is kept: 1.25 - 1 = 0.25, and below, -0.25 + 1 =
    // 0.75.
    EXPECT_FLOAT_EQ(value.getFloat(), 0.25f);
    value.setFloat(-0.25f);
    EXPECT_FLOAT_EQ(value.getFloat(), 0.75f);
}

TEST(UFloatValueTest, AssignedFromARatio)
{
    URationalValue ratio;
    ratio.setRatio(3, 4);
    UFloatValue value(0.0f, 1.0f);
    value.assign(&ratio);
    EXPECT_FLOAT_EQ(value.getFloat(), 0.75f);
}

TEST(UFloatValueTest, ResetToDefault)
{
    ValueRecorder target;
    UFloatDefValue value(0.0f, 10.0f, 2.5f);
    value.setTarget(&target, 0, false);
    value.setFloat(7.0f);
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_FLOAT_EQ(value.getFloat(), 2.5f);
    EXPECT_EQ(target.messages.size(), 1u);
    // Already at the default: the call still succeeds but sends no second message.
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_EQ(target.messages.size(), 1u);
    UFloatValue plain(0.0f, 1.0f);
    EXPECT_FALSE(plain.resetToDefault());
}

TEST(UStringValueTest, SameTextNotifiesOnceButEditsReportTwice)
{
    ValueRecorder target;
    ValueRecorder dependent;
    UStringValue value;
    value.addDependent(&dependent);
    value.setTarget(&target, 0, false);
    value.editString(ConstString(u"abc"));
    // Flushing between the edits lets a second notification show up separately.
    ValueRecorder::flush();
    value.editString(ConstString(u"abc"));
    ValueRecorder::flush();
    EXPECT_EQ(dependent.messages.size(), 1u);
    EXPECT_EQ(target.messages.size(), 2u);
    EXPECT_EQ(value.getValue(), 1);
    value.removeDependent(&dependent);
}

TEST(URationalValueTest, TextsAndNormalising)
{
    URationalValue value;
    String text;
    value.setString(u"6/8");
    // The ratio is kept as written, not reduced to 3/4.
    EXPECT_EQ(value.getNumerator(), 6);
    EXPECT_EQ(value.getDenominator(), 8);
    value.setString(u"0/0");
    EXPECT_EQ(value.getNumerator(), 1);
    EXPECT_EQ(value.getDenominator(), 1);
    value.setRatio(-3, 4);
    value.toString(text);
    EXPECT_TRUE(text.equals16(u"-3/4"));
    value.setOptions(URationalValue::kPositiveOnly);
    value.setRatio(-3, 4);
    // Positive-only raises the numerator -3 to 1 and leaves the denominator alone.
    EXPECT_EQ(value.getNumerator(), 1);
    EXPECT_EQ(value.getDenominator(), 4);
}

TEST(UColorValueTest, HexTexts)
{
    UColorValue value;
    value.setString(u"#FF8000");
    EXPECT_EQ(value.getValue(), 0xFF8000);
    String text;
    value.toString(text);
    EXPECT_TRUE(text.equals16(u"#FF8000"));
    value.setString(u"-1");
    value.setString(u"");
    value.setString(u"#zz");
    // None of the three unusable texts disturbs the earlier colour.
    EXPECT_EQ(value.getValue(), 0xFF8000);
}

TEST(UColorValueTest, ColoursPassThroughTheHighBytes)
{
    UColorValue value;
    // The low bytes of the channels are not part of the packed value.
    value.setColor(RgbColor(0x12FF, 0x3480, 0x5601));
    EXPECT_EQ(value.getValue(), 0x123456);
    RgbColor out;
    EXPECT_TRUE(value.getColor(out));
    // Channels are truncated, not rounded, so 0x12FF comes back as 0x1200.
    EXPECT_EQ(out, RgbColor(0x1200, 0x3400, 0x5600));
}
