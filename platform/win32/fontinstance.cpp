/*
 * Turns a logical font and its face file into a shared FreeType face with Windows metrics, and
 * renders glyphs on demand. realize looks the font up in a process-wide table of weak pointers and
 * runs setUp only when no live instance matches. Text goes through forEachGlyph, which holds the
 * instance's lock while glyph answers from its cache or has render fill a new entry from the own
 * or a fallback face. Fallback faces reuse the em size fixed in setUp.
 */
#include "platform/win32/fontinstance.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace win32::gdi
{

namespace
{

constexpr int kDefaultEmHeight = 12;

// Instances in use, by face file, height and rendering; entries of released
// instances are dropped as they are met.
struct InstanceTable
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<FontInstance>> instances; // guarded by lock
};

InstanceTable& instanceTable()
{
    static InstanceTable* table = new InstanceTable;
    return *table;
}

bool isAntialiased(BYTE quality)
{
    return quality != NONANTIALIASED_QUALITY;
}

// Used both for the key and for the scale, so heights beyond the limit share one instance: -5000
// and -1024 both give -1024.
LONG clampHeight(LONG height)
{
    return std::clamp<LONG>(height, -FontInstance::kMaxEmHeight, FontInstance::kMaxEmHeight);
}

// Fonts with equal keys share one set of glyphs. The height keeps its sign, since 16 (a cell
// height) and -16 (an em height) are scaled differently.
std::string keyOf(const LOGFONTW& font, const FaceFile& file)
{
    return file.path + '\n' + std::to_string(file.index) + '\n' + std::to_string(clampHeight(font.lfHeight)) +
           (file.embolden ? "b" : "") + (file.oblique ? "i" : "") +
           (isAntialiased(font.lfQuality) ? "a" : "m");
}

// A raster face keeps its sizes: an em height between its smallest and its
// largest size gets the largest size not above it. Its pixels are never
// smoothed.
LOGFONTW withRasterHeight(const LOGFONTW& font, const FaceFile& file)
{
    LOGFONTW sized = font;
    const std::span<const int> ems = file.rasterEmHeights;
    if (ems.empty())
        return sized;
    sized.lfQuality = NONANTIALIASED_QUALITY;
    if (font.lfHeight >= 0)
        return sized;
    const LONG asked = -font.lfHeight;
    if (asked < ems.front() || asked > ems.back())
        return sized;
    // The sizes ascend, so the last one that fits wins: with sizes 10, 13 and 16, a height of -15
    // becomes -13.
    for (const int em : ems)
        if (em <= asked)
            sized.lfHeight = -em;
    return sized;
}

int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

std::shared_ptr<FontInstance> FontInstance::realize(const LOGFONTW& asked, const FaceFile& file)
{
    if (file.path.empty())
        return nullptr;
    const LOGFONTW font = withRasterHeight(asked, file);
    const std::string key = keyOf(font, file);
    InstanceTable& table = instanceTable();
    // Held until the new instance is in the table, so that two threads asking for the same font
    // cannot build it twice.
    std::lock_guard guard(table.lock);
    for (auto it = table.instances.begin(); it != table.instances.end();)
        it = it->second.expired() ? table.instances.erase(it) : std::next(it);
    // The last owner may let go after the sweep above, so lock() can still give null; a new
    // instance then replaces the entry.
    if (auto found = table.instances.find(key); found != table.instances.end())
        if (std::shared_ptr<FontInstance> instance = found->second.lock())
            return instance;
    std::shared_ptr<FontInstance> instance(new FontInstance);
    if (!instance->setUp(font, file))
        return nullptr;
    table.instances[key] = instance;
    return instance;
}

FontInstance::~FontInstance()
{
    for (const FallbackFace& fallback : fallbacks_)
        if (fallback.face)
            closeFace(fallback.face);
    closeFace(face_);
}

bool FontInstance::setUp(const LOGFONTW& font, const FaceFile& file)
{
    face_ = openFace(file.path, file.index);
    if (!face_ || !FT_IS_SCALABLE(face_) || face_->units_per_EM == 0)
        return false;
    embolden_ = file.embolden;
    oblique_ = file.oblique;
    antialiased_ = isAntialiased(font.lfQuality);
    path_ = file.path;
    index_ = file.index;
    weight_ = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    italic_ = font.lfItalic != 0;

    // The cell of the face: the ascent and descent that Windows fonts declare
    // for their whole character set, else the ones of the horizontal header.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    double cellAscent = os2 ? os2->usWinAscent : face_->ascender;
    double cellDescent = os2 ? os2->usWinDescent : -face_->descender;
    // A face that declares no cell gets one of exactly one em, split 80 to 20, which keeps the
    // division below from meeting zero.
    if (cellAscent + cellDescent <= 0)
    {
        cellAscent = face_->units_per_EM * 0.8;
        cellDescent = face_->units_per_EM * 0.2;
    }
    const double unitsPerEm = face_->units_per_EM;

    // Negative heights give the em height, positive ones the cell height.
    const LONG height = clampHeight(font.lfHeight);
    // With 1000 units per em, ascent 900 and descent 300, height 12 gives scale 0.01: ascent 9,
    // descent 3, em 10. Height -12 gives scale 0.012: ascent 11, descent 4, so the cell is 15 and
    // the internal leading 3.
    double scale;
    int ascent, descent;
    if (height > 0)
    {
        scale = height / (cellAscent + cellDescent);
        ascent = roundToInt(cellAscent * scale);
        descent = height - ascent;
    }
    else
    {
        scale = (height < 0 ? -height : kDefaultEmHeight) / unitsPerEm;
        ascent = roundToInt(cellAscent * scale);
        descent = roundToInt(cellDescent * scale);
    }
    const double emHeight = unitsPerEm * scale;
    // FreeType counts in 1/64 pixel here: zero resolutions mean 72 dpi, where a point is a pixel.
    // At least one whole pixel is asked for.
    emSize_ = std::max<FT_F26Dot6>(64, std::lround(emHeight * 64));
    if (FT_Set_Char_Size(face_, 0, emSize_, 0, 0) != 0)
        return false;

    TEXTMETRICW& m = metrics_;
    m.tmAscent = ascent;
    m.tmDescent = descent;
    m.tmHeight = ascent + descent;
    m.tmInternalLeading = std::max(0, m.tmHeight - roundToInt(emHeight));
    if (hhea)
    {
        // The line gap counts only as far as the cell does not already cover it: gap 150, cell
        // 1200 and header height 1110 leave 60 units.
        const double gap = hhea->Line_Gap - ((cellAscent + cellDescent) - (hhea->Ascender - hhea->Descender));
        m.tmExternalLeading = std::max(0, roundToInt(gap * scale));
    }
    m.tmAveCharWidth =
        roundToInt((os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2) * scale);
    m.tmMaxCharWidth = roundToInt(face_->max_advance_width * scale);
    m.tmDigitizedAspectX = 96;
    m.tmDigitizedAspectY = 96;
    m.tmFirstChar = u' ';
    m.tmLastChar = u'\xFFFC';
    m.tmDefaultChar = u'?';
    m.tmBreakChar = u' ';
    // TMPF_FIXED_PITCH is set for faces of varying width: the Windows flag means the reverse of
    // its name.
    m.tmPitchAndFamily =
        static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(face_) ? 0 : TMPF_FIXED_PITCH));

    const int thickness = std::max(1, roundToInt(face_->underline_thickness * scale));
    underline_.thickness = thickness;
    // FreeType gives the middle of the underline, positive upwards; half the thickness is taken
    // off to reach its first row. The minimum of 1 keeps the stroke under the baseline.
    underline_.offset = std::max(1, roundToInt(-face_->underline_position * scale - thickness / 2.0));
    strikeOut_.thickness =
        os2 && os2->yStrikeoutSize > 0 ? std::max(1, roundToInt(os2->yStrikeoutSize * scale)) : thickness;
    strikeOut_.offset = -(os2 && os2->yStrikeoutPosition > 0 ? roundToInt(os2->yStrikeoutPosition * scale)
                                                             : roundToInt(ascent / 3.0));
    return true;
}

TEXTMETRICW FontInstance::metricsFor(const LOGFONTW& font) const
{
    TEXTMETRICW m = metrics_;
    m.tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    m.tmItalic = font.lfItalic ? 1 : 0;
    m.tmUnderlined = font.lfUnderline ? 1 : 0;
    m.tmStruckOut = font.lfStrikeOut ? 1 : 0;
    m.tmPitchAndFamily = static_cast<BYTE>(m.tmPitchAndFamily | (font.lfPitchAndFamily & 0xF0));
    m.tmCharSet = font.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : font.lfCharSet;
    return m;
}

const Glyph& FontInstance::glyph(char32_t character)
{
    if (character < 256 && latin_[character])
        return *latin_[character];
    if (auto found = glyphs_.find(character); found != glyphs_.end())
        return found->second;
    // latin_ points into glyphs_, so both are emptied together. Growth of the map alone leaves the
    // pointers valid, because unordered_map does not move its elements.
    if (glyphs_.size() >= kMaxCachedGlyphs)
    {
        glyphs_.clear();
        std::fill(std::begin(latin_), std::end(latin_), nullptr);
    }
    // The entry exists before rendering: a glyph that cannot be loaded stays cached as an empty
    // one with no advance.
    Glyph& g = glyphs_[character];
    const FT_UInt index = FT_Get_Char_Index(face_, character);
    // Control characters have no glyph anywhere: they take the face's box.
    const FallbackFace* fallback = index == 0 && character >= 0x20 ? fallbackFor(character) : nullptr;
    if (fallback)
        render(fallback->face, FT_Get_Char_Index(fallback->face, character), fallback->oblique,
               fallback->embolden, g);
    else
        render(face_, index, oblique_, embolden_, g);
    if (character < 256)
        latin_[character] = &g;
    return g;
}

const FontInstance::FallbackFace* FontInstance::fallbackFor(char32_t character)
{
    const FaceFile file = FontCatalog::instance().fallbackFor(character, weight_, italic_);
    if (file.path.empty() || (file.path == path_ && file.index == index_))
        return nullptr;
    // Looked up before the limit is checked, so faces already open keep serving once the list is
    // full. A null face marks a file that failed and is not opened again.
    for (const FallbackFace& known : fallbacks_)
        if (known.path == file.path && known.index == file.index)
            return known.face ? &known : nullptr;
    if (fallbacks_.size() >= kMaxFallbackFaces)
        return nullptr;
    // The pointer handed back is good only until the next emplace_back, which may move the
    // entries; glyph uses it at once.
    FallbackFace& added =
        fallbacks_.emplace_back(FallbackFace{file.path, file.index, nullptr, file.embolden, file.oblique});
    FT_Face face = openFace(file.path, file.index);
    if (face && (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, emSize_, 0, 0) != 0))
    {
        closeFace(face);
        face = nullptr;
    }
    added.face = face;
    return face ? &added : nullptr;
}

void FontInstance::render(FT_Face face, FT_UInt index, bool oblique, bool embolden, Glyph& g) const
{
    const FT_Int32 flags = FT_LOAD_DEFAULT | (antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(face, index, flags) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    if (oblique)
        FT_GlyphSlot_Oblique(slot);
    if (embolden)
        FT_GlyphSlot_Embolden(slot);
    // Read after emboldening, which can widen the advance, and before rendering, so that a failed
    // render still moves the pen. Rounds from 1/64 pixel: 480 (7.5 pixels) gives 8.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y)
    {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* out = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        // One-bit rows hold eight pixels a byte, leftmost in the highest bit: x = 10 reads byte 1,
        // shifted right by 5.
        for (int x = 0; x < g.width; ++x)
            out[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                                             : row[x];
    }
}

// The lock is held across the callbacks, so `each` must not call forEachGlyph or advanceOf on the
// same instance: the mutex is not recursive.
void FontInstance::forEachGlyph(const char16_t* text, int count,
                                const std::function<void(const Glyph& glyph, int first, int units)>& each)
{
    std::lock_guard guard(lock_);
    for (int i = 0; i < count;)
    {
        char32_t c = text[i];
        int units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // an unpaired surrogate
        each(glyph(c), i, units);
        i += units;
    }
}

int FontInstance::advanceOf(const char16_t* text, int count)
{
    int total = 0;
    forEachGlyph(text, count, [&](const Glyph& g, int, int) { total += g.advance; });
    return total;
}

} // namespace win32::gdi
