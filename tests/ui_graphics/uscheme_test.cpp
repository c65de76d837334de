/*
 * Checks the scheme's tables of colours, fonts and metrics: the names and indexes, the values of a
 * new scheme, and the values taken from the system. Most tests work on a local scheme, filled by a
 * helper where system values matter, and compare colours as COLORREF. The last test uses the
 * static schemes instead: it creates them, changes which one is active, and releases them at the
 * end. In between it shows that the loaded flag decides whether a change of system colours
 * overwrites a scheme.
 */
#include "ui/graphics/uscheme.h"

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// COLORREF has 8 bits per channel while UColor is given 16, so 0xFF00 compares equal to 255 here.
COLORREF ref(const UColor& color)
{
    return color.toColorRef();
}

UScheme loadedScheme()
{
    UScheme scheme;
    scheme.loadSystemColors();
    scheme.loadDefaultFonts();
    return scheme;
}
} // namespace

TEST(USchemeTest, NamesAndIndexes)
{
    struct Case
    {
        std::int32_t (*lookup)(const char*);
        const char* name;
        std::int32_t index;
    };
    // Lookups are exact: "ListBack" fails on its capitals and "margin " on its trailing space.
    // "message" is a font name, so it gives 0 there and -1 among the colours.
    const Case cases[] = {
        {UScheme::schemeColorIndex, "buttonface", 0},
        {UScheme::schemeColorIndex, "listback", 28},
        {UScheme::schemeColorIndex, "select", 25},
        {UScheme::schemeColorIndex, "datafieldledback", 38},
        {UScheme::schemeColorIndex, "ListBack", -1},
        {UScheme::schemeColorIndex, "message", -1},
        {UScheme::schemeColorIndex, nullptr, -1},
        {UScheme::schemeFontIndex, "message", 0},
        {UScheme::schemeFontIndex, "tinylabel", 3},
        {UScheme::schemeFontIndex, "smallsongpos", 13},
        {UScheme::schemeMetricIndex, "scrollbarwidth", 6},
        {UScheme::schemeMetricIndex, "expansionboxheight", 17},
        {UScheme::schemeMetricIndex, "margin ", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.name), c.index) << (c.name ? c.name : "null");
    EXPECT_STREQ(UScheme::schemeColorName(17), "windowback");
    EXPECT_STREQ(UScheme::schemeFontName(7), "monospaced");
    EXPECT_STREQ(UScheme::schemeMetricName(2), "buttonwidth");
    // Index 38 still has a name, as the table above shows; 39 has none and must give null.
    EXPECT_EQ(UScheme::schemeColorName(39), nullptr);
}

TEST(USchemeTest, ANewSchemeHasTheDefaults)
{
    const UScheme scheme;
    // getPen and getColor differ in a new scheme, black against white; loading the system colours
    // makes them agree.
    EXPECT_EQ(ref(scheme.getPen(3).color), RGB(0, 0, 0));
    EXPECT_EQ(ref(scheme.getColor(3)), RGB(255, 255, 255));
    EXPECT_EQ(scheme.getFont(0).getSize(), 12);
    EXPECT_EQ(scheme.getFont(0).getFaceName(), nullptr);
    const std::int32_t metrics[] = {8, 22, 80, 20, 80, 2, 18, 16, 20, 20, 2, 2, 20, 50, 2, 16, 9, 9};
    for (std::int32_t i = 0; i < UScheme::kMetricCount; ++i)
        EXPECT_EQ(scheme.getMetric(i), metrics[i]) << i;
    EXPECT_EQ(ref(scheme.getTransparentColor()), RGB(255, 255, 255));
}

TEST(USchemeTest, SystemColoursAndStandardColours)
{
    const UScheme scheme = loadedScheme();
    struct Case
    {
        std::int32_t entry;
        COLORREF color;
    };
    // Where a colour comes from the system, the expected value is asked for while the test runs,
    // so the mapping of the entry is checked and not a fixed colour. Entries 35, 36 and 38 do not
    // depend on the system.
    const Case cases[] = {
        {0, GetSysColor(COLOR_BTNFACE)},
        {2, GetSysColor(COLOR_3DLIGHT)},
        {5, GetSysColor(COLOR_3DDKSHADOW)},
        {6, GetSysColor(COLOR_WINDOWFRAME)},
        {12, GetSysColor(COLOR_WINDOW)},
        {21, GetSysColor(COLOR_GRAYTEXT)},
        {32, GetSysColor(COLOR_INFOBK)},
        {34, GetSysColor(COLOR_MENU)},
        {35, ref(UColor::standard(18))},
        {36, ref(UColor::standard(9))},
        {38, RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(ref(scheme.getColor(c.entry)), c.color);
        // Pen and brush always carry the same colour.
        EXPECT_EQ(ref(scheme.getPen(c.entry).color), c.color);
    }
    // The look is the grey three-dimensional one.
    EXPECT_EQ(ref(scheme.getColor(UScheme::kButtonFace)), RGB(192, 192, 192));
    // The face checked just above is COLOR_BTNFACE, so the fixed greys can hold only where the
    // system reports 192 for it.
    EXPECT_EQ(ref(scheme.getColor(UScheme::kButtonBottom)), RGB(128, 128, 128));
}

TEST(USchemeTest, DefaultFontsAndScrollBarWidth)
{
    const UScheme scheme = loadedScheme();
    struct Case
    {
        std::int32_t index;
        const char16_t* face;
        std::int32_t size;
        std::uint16_t style;
    };
    const Case cases[] = {
        {0, u"MS Sans Serif", 12, 0},          {2, u"Arial", 11, 0},
        {4, u"Arial", 12, UFont::kBold},       {6, u"Arial", 16, UFont::kBold},
        {8, u"Courier New", 10, UFont::kBold}, {11, u"MS Sans Serif", 11, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const UFont& font = scheme.getFont(c.index);
        EXPECT_EQ(std::u16string(font.getFaceName()), c.face);
        EXPECT_EQ(font.getSize(), c.size);
        EXPECT_EQ(font.getStyle(), c.style);
        EXPECT_EQ(ref(font.getColor()), RGB(0, 0, 0));
    }
    // Loading replaces the default of 18 with the system's width.
    EXPECT_EQ(scheme.getMetric(UScheme::kScrollBarWidth), GetSystemMetrics(SM_CXHSCROLL));
}

TEST(USchemeTest, NamedColoursAreFoundByTheirExactName)
{
    UScheme scheme;
    scheme.setNamedColor("meter", UColor(0xFF00, 0, 0));
    scheme.setNamedColor("other", UColor(0, 0xFF00, 0));
    // Setting a name again replaces its colour, so the count stays at 2 and the lookup finds blue.
    scheme.setNamedColor("meter", UColor(0, 0, 0xFF00));
    EXPECT_EQ(scheme.countNamedColors(), 2);
    UColor found;
    ASSERT_TRUE(scheme.findNamedColor("meter", found));
    EXPECT_EQ(ref(found), RGB(0, 0, 255));
    EXPECT_FALSE(scheme.findNamedColor("Meter", found));
    EXPECT_FALSE(scheme.findNamedColor(nullptr, found));
    // This form of the lookup has a fallback: an unknown name gives the standard colour of the
    // passed index, here 12.
    scheme.getColor("Meter", 12, found);
    EXPECT_EQ(found, UColor::standard(12));
    scheme.getColor("other", 12, found);
    EXPECT_EQ(ref(found), RGB(0, 255, 0));
}

TEST(USchemeTest, ReloadGoesBackToTheSystemButKeepsOtherMetrics)
{
    UScheme scheme = loadedScheme();
    scheme.setNamedColor("skin", UColor(1, 2, 3));
    scheme.setColor(UScheme::kButtonFace, UColor(0xFF00, 0, 0));
    UFont big(UFont::kTimesFace, 40);
    scheme.setFont(0, big);
    scheme.setMetric(UScheme::kScrollBarWidth, 30);
    scheme.setMetric(UScheme::kMargin, 3);
    scheme.setTransparentColor(UColor(0xFF00, 0, 0xFF00));
    scheme.setLoaded(true);

    // Reload drops the named colours, clears the loaded flag and fetches colours, fonts and the
    // scroll bar width again. The margin of 3 and the transparent colour stay as they were set.
    EXPECT_TRUE(scheme.reload());
    EXPECT_EQ(scheme.countNamedColors(), 0);
    EXPECT_FALSE(scheme.isLoaded());
    EXPECT_EQ(ref(scheme.getColor(UScheme::kButtonFace)), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(std::u16string(scheme.getFont(0).getFaceName()), u"MS Sans Serif");
    EXPECT_EQ(scheme.getFont(0).getSize(), 12);
    EXPECT_EQ(scheme.getMetric(UScheme::kScrollBarWidth), GetSystemMetrics(SM_CXHSCROLL));
    EXPECT_EQ(scheme.getMetric(UScheme::kMargin), 3);
    EXPECT_EQ(ref(scheme.getTransparentColor()), RGB(255, 0, 255));
}

TEST(USchemeTest, SystemSchemeServesDataFontsAsMessage)
{
    USystemScheme scheme;
    scheme.loadSystemColors();
    scheme.loadDefaultFonts();
    // Addresses are compared, so entries 4 and 5 must hand out font 0 itself and not an equal
    // copy. Entry 6 keeps its own font of size 16.
    EXPECT_EQ(&scheme.getFont(5), &scheme.getFont(0));
    EXPECT_EQ(&scheme.getFont(4), &scheme.getFont(0));
    EXPECT_EQ(scheme.getFont(6).getSize(), 16);
    // Outside a bevel every colour is its own.
    EXPECT_EQ(&scheme.getColor(8), &static_cast<const UScheme&>(scheme).UScheme::getColor(8));
}

TEST(USchemeTest, GlobalSchemesAndSystemColourChanges)
{
    UScheme::createApplicationSchemes();
    UScheme* scheme = UScheme::getDefault();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(UScheme::getCurrent(), scheme);
    ASSERT_NE(UScheme::getSystem(), nullptr);
    EXPECT_STREQ(UScheme::getSystem()->className(), "USystemScheme");
    EXPECT_EQ(ref(UScheme::getSystem()->getColor(0)), GetSysColor(COLOR_BTNFACE));
    // While no scheme is active, the argument comes back as the answer; once one is set, it wins
    // over the argument.
    EXPECT_EQ(UScheme::getActive(scheme), scheme);
    UScheme::setActive(UScheme::getSystem());
    EXPECT_EQ(UScheme::getActive(scheme), UScheme::getSystem());
    UScheme::setActive(nullptr);

    // A scheme that a description set up keeps its colours.
    scheme->setColor(0, UColor(0xFF00, 0, 0));
    scheme->setLoaded(true);
    UScheme::systemColorsChanged();
    EXPECT_EQ(ref(scheme->getColor(0)), RGB(255, 0, 0));
    scheme->setLoaded(false);
    UScheme::systemColorsChanged();
    EXPECT_EQ(ref(scheme->getColor(0)), GetSysColor(COLOR_BTNFACE));
    UScheme::releaseApplicationSchemes();
    EXPECT_EQ(UScheme::getDefault(), nullptr);
}
