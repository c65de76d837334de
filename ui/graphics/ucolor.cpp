/*
 * Converts a colour of three 16-bit channels between packed 0xRRGGBB, HSV, HSL, text, binary and
 * attribute forms. The colour models work on the high bytes in a 0..255 scale, and channelOf turns
 * their results back into channels, so a pass through a model clears the low bytes. Setters for
 * one component, such as setHue or scaleLightness, read the whole model, replace that component
 * and write all channels again. One table of standard colours serves construction by index,
 * parsing, formatting and display names.
 */
#include "ui/graphics/ucolor.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "files/fattributes.h"
#include "ui/graphics/graphicsservices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

MetaClass UColor::metaClassRecord("UColor", createObject<UColor>, nullptr, &CmObject::metaClassRecord);

namespace
{
// A row's position is its public index, so rows cannot be reordered freely: kBlack and kWhite name
// the first two, and format takes the first row that matches.
struct StandardColor
{
    const char16_t* displayName;
    // Compared byte for byte by parse, so "lightred" is found and the display form "Light Red" is
    // not.
    const char* parseName;
    std::uint32_t packed;
};

// "Gray 5" and "Gray 10" are the same colour; formatting finds "gray5" first.
constexpr StandardColor standardColors[UColor::kStandardCount] = {
    {u"Black", "black", 0x000000},
    {u"White", "white", 0xFFFFFF},
    {u"Gray 5", "gray5", 0xEBEBEB},
    {u"Gray 10", "gray10", 0xEBEBEB},
    {u"Gray 20", "gray20", 0xDEDEDE},
    {u"Gray 30", "gray30", 0xC8C8C8},
    {u"Gray 40", "gray40", 0xB4B4B4},
    {u"Gray 50", "gray50", 0xA0A0A0},
    {u"Gray 60", "gray60", 0x8C8C8C},
    {u"Gray 70", "gray70", 0x787878},
    {u"Gray 80", "gray80", 0x6E6E6E},
    {u"Gray 90", "gray90", 0x505050},
    {u"Red", "red", 0xFF0000},
    {u"Light Red", "lightred", 0xFF7D7D},
    {u"Dark Red", "darkred", 0x5A0000},
    {u"Green", "green", 0x00FF00},
    {u"Light Green", "lightgreen", 0x8CFF8C},
    {u"Dark Green", "darkgreen", 0x005A00},
    {u"Blue", "blue", 0x0000FF},
    {u"Light Blue", "lightblue", 0x99C1FF},
    {u"Dark Blue", "darkblue", 0x00005A},
    {u"Magenta", "magenta", 0xFF00FF},
    {u"Light Magenta", "lightmagenta", 0xFFA3FF},
    {u"Dark Magenta", "darkmagenta", 0x700070},
    {u"Yellow", "yellow", 0xFFFF00},
    {u"Light Yellow", "lightyellow", 0xFFFFC8},
    {u"Dark Yellow", "darkyellow", 0x646400},
    {u"Orange", "orange", 0xFFA500},
    {u"Light Orange", "lightorange", 0xFFD564},
    {u"Dark Orange", "darkorange", 0x9F6700},
    {u"Gold", "gold", 0xFFCC66},
    {u"Black 50", "black50", 0x323232},
    {u"Black 70", "black70", 0x464646},
};

// Puts an 8-bit value in the high byte with a zero low byte: 0x40 becomes 0x4000. Only the low
// eight bits count, so 256 gives 0; callers bring their values into 0..255 first.
std::uint16_t channelOf(std::int32_t byte)
{
    return static_cast<std::uint16_t>((byte & 0xFF) << 8);
}

// One channel of the HSL model for a hue in degrees.
double hueToChannel(double m1, double m2, double h)
{
    // One turn is enough, as setHSL passes hues of 0..360 shifted by at most 120 either way.
    // Exactly 360 is left alone and ends at m1, the same result as 0.
    if (h < 0)
        h += 360;
    else if (h > 360)
        h -= 360;
    // Around the circle a channel climbs from m1 to m2 over the first 60 degrees, stays at m2
    // until 180, falls back until 240 and rests at m1. At 30 degrees it is halfway between the
    // two.
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}
} // namespace

UColor UColor::standard(std::int32_t index)
{
    return fromPacked(standardColors[index].packed);
}

UColor::UColor(const char* name, std::int32_t defaultIndex)
{
    RgbColor found;
    // The service is asked before parse, so a colour it knows as "red" wins over the standard one.
    // A null name skips it, and parse answers false for null, which leaves the choice to
    // defaultIndex.
    if (name && GraphicsServices::instance().findColor(name, found))
        RgbColor::operator=(found);
    else if (!parse(name, *this))
        setStandard(defaultIndex);
}

UColor::UColor(const RgbColor& a, const RgbColor& b, float t)
{
    // The difference is taken as a signed int, so fading downwards works: from 65280 to 0 at t
    // 0.25 gives 48960. The step through int32 keeps the conversion defined when a t outside 0..1
    // leaves the 16-bit range.
    auto mix = [t](std::uint16_t from, std::uint16_t to)
    { return static_cast<std::uint16_t>(static_cast<std::int32_t>(from + (to - from) * t)); };
    red = mix(a.red, b.red);
    green = mix(a.green, b.green);
    blue = mix(a.blue, b.blue);
}

void UColor::setChannels(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    red = r;
    green = g;
    blue = b;
}

void UColor::setStandard(std::int32_t index)
{
    setPacked(standardColors[index].packed);
}

void UColor::fromRgbBytes(const std::uint8_t* bytes)
{
    red = channelOf(bytes[0]);
    green = channelOf(bytes[1]);
    blue = channelOf(bytes[2]);
}

void UColor::invert()
{
    // 0xFF00 is the full value of a channel whose low byte is zero, as channelOf makes them:
    // 0x4000 becomes 0xBF00, and inverting again restores it.
    red = static_cast<std::uint16_t>(0xFF00 - red);
    green = static_cast<std::uint16_t>(0xFF00 - green);
    blue = static_cast<std::uint16_t>(0xFF00 - blue);
}

bool UColor::isBrighterThan(std::int32_t level) const
{
    const auto luminance = static_cast<std::int32_t>(0.299 * red + 0.587 * green + 0.114 * blue);
    // The comparison is strict and scales by 255, while a channel is its 8-bit value times 256. At
    // level 110 the limit is 28050: a grey of 110 (28160) passes, one of 109 (27904) does not.
    return luminance > level * 255;
}

void UColor::getHSV(std::int32_t& hue, std::int32_t& saturation, std::int32_t& value) const
{
    const std::int32_t r = red >> 8;
    const std::int32_t g = green >> 8;
    const std::int32_t b = blue >> 8;
    const std::int32_t max = std::max({r, g, b});
    const std::int32_t min = std::min({r, g, b});
    value = max;
    hue = 0;
    saturation = 0;
    // Black has neither hue nor saturation; leaving here also avoids dividing by a max of 0.
    if (max == 0)
        return;
    const std::int32_t delta = max - min;
    saturation = delta * 255 / max;
    // Zero only when all three channels are equal, since a delta of 1 already gives at least 1.
    // Greys therefore leave with hue 0 before the divisions by delta.
    if (saturation == 0)
        return;
    // Each is the channel's distance below the largest one in units of delta. Their differences
    // place the hue within a sixth of the circle, and the offsets 0, 2 and 4 select red, green or
    // blue as its centre.
    const float rc = static_cast<float>(max - r) / static_cast<float>(delta);
    const float gc = static_cast<float>(max - g) / static_cast<float>(delta);
    const float bc = static_cast<float>(max - b) / static_cast<float>(delta);
    float h = 0;
    if (r == max)
        h = bc - gc;
    else if (g == max)
        h = 2 + rc - bc;
    else
        h = 4 + gc - rc;
    // Reds that lean to blue come out negative and wrap to the end of the circle: 255,0,128 gives
    // about -0.5, then 5.5, and hue 233.
    if (h < 0)
        h += 6;
    hue = static_cast<std::int32_t>(h / 6 * 255);
}

void UColor::setHSV(std::int32_t hue, std::int32_t saturation, std::int32_t value)
{
    if (saturation == 0)
    {
        red = green = blue = channelOf(value);
        return;
    }
    // Dividing by 256 keeps hue 255 inside sector 5 (5.98). getHSV scales by 255 instead, so
    // expect small rounding shifts on a round trip: pure green has hue 85 and comes back as
    // 1,255,0.
    const float x = static_cast<float>(hue) * 6 / 256;
    const auto sector = static_cast<std::int32_t>(x);
    const float f = x - static_cast<float>(sector);
    const float v = static_cast<float>(value);
    const float s = static_cast<float>(saturation);
    // p is the lowest channel, q the one falling across the sector and t the one rising. Hue 0 at
    // full saturation and value gives t and p 0, which is pure red.
    const auto p = static_cast<std::int32_t>(v * (1 - s / 255));
    const auto q = static_cast<std::int32_t>(v * (1 - s * f / 255));
    const auto t = static_cast<std::int32_t>(v * (1 - s * (1 - f) / 255));
    std::int32_t r = 0, g = 0, b = 0;
    switch (sector)
    {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    case 5:
        r = value, g = p, b = q;
        break;
    // Hues of 256 and more end here and give black, whatever the value.
    default:
        break;
    }
    red = channelOf(r);
    green = channelOf(g);
    blue = channelOf(b);
}

std::int32_t UColor::getHue() const
{
    std::int32_t h = 0, s = 0, v = 0;
    getHSV(h, s, v);
    return h;
}

void UColor::setHue(std::int32_t hue)
{
    std::int32_t h = 0, s = 0, v = 0;
    getHSV(h, s, v);
    // A grey has saturation 0, for which setHSV ignores the hue, so it stays grey.
    setHSV(hue, s, v);
}

std::int32_t UColor::getSaturation() const
{
    std::int32_t h = 0, s = 0, v = 0;
    getHSV(h, s, v);
    return s;
}

void UColor::setSaturation(std::int32_t saturation)
{
    std::int32_t h = 0, s = 0, v = 0;
    getHSV(h, s, v);
    // A grey reports hue 0, so raising its saturation tints it red.
    setHSV(h, saturation, v);
}

void UColor::getHSL(std::int32_t& hue, std::int32_t& saturation, std::int32_t& lightness) const
{
    const double r = (red >> 8) / 255.0;
    const double g = (green >> 8) / 255.0;
    const double b = (blue >> 8) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) * 0.5;
    double h = 0;
    double s = 0;
    if (max != min)
    {
        const double d = max - min;
        // Neither divisor can be 0: unequal channels make max + min greater than 0 and less than
        // 2.
        s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
        if (r == max)
            h = (g - b) / d;
        else if (g != max)
            h = (r - g) / d + 4;
        else
            h = (b - r) / d + 2;
        h /= 6;
        if (h < 0)
            h += 1;
    }
    hue = static_cast<std::int32_t>(h * 255);
    saturation = static_cast<std::int32_t>(s * 255);
    lightness = static_cast<std::int32_t>(l * 255);
}

void UColor::setHSL(std::int32_t hue, std::int32_t saturation, std::int32_t lightness)
{
    const double degrees = hue / 255.0 * 360;
    const double l = lightness / 255.0;
    const double s = saturation / 255.0;
    // m2 and m1 are the highest and lowest channel, with the lightness as their mean. At lightness
    // 255 both are 1, so the result is white for every hue and saturation.
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    double r = l, g = l, b = l;
    if (s != 0)
    {
        // The channels read the same curve a third of a circle apart. For hue 0 red is read at 120
        // and gets m2, while green at 0 and blue at 240 get m1.
        r = hueToChannel(m1, m2, degrees + 120);
        g = hueToChannel(m1, m2, degrees);
        b = hueToChannel(m1, m2, degrees - 120);
    }
    red = channelOf(static_cast<std::int32_t>(r * 255));
    green = channelOf(static_cast<std::int32_t>(g * 255));
    blue = channelOf(static_cast<std::int32_t>(b * 255));
}

void UColor::setLightness(std::int32_t lightness)
{
    std::int32_t h = 0, s = 0, l = 0;
    getHSL(h, s, l);
    setHSL(h, s, lightness);
}

std::int32_t UColor::getHSLSaturation() const
{
    std::int32_t h = 0, s = 0, l = 0;
    getHSL(h, s, l);
    return s;
}

void UColor::scaleLightness(float factor)
{
    std::int32_t h = 0, s = 0, l = 0;
    getHSL(h, s, l);
    std::int32_t scaled = 0;
    // Multiplying 0 would leave it 0, hence the separate rule: a factor of 1.5 gives lightness
    // 127. Near-blacks such as 1,0,0 count too, as their lightness truncates to 0.
    if (l == 0 && factor > 1)
        scaled = static_cast<std::int32_t>((factor - 1) * 255);
    else
        scaled = static_cast<std::int32_t>(factor * static_cast<float>(l));
    setHSL(h, s, std::min(scaled, 255));
}

void UColor::shiftLightness(float factor)
{
    std::int32_t h = 0, s = 0, l = 0;
    getHSL(h, s, l);
    // The wrap swaps light and dark: lightness 0 becomes 175 and 80 becomes 255, but 100 becomes
    // 19 and 255 becomes 174.
    setHSL(h, static_cast<std::int32_t>(static_cast<float>(s) * factor), (l + 175) % 256);
}

void UColor::colorScaleToPercentHsv(std::int32_t hue, std::int32_t saturation, std::int32_t value,
                                    std::int32_t& degrees, std::int32_t& saturationPercent,
                                    std::int32_t& valuePercent)
{
    // Hue 85 gives 120 degrees, and a value of 128 gives 50.2, rounded up to 51 percent.
    degrees = static_cast<std::int32_t>(std::ceil(hue * 360.0 / 255));
    saturationPercent = static_cast<std::int32_t>(std::ceil(saturation / 255.0 * 100));
    valuePercent = static_cast<std::int32_t>(std::ceil(value / 255.0 * 100));
}

bool UColor::parse(const char* text, UColor& out)
{
    if (!text || !*text)
        return false;
    // A '#' text of another length falls through to the name search and fails there.
    if (text[0] == '#' && std::strlen(text) == 7)
    {
        unsigned r = 0, g = 0, b = 0;
        // Fields that do not scan count as 0; the text counts as a colour.
        (void)std::sscanf(text, "%*c%2x%2x%2x", &r, &g, &b);
        // A field may scan with a sign, "-1" giving all bits set; the mask keeps each field inside
        // its own byte.
        out.setPacked(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
        return true;
    }
    if (text[0] == '$')
    {
        // Scanning stops at the first field that does not fit and the rest stay 0, yet the text
        // still counts as a colour. Whatever single character stands between the numbers is
        // skipped, not checked.
        int h = 0, s = 0, v = 0;
        (void)std::sscanf(text, " %*c %d %*c %d %*c %d", &h, &s, &v);
        h %= 360;
        s = std::clamp(s, 0, 100);
        v = std::clamp(v, 0, 100);
        // "$120,100,50" becomes hue 85, saturation 255 and value 128, which setHSV turns into
        // 1,128,0.
        out.setHSV(static_cast<std::int32_t>(std::ceil(h / 360.0 * 255)),
                   static_cast<std::int32_t>(std::ceil(s * 255 / 100.0)),
                   static_cast<std::int32_t>(std::ceil(v * 255 / 100.0)));
        return true;
    }
    for (std::int32_t i = 0; i < kStandardCount; ++i)
        if (std::strcmp(text, standardColors[i].parseName) == 0)
        {
            out.setStandard(i);
            return true;
        }
    return false;
}

void UColor::format(const UColor& color, String& out)
{
    // Either form reads back through parse with the same high bytes; low bytes do not survive the
    // "#" form.
    for (const StandardColor& entry : standardColors)
        if (RgbColor::fromPacked(entry.packed) == color)
        {
            out.assign8(entry.parseName);
            return;
        }
    out.printf8("#%02X%02X%02X", color.red >> 8, color.green >> 8, color.blue >> 8);
}

const char16_t* UColor::colorName(std::int32_t index)
{
    if (index < 0 || index >= kStandardCount)
        return u"Unknown Color";
    return standardColors[index].displayName;
}

bool UColor::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // A short read leaves 0 in its channel and fails the read.
    std::uint16_t channels[3] = {};
    bool complete = true;
    // The loop goes on after a failed channel, and the colour is overwritten even when the result
    // is false.
    for (std::uint16_t& channel : channels)
        if (!stream->readInt16(channel))
        {
            channel = 0;
            complete = false;
        }
    red = channels[0];
    // Blue comes before green in the stream; this order must stay the same as in writeBinary.
    blue = channels[1];
    green = channels[2];
    return complete && archive.status() == FObjectArchive::kOk;
}

bool UColor::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    const bool written = stream->writeInt16(red) && stream->writeInt16(blue) && stream->writeInt16(green);
    return written && archive.status() == FObjectArchive::kOk;
}

bool UColor::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setInt64("Red", red);
    attributes->setInt64("Green", green);
    attributes->setInt64("Blue", blue);
    return true;
}

bool UColor::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    (void)attributes->getInt("Red", red);
    (void)attributes->getInt("Green", green);
    (void)attributes->getInt("Blue", blue);
    // Missing keys are not a failure; only a null attributes pointer is.
    return true;
}
