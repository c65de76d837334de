#pragma once

// UFont: the text font of drawing operations: a face, a size in pixels,
// style flags, a background mode and a colour. Devices copy it and turn it
// into a platform font when text is drawn or measured. The face text is not
// owned: it must outlive the font (face tables live until the program ends).
//
// This is the part of the font that the draw devices need; the face tables,
// the font table and the logical-font record form come with the fonts.

#include "ui/graphics/ucolor.h"

#include <cstdint>

struct LOGFONTW;

class UFont : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UFont, CmObject)

    static constexpr std::uint16_t kBold = 1;
    static constexpr std::uint16_t kItalic = 2;
    static constexpr std::uint16_t kUnderline = 4;
    static constexpr std::uint16_t kStrikeout = 8;
    // The background mode that draws text on an opaque background.
    static constexpr std::int16_t kOpaque = 1;

    // 12 pixels, no face (the context's font stays), black, transparent.
    UFont() = default;
    // faceId: high byte the character set, low byte pitch and family.
    UFont(std::int16_t faceId, const char16_t* face, std::int32_t size, std::uint16_t style = 0,
          std::int16_t mode = 0, float scale = 1.0f);
    UFont(const UFont& other);
    UFont& operator=(const UFont& other);

    CmObject* clone() const override { return new UFont(*this); }

    // The platform's logical font of this one; the name is cut to the
    // record's 31 characters.
    void toLogFont(LOGFONTW& record) const;
    // A new platform font; the caller deletes it.
    [[nodiscard]] HFONT createPlatformFont() const;

    void setSize(std::int32_t value) { size = value; }
    std::int32_t getSize() const { return size; }
    void setStyle(std::uint16_t flags) { style = flags; }
    void addStyle(std::uint16_t flags) { style = static_cast<std::uint16_t>(style | flags); }
    std::uint16_t getStyle() const { return style; }
    void setMode(std::int16_t value) { mode = value; }
    std::int16_t getMode() const { return mode; }
    UColor& getColor() { return color; }
    const UColor& getColor() const { return color; }
    void setColor(const RgbColor& value) { color = value; }
    std::int16_t getFaceId() const { return faceId; }
    void setFaceId(std::int16_t value) { faceId = value; }
    const char16_t* getFaceName() const { return face; }
    void setFace(std::int16_t id, const char16_t* name);
    float getScale() const { return scale; }

private:
    std::int32_t size = 12;
    std::uint16_t style = 0;
    std::int16_t mode = 0;
    // Carried and copied; the graphics layer gives them no meaning.
    float scale = 1.0f;
    std::int32_t extra = 0;
    UColor color;
    std::int16_t faceId = 0;
    const char16_t* face = nullptr;
};
