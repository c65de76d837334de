/*
 * Checks a colour type with three 16-bit channels: its text, HSV, HSL, packed, binary and
 * attribute forms, and the lookup of named colours. Packed values fill the high byte of each
 * channel, and getRGB reads the high bytes back, while equality compares all 16 bits. Most
 * expectations are exact numbers, so they also pin down how the conversions round.
 */
#include "ui/graphics/ucolor.h"

#include "../base/memorystream.h"
#include "../base/testarchive.h"
#include "base/fstring.h"
#include "files/fattributes.h"
#include "ui/graphics/graphicsservices.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string formatted(const UColor& color)
{
    String text;
    UColor::format(color, text);
    return text.text8();
}

// The start colour differs from the results expected below, so a parse that succeeds without
// setting the colour is noticed. 0xDEAD marks a refusal and must therefore not be used as an
// expected colour.
std::uint32_t parsed(const char* text)
{
    UColor color = UColor::fromPacked(0x123456);
    return UColor::parse(text, color) ? color.getRGB() : 0xDEAD;
}
} // namespace

TEST(UColorTest, ParsesEachTextForm)
{
    struct Case
    {
        const char* text;
        std::uint32_t rgb; // 0xDEAD: refused
    };
    // Scanning stops at the first bad field, so "#12GG56" loses its valid 56 too. The $ form takes
    // hue in degrees and the other two in percent: 480 wraps to 120 degrees, 200 is cut to 100 and
    // -5 raised to 0.
    const Case cases[] = {
        {"#FF8000", 0xFF8000},
        {"#ff8000", 0xFF8000},
        // Unscannable fields count as 0 and the text still counts.
        {"#GG0000", 0x000000},
        {"#12GG56", 0x120000},
        // Not 7 characters: no hex form and no name.
        {"#FFF", 0xDEAD},
        {"#FF80001", 0xDEAD},
        {"black", 0x000000},
        {"gray10", 0xEBEBEB},
        {"black70", 0x464646},
        {"Black", 0xDEAD},
        {"", 0xDEAD},
        {nullptr, 0xDEAD},
        {"$0,100,100", 0xFF0000},
        {"$0,0,100", 0xFFFFFF},
        // 120 degrees is hue 85 of 256 steps: just short of the green sector.
        {"$ 120 , 100 , 100", 0x01FF00},
        // The hue wraps; saturation and value are clamped.
        {"$480,200,100", 0x01FF00},
        {"$0,0,-5", 0x000000},
        // Missing numbers count as 0.
        {"$", 0x000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(parsed(c.text), c.rgb);
    }
}

TEST(UColorTest, FormatsStandardNamesElseHex)
{
    // "gray10" parses to this same value, but formatting gives "gray5". Names therefore need not
    // survive a round trip, and the loop below compares colours instead.
    EXPECT_EQ(formatted(UColor::fromPacked(0xEBEBEB)), "gray5");
    EXPECT_EQ(formatted(UColor::standard(27)), "orange");
    EXPECT_EQ(formatted(UColor::fromPacked(0x0A0B0C)), "#0A0B0C");
    // Low bytes take a colour off the table but not out of its hex form.
    EXPECT_EQ(formatted(UColor(0xFF01, 0, 0)), "#FF0000");
    for (std::int32_t i = 0; i < UColor::kStandardCount; ++i)
    {
        UColor back;
        ASSERT_TRUE(UColor::parse(formatted(UColor::standard(i)).c_str(), back));
        EXPECT_EQ(back, UColor::standard(i)) << i;
    }
}

TEST(UColorTest, DisplayNames)
{
    EXPECT_EQ(std::u16string(UColor::colorName(0)), u"Black");
    EXPECT_EQ(std::u16string(UColor::colorName(32)), u"Black 70");
    EXPECT_EQ(std::u16string(UColor::colorName(33)), u"Unknown Color");
    EXPECT_EQ(std::u16string(UColor::colorName(-1)), u"Unknown Color");
}

TEST(UColorTest, ChannelConversions)
{
    const UColor color = UColor::fromPacked(0x123456);
    EXPECT_EQ(color.red, 0x1200);
    EXPECT_EQ(color.toColorRef(), 0x563412u);
    EXPECT_EQ(UColor(0x12FF, 0x34FF, 0x56FF).getRGB(), 0x123456u);
    // The high bytes agree, but the low byte 0xFF in red still makes the colours unequal.
    EXPECT_NE(UColor(0x12FF, 0x3400, 0x5600), color);

    UColor inverted = UColor::fromPacked(0x00FF80);
    inverted.invert();
    EXPECT_EQ(inverted.getRGB(), 0xFF007Fu);

    const std::uint8_t bytes[] = {1, 2, 3};
    UColor fromBytes;
    fromBytes.fromRgbBytes(bytes);
    EXPECT_EQ(fromBytes.getRGB(), 0x010203u);

    // Interpolation truncates each 16-bit channel and does not clamp t.
    EXPECT_EQ(UColor(RgbColor(0, 0, 0), RgbColor(1000, 0xFF00, 10), 0.5f), UColor(500, 0x7F80, 5));
    EXPECT_EQ(UColor(RgbColor(100, 0, 0), RgbColor(200, 0, 0), 2.0f).red, 300);
}

TEST(UColorTest, BrightnessThreshold)
{
    EXPECT_TRUE(UColor::standard(10).isBrighterThan(110));
    EXPECT_FALSE(UColor::standard(11).isBrighterThan(110));
}

TEST(UColorTest, HsvConversions)
{
    struct Case
    {
        std::uint32_t rgb;
        std::int32_t h, s, v;
    };
    // All three results run from 0 to 255, so a third of the colour circle is 85 steps. Greys and
    // black have no hue and must report 0 for hue and saturation.
    const Case cases[] = {
        {0x000000, 0, 0, 0},       {0xFFFFFF, 0, 0, 255}, {0xFF0000, 0, 255, 255},  {0x00FF00, 85, 255, 255},
        {0x0000FF, 170, 255, 255}, {0x808080, 0, 0, 128}, {0xFF8000, 21, 255, 255}, {0x800080, 212, 255, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rgb);
        // Starting at -1 exposes a result that is not written, which 0 would hide.
        std::int32_t h = -1, s = -1, v = -1;
        UColor::fromPacked(c.rgb).getHSV(h, s, v);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(v, c.v);
    }
    UColor color;
    color.setHSV(200, 0, 77); // saturation 0 ignores the hue
    EXPECT_EQ(color.getRGB(), 0x4D4D4Du);
    color.setHSV(0, 255, 255);
    EXPECT_EQ(color.getRGB(), 0xFF0000u);
    color.setHSV(128, 255, 255); // the start of sector 3: cyan
    EXPECT_EQ(color.getRGB(), 0x00FFFFu);
    // The hue is split into six sectors: 160 * 6 / 256 = 3.75 is sector 3 with three quarters
    // gone, so green falls to a quarter of 255, cut to 63 or 0x3F.
    color.setHSV(160, 255, 255);
    EXPECT_EQ(color.getRGB(), 0x003FFFu);
    // Replaces the hue alone; saturation and value stay at 255, which gives pure red.
    color.setHue(0);
    EXPECT_EQ(color.getRGB(), 0xFF0000u);
}

TEST(UColorTest, HslConversions)
{
    struct Case
    {
        std::uint32_t rgb;
        std::int32_t h, s, l;
    };
    const Case cases[] = {
        {0x000000, 0, 0, 0},      {0xFFFFFF, 0, 0, 255},     {0xFF0000, 0, 255, 127},
        {0x00FF00, 85, 255, 127}, {0x0000FF, 170, 255, 127},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rgb);
        std::int32_t h = -1, s = -1, l = -1;
        UColor::fromPacked(c.rgb).getHSL(h, s, l);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(l, c.l);
    }
    UColor color;
    // Red reads back with lightness 127, since 255 / 2 is cut, and 127 * 2 is 254. The way through
    // HSL thus loses one step and gives 0xFE.
    color.setHSL(0, 255, 127);
    EXPECT_EQ(color.getRGB(), 0xFE0000u);
    color.setHSL(0, 0, 255);
    EXPECT_EQ(color.getRGB(), 0xFFFFFFu);

    // Black can be lightened: (factor - 1) * 255.
    UColor black;
    // 0.5 * 255 is 127.5, cut to 0x7F. The grey below would reach 100 * 10 = 1000 and is held at
    // 255.
    black.scaleLightness(1.5f);
    EXPECT_EQ(black.getRGB(), 0x7F7F7Fu);
    UColor grey = UColor::fromPacked(0x646464);
    grey.scaleLightness(10.0f);
    EXPECT_EQ(grey.getRGB(), 0xFFFFFFu);
}

TEST(UColorTest, PercentScale)
{
    std::int32_t degrees = 0, saturation = 0, value = 0;
    // 85 of 255 is a third of 360 degrees. 128 of 255 is 50.2 percent and is expected as 51, so
    // the value is not simply cut.
    UColor::colorScaleToPercentHsv(85, 255, 128, degrees, saturation, value);
    EXPECT_EQ(degrees, 120);
    EXPECT_EQ(saturation, 100);
    EXPECT_EQ(value, 51);
}

TEST(UColorTest, NamedColoursAskTheDescriptionFirst)
{
    struct Services : GraphicsServices
    {
        bool findColor(const char* name, RgbColor& out) override
        {
            if (std::string(name) != "selection")
                return false;
            out = RgbColor::fromPacked(0x102030);
            return true;
        }
    } services;
    // The lookup asks the installed services, then the standard names, and last takes the standard
    // colour with the given index. "nothing" is unknown to both and ends at colour 12.
    GraphicsServices::install(&services);
    EXPECT_EQ(UColor("selection", 1).getRGB(), 0x102030u);
    EXPECT_EQ(UColor("red", 1).getRGB(), 0xFF0000u);
    EXPECT_EQ(UColor("nothing", 12).getRGB(), 0xFF0000u);
    // The services object is local to this test, so it has to be uninstalled before the function
    // ends; otherwise later lookups would call a destroyed object.
    GraphicsServices::install(nullptr);
    EXPECT_EQ(UColor("selection", 1).getRGB(), 0xFFFFFFu);
}

TEST(UColorTest, BinaryFormIsRedBlueGreen)
{
    UColor color(0x1122, 0x3344, 0x5566);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(color.writeBinary(writer));
    }
    // Each channel is stored low byte first: 0x1122 becomes 22 11.
    EXPECT_EQ(stream.hex(), "22 11 66 55 44 33");
    stream.seek(0, 0);
    UColor back;
    TestArchive reader(&stream, false);
    EXPECT_TRUE(back.readBinary(reader));
    EXPECT_EQ(back, color);

    // A short read fails and leaves 0 in the missing channels.
    MemoryStream shortStream(bytesFromHex("22 11 66"));
    TestArchive shortReader(&shortStream, false);
    // Channels of 1 show that missing ones are set to 0 rather than left alone. Green has one of
    // its two bytes in the stream, and that half is not kept.
    UColor partial(1, 1, 1);
    EXPECT_FALSE(partial.readBinary(shortReader));
    EXPECT_EQ(partial, UColor(0x1122, 0, 0));
}

TEST(UColorTest, AttributesKeepAbsentChannels)
{
    FAttributes attributes;
    UColor(0xFFFF, 0x0102, 0).storeAttributes(&attributes);
    EXPECT_EQ(attributes.getInt64Value("Red"), 0xFFFF);

    FAttributes partial;
    partial.setInt64("Green", 0x4000);
    UColor color(1, 2, 3);
    // An absent attribute is no failure here: red and blue keep 1 and 3 and the call still
    // succeeds, unlike the short binary read above.
    EXPECT_TRUE(color.restoreAttributes(&partial));
    EXPECT_EQ(color, UColor(1, 0x4000, 3));
}

TEST(UColorTest, RegisteredByName)
{
    SharedRef<FUnknown> made(ClassFactory::instance()->createByName("UColor"));
    // The factory returns a general interface, so the object is converted and cast to check its
    // type; it stays owned by the reference above. A new colour equals standard colour 0, black.
    auto* color = dynamic_cast<UColor*>(unknownToCmObject(made.get()));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(*color, UColor::standard(0));
}
