#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"
#include "ui/graphics/ufonttable.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class UIFontElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!UScheme::getCurrent())
        {
            UScheme::createApplicationSchemes();
            madeSchemes = true;
        }
    }
    void TearDown() override
    {
        if (madeSchemes)
            UScheme::releaseApplicationSchemes();
    }
    bool madeSchemes = false;
};

std::string faceOf(const UFont& font)
{
    String face;
    face.assign16(font.getFaceName() ? font.getFaceName() : u"");
    return face.text8();
}

struct FontCase
{
    const char* what;
    const char* name;
    const char* face;
    std::int32_t size;
    std::uint16_t style;
    DescriptionColor color;
    // Expected: the face (empty: the scheme font's; null: the platform face of
    // the portable name), size, style, colour.
    const char* expectedFace;
    std::int32_t expectedSize; // 0: the scheme font's
    std::uint16_t expectedStyle;
    RgbColor expectedColor;
};
} // namespace

// The font a "font" element gives: a face the font table knows, else a
// portable face, else the scheme font of its name, which keeps its size and
// takes the element's colour and style only where they are given.
TEST_F(UIFontElementTest, AppliesTableFacePortableFaceOrSchemeFont)
{
    const DescriptionColor black;
    const DescriptionColor orange = DescriptionColor::fromPacked(0xD0784A);
    const FontCase cases[] = {
        {"scheme font made bold", "smalldata", "", 30, UFont::kBold, black, "", 0, UFont::kBold, RgbColor()},
        {"scheme font in a colour", "smalldata", "", 30, 0, orange, "", 0, 0, RgbColor::fromPacked(0xD0784A)},
        {"first known face of the list", "smalldata", "NoSuchFace,  Arial ", 15, UFont::kItalic, orange,
         "Arial", 15, UFont::kItalic, RgbColor::fromPacked(0xD0784A)},
        {"portable face", "", "Geneva", 9, 0, black, nullptr, 9, 0, RgbColor()},
    };
    const UFont& smallData = UScheme::getDefault()->getFont(UScheme::kSmallDataFont);
    for (const FontCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        UIFontElement element;
        element.setName(c.name);
        element.face.assign8(c.face);
        element.size = c.size;
        element.style = static_cast<std::int16_t>(c.style);
        element.color = c.color;
        UFont font(UFont::kCourierFace, 40);
        ASSERT_TRUE(element.applyTo(font));
        const std::string face = !c.expectedFace   ? faceOf(UFont(UFont::kGenevaFace, 9))
                                 : *c.expectedFace ? std::string(c.expectedFace)
                                                   : faceOf(smallData);
        EXPECT_EQ(faceOf(font), face);
        EXPECT_EQ(font.getFaceId(),
                  c.expectedFace ? font.getFaceId() : UFont::tableFaceId(UFont::kGenevaFace));
        EXPECT_EQ(font.getSize(), c.expectedSize ? c.expectedSize : smallData.getSize());
        EXPECT_EQ(font.getStyle(), c.expectedStyle);
        EXPECT_EQ(font.getColor().packed(), c.expectedColor.packed());
    }
}

// An element that names no scheme font and no face it can find applies
// nothing and leaves the font as it was.
TEST_F(UIFontElementTest, AnElementWithoutUsableFaceOrNameAppliesNothing)
{
    UIFontElement element;
    element.setName("nosuchfont");
    element.face.assign8("NoSuchFace");
    UFont font(UFont::kCourierFace, 40, UFont::kBold);
    EXPECT_FALSE(element.applyTo(font));
    EXPECT_EQ(font.getSize(), 40);
    EXPECT_EQ(font.getStyle(), UFont::kBold);
    EXPECT_EQ(font.getFaceId(), UFont::tableFaceId(UFont::kCourierFace));
}

// Views take the font of the nearest "font" element around them, however
// deep, and none without one.
TEST_F(UIFontElementTest, ElementsTakeTheNearestEnclosingFont)
{
    auto* outer = new UIFontElement;
    outer->setName("smalldata");
    outer->style = UFont::kItalic;
    auto* inner = new UIFontElement;
    inner->setName("smalldata");
    inner->style = UFont::kBold;
    auto* row = new UIRowElement;
    auto* inside = new UILabelElement;
    auto* outside = new UILabelElement;
    UIRowElement root;
    root.appendChild(outer);
    root.appendChild(outside);
    outer->appendChild(inner);
    inner->appendChild(row);
    row->appendChild(inside);

    UFont font;
    ASSERT_TRUE(inside->applyFont(font));
    EXPECT_EQ(font.getStyle(), UFont::kBold);
    EXPECT_FALSE(outside->applyFont(font));
}
