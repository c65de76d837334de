/*
 * Holds the state of a scheme (pens, brushes, fonts, metrics and named colours), fills it from the
 * system and from built-in tables, and manages the application-wide schemes. An entry is addressed
 * by index, and the name tables translate between indexes and the names used in descriptions, so
 * table order and enum values must agree. The application calls createApplicationSchemes before
 * the global getters answer anything but null, and releaseApplicationSchemes at the end. The
 * loaded mark decides whether a later system colour change may overwrite a scheme's colours.
 * USystemScheme keeps the same data but substitutes some entries when they are read.
 */
#include "ui/graphics/uscheme.h"

#include "files/languagetable.h"
#include "platform/win32.h"

#include <cstring>
#include <iterator>

namespace
{
// The position of a name is its colour index, so the order must match UScheme::Color:
// "datafieldback" is at 12 and "windowback" at 17. A list shorter than kColorCount would still
// compile, but its tail would be null pointers that indexOfName hands to strcmp.
constexpr const char* kColorNames[UScheme::kColorCount] = {
    "buttonface",
    "buttonhilight",
    "buttontop",
    "buttonbottom",
    "buttontop2",
    "buttonbottom2",
    "frame",
    "frametop",
    "framebottom",
    "frame2",
    "frametop2",
    "framebottom2",
    "datafieldback",
    "datafieldfore",
    "datafieldforeinactive",
    "datafieldtop",
    "datafieldbottom",
    "windowback",
    "dialogback",
    "panelback",
    "labelcolor",
    "labelcolorinactive",
    "workarea",
    "multipane",
    "focus",
    "select",
    "text",
    "textselect",
    "listback",
    "listfore",
    "listselect",
    "listselecttext",
    "tooltipback",
    "tooltipfore",
    "menuback",
    "hyperlink",
    "preferenceheader",
    "sortmarker",
    "datafieldledback",
};

// The system colour of each entry; the entries below are standard colours
// instead.
constexpr std::int32_t kColorSources[UScheme::kColorCount] = {
    15, 20, 22, 16, 20, 21, 6, 20, 16, 6, 20, 16, 5,  8,  17, 16, 20, 15, 15, 15,
    8,  17, 5,  5,  13, 13, 8, 14, 5,  8, 13, 14, 24, 23, 4,  18, 9,  15, 0,
};
// These indexes are positions in kColorNames and must move with it; loadSystemColors uses them to
// pick out the entries that do not come from GetSysColor.
constexpr std::int32_t kHyperlink = 35;
constexpr std::int32_t kPreferenceHeader = 36;
constexpr std::int32_t kDataFieldLedBack = 38;
// An index into the standard colours, not into the scheme's entries, where 18 is "dialogback".
constexpr std::int32_t kBlueIndex = 18;

constexpr const char* kFontNames[UScheme::kFontCount] = {
    "message",    "label",           "smalllabel", "tinylabel", "data",   "smalldata", "largedata",
    "monospaced", "smallmonospaced", "list",       "tab",       "column", "songpos",   "smallsongpos",
};

struct DefaultFont
{
    const char16_t* face;
    std::int16_t size;
    std::uint16_t style;
};

// In the order of kFontNames: entry 3, "tinylabel", gets Arial at 9.
constexpr DefaultFont kDefaultFonts[UScheme::kFontCount] = {
    {u"MS Sans Serif", 12, 0},
    {u"MS Sans Serif", 12, 0},
    {u"Arial", 11, 0},
    {u"Arial", 9, 0},
    {u"Arial", 12, UFont::kBold},
    {u"Arial", 11, 0},
    {u"Arial", 16, UFont::kBold},
    {u"Courier New", 12, UFont::kBold},
    {u"Courier New", 10, UFont::kBold},
    {u"MS Sans Serif", 12, 0},
    {u"MS Sans Serif", 12, 0},
    {u"MS Sans Serif", 11, 0},
    {u"Arial", 11, UFont::kBold},
    {u"Arial", 11, 0},
};

constexpr const char* kMetricNames[UScheme::kMetricCount] = {
    "margin",
    "buttonheight",
    "buttonwidth",
    "datafieldheight",
    "datafieldwidth",
    "datafieldborder",
    "scrollbarwidth",
    "listrowheight",
    "radiobuttonheight",
    "checkboxheight",
    "texteditframe",
    "listboxframe",
    "tabheight",
    "tabwidth",
    "taboverlap",
    "columnheaderheight",
    "expansionboxwidth",
    "expansionboxheight",
};

// In the order of kMetricNames. The 18 at kScrollBarWidth holds only until loadDefaultFonts puts
// the system's width in its place.
constexpr std::int32_t kDefaultMetrics[UScheme::kMetricCount] = {8,  22, 80, 20, 80, 2, 18, 16, 20,
                                                                 20, 2,  2,  20, 50, 2, 16, 9,  9};

// N is deduced from the table, so the search covers exactly its length. The comparison is exact,
// and a null name gives -1 like an unknown one.
template <std::size_t N> std::int32_t indexOfName(const char* const (&names)[N], const char* name)
{
    if (!name)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

template <std::size_t N> const char* nameAt(const char* const (&names)[N], std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(N) ? names[index] : nullptr;
}

// Widens each channel from 8 to 16 bits by a shift: 128 becomes 32768 and 255 becomes 65280, not
// 65535.
UColor fromColorRef(COLORREF value)
{
    const auto channel = [](unsigned byte) { return static_cast<std::uint16_t>(byte << 8); };
    return UColor(channel(GetRValue(value)), channel(GetGValue(value)), channel(GetBValue(value)));
}

// The global schemes: counted, except the active one.
UScheme* defaultScheme = nullptr;
// Holds a reference of its own even when it points to the same object as defaultScheme.
UScheme* currentScheme = nullptr;
UScheme* systemScheme = nullptr;
UScheme* activeScheme = nullptr;
} // namespace

// The metrics array has no initializer of its own, so without this copy its values would be
// indeterminate.
UScheme::UScheme() : transparentColor(UColor::standard(UColor::kWhite))
{
    std::copy(std::begin(kDefaultMetrics), std::end(kDefaultMetrics), metrics.begin());
}

// On a miss out stays untouched; getColor by name fills in its fallback only then.
bool UScheme::findNamedColor(const char* name, UColor& out) const
{
    if (!name)
        return false;
    for (const NamedColor& entry : namedColors)
        if (entry.name == name)
        {
            out = entry.color;
            return true;
        }
    return false;
}

const UColor& UScheme::getColor(std::int32_t index) const
{
    return brushes[index].getColor();
}

const UBrush& UScheme::getBrush(std::int32_t index) const
{
    return brushes[index];
}

const UPen& UScheme::getPen(std::int32_t index) const
{
    return pens[index];
}

const UFont& UScheme::getFont(std::int32_t index) const
{
    return fonts[index];
}

std::int32_t UScheme::getMetric(std::int32_t index) const
{
    return metrics[index];
}

void UScheme::setMetric(std::int32_t index, std::int32_t value)
{
    metrics[index] = value;
}

// The colour is kept twice, and getColor reads the brush's copy. Writing only one of the two would
// let lines and fills of the same entry drift apart. The pen's other settings stay as they are.
void UScheme::setColor(std::int32_t index, const RgbColor& color)
{
    pens[index].color = color;
    brushes[index].getColor() = color;
}

void UScheme::setFont(std::int32_t index, const UFont& font)
{
    fonts[index] = font;
}

bool UScheme::loadSystemColors()
{
    for (std::int32_t i = 0; i < kColorCount; ++i)
    {
        // For the hyperlink the table value is not consulted. The other two exceptions read their
        // kColorSources value as a standard colour index, the rest as a GetSysColor index.
        if (i == kHyperlink)
            setColor(i, UColor::standard(kBlueIndex));
        else if (i == kPreferenceHeader || i == kDataFieldLedBack)
            setColor(i, UColor::standard(kColorSources[i]));
        else
            setColor(i, fromColorRef(GetSysColor(kColorSources[i])));
    }
    return true;
}

bool UScheme::loadDefaultFonts()
{
    for (std::int32_t i = 0; i < kFontCount; ++i)
    {
        UFont& font = fonts[i];
        font.setColor(UColor::standard(UColor::kBlack));
        font.setFace(font.getFaceId(), kDefaultFonts[i].face);
        // The size is reset from the table before the adjustment below, so repeated loads do not
        // add up: "tinylabel" goes to 9 and then to 10 each time.
        font.setSize(kDefaultFonts[i].size);
        font.setStyle(kDefaultFonts[i].style);
    }
    // Double-byte scripts need a pixel more in the smallest labels.
    if (LanguageTable::isAsian(LanguageTable::instance().systemLanguageIndex()))
        fonts[kTinyLabelFont].setSize(fonts[kTinyLabelFont].getSize() + 1);
    // drawBevel takes the size of its corner cut-out from this metric.
    metrics[kScrollBarWidth] = GetSystemMetrics(SM_CXHSCROLL);
    return true;
}

bool UScheme::reload()
{
    namedColors.clear();
    // With the mark cleared, systemColorsChanged refreshes this scheme again.
    loaded = false;
    loadSystemColors();
    loadDefaultFonts();
    return true;
}

void UScheme::getColor(const char* name, std::int32_t fallbackIndex, UColor& out) const
{
    if (!findNamedColor(name, out))
        out = UColor::standard(fallbackIndex);
}

void UScheme::setNamedColor(const char* name, const RgbColor& color)
{
    if (!name)
        return;
    // Updating in place keeps names unique, which matters because findNamedColor stops at the
    // first match.
    for (NamedColor& entry : namedColors)
        if (entry.name == name)
        {
            entry.color = color;
            return;
        }
    // The entry keeps its own copy of the name, so the caller's string need not outlive the call.
    namedColors.push_back(NamedColor{name, UColor(color)});
}

std::int32_t UScheme::schemeColorIndex(const char* name)
{
    return indexOfName(kColorNames, name);
}

std::int32_t UScheme::schemeFontIndex(const char* name)
{
    return indexOfName(kFontNames, name);
}

std::int32_t UScheme::schemeMetricIndex(const char* name)
{
    return indexOfName(kMetricNames, name);
}

const char* UScheme::schemeColorName(std::int32_t index)
{
    return nameAt(kColorNames, index);
}

const char* UScheme::schemeFontName(std::int32_t index)
{
    return nameAt(kFontNames, index);
}

const char* UScheme::schemeMetricName(std::int32_t index)
{
    return nameAt(kMetricNames, index);
}

// ---- The global schemes ----

UScheme* UScheme::getDefault()
{
    return defaultScheme;
}

UScheme* UScheme::getCurrent()
{
    return currentScheme;
}

UScheme* UScheme::getSystem()
{
    return systemScheme;
}

namespace
{
UScheme::StandardControlMaker standardControlMaker = nullptr;
} // namespace

UView* UScheme::createStandardControl(std::int32_t type, const Rect& size, std::uint32_t style, UValue* value,
                                      const char16_t* title) const
{
    return standardControlMaker ? standardControlMaker(*this, type, size, style, value, title) : nullptr;
}

// Returning the previous maker lets a caller install one for a while and put the old one back.
UScheme::StandardControlMaker UScheme::setStandardControlMaker(StandardControlMaker maker)
{
    StandardControlMaker previous = standardControlMaker;
    standardControlMaker = maker;
    return previous;
}

UScheme* UScheme::getActive(UScheme* fallback)
{
    return activeScheme ? activeScheme : fallback;
}

void UScheme::setActive(UScheme* scheme)
{
    activeScheme = scheme;
}

void UScheme::createApplicationSchemes()
{
    // Dropping earlier schemes first makes a second call replace them instead of leaking them.
    releaseApplicationSchemes();
    defaultScheme = new UScheme;
    currentScheme = defaultScheme;
    // Default and current are one object here. The extra reference lets releaseApplicationSchemes
    // release each pointer separately.
    currentScheme->addRef();
    systemScheme = new USystemScheme;
    // The current scheme is left out because it is the default one and would be loaded twice.
    for (UScheme* scheme : {defaultScheme, systemScheme})
    {
        scheme->loadSystemColors();
        scheme->loadDefaultFonts();
    }
}

void UScheme::releaseApplicationSchemes()
{
    for (UScheme** scheme : {&defaultScheme, &currentScheme, &systemScheme})
    {
        if (*scheme)
            (*scheme)->release();
        *scheme = nullptr;
    }
    // The active pointer is not counted and may refer to a scheme released just above, so it must
    // not survive.
    activeScheme = nullptr;
}

void UScheme::systemColorsChanged()
{
    if (defaultScheme && !defaultScheme->loaded)
        defaultScheme->loadSystemColors();
    // When both pointers name one object, the first step has already dealt with it.
    if (currentScheme && currentScheme != defaultScheme && !currentScheme->loaded)
        currentScheme->loadSystemColors();
}

// ---- USystemScheme ----

std::int32_t USystemScheme::served(std::int32_t index) const
{
    // The substitution happens on reading only; the stored "framebottom" entry keeps its colour.
    return drawingBevel && index == kFrameBottom ? kWindowBack : index;
}

const UColor& USystemScheme::getColor(std::int32_t index) const
{
    return UScheme::getColor(served(index));
}

const UBrush& USystemScheme::getBrush(std::int32_t index) const
{
    return UScheme::getBrush(served(index));
}

const UPen& USystemScheme::getPen(std::int32_t index) const
{
    return UScheme::getPen(served(index));
}

// Only the reading is redirected: setFont on "data" still stores a font, but this getter does not
// show it.
const UFont& USystemScheme::getFont(std::int32_t index) const
{
    return UScheme::getFont(index == kDataFont || index == kSmallDataFont ? kMessageFont : index);
}

void USystemScheme::drawBevel(UDrawDevice& device, const Rect& rect, bool withCorner)
{
    // The base routine fetches its pens through the virtual getPen, so the flag reaches it through
    // served(). The outer ring's top and left and the inner ring's bottom and right then take the
    // window background. The flag must be cleared afterwards, or "framebottom" would stay replaced
    // in other drawing.
    drawingBevel = true;
    UScheme::drawBevel(device, rect, withCorner);
    drawingBevel = false;
}
