/*
 * Resources of a loaded skin are turned into bitmap, film strip, font, collection and settings
 * objects, and their sizes, pixels and ownership are checked. The fixture writes a bitmap and a
 * skin file to a temporary folder, loads them through a UIWizard and borrows the wizard's
 * description. Bitmaps and fonts stay with the description and are handed out again on later
 * requests, whereas custom settings belong to whoever asked. The later tests need no files: they
 * work on bare descriptions and elements, and one of them changes the shared default scheme and
 * restores it.
 */
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "ui/description/ucustomviewsettings.h"
#include "ui/description/ucolorthemebitmap.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/graphics/ubitmapsection.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udynamicbitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A 32-bit BMP, its left half red and its right half blue.
std::string twoColourBitmap(std::int32_t width, std::int32_t height)
{
    // All rows are filled alike, so the picture is the same whether its rows are stored from the
    // top or from the bottom.
    BmpTestFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = 32;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
        {
            const bool left = x < width / 2;
            // The bytes go blue, green, red and then 255, so a left pixel is 0, 0, 255, 255. In a
            // picture 40 wide, x from 0 to 19 is red and from 20 to 39 blue.
            for (std::uint8_t byte : {std::uint8_t(left ? 0 : 255), std::uint8_t(0), std::uint8_t(left ? 255 : 0),
                                      std::uint8_t(255)})
                bmp.pixels.push_back(byte);
        }
    const std::vector<std::uint8_t> bytes = bmp.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The red, green and blue bytes of the first pixel of a row.
std::vector<int> firstPixel(UDIBitmap& bitmap)
{
    // Pixels lie in memory with blue first, so the order is turned round here. A missing row gives
    // an empty list, which equals no colour, and the comparison fails instead of reading through
    // null.
    const std::uint8_t* row = bitmap.getRow(0);
    return row ? std::vector<int>{row[2], row[1], row[0]} : std::vector<int>{};
}

// A skin folder with a 40 by 20 bitmap file and a description whose
// resources make every kind of bitmap object from it.
class UIDescriptionObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        temp.write("skin/grid.bmp", twoColourBitmap(40, 20));
        // A path such as "grid.bmp" names the file, while "grid" names the resource above. "loop"
        // names itself, "ringA" and "ringB" name each other, and "orphan" asks for a bitmap that
        // does not exist; the tests below rely on each of these.
        temp.write("skin/skin.xml",
                   "<header><bitmap name=\"Preview-Bitmap\" path=\"grid.bmp\"/></header>"
                   "<resources>"
                   "<bitmap name=\"grid\" path=\"grid.bmp\" mask=\"#FF00FF\" alpha=\"#90\"/>"
                   "<filmstrip name=\"strip\" path=\"grid.bmp\" framecount=\"4\" framealign=\"horizontal\"/>"
                   "<filmstrip name=\"namedStrip\" path=\"grid\" framecount=\"2\"/>"
                   "<section name=\"fileCut\" path=\"grid.bmp\" rect=\"20,0,40,10\"/>"
                   "<section name=\"copyCut\" path=\"grid\" rect=\"0,0,10,10\" mask=\"#00FF00\"/>"
                   "<section name=\"referenceCut\" path=\"grid\" rect=\"20,10,40,20\" data=\"reference\"/>"
                   "<section name=\"loop\" path=\"loop\" rect=\"0,0,5,5\"/>"
                   "<section name=\"ringA\" path=\"ringB\" rect=\"0,0,5,5\"/>"
                   "<section name=\"ringB\" path=\"ringA\" rect=\"0,0,5,5\"/>"
                   "<dbitmap name=\"nine\" path=\"grid\" center=\"5,5,30,10\"/>"
                   "<themebitmap name=\"themed\" path=\"grid\"/>"
                   "<themebitmap name=\"themedStrip\" path=\"strip\"/>"
                   "<bitmap name=\"glyphs\" path=\"grid.bmp\" data=\"temporary\"/>"
                   "<bitmapfont name=\"digits\" bitmap=\"glyphs\" chars=\"0123456789\" columns=\"10\" "
                   "charwidth=\"1=2,[3-4]=0.5;9=3\"/>"
                   "<bitmapfont name=\"orphan\" bitmap=\"absent\" chars=\"standard\" columns=\"16\"/>"
                   "<collection name=\"frames\"><bitmap name=\"f1\" path=\"grid.bmp\"/>"
                   "<section name=\"f2\" path=\"grid.bmp\" rect=\"0,0,4,4\"/></collection>"
                   "<customsettings name=\"panel\" title=\"Panel\" style=\"reorder\">"
                   "<customitem name=\"a\" title=\"Alpha\" group=\"g3\" condition=\"X\" controller=\"ctl\" "
                   "alternative=\"alt\"/>"
                   "<customitem name=\"b\" style=\"variant\"/>"
                   "<customitem name=\"c\"/>"
                   "</customsettings>"
                   "</resources>");
        // A fatal failure here makes gtest skip the test body, so no test runs with a null
        // description.
        ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/skin.xml").c_str())))
            << wizard.getErrorText().text8();
        description = wizard.getDescription();
    }

    // Declared before the wizard and therefore destroyed after it: the folder is still there while
    // the wizard goes.
    TempFolder temp;
    UIWizard wizard;
    // Borrowed from the wizard and valid only as long as it lives; the tests do not release it.
    UIDescription* description = nullptr;
};
} // namespace

TEST_F(UIDescriptionObjectsTest, EachBitmapKindMakesItsObjectOnce)
{
    UDIBitmap* grid = UIDescription::asDIBitmap(description->getResource("grid", true));
    ASSERT_NE(grid, nullptr);
    // The attribute alpha="#90" is read as hexadecimal, which is 144.
    EXPECT_EQ(grid->getConstantAlpha(), 0x90);
    ASSERT_NE(grid->getTransparentColor(), nullptr);

    UFilmStrip* strip = UIDescription::asFilmStrip(description->getResource("strip", true));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getFrameCount(), 4);
    // The 40 pixels of width are shared by four frames side by side, 40 / 4 = 10, and each frame
    // keeps the full height of 20.
    EXPECT_EQ(strip->getWidth(), 10);
    EXPECT_EQ(strip->getHeight(), 20);
    // These helpers only tell kinds apart and convert nothing: a strip is no plain bitmap, and the
    // other way round.
    EXPECT_EQ(UIDescription::asDIBitmap(strip), nullptr);
    EXPECT_EQ(UIDescription::asFilmStrip(grid), nullptr);

    // Without a file of that name the strip is made over the resource.
    UFilmStrip* namedStrip = UIDescription::asFilmStrip(description->getResource("namedStrip", true));
    ASSERT_NE(namedStrip, nullptr);
    EXPECT_EQ(namedStrip->getBitmap(), grid);
    // No framealign is given, so the frames lie one above the other: 20 / 2 = 10.
    EXPECT_EQ(namedStrip->getHeight(), 10);

    auto* nine = dynamic_cast<UDynamicBitmap*>(description->getResource("nine", true));
    ASSERT_NE(nine, nullptr);
    // The object refers to the bitmap of the "grid" resource itself, not to a second one read from
    // the file.
    EXPECT_EQ(nine->getDelegate(), grid);

    auto* themed = dynamic_cast<UColorThemeBitmap*>(description->getResource("themed", true));
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed->getSource(), grid);
    EXPECT_EQ(themed->getWidth(), grid->getWidth());
    // A theme bitmap is made only over a device-independent bitmap.
    EXPECT_EQ(description->getResource("themedStrip", true), nullptr);

    // Once an object is made, both values of the second argument return that same object.
    for (const char* name : {"grid", "strip", "namedStrip", "nine", "themed"})
        EXPECT_EQ(description->getResource(name, true), description->getResource(name, false)) << name;
    // "digits" and "panel" do exist, but as a font and as custom settings, so no bitmap comes of
    // them.
    for (const char* name : {"", "absent", "digits", "panel"})
        EXPECT_EQ(description->getResource(name, true), nullptr) << name;
    EXPECT_EQ(description->getResource(nullptr, true), nullptr);
}

TEST_F(UIDescriptionObjectsTest, SectionsAreCutFromAFileOrAResource)
{
    UDIBitmap* fileCut = UIDescription::asDIBitmap(description->getResource("fileCut", true));
    ASSERT_NE(fileCut, nullptr);
    // The rectangle gives left, top, right and bottom: 40 - 20 = 20 wide and 10 - 0 = 10 high.
    EXPECT_EQ(fileCut->getWidth(), 20);
    EXPECT_EQ(fileCut->getHeight(), 10);
    // The cut begins at x = 20, the first blue column.
    EXPECT_EQ(firstPixel(*fileCut), (std::vector<int>{0, 0, 255}));

    UDIBitmap* copyCut = UIDescription::asDIBitmap(description->getResource("copyCut", true));
    ASSERT_NE(copyCut, nullptr);
    // This cut begins at x = 0 and so in the red half.
    EXPECT_EQ(firstPixel(*copyCut), (std::vector<int>{255, 0, 0}));
    ASSERT_NE(copyCut->getTransparentColor(), nullptr);
    // The section has a mask of its own, green, and does not take over the magenta one of "grid".
    EXPECT_EQ(copyCut->getTransparentColor()->packed(), 0x00FF00u);

    // By reference the section shows the resource's own pixels.
    auto* referenceCut = dynamic_cast<UBitmapSection*>(description->getResource("referenceCut", true));
    // Unlike the two cuts above, this one is a UBitmapSection, which keeps the source bitmap and a
    // rectangle in it.
    ASSERT_NE(referenceCut, nullptr);
    EXPECT_EQ(referenceCut->getDelegate(), description->getResource("grid", true));
    EXPECT_EQ(referenceCut->getSection(), Rect(20, 10, 40, 20));
}

TEST_F(UIDescriptionObjectsTest, ResourcesNamingEachOtherInARingMakeNothing)
{
    for (const char* name : {"loop", "ringA", "ringB"})
    {
        // Making "ringA" needs "ringB", which needs "ringA" again. The request has to end with
        // null rather than recurse without end, whichever name it starts from.
        EXPECT_EQ(description->getResource(name, true), nullptr) << name;
        // The element must hold no object either, or a later request could hand out something half
        // made.
        EXPECT_EQ(static_cast<UIBitmapElement*>(description->findBitmapElement(name))->getBitmap(), nullptr);
    }
    // The guard is not left set: other resources are still made.
    EXPECT_NE(description->getResource("fileCut", true), nullptr);
}

TEST_F(UIDescriptionObjectsTest, AForgottenBitmapBelongsToItsHolder)
{
    UBitmap* grid = description->getResource("grid", true);
    ASSERT_NE(grid, nullptr);
    // Forgetting passes the description's reference to the caller, which is why the test releases
    // the bitmap at the end.
    EXPECT_TRUE(description->forgetBitmapObject(grid));
    EXPECT_EQ(static_cast<UIBitmapElement*>(description->findBitmapElement("grid"))->getBitmap(), nullptr);
    // The element has already let go of the bitmap, so a second call finds no holder and answers
    // false.
    EXPECT_FALSE(description->forgetBitmapObject(grid));
    EXPECT_FALSE(description->forgetBitmapObject(nullptr));
    // The next request reads the file again.
    UBitmap* again = description->getResource("grid", true);
    EXPECT_NE(again, nullptr);
    // The comparison means something only because the old bitmap is still held. Had it been
    // released first, the new one might lie at the same address.
    EXPECT_NE(again, grid);
    grid->release();
}

TEST_F(UIDescriptionObjectsTest, BitmapFontsComeFromTheirBitmapResource)
{
    UBitmapFont* digits = description->getBitmapFont("digits");
    ASSERT_NE(digits, nullptr);
    // The font is built once; a second request returns the same object.
    EXPECT_EQ(description->getBitmapFont("digits"), digits);
    // Ten columns over 40 pixels make cells 4 wide, and ten characters fill a single row, so a
    // cell takes the whole height of 20.
    EXPECT_EQ(digits->getCellWidth(), 4);
    EXPECT_EQ(digits->getCellHeight(), 20);
    // The index is the place in the chars attribute, where "7" comes after seven others; a
    // character not listed there gives -1.
    EXPECT_EQ(digits->indexOf(u'7'), 7);
    EXPECT_EQ(digits->indexOf(u'A'), -1);
    // The character widths: an integer, a fraction of the cell width for a
    // range; the last entry has no separator and is not applied.
    EXPECT_EQ(digits->getCharWidth(u'1'), 2);
    // The range [3-4] has the value 0.5, half of the cell width: 0.5 * 4 = 2.
    EXPECT_EQ(digits->getCharWidth(u'3'), 2);
    EXPECT_EQ(digits->getCharWidth(u'4'), 2);
    // "5" has no entry and keeps the full cell width. So does "9", whose entry 9=3 would otherwise
    // make it 3.
    EXPECT_EQ(digits->getCharWidth(u'5'), 4);
    EXPECT_EQ(digits->getCharWidth(u'9'), 4);
    // Without a "fallback" the fallback is a plain 12-pixel font.
    ASSERT_NE(digits->getFallbackFont(), nullptr);
    EXPECT_EQ(digits->getFallbackFont()->getSize(), 12);

    // Three ways to get no font: its bitmap is missing, the name belongs to a bitmap, or nothing
    // has the name.
    EXPECT_EQ(description->getBitmapFont("orphan"), nullptr);
    EXPECT_EQ(description->getBitmapFont("grid"), nullptr);
    EXPECT_EQ(description->getBitmapFont("absent"), nullptr);
}

TEST_F(UIDescriptionObjectsTest, TemporaryBitmapsGoOnceFontsAndCollectionsAreBuilt)
{
    // No resource has been asked for yet, so this call itself has to build the fonts and
    // collections before it drops the bitmaps they are made from.
    description->releaseTemporaryBitmaps();
    auto* glyphs = static_cast<UIBitmapElement*>(description->findBitmapElement("glyphs"));
    EXPECT_EQ(glyphs->getBitmap(), nullptr);
    UBitmapFont* digits = description->getBitmapFont("digits");
    ASSERT_NE(digits, nullptr);
    ASSERT_NE(digits->getBitmap(), nullptr);
    // The element of "glyphs" has let its bitmap go, yet the font can still use it at its full
    // width of 40.
    EXPECT_EQ(digits->getBitmap()->getWidth(), 40);
    // Everything else was made and kept.
    for (const char* name : {"grid", "strip", "fileCut", "nine"})
        EXPECT_NE(static_cast<UIBitmapElement*>(description->findBitmapElement(name))->getBitmap(), nullptr)
            << name;
    UBitmapCollection* frames = description->getBitmapCollection("frames");
    ASSERT_NE(frames, nullptr);
    // One entry is a whole bitmap and the other a section of the file; both count.
    EXPECT_EQ(frames->count(), 2);
    EXPECT_NE(description->getPreviewBitmap(), nullptr);
}

TEST_F(UIDescriptionObjectsTest, PreviewBitmapOnlyWithAHeader)
{
    UBitmap* preview = description->getPreviewBitmap();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getWidth(), 40);
    UIDescription bare;
    EXPECT_EQ(bare.getPreviewBitmap(), nullptr);
    // Asking for the preview must not add a header as a side effect.
    EXPECT_EQ(bare.findSection(UIHeaderElement::kType), nullptr);
}

TEST_F(UIDescriptionObjectsTest, CustomSettingsAreMadeAfreshForEachRequest)
{
    // Each call returns a new object that the caller has to release, as done further down for
    // both.
    UCustomViewSettings* settings = description->getCustomSettings("panel");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(std::u16string(settings->getName().text16()), u"panel");
    EXPECT_EQ(std::u16string(settings->getTitle().text16()), u"Panel");
    EXPECT_EQ(settings->style, 0x2);
    ASSERT_EQ(settings->countItems(), 3);
    // The order numbers run over the plain items only: "a" gets 0 and "c" gets 1, while the
    // variant "b" between them gets -1 and uses up no number. The group "g3" is read as 3; without
    // the attribute it is 0.
    const struct
    {
        const char16_t* name;
        std::int32_t order;
        std::int16_t group;
        std::uint16_t flags;
    } items[] = {{u"a", 0, 3, 0}, {u"b", -1, 0, UCustomViewSettings::kVariant}, {u"c", 1, 0, 0}};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        UCustomSettingsItem* item = settings->itemAt(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::u16string(item->getName().text16()), items[i].name);
        EXPECT_EQ(item->order, items[i].order) << i;
        EXPECT_EQ(item->group, items[i].group) << i;
        EXPECT_EQ(item->getFlags(), items[i].flags) << i;
    }
    UCustomSettingsItem* first = settings->itemAt(0);
    EXPECT_EQ(std::u16string(first->getTitle().text16()), u"Alpha");
    EXPECT_STREQ(first->getCondition().text8(), "X");
    EXPECT_EQ(std::u16string(first->controller.text16()), u"ctl");
    // Three items take the indexes 0 to 2, and one past the end gives null.
    EXPECT_EQ(settings->itemAt(3), nullptr);

    UCustomViewSettings* second = description->getCustomSettings("panel");
    // The first object is still held here, so two different addresses really mean two objects.
    EXPECT_NE(second, settings);
    second->release();
    settings->release();
    EXPECT_EQ(description->getCustomSettings("grid"), nullptr);
    EXPECT_EQ(description->getCustomSettings("absent"), nullptr);
}

// The sections of a description are made once, on first request.
TEST(UIDescriptionSections, GettersMakeEachSectionOnce)
{
    UIDescription description;
    UISkinElement& root = description.getRoot();
    EXPECT_EQ(root.countChildren(), 0);
    // Pairs each getter with the section type it must make. Pointers to member functions let one
    // loop check all of them.
    const struct
    {
        UIElement* (UISkinElement::*get)();
        std::int32_t type;
    } sections[] = {{&UISkinElement::getHeader, UIHeaderElement::kType},
                    {&UISkinElement::getResources, UIResourcesElement::kType},
                    {&UISkinElement::getScheme, UISchemeElement::kType},
                    {&UISkinElement::getTemplates, UITemplatesElement::kType},
                    {&UISkinElement::getScripts, UIScriptsElement::kType},
                    {&UISkinElement::getDefinitions, UIDefinitionsElement::kType}};
    for (const auto& section : sections)
    {
        // The inner parentheses are needed because a call binds tighter than the .* operator.
        UIElement* made = (root.*section.get)();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getType(), section.type);
        // The second call must find the section the first one made, and the count after the loop
        // shows that none was added twice.
        EXPECT_EQ((root.*section.get)(), made);
        EXPECT_EQ(description.findSection(section.type), made);
    }
    EXPECT_EQ(root.countChildren(), 6);
}

TEST(UIDescriptionSections, InsertChildAtTakesTheIndexIntoRange)
{
    // The parent lives on the stack and takes over the children made with new, so the test deletes
    // none of them.
    UIElement parent;
    const struct
    {
        const char* name;
        // An index outside the range moves to the nearer end. "b" goes in at 0, "c" at 99 lands
        // behind it, "a" at -5 goes to the front to give "abc", and "m" at 2 then makes "abmc".
        std::int32_t index;
    } inserts[] = {{"b", 0}, {"c", 99}, {"a", -5}, {"m", 2}};
    for (const auto& insert : inserts)
    {
        auto* child = new UIInfoElement;
        child->setName(insert.name);
        parent.insertChildAt(child, insert.index);
        EXPECT_EQ(child->getParent(), &parent);
    }
    std::string order;
    for (std::int32_t i = 0; i < parent.countChildren(); ++i)
        order += parent.childAt(i)->getName8();
    EXPECT_EQ(order, "abmc");
}

TEST(UIDescriptionSections, StoreSchemeReplacesTheEntriesOfEachKind)
{
    // The schemes are shared by the whole process, so the test makes them only if there are none
    // and later releases only what it made itself.
    const bool madeSchemes = !UScheme::getDefault();
    if (madeSchemes)
        UScheme::createApplicationSchemes();
    UScheme* scheme = UScheme::getDefault();
    // Kept so that the shared scheme can be given back its colour at the end.
    const UColor saved = scheme->getColor(3);
    scheme->setColor(3, RgbColor(0x1200, 0x3400, 0x5600));
    UIDescription description;
    EXPECT_FALSE(description.hasSchemeEntries());
    description.setColor("stale", DescriptionColor{1, 2, 3});
    // Null stands for the default scheme, as the colour set in it just before is found in the
    // description afterwards.
    description.storeScheme(nullptr);
    const std::int32_t stored = description.findSection(UISchemeElement::kType)->countChildren();
    EXPECT_GT(stored, 1);
    DescriptionColor third;
    ASSERT_TRUE(description.findColor(UScheme::schemeColorName(3), third));
    // The channels keep their 16 bits: 0x3400 comes back whole and is not cut down to a byte.
    EXPECT_EQ(third.green, 0x3400);
    DescriptionColor stale;
    // The entry was added by hand and has no counterpart in the scheme, so storing must have
    // cleared the old colours first.
    EXPECT_FALSE(description.findColor("stale", stale));
    // Storing again replaces, it does not add.
    description.storeScheme(scheme);
    // The same number of entries after a second run shows that fonts and the other kinds are
    // replaced too, not only colours.
    EXPECT_EQ(description.findSection(UISchemeElement::kType)->countChildren(), stored);
    bool hasFont = false;
    UIElement* section = description.findSection(UISchemeElement::kType);
    for (std::int32_t i = 0; i < section->countChildren(); ++i)
        hasFont = hasFont || section->childAt(i)->getType() == UIFontElement::kType;
    EXPECT_TRUE(hasFont);
    // The colour is put back before the schemes may be released, while the pointer is still valid.
    scheme->setColor(3, saved);
    if (madeSchemes)
        UScheme::releaseApplicationSchemes();
}

TEST(UIFontElementFromFont, TakesFaceSizeStyleModeAndColour)
{
    UFont font(UFont::kCourierFace, 15, UFont::kBold | UFont::kItalic, UFont::kOpaque);
    font.setColor(RgbColor(0x1000, 0x2000, 0x3000));
    UIFontElement element;
    element.setFromFont(font);
    // Both names are copied into strings so that the characters are compared and not the
    // addresses.
    EXPECT_EQ(std::u16string(element.face.text16()), std::u16string(font.getFaceName()));
    EXPECT_EQ(element.size, 15);
    EXPECT_EQ(element.style, UFont::kBold | UFont::kItalic);
    // The opaque mode of the font is kept in the element as 1.
    EXPECT_EQ(element.mode, 1);
    EXPECT_EQ(element.color.blue, 0x3000);
}
