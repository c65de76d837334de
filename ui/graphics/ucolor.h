#pragma once

// UColor: the colour of the user interface, three 16-bit channels whose high
// bytes are the 8-bit values (only those reach the platform). Pens, brushes,
// fonts, schemes and templates hold one by value. It knows the 33 standard
// colours, its two text forms ("#RRGGBB" or a standard name, and "$h,s,v" in
// degrees and percent for reading), the HSV and HSL models, and stores itself
// in binary (red, blue, green) and as the attributes "Red", "Green", "Blue".
//
// Equality is operator== on the channels; isEqual stays identity.

#include "base/cmobject.h"
#include "platform/win32/gdi32.h"
#include "ui/graphics/rgbcolor.h"

#include <cstdint>

class String;

class UColor : public CmObject, public RgbColor
{
public:
    DECLARE_CMOBJECT_CLASS(UColor, CmObject)

    static constexpr std::int32_t kStandardCount = 33;
    static constexpr std::int32_t kBlack = 0;
    static constexpr std::int32_t kWhite = 1;

    // Standard colour 0 (black).
    UColor() = default;
    UColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue) : RgbColor(red, green, blue) {}
    UColor(const RgbColor& channels) : RgbColor(channels) {}
    // From 0xRRGGBB.
    static UColor fromPacked(std::uint32_t packed) { return UColor(RgbColor::fromPacked(packed)); }
    // Standard colour 0..32; the index is the caller's to keep in range.
    static UColor standard(std::int32_t index);
    // A colour of the current UI description, else the text form, else the
    // standard colour defaultIndex.
    UColor(const char* name, std::int32_t defaultIndex);
    // The colour at t between a and b, each channel a + (b - a) * t truncated;
    // t is not clamped.
    UColor(const RgbColor& a, const RgbColor& b, float t);
    UColor(const UColor& other) : CmObject(), RgbColor(other) {}
    UColor& operator=(const UColor& other)
    {
        RgbColor::operator=(other);
        return *this;
    }
    UColor& operator=(const RgbColor& channels)
    {
        RgbColor::operator=(channels);
        return *this;
    }

    CmObject* clone() const override { return new UColor(*this); }

    void setChannels(std::uint16_t r, std::uint16_t g, std::uint16_t b);
    void setPacked(std::uint32_t packed) { RgbColor::operator=(RgbColor::fromPacked(packed)); }
    void setStandard(std::int32_t index);
    // 0xRRGGBB of the high bytes.
    std::uint32_t getRGB() const { return packed(); }
    // The platform's 0x00BBGGRR of the high bytes: the one form in which a
    // colour reaches the platform.
    COLORREF toColorRef() const { return RGB(red >> 8, green >> 8, blue >> 8); }
    // Red, green, blue bytes in that order.
    void fromRgbBytes(const std::uint8_t* bytes);
    // Each 8-bit value v becomes 255 - v.
    void invert();
    // Luminance of the 16-bit channels above level * 255; level 110 decides
    // between a black and a white mark on the colour.
    bool isBrighterThan(std::int32_t level) const;

    // HSV and HSL on the 0..255 scale of the high bytes.
    void getHSV(std::int32_t& hue, std::int32_t& saturation, std::int32_t& value) const;
    void setHSV(std::int32_t hue, std::int32_t saturation, std::int32_t value);
    std::int32_t getHue() const;
    void setHue(std::int32_t hue);
    std::int32_t getSaturation() const;
    void setSaturation(std::int32_t saturation);
    void getHSL(std::int32_t& hue, std::int32_t& saturation, std::int32_t& lightness) const;
    void setHSL(std::int32_t hue, std::int32_t saturation, std::int32_t lightness);
    void setLightness(std::int32_t lightness);
    std::int32_t getHSLSaturation() const;
    // Lightness times factor, at most 255; black with a factor above 1 gets
    // (factor - 1) * 255, so it can be lightened.
    void scaleLightness(float factor);
    // Lightness (l + 175) mod 256, saturation times factor.
    void shiftLightness(float factor);
    // The 0..255 scale back to degrees and percent, each rounded up.
    static void colorScaleToPercentHsv(std::int32_t hue, std::int32_t saturation, std::int32_t value,
                                       std::int32_t& degrees, std::int32_t& saturationPercent,
                                       std::int32_t& valuePercent);

    // "#RRGGBB", "$h,s,v" (degrees, percent, percent) or a standard colour's
    // lower-case name. False, colour unchanged, for anything else.
    [[nodiscard]] static bool parse(const char* text, UColor& out);
    // The first standard name whose colour equals this one exactly, else
    // "#RRGGBB" of the high bytes.
    static void format(const UColor& color, String& out);
    // The display name of a standard colour, "Unknown Color" for others.
    static const char16_t* colorName(std::int32_t index);

    // Red, blue, green as 16-bit values, in that order.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // "Red", "Green", "Blue", each the 16-bit channel; absent ones are kept.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
};
