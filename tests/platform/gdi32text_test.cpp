#include "platform/win32.h"
#include "platform/win32/fontcatalog.h"
#include "platform/win32/hostpath.h"

#include "canvas.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A font made for a test and selected into a context while the test holds it.
class FontInContext
{
public:
    FontInContext(HDC dc, int height, const char16_t* face = u"Arial", int weight = FW_NORMAL,
                  BYTE quality = ANTIALIASED_QUALITY, bool italic = false, bool underline = false,
                  bool strikeOut = false)
        : dc_(dc)
    {
        font = CreateFontW(height, 0, 0, 0, weight, italic, underline, strikeOut, ANSI_CHARSET, 0, 0, quality,
                           0, face);
        old_ = SelectObject(dc, font);
    }
    ~FontInContext()
    {
        SelectObject(dc_, old_);
        DeleteObject(font);
    }
    TEXTMETRICW metrics() const
    {
        TEXTMETRICW m{};
        EXPECT_TRUE(GetTextMetricsW(dc_, &m));
        return m;
    }
    int width(const std::u16string& text) const
    {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size));
        return size.cx;
    }
    HFONT font;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The box holding every pixel that is not white; empty when none is.
RECT inkBox(const Canvas& canvas)
{
    RECT box{1 << 20, 1 << 20, -1, -1};
    for (const auto& [x, y] : canvas.ink())
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
    return box.right < 0 ? RECT{} : box;
}

bool inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Pixels of one colour other than white and the given one: the grey levels
// of antialiased edges.
int blendedPixels(const Canvas& canvas, std::uint32_t ink)
{
    int count = 0;
    for (const auto& [x, y] : canvas.ink())
        if (canvas.at(x, y) != ink)
            ++count;
    return count;
}

TEST(Gdi32Text, NegativeHeightsAreEmHeightsAndPositiveOnesCellHeights)
{
    // Liberation Sans (drawing "Arial"): 2048 units per em, a cell of 1854
    // units above the baseline and 434 below.
    struct Case
    {
        int height;
        LONG cell, ascent, descent, internalLeading;
    };
    const Case cases[] = {
        {-12, 14, 11, 3, 2}, {-16, 17, 14, 3, 1}, {12, 12, 10, 2, 1},
        {16, 16, 13, 3, 2},  {20, 20, 16, 4, 2},  {0, 14, 11, 3, 2}, // 0: the default em height of 12
    };
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        FontInContext font(display, c.height);
        const TEXTMETRICW m = font.metrics();
        EXPECT_EQ(m.tmHeight, c.cell);
        EXPECT_EQ(m.tmAscent, c.ascent);
        EXPECT_EQ(m.tmDescent, c.descent);
        EXPECT_EQ(m.tmInternalLeading, c.internalLeading);
        EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(display, u"x", 1, &size));
        EXPECT_EQ(size.cy, c.cell);
    }
    DeleteDC(display);
}

// MS Sans Serif, a raster face, is drawn in the sizes it is made in: an em
// height from its smallest to its largest size gets the largest size not
// above it, so texts keep the room dialogs gave them; other heights scale.
TEST(Gdi32Text, TheRasterDialogFaceKeepsItsSizes)
{
    struct Case
    {
        int asked;
        int drawnAs; // the em height of unsmoothed Liberation Sans measuring the same
    };
    const Case cases[] = {{-11, -11}, {-12, -11}, {-13, -13}, {-15, -13},
                          {-16, -16}, {-10, -10}, {-20, -20}, {14, 14}};
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    const std::u16string text = u"File Date and Name:";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        int drawn = 0;
        {
            FontInContext font(display, c.asked, u"MS Sans Serif");
            drawn = font.width(text);
        }
        // A raster face is never smoothed, whatever the quality asked.
        FontInContext twin(display, c.drawnAs, u"Arial", FW_NORMAL, NONANTIALIASED_QUALITY);
        EXPECT_EQ(drawn, twin.width(text));
    }
    DeleteDC(display);
}

TEST(Gdi32Text, WidthsAreTheSumOfTheFacesAdvances)
{
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    {
        // Advances of 1479 and 455 units at 12 pixels per 2048 units, rounded.
        FontInContext font(display, -12);
        EXPECT_EQ(font.width(u"H"), 9);
        EXPECT_EQ(font.width(u"i"), 3);
        EXPECT_EQ(font.width(u"HiH"), 21);
        EXPECT_EQ(font.width(u""), 0);
        const std::u16string text = u"Hello, World";
        int sum = 0;
        for (char16_t c : text)
            sum += font.width(std::u16string(1, c));
        EXPECT_EQ(font.width(text), sum); // no kerning, as GDI's text output
        EXPECT_EQ(font.width(u"\U0001D11E"), font.width(u"\U0001D11E\U0001D11E") / 2); // a pair is one glyph
    }
    {
        FontInContext font(display, -24);
        EXPECT_EQ(font.width(u"H"), 17);
        EXPECT_EQ(font.width(u"i"), 5);
    }
    {
        FontInContext normal(display, -20);
        const int light = normal.width(u"Quellbridge");
        FontInContext bold(display, -20, u"Arial", FW_BOLD);
        EXPECT_GT(bold.width(u"Quellbridge"), light);
    }
    {
        FontInContext mono(display, -14, u"Courier New");
        EXPECT_EQ(mono.width(u"iiii"), mono.width(u"WWWW"));
        EXPECT_EQ(mono.metrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0); // the bit means variable pitch
    }
    DeleteDC(display);
}

TEST(Gdi32Text, InkLandsInTheCellTheAlignmentNames)
{
    struct Case
    {
        UINT align;
        int x, y; // where the text is output
    };
    const Case cases[] = {
        {TA_TOP | TA_LEFT, 10, 10},   {TA_BASELINE | TA_LEFT, 10, 30}, {TA_BOTTOM | TA_LEFT, 10, 40},
        {TA_TOP | TA_RIGHT, 150, 10}, {TA_TOP | TA_CENTER, 80, 10},
    };
    const std::u16string text = u"Quellbridge";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align);
        Canvas canvas(160, 60);
        FontInContext font(canvas.dc, -16);
        const TEXTMETRICW m = font.metrics();
        const int width = font.width(text);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextAlign(canvas.dc, c.align);
        ASSERT_TRUE(TextOutW(canvas.dc, c.x, c.y, text.c_str(), static_cast<int>(text.size())));
        const int left = (c.align & TA_CENTER) == TA_CENTER ? c.x - width / 2
                         : (c.align & TA_RIGHT)             ? c.x - width
                                                            : c.x;
        const int top = (c.align & TA_BASELINE) == TA_BASELINE ? c.y - m.tmAscent
                        : (c.align & TA_BOTTOM)                ? c.y - m.tmHeight
                                                               : c.y;
        const RECT ink = inkBox(canvas);
        // Glyphs may reach a pixel past their advance ("Q" and "e" overhang).
        EXPECT_TRUE(inside(ink, RECT{left - 1, top, left + width + 1, top + m.tmHeight}))
            << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        // Capitals stand on the baseline and rise to near the ascent; "g" descends.
        EXPECT_LE(ink.top, top + m.tmInternalLeading + 2);
        EXPECT_GT(ink.bottom, top + m.tmAscent);
        EXPECT_LT(ink.left, left + 3);
        EXPECT_GT(ink.right, left + width - 3);
    }
}

TEST(Gdi32Text, ClipRegionAndClippedRectangleKeepInkInside)
{
    const std::u16string text = u"MMMMMMMM";
    const RECT clip{20, 5, 50, 14};
    {
        Canvas canvas(120, 40);
        FontInContext font(canvas.dc, -20);
        HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
        SelectClipRgn(canvas.dc, region);
        DeleteObject(region);
        TextOutW(canvas.dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
        EXPECT_FALSE(canvas.ink().empty());
        EXPECT_TRUE(inside(inkBox(canvas), clip));
    }
    {
        Canvas canvas(120, 40);
        FontInContext font(canvas.dc, -20);
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        ExtTextOutW(canvas.dc, 0, 0, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()),
                    nullptr);
        EXPECT_FALSE(canvas.ink().empty());
        EXPECT_TRUE(inside(inkBox(canvas), clip));
    }
    {
        // Without ETO_CLIPPED the rectangle does not clip.
        Canvas canvas(120, 40);
        FontInContext font(canvas.dc, -20);
        ExtTextOutW(canvas.dc, 0, 0, 0, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        EXPECT_FALSE(inside(inkBox(canvas), clip));
    }
}

TEST(Gdi32Text, OpaqueModeFillsTheCellWithTheBackgroundColour)
{
    const std::u16string text = u"Hi";
    const std::uint32_t red = 0xFF0000; // as the canvas reads pixels: 0xRRGGBB
    for (int mode : {OPAQUE, TRANSPARENT})
    {
        SCOPED_TRACE(mode);
        Canvas canvas(60, 30);
        FontInContext font(canvas.dc, -12);
        SetBkMode(canvas.dc, mode);
        SetBkColor(canvas.dc, RGB(255, 0, 0));
        TextOutW(canvas.dc, 5, 6, text.c_str(), 2);
        const RECT cell{5, 6, 5 + font.width(text), 6 + font.metrics().tmHeight};
        int redPixels = 0;
        for (const auto& [x, y] : canvas.ink())
            if (canvas.at(x, y) == red)
            {
                ++redPixels;
                EXPECT_TRUE(inside(RECT{x, y, x + 1, y + 1}, cell)) << x << "," << y;
            }
        if (mode == OPAQUE)
        {
            // The corners of the cell carry no ink, only the background.
            EXPECT_EQ(canvas.at(cell.left, cell.top), red);
            EXPECT_EQ(canvas.at(cell.right - 1, cell.bottom - 1), red);
            EXPECT_GT(redPixels, (cell.right - cell.left) * (cell.bottom - cell.top) / 2);
        }
        else
            EXPECT_EQ(redPixels, 0);
    }
    {
        // ETO_OPAQUE fills the rectangle whatever the background mode.
        Canvas canvas(60, 30);
        FontInContext font(canvas.dc, -12);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetBkColor(canvas.dc, RGB(255, 0, 0));
        const RECT rect{2, 3, 40, 25};
        ExtTextOutW(canvas.dc, 5, 6, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
        EXPECT_EQ(canvas.at(2, 3), red);
        EXPECT_EQ(canvas.at(39, 24), red);
        EXPECT_EQ(canvas.at(40, 24), 0xFFFFFFu);
        EXPECT_EQ(canvas.at(39, 25), 0xFFFFFFu);
    }
}

TEST(Gdi32Text, AntialiasedTextBlendsGreyLevelsAndMonochromeTextDoesNot)
{
    const std::u16string text = u"Swirl & Co";
    struct Case
    {
        BYTE quality;
        bool blended;
    };
    for (const Case& c :
         {Case{ANTIALIASED_QUALITY, true}, Case{DEFAULT_QUALITY, true}, Case{NONANTIALIASED_QUALITY, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.quality));
        Canvas canvas(120, 30);
        FontInContext font(canvas.dc, -16, u"Arial", FW_NORMAL, c.quality);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextColor(canvas.dc, RGB(0, 0, 128));
        TextOutW(canvas.dc, 2, 2, text.c_str(), static_cast<int>(text.size()));
        const int blended = blendedPixels(canvas, 0x000080);
        EXPECT_EQ(blended > 0, c.blended);
        EXPECT_GT(canvas.ink().size(), 60u);
        // Edges mix the text colour with white, never another hue.
        for (const auto& [x, y] : canvas.ink())
        {
            const std::uint32_t p = canvas.at(x, y);
            EXPECT_EQ(p >> 16, (p >> 8) & 0xFF) << x << "," << y;
            EXPECT_GE(p & 0xFF, p >> 16);
        }
    }
}

TEST(Gdi32Text, UnderlineAndStrikeOutSpanTheWholeAdvance)
{
    const std::u16string text = u"a  b";
    struct Case
    {
        bool underline;
        bool below; // the stroke is below the baseline, else above it
    };
    // A plain font of the same face and size in use meanwhile shares its
    // glyphs with the marked ones; the strokes still belong to the font.
    Canvas plainCanvas(10, 10);
    FontInContext plain(plainCanvas.dc, -20, u"Arial");
    EXPECT_EQ(plain.metrics().tmUnderlined, 0);
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        Canvas canvas(80, 40);
        FontInContext font(canvas.dc, -20, u"Arial", FW_NORMAL, ANTIALIASED_QUALITY, false, c.underline,
                           !c.underline);
        EXPECT_EQ(font.metrics().tmUnderlined, c.underline ? 1 : 0);
        EXPECT_EQ(font.metrics().tmStruckOut, c.underline ? 0 : 1);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextAlign(canvas.dc, TA_BASELINE);
        const int baseline = 25, width = font.width(text);
        TextOutW(canvas.dc, 4, baseline, text.c_str(), static_cast<int>(text.size()));
        // A full black row between the letters, where the two spaces are.
        int strokeRow = -1;
        for (int y = 0; y < 40 && strokeRow < 0; ++y)
        {
            bool full = true;
            for (int x = 4; x < 4 + width; ++x)
                full = full && canvas.at(x, y) == 0;
            if (full)
                strokeRow = y;
        }
        ASSERT_GE(strokeRow, 0);
        EXPECT_EQ(strokeRow >= baseline, c.below) << strokeRow;
        EXPECT_EQ(canvas.at(3, strokeRow), 0xFFFFFFu);
        EXPECT_EQ(canvas.at(4 + width, strokeRow), 0xFFFFFFu);
    }
}

TEST(Gdi32Text, BoldAndItalicChangeTheInk)
{
    const std::u16string text = u"lllll";
    auto draw = [&](int weight, bool italic)
    {
        Canvas canvas(80, 40);
        FontInContext font(canvas.dc, -24, u"Arial", weight, NONANTIALIASED_QUALITY, italic);
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOutW(canvas.dc, 10, 5, text.c_str(), static_cast<int>(text.size()));
        return std::make_pair(canvas.ink().size(), inkBox(canvas));
    };
    const auto [plainInk, plainBox] = draw(FW_NORMAL, false);
    const auto [boldInk, boldBox] = draw(FW_BOLD, false);
    const auto [italicInk, italicBox] = draw(FW_NORMAL, true);
    EXPECT_GT(boldInk, plainInk + plainInk / 4);
    // Upright "l"s are vertical bars; slanted ones reach further right at the top.
    EXPECT_GT(italicBox.right - italicBox.left, plainBox.right - plainBox.left);
    (void)boldBox;
    (void)italicInk;
}

TEST(Gdi32Text, UpdateCurrentPositionMovesAlongTheAdvance)
{
    Canvas canvas(100, 30);
    FontInContext font(canvas.dc, -12);
    const int width = font.width(u"ab");
    MoveToEx(canvas.dc, 7, 3, nullptr);
    SetTextAlign(canvas.dc, TA_UPDATECP);
    TextOutW(canvas.dc, 50, 20, u"ab", 2);
    POINT position{};
    GetCurrentPositionEx(canvas.dc, &position);
    EXPECT_EQ(position.x, 7 + width);
    EXPECT_EQ(position.y, 3);
    EXPECT_TRUE(inside(inkBox(canvas), RECT{6, 3, 8 + width, 3 + font.metrics().tmHeight}));

    // Output advances given by the caller replace the face's.
    Canvas spaced(100, 30);
    FontInContext spacedFont(spaced.dc, -12);
    const INT advances[] = {30, 30};
    ExtTextOutW(spaced.dc, 0, 0, 0, nullptr, u"ll", 2, advances);
    EXPECT_GE(inkBox(spaced).right, 30);
}

TEST(Gdi32Text, FaceNamesMapToTheirFreeTwins)
{
    struct Case
    {
        const char16_t* face;
        LONG weight;
        bool italic;
        const char* file;
    };
    const Case cases[] = {
        {u"Arial", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {u"arial", FW_BOLD, false, "LiberationSans-Bold.ttf"},
        {u"Arial", FW_NORMAL, true, "LiberationSans-Italic.ttf"},
        {u"Times New Roman", FW_NORMAL, false, "LiberationSerif-Regular.ttf"},
        {u"Courier New", FW_NORMAL, false, "LiberationMono-Regular.ttf"},
        {u"MS Sans Serif", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {u"Tahoma", FW_BOLD, false, "DejaVuSans-Bold.ttf"},
        {u"Segoe UI", FW_NORMAL, false, "DejaVuSans.ttf"},
        {u"Verdana", FW_NORMAL, false, "DejaVuSans.ttf"},
        {u"No Such Face", FW_NORMAL, false, "DejaVuSans.ttf"},
        {u"", FW_NORMAL, false, "DejaVuSans.ttf"},
        {u"DejaVu Serif", FW_NORMAL, false, "DejaVuSerif.ttf"}, // a family of the host by its own name
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const win32::gdi::FaceFile file =
            win32::gdi::FontCatalog::instance().resolve(c.face, c.weight, c.italic);
        EXPECT_EQ(std::filesystem::path(file.path).filename(), c.file);
        EXPECT_FALSE(file.embolden);
        EXPECT_FALSE(file.oblique);
    }
}

int CollectFace(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data)
{
    auto* faces = reinterpret_cast<std::vector<std::u16string>*>(data);
    faces->push_back(font->lfFaceName);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(metrics->tmHeight, 0);
    return faces->size() < 1000 ? 1 : 0;
}

int StopAtOnce(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data)
{
    ++*reinterpret_cast<int*>(data);
    return 0;
}

TEST(Gdi32Text, EnumFontsListsTheFacesProgramsAskFor)
{
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    std::vector<std::u16string> faces;
    EXPECT_EQ(EnumFontsW(display, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces)), 1);
    for (const char16_t* face :
         {u"Arial", u"Courier New", u"Times New Roman", u"Liberation Sans", u"DejaVu Sans"})
        EXPECT_NE(std::find(faces.begin(), faces.end(), face), faces.end());
    const auto upper = [](std::u16string name)
    {
        for (char16_t& c : name)
            c = win32::upperCaseName(c);
        return name;
    };
    for (std::size_t i = 1; i < faces.size(); ++i)
        EXPECT_LT(upper(faces[i - 1]), upper(faces[i]));

    faces.clear();
    EnumFontsW(display, u"arial", CollectFace, reinterpret_cast<LPARAM>(&faces));
    EXPECT_EQ(faces, std::vector<std::u16string>{u"Arial"});

    int calls = 0;
    EXPECT_EQ(EnumFontsW(display, nullptr, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
    DeleteDC(display);
}

TEST(Gdi32Text, PrivateFontFileDrawsItsFamilyUntilRemoved)
{
    TempFolder folder;
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                               folder.host("Private Mono.ttf"));
    folder.write("not a font.ttf", "plain text");
    const std::u16string path = folder.windows("Private Mono.ttf");
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    // Made before the file is added: a font finds its face again when fonts change.
    FontInContext font(display, -12, u"DejaVu Sans Mono");
    auto resolved = []
    { return win32::gdi::FontCatalog::instance().resolve(u"DejaVu Sans Mono", FW_NORMAL, false); };
    const std::string installed = resolved().path;
    EXPECT_NE(installed, folder.host("Private Mono.ttf"));

    EXPECT_EQ(AddFontResourceExW(folder.windows("not a font.ttf").c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExW(folder.windows("missing.ttf").c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_EQ(resolved().path, folder.host("Private Mono.ttf"));
    // Made bold from the regular file, as the private file has no bold face.
    EXPECT_TRUE(win32::gdi::FontCatalog::instance().resolve(u"dejavu sans mono", FW_BOLD, false).embolden);
    EXPECT_EQ(font.width(u"iiii"), font.width(u"WWWW"));

    // Added twice, removed twice.
    EXPECT_EQ(AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_TRUE(RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr));
    EXPECT_EQ(resolved().path, folder.host("Private Mono.ttf"));
    EXPECT_TRUE(RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr));
    EXPECT_EQ(resolved().path, installed);
    EXPECT_FALSE(RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr));
    DeleteDC(display);
}

TEST(Gdi32Text, FontsDescribeThemselvesAndStockFontsMeasure)
{
    LOGFONTW asked{};
    asked.lfHeight = -15;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = 1;
    std::copy_n(u"Times New Roman", 15, asked.lfFaceName);
    HFONT font = CreateFontIndirectW(&asked);
    LOGFONTW told{};
    EXPECT_EQ(GetObjectW(font, sizeof(told), &told), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(told.lfHeight, -15);
    EXPECT_EQ(told.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(told.lfFaceName), u"Times New Roman");
    DeleteObject(font);

    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    for (int stock : {SYSTEM_FONT, DEFAULT_GUI_FONT})
    {
        SelectObject(display, GetStockObject(stock));
        TEXTMETRICW m{};
        EXPECT_TRUE(GetTextMetricsW(display, &m));
        EXPECT_GT(m.tmHeight, 10);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(display, u"OK", 2, &size));
        EXPECT_GT(size.cx, 5);
        // Drawing on the display, which has no pixels, draws nothing and succeeds.
        EXPECT_TRUE(TextOutW(display, 0, 0, u"OK", 2));
    }
    EXPECT_FALSE(GetTextExtentPoint32W(display, nullptr, 2, nullptr));
    DeleteDC(display);
}

} // namespace

// A character the face lacks comes from an installed face that has it: a
// Chinese file name reads instead of showing the face's empty boxes, and
// measures as it draws. A character no face has keeps the box. (The set-up
// installs a CJK face.)
TEST(Gdi32Text, ACharacterTheFaceLacksIsDrawnFromAFaceThatHasIt)
{
    const auto draw = [](const std::u16string& text, int* width)
    {
        Canvas canvas(120, 40);
        FontInContext font(canvas.dc, -24, u"Arial", FW_NORMAL, NONANTIALIASED_QUALITY);
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOutW(canvas.dc, 4, 4, text.c_str(), static_cast<int>(text.size()));
        *width = font.width(text);
        return canvas.ink();
    };
    int chineseWidth = 0, missingWidth = 0;
    const auto chinese = draw(u"\u6587\u4EF6", &chineseWidth); // "file"
    const auto missing = draw(u"\U0010FFFD\U0010FFFD", &missingWidth);
    ASSERT_FALSE(chinese.empty());
    EXPECT_NE(chinese, missing) << "the Chinese characters drew as the missing-glyph boxes";
    EXPECT_EQ(chineseWidth, 48) << "a CJK face gives each ideograph a whole em";
    EXPECT_GT(missingWidth, 0) << "the boxes keep their advance";
}
