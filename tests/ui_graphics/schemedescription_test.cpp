// The scheme's exchange with descriptions and colour themes, through a
// scheme section kept in a list.

#include "ui/graphics/schemesection.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps entries in the order they were added and does not merge equal names, so a test can feed a
// scheme duplicates and entries of a wrong kind, and can look at what was stored by position.
class ListSection : public SchemeSection
{
public:
    struct Item
    {
        Kind kind = Kind::kOther;
        std::string name;
        UColor color;
        std::int32_t value = 0;
        std::u16string face;
        std::int32_t size = 12;
        std::uint16_t style = 0;
        std::int16_t mode = 0;
    };

    std::int32_t count() const override { return static_cast<std::int32_t>(items.size()); }
    // The name and face handed out point into the item's own strings, so they hold only until the
    // list changes. An index out of range leaves out as it was.
    bool entryAt(std::int32_t index, Entry& out) const override
    {
        if (index < 0 || index >= count())
            return false;
        const Item& item = items[index];
        out = Entry{item.kind,         item.name.c_str(), item.color, item.value,
                    item.face.c_str(), item.size,         item.style, item.mode};
        return true;
    }
    // Takes out entries of this kind only; the rest keep their order.
    void removeAll(Kind kind) override
    {
        std::erase_if(items, [kind](const Item& i) { return i.kind == kind; });
    }
    void addColor(const char* name, const UColor& color) override { items.push_back(colorItem(name, color)); }
    void addSize(const char* name, std::int32_t value) override { items.push_back(sizeItem(name, value)); }
    // A font without a face name is stored with an empty one, since a u16string cannot be built
    // from null.
    void addFont(const char* name, const UFont& font) override
    {
        items.push_back({Kind::kFont, name, font.getColor(), 0, font.getFaceName() ? font.getFaceName() : u"",
                         font.getSize(), font.getStyle(), font.getMode()});
    }

    // The kind can be overridden to make an entry that has a colour's name and value but is not a
    // colour.
    static Item colorItem(const char* name, const RgbColor& color, Kind kind = Kind::kColor)
    {
        Item item;
        item.kind = kind;
        item.name = name;
        item.color = color;
        return item;
    }
    static Item sizeItem(const char* name, std::int32_t value)
    {
        Item item;
        item.kind = Kind::kSize;
        item.name = name;
        item.value = value;
        return item;
    }
    // The colour is fixed to the value of kTeal, so a test can check that a font's colour arrives
    // along with its face and size.
    static Item fontItem(const char* name, const char16_t* face, std::int32_t size, std::uint16_t style = 0,
                         std::int16_t mode = 0)
    {
        Item item;
        item.kind = Kind::kFont;
        item.name = name;
        item.color = RgbColor(0, 0x8000, 0x8000);
        item.face = face;
        item.size = size;
        item.style = style;
        item.mode = mode;
        return item;
    }

    std::vector<Item> items;
};

UScheme loadedScheme()
{
    UScheme scheme;
    scheme.loadSystemColors();
    scheme.loadDefaultFonts();
    return scheme;
}

// Channels have 16 bits and the high byte is what toColorRef gives: 0xFF00 becomes 255 and 0x8000
// becomes 128, hence the RGB(255, 128, 0) expected below.
const RgbColor kOrange(0xFF00, 0x8000, 0);
const RgbColor kTeal(0, 0x8000, 0x8000);
} // namespace

TEST(USchemeDescriptionTest, TakesColoursSizesAndFontsByName)
{
    UScheme scheme = loadedScheme();
    // A copy, not a reference, so that loading the section cannot change the value compared at the
    // end.
    const UFont labelBefore = scheme.getFont(1);
    ListSection section;
    section.items = {
        ListSection::colorItem("listback", kOrange),
        ListSection::colorItem("skinred", kOrange),
        ListSection::colorItem("skinred", kTeal),
        ListSection::sizeItem("buttonheight", 31),
        ListSection::sizeItem("nosuchmetric", 99),
        // An unknown face first: the portable name after it is taken.
        ListSection::fontItem("data", u" Nowhere Sans , helvetica", 17, 1, 1),
        // No face anyone knows: the font stays.
        ListSection::fontItem("label", u"Nowhere Sans", 30),
        ListSection::fontItem("nosuchfont", u"helvetica", 30),
        ListSection::colorItem("listback", kTeal, SchemeSection::Kind::kOther),
    };
    scheme.loadFromDescription(section);

    EXPECT_TRUE(scheme.isLoaded());
    // Entry 28 is "listback", and its pen and brush take the colour together. The later teal
    // "listback" has kind kOther and must not replace the orange.
    EXPECT_EQ(scheme.getPen(28).color.toColorRef(), RGB(255, 128, 0));
    EXPECT_EQ(scheme.getBrush(28).color.toColorRef(), RGB(255, 128, 0));
    // One named colour, the second entry's colour in the first's place.
    EXPECT_EQ(scheme.countNamedColors(), 1);
    UColor named;
    ASSERT_TRUE(scheme.findNamedColor("skinred", named));
    EXPECT_EQ(named.toColorRef(), RGB(0, 128, 128));
    // Named colours are looked up with regard to case.
    EXPECT_FALSE(scheme.findNamedColor("SkinRed", named));
    EXPECT_EQ(scheme.getMetric(1), 31);

    const UFont& data = scheme.getFont(4);
    // The face list is split at the comma and the spaces around each name do not count: " Nowhere
    // Sans , helvetica" ends at the table's helvetica.
    EXPECT_EQ(data.getFaceId(), UFont::tableFaceId(fontFaceIndex(u"helvetica")));
    EXPECT_EQ(data.getSize(), 17);
    EXPECT_EQ(data.getStyle(), 1);
    EXPECT_EQ(data.getMode(), 1);
    EXPECT_EQ(data.getColor().toColorRef(), RGB(0, 128, 128));
    // An entry whose face is not found is dropped whole, so its size of 30 is not taken either.
    EXPECT_EQ(scheme.getFont(1).getSize(), labelBefore.getSize());
}

// Written into a section and read back into a new scheme, every colour,
// metric and font comes back; clearing replaces what the section held.
TEST(USchemeDescriptionTest, StoredEntriesReadBack)
{
    UScheme scheme = loadedScheme();
    // One colour, one metric and one font are changed first, so that the values read back are not
    // just those of a freshly loaded scheme.
    scheme.setColor(25, kOrange);
    scheme.setMetric(13, 77);
    UFont mono = scheme.getFont(7);
    mono.setFace(fontFaceIndex(u"courier"));
    mono.setSize(15);
    scheme.setFont(7, mono);

    ListSection section;
    // An entry the scheme does not write itself; it has to go when the colours are stored with
    // clear.
    section.addColor("stale", UColor(kTeal));
    scheme.storeColors(section, true);
    scheme.storeMetrics(section, false);
    scheme.storeFonts(section, false);
    // 39 colours, 18 metrics and 14 fonts make 71; a surviving "stale" would make it 72. The
    // groups follow in the order they were stored, so metrics start at 39 and fonts at 57.
    ASSERT_EQ(section.count(), 39 + 18 + 14);
    EXPECT_EQ(section.items[0].name, "buttonface");
    EXPECT_EQ(section.items[39].name, "margin");
    EXPECT_EQ(section.items[39 + 18].name, "message");

    UScheme copy;
    // This scheme does not go through loadedScheme, so system colours and default fonts are not
    // loaded into it beforehand.
    copy.loadFromDescription(section);
    for (std::int32_t i = 0; i < UScheme::kColorCount; ++i)
        EXPECT_EQ(copy.getColor(i).toColorRef(), scheme.getColor(i).toColorRef()) << i;
    for (std::int32_t i = 0; i < UScheme::kMetricCount; ++i)
        EXPECT_EQ(copy.getMetric(i), scheme.getMetric(i)) << i;
    EXPECT_EQ(copy.getFont(7).getSize(), 15);
    // Must stop the test on null, as the next line builds a string from the pointer.
    ASSERT_NE(copy.getFont(7).getFaceName(), nullptr);
    EXPECT_EQ(std::u16string(copy.getFont(7).getFaceName()), std::u16string(mono.getFaceName()));
    // A colour name the scheme does not know would be kept as a named colour, like "skinred"
    // above; none here means that all 39 names were recognised.
    EXPECT_EQ(copy.countNamedColors(), 0);

    // Stored again with clear, the colours are not doubled.
    scheme.storeColors(section, true);
    // Clearing may take only the colours: 71 less 39 plus 39 is 71 again. Without it there would
    // be 110, and fewer than 71 if metrics or fonts went too.
    EXPECT_EQ(section.count(), 39 + 18 + 14);
}

TEST(USchemeDescriptionTest, ColourThemesSetSchemeEntriesOnly)
{
    UScheme scheme = loadedScheme();
    const COLORREF select = scheme.getColor(25).toColorRef();
    // None of these may match: wrong case after the prefix, no prefix, nothing after the prefix,
    // wrong case in the prefix, and a null name, which must be passed over.
    const ColorThemeItem items[] = {
        {"scheme.Select", kOrange}, {"select", kOrange}, {"scheme.", kOrange},
        {"Scheme.select", kOrange}, {nullptr, kOrange},
    };
    scheme.applyColorTheme(items);
    EXPECT_TRUE(scheme.isLoaded());
    EXPECT_EQ(scheme.getColor(25).toColorRef(), select);
    // Unlike a description, a theme does not leave unmatched names behind as named colours.
    EXPECT_EQ(scheme.countNamedColors(), 0);

    // The exact prefix and name reach entry 25, and as with a description both pen and brush
    // change.
    const ColorThemeItem hit[] = {{"scheme.select", kTeal}};
    scheme.applyColorTheme(hit);
    EXPECT_EQ(scheme.getPen(25).color.toColorRef(), RGB(0, 128, 128));
    EXPECT_EQ(scheme.getBrush(25).color.toColorRef(), RGB(0, 128, 128));
}
