/*
 * Keeps the parts of a text font together and converts them to and from the platform's
 * logical-font record. setFace and setLogFont choose the face and drop the platform object made
 * for the previous one. toLogFont builds a record from the fields, createPlatformFont prefers a
 * record given to setLogFont, and setFromLogFont goes the other way with the help of UFontTable.
 * References to the platform object are taken by retain and given back by drop.
 */
#include "ui/graphics/ufont.h"

#include "base/conststring.h"
#include "files/languagetable.h"
#include "platform/win32.h"
#include "ui/graphics/ufonttable.h"

#include <cstring>

MetaClass UFont::metaClassRecord("UFont", createObject<UFont>, nullptr, &CmObject::metaClassRecord);

namespace
{
// Indexes into LanguageTable; toLogFont compares the first with the system language and the second
// with the UI language.
constexpr std::int32_t kJapaneseIndex = 3;
constexpr std::int32_t kRussianIndex = 23;

// An entry's position is its public face index, so the table's order must match the kSystemFace to
// kSymbolFace constants. fontFaceIndex searches portableName, while fonts take face.
struct FaceEntry
{
    std::int16_t faceId;
    const char16_t* face;
    const char16_t* portableName;
};

// Character set in the high byte, pitch and family in the low one.
constexpr FaceEntry kFaceTable[UFont::kFaceCount] = {
    {0x0020, u"System", u"System"},         {0x0022, u"Arial", u"Geneva"},
    {0x0022, u"Helv", u"Helvetica"},        {0x0030, u"Courier New", u"Courier"},
    {0x0012, u"Times New Roman", u"Times"}, {0x0250, u"Wingdings", u"Symbol"},
};

std::int32_t faceTableIndex(std::int32_t index)
{
    return index >= 0 && index < UFont::kFaceCount ? index : UFont::kSystemFace;
}

void retain(CmObject* object)
{
    if (object)
        object->addRef();
}

void drop(CmObject*& object)
{
    if (object)
        object->release();
    // The caller's pointer is cleared through the reference, so a second drop does nothing.
    object = nullptr;
}
} // namespace

UFont::UFont(std::int32_t faceIndex, std::int32_t size, std::uint16_t style, std::int16_t mode, float scale)
    : size(size), style(style), mode(mode), scale(scale)
{
    const FaceEntry& entry = kFaceTable[faceTableIndex(faceIndex)];
    faceId = entry.faceId;
    face = entry.face;
}

UFont::UFont(std::int16_t faceId, const char16_t* face, std::int32_t size, std::uint16_t style,
             std::int16_t mode, float scale)
    : size(size), style(style), mode(mode), scale(scale), faceId(faceId), face(face)
{
}

UFont::UFont(const UFont& other)
    : CmObject(), size(other.size), style(other.style), mode(other.mode), scale(other.scale),
      extra(other.extra), color(other.color), platformFont(other.platformFont), faceId(other.faceId),
      face(other.face), logFont(other.logFont)
{
    retain(platformFont);
}

UFont::UFont(const UFont& other, std::int32_t size) : UFont(other)
{
    this->size = size;
}

UFont& UFont::operator=(const UFont& other)
{
    // The other's object is held before this one's goes: assigning a font
    // to itself keeps its object.
    CmObject* shared = other.platformFont;
    retain(shared);
    drop(platformFont);
    platformFont = shared;
    size = other.size;
    style = other.style;
    mode = other.mode;
    scale = other.scale;
    extra = other.extra;
    color = other.color;
    faceId = other.faceId;
    face = other.face;
    logFont = other.logFont;
    return *this;
}

UFont::~UFont()
{
    drop(platformFont);
}

void UFont::setPlatformFont(CmObject* object)
{
    // Retained before the drop: if the font holds the last reference to this same object, dropping
    // first would destroy it.
    retain(object);
    drop(platformFont);
    platformFont = object;
}

const char16_t* UFont::getFaceName() const
{
    return face;
}

void UFont::setFace(std::int32_t faceIndex)
{
    const FaceEntry& entry = kFaceTable[faceTableIndex(faceIndex)];
    setFace(entry.faceId, entry.face);
}

void UFont::setFace(std::int16_t id, const char16_t* name)
{
    drop(platformFont);
    faceId = id;
    face = name;
    // Without this, a font given the id kLogFontFace here would still return the earlier record
    // from getLogFont.
    logFont = nullptr;
}

void UFont::setLogFont(const LOGFONTW* record)
{
    drop(platformFont);
    faceId = record ? kLogFontFace : 0;
    face = record ? record->lfFaceName : nullptr;
    logFont = record;
}

const LOGFONTW* UFont::getLogFont() const
{
    // The face id alone decides: setFaceId with another value hides the record without clearing
    // it.
    return faceId == kLogFontFace ? logFont : nullptr;
}

const char16_t* UFont::portableFaceName(std::int32_t index)
{
    return index >= 0 && index < kFaceCount ? kFaceTable[index].portableName : nullptr;
}

const char16_t* UFont::tableFaceName(std::int32_t index)
{
    return index >= 0 && index < kFaceCount ? kFaceTable[index].face : nullptr;
}

std::int16_t UFont::tableFaceId(std::int32_t index)
{
    return kFaceTable[faceTableIndex(index)].faceId;
}

void UFont::toLogFont(LOGFONTW& record) const
{
    // The zeros also end the face name, since the loop below writes at most LF_FACESIZE - 1
    // characters.
    std::memset(&record, 0, sizeof record);
    // For Wingdings, 0x0250 gives character set 2, which is SYMBOL_CHARSET. Sets from 128 up make
    // faceId negative; the cast and mask bring the byte back.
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
            record.lfCharSet = SHIFTJIS_CHARSET;
        else if (languages.uiLanguageIndex() == kRussianIndex)
            record.lfCharSet = RUSSIAN_CHARSET;
    }
    record.lfOutPrecision = OUT_STRING_PRECIS;
    record.lfClipPrecision = CLIP_STROKE_PRECIS;
    record.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
    record.lfItalic = (style & kItalic) ? 1 : 0;
    record.lfUnderline = (style & kUnderline) ? 1 : 0;
    record.lfStrikeOut = (style & kStrikeout) ? 1 : 0;
    record.lfQuality = charset == SYMBOL_CHARSET ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the cell height.
    record.lfHeight = -size;
}

HFONT UFont::createPlatformFont() const
{
    // A font that stands for a record skips toLogFont, so the language's character set and the
    // quality chosen there do not apply to it.
    if (const LOGFONTW* record = getLogFont())
        return CreateFontIndirectW(record);
    LOGFONTW record;
    toLogFont(record);
    return CreateFontIndirectW(&record);
}

void UFont::setFromLogFont(const LOGFONTW& record)
{
    // The record's name is cut to the record's size by its terminator; a
    // record without one is read up to its last character.
    char16_t name[LF_FACESIZE] = {};
    for (int i = 0; i < LF_FACESIZE - 1 && record.lfFaceName[i]; ++i)
        name[i] = record.lfFaceName[i];
    logFont = nullptr;
    if (const UFontDesc* found = UFontTable::instance().findFont(name))
    {
        // Reverses the split in toLogFont: character set 2 with pitch and family 0x50 gives 2 *
        // 256 + 80 = 592, which is 0x0250.
        faceId = static_cast<std::int16_t>(record.lfCharSet * 256 + record.lfPitchAndFamily);
        // The face must point at the table's text, because the local name is gone after the
        // return.
        face = found->getFaceName();
    }
    else
    {
        drop(platformFont);
        faceId = kFaceTable[kSystemFace].faceId;
        face = kFaceTable[kSystemFace].face;
    }
    // Bold is one exact weight here: 700 sets the flag, 600 does not.
    std::uint16_t flags = record.lfWeight == FW_BOLD ? kBold : 0;
    if (record.lfItalic)
        flags |= kItalic;
    if (record.lfUnderline)
        flags |= kUnderline;
    if (record.lfStrikeOut)
        flags |= kStrikeout;
    style = flags;
    size = -record.lfHeight;
}

std::int32_t fontFaceIndex(const char16_t* name)
{
    if (!name)
        return -1;
    const ConstString wanted(name);
    for (std::int32_t i = 0; i < UFont::kFaceCount; ++i)
    {
        const ConstString portable(kFaceTable[i].portableName);
        // The portable name must match in full: "geneva" gives 1, but "Times New Roman" gives -1,
        // as its portable name is "Times".
        if (wanted.length() == portable.length() && wanted.compare(0, portable, -1, true) == 0)
            return i;
    }
    return -1;
}
