#include "ui/graphics/ufont.h"

#include "files/languagetable.h"
#include "platform/win32.h"

#include <cstring>

MetaClass UFont::metaClassRecord("UFont", createObject<UFont>, nullptr, &CmObject::metaClassRecord);

namespace
{
constexpr std::int32_t kJapaneseIndex = 3;
constexpr std::int32_t kRussianIndex = 23;
constexpr BYTE kShiftJisCharset = 128;
constexpr BYTE kRussianCharset = 204;
} // namespace

UFont::UFont(std::int16_t faceId, const char16_t* face, std::int32_t size, std::uint16_t style,
             std::int16_t mode, float scale)
    : size(size), style(style), mode(mode), scale(scale), faceId(faceId), face(face)
{
}

UFont::UFont(const UFont& other)
    : CmObject(), size(other.size), style(other.style), mode(other.mode), scale(other.scale),
      extra(other.extra), color(other.color), faceId(other.faceId), face(other.face)
{
}

UFont& UFont::operator=(const UFont& other)
{
    size = other.size;
    style = other.style;
    mode = other.mode;
    scale = other.scale;
    extra = other.extra;
    color = other.color;
    faceId = other.faceId;
    face = other.face;
    return *this;
}

void UFont::setFace(std::int16_t id, const char16_t* name)
{
    faceId = id;
    face = name;
}

void UFont::toLogFont(LOGFONTW& record) const
{
    std::memset(&record, 0, sizeof record);
    const auto charset = static_cast<BYTE>((static_cast<std::uint16_t>(faceId) >> 8) & 0xFF);
    record.lfCharSet = charset;
    record.lfPitchAndFamily = static_cast<BYTE>(faceId & 0xFF);
    if (face)
        for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
            record.lfFaceName[i] = face[i];
    // Texts of these languages need their own character set unless the face
    // is a symbol font.
    if (charset != SYMBOL_CHARSET)
    {
        LanguageTable& languages = LanguageTable::instance();
        if (languages.systemLanguageIndex() == kJapaneseIndex)
            record.lfCharSet = kShiftJisCharset;
        else if (languages.uiLanguageIndex() == kRussianIndex)
            record.lfCharSet = kRussianCharset;
    }
    record.lfOutPrecision = OUT_STRING_PRECIS;
    record.lfClipPrecision = CLIP_STROKE_PRECIS;
    record.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
    record.lfItalic = (style & kItalic) ? 1 : 0;
    record.lfUnderline = (style & kUnderline) ? 1 : 0;
    record.lfStrikeOut = (style & kStrikeout) ? 1 : 0;
    record.lfQuality = charset == SYMBOL_CHARSET ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
    record.lfHeight = -size;
}

HFONT UFont::createPlatformFont() const
{
    LOGFONTW record;
    toLogFont(record);
    return CreateFontIndirectW(&record);
}
