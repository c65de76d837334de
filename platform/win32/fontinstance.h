#pragma once

// A logical font realised on a face file at its pixel size: the metrics the
// text functions report and the glyphs they draw, rendered once and kept.
// Logical fonts that come to the same face, size and rendering share one
// instance. A character the face lacks is drawn at the same em size from an
// installed face that has it (FontCatalog::fallbackFor); the metrics stay
// the face's own.
//
// Threads: an instance may be used from any thread; it locks itself while it
// renders or hands out glyphs.

#include "platform/win32/fontcatalog.h"
#include "platform/win32/freetypelibrary.h"
#include "platform/win32/gdi32text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace win32::gdi
{

// A rendered glyph: its coverage (0 to 255, row by row; only 0 and 255 when
// not antialiased), placed relative to the pen position on the baseline.
struct Glyph
{
    int advance = 0;
    int left = 0; // from the pen position to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// A horizontal stroke of a font (underline, strike-out): its first row
// counted down from the baseline (negative: above it) and its thickness.
struct FontStroke
{
    int offset = 0;
    int thickness = 1;
};

class FontInstance
{
public:
    // Em heights above this are drawn at this size: a height read from
    // outside must not ask for glyphs of any size.
    static constexpr int kMaxEmHeight = 1024;

    // The instance for a logical font drawn from that face file; null when
    // the file cannot be opened as a scalable face.
    [[nodiscard]] static std::shared_ptr<FontInstance> realize(const LOGFONTW& font, const FaceFile& file);

    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    // The metrics of a logical font drawn by this instance. An instance is
    // shared by every font of the same face, size and rendering, so what
    // only the logical font decides (weight, italic, underline, strike-out,
    // family, character set) comes from the font asked about.
    [[nodiscard]] TEXTMETRICW metricsFor(const LOGFONTW& font) const;
    // Only the size metrics are the instance's own.
    const TEXTMETRICW& sizeMetrics() const { return metrics_; }
    bool antialiased() const { return antialiased_; }
    FontStroke underline() const { return underline_; }
    FontStroke strikeOut() const { return strikeOut_; }

    // Calls `each` for every character of the text in order, with its glyph
    // and the UTF-16 units it took (a surrogate pair is one character). The
    // glyph is valid during the call only.
    void forEachGlyph(const char16_t* text, int count,
                      const std::function<void(const Glyph& glyph, int first, int units)>& each);
    // The sum of the advances of the text.
    [[nodiscard]] int advanceOf(const char16_t* text, int count);

private:
    // A face that draws the characters this one lacks.
    struct FallbackFace
    {
        std::string path;
        int index = 0;
        FT_Face face = nullptr; // null: it could not be opened
        bool embolden = false;
        bool oblique = false;
    };

    FontInstance() = default;
    bool setUp(const LOGFONTW& font, const FaceFile& file);
    const Glyph& glyph(char32_t character); // with lock_ held
    // The face that draws a character this one lacks; null when none does.
    const FallbackFace* fallbackFor(char32_t character); // with lock_ held
    void render(FT_Face face, FT_UInt index, bool oblique, bool embolden, Glyph& out) const;

    // Glyphs kept per instance: a text from outside may hold any character,
    // so the cache starts again when it holds this many.
    static constexpr std::size_t kMaxCachedGlyphs = 4096;
    // Fallback faces opened per instance; characters beyond show as boxes.
    static constexpr std::size_t kMaxFallbackFaces = 8;

    FT_Face face_ = nullptr;
    std::string path_; // of the face, with its index: never its own fallback
    int index_ = 0;
    LONG weight_ = FW_NORMAL;
    bool italic_ = false;
    FT_F26Dot6 emSize_ = 0; // the em size set on the face, for its fallbacks
    bool embolden_ = false;
    bool oblique_ = false;
    bool antialiased_ = true;
    TEXTMETRICW metrics_{};
    FontStroke underline_;
    FontStroke strikeOut_;

    std::mutex lock_;
    std::unordered_map<char32_t, Glyph> glyphs_; // guarded by lock_
    const Glyph* latin_[256]{};                  // guarded by lock_: fast path into glyphs_
    std::vector<FallbackFace> fallbacks_;        // guarded by lock_
};

} // namespace win32::gdi
