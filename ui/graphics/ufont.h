#pragma once

// UFont: the text font of drawing operations: a face, a size in pixels,
// style flags, a background mode, a colour and a scale. Devices copy it and
// turn it into a platform font when text is drawn or measured.
//
// A font names its face two ways: by an entry of the built-in face table,
// which maps six portable face names to platform faces, or by a face text
// shared with the font table (UFontTable). The face text is never owned: it
// must outlive the font (both tables live until the program ends). A face id
// of kLogFontFace says that the font stands for a whole platform
// logical-font record (setLogFont): the device then makes the platform font
// from that record unchanged, and the face name is the record's.
//
// A plain font has no stored form of its own: readBinary and writeBinary
// move nothing and succeed.
//
// Threads: fonts are values; the face tables are built before main and never
// change.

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
    // The face id of a font that stands for a logical-font record.
    static constexpr std::int16_t kLogFontFace = -1;
    // Entries of the built-in face table.
    static constexpr std::int32_t kFaceCount = 6;
    static constexpr std::int32_t kSystemFace = 0;
    static constexpr std::int32_t kGenevaFace = 1;
    static constexpr std::int32_t kHelveticaFace = 2;
    static constexpr std::int32_t kCourierFace = 3;
    static constexpr std::int32_t kTimesFace = 4;
    static constexpr std::int32_t kSymbolFace = 5;

    // 12 pixels, no face (the context's font stays), black, transparent.
    UFont() = default;
    // The face of an entry of the face table; an index outside it is the
    // first entry ("System").
    UFont(std::int32_t faceIndex, std::int32_t size, std::uint16_t style = 0, std::int16_t mode = 0,
          float scale = 1.0f);
    // faceId: high byte the character set, low byte pitch and family. The
    // name is not copied.
    UFont(std::int16_t faceId, const char16_t* face, std::int32_t size, std::uint16_t style = 0,
          std::int16_t mode = 0, float scale = 1.0f);
    // Copies share the platform object (one more reference).
    UFont(const UFont& other);
    UFont(const UFont& other, std::int32_t size);
    UFont& operator=(const UFont& other);
    ~UFont() override;

    bool readBinary(FObjectArchive&) override { return true; }
    bool writeBinary(FObjectArchive&) override { return true; }
    CmObject* clone() const override { return new UFont(*this); }

    // The platform's logical font of this one; the name is cut to the
    // record's 31 characters.
    void toLogFont(LOGFONTW& record) const;
    // A new platform font; the caller deletes it.
    [[nodiscard]] HFONT createPlatformFont() const;
    // Takes face, style and size from a logical-font record: the face as the
    // font table knows it (its character set, pitch and family from the
    // record), else the first entry of the face table.
    void setFromLogFont(const LOGFONTW& record);
    // The font stands for the record (face id kLogFontFace); the record is
    // not copied and must outlive the font and its copies.
    void setLogFont(const LOGFONTW* record);
    // The record of a font whose face id is kLogFontFace, else null.
    const LOGFONTW* getLogFont() const;

    void setSize(std::int32_t value) { size = value; }
    std::int32_t getSize() const { return size; }
    void setStyle(std::uint16_t flags) { style = flags; }
    void addStyle(std::uint16_t flags) { style = static_cast<std::uint16_t>(style | flags); }
    void removeStyle(std::uint16_t flags) { style = static_cast<std::uint16_t>(style & ~flags); }
    std::uint16_t getStyle() const { return style; }
    void setMode(std::int16_t value) { mode = value; }
    std::int16_t getMode() const { return mode; }
    UColor& getColor() { return color; }
    const UColor& getColor() const { return color; }
    void setColor(const RgbColor& value) { color = value; }
    float getScale() const { return scale; }
    void setScale(float value) { scale = value; }
    std::int32_t getExtra() const { return extra; }
    void setExtra(std::int32_t value) { extra = value; }

    std::int16_t getFaceId() const { return faceId; }
    // The face text; for a record, the name inside it. Null without a face.
    const char16_t* getFaceName() const;
    // Whether both fonts have the same face id.
    bool isSameFace(const UFont& other) const { return faceId == other.faceId; }
    // The face of an entry of the face table (outside it: the first entry);
    // drops the platform object.
    void setFace(std::int32_t faceIndex);
    // Face id and name (not copied); drops the platform object.
    void setFace(std::int16_t id, const char16_t* name);
    // Only the face id, as a device's resetState sets it.
    void setFaceId(std::int16_t value) { faceId = value; }

    // An optional platform object that copies share; the font keeps a
    // reference of its own.
    CmObject* getPlatformFont() const { return platformFont; }
    void setPlatformFont(CmObject* object);

    // The portable name of a face table entry ("System", "Geneva",
    // "Helvetica", "Courier", "Times", "Symbol"); null outside the table.
    static const char16_t* portableFaceName(std::int32_t index);
    // The platform face of a face table entry; null outside the table.
    static const char16_t* tableFaceName(std::int32_t index);
    static std::int16_t tableFaceId(std::int32_t index);

private:
    std::int32_t size = 12;
    std::uint16_t style = 0;
    std::int16_t mode = 0;
    // Carried and copied; the graphics layer gives them no meaning.
    float scale = 1.0f;
    std::int32_t extra = 0;
    UColor color;
    CmObject* platformFont = nullptr;
    std::int16_t faceId = 0;
    const char16_t* face = nullptr;
    // The record of kLogFontFace; face then points at its name.
    const LOGFONTW* logFont = nullptr;
};

// The index of a portable face name ("helvetica" is 2), ignoring case; -1
// for any other name, platform face names included.
std::int32_t fontFaceIndex(const char16_t* name);
