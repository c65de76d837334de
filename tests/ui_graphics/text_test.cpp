// Text on the physical draw device and the shared measuring device: by the
// font's metrics and by where the ink lands, never by whole images.

#include "canvas.h"
#include "platform/win32.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ufont.h"

#include <gtest/gtest.h>

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);

// The box around every pixel that is not white, or an empty rect.
Rect inkBounds(const Canvas& canvas)
{
    Rect box(0, 0, 0, 0);
    bool any = false;
    for (std::int32_t y = 0; y < canvas.height; ++y)
        for (std::int32_t x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y) != RGB(255, 255, 255))
            {
                if (!any)
                    box = Rect(x, y, x + 1, y + 1);
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
                any = true;
            }
    return box;
}

UFont arial(std::int32_t size, std::uint16_t style = 0)
{
    return UFont(UFont::kGenevaFace, size, style);
}
} // namespace

TEST(TextTest, MetricsComeFromTheSelectedFont)
{
    Canvas canvas(40, 20);
    UFontMetrics small, large;
    canvas.device->setFont(arial(10));
    canvas.device->getFontMetrics(small);
    canvas.device->setFont(arial(30));
    canvas.device->getFontMetrics(large);
    EXPECT_EQ(small.height, small.ascent + small.descent);
    EXPECT_GT(small.ascent, small.descent);
    // The size is the em height; the cell is somewhat larger.
    EXPECT_GE(large.height, 30);
    EXPECT_LT(large.height, 40);
    EXPECT_GT(large.height, 2 * small.height);
}

TEST(TextTest, WidthsAndExtents)
{
    Canvas canvas(40, 20);
    canvas.device->setFont(arial(16));
    const std::int32_t wide = canvas.device->getStringWidth(u"WWW");
    const std::int32_t narrow = canvas.device->getStringWidth(u"iii");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 2 * narrow);
    EXPECT_EQ(canvas.device->getStringWidth(u"WWWiii"), wide + narrow);
    EXPECT_EQ(canvas.device->getStringWidth(nullptr), 0);

    UFontMetrics metrics;
    canvas.device->getFontMetrics(metrics);
    Rect extent;
    canvas.device->getStringExtent(u"", extent);
    EXPECT_EQ(extent, Rect(0, 0, 0, metrics.height));
    canvas.device->getStringExtent(u"WWW", extent);
    EXPECT_EQ(extent, Rect(0, 0, wide, metrics.height));
}

TEST(TextTest, InkLandsOnTheBaselineInTheFontColour)
{
    Canvas canvas(80, 40);
    UFont font = arial(20);
    font.setColor(UColor(0xFFFF, 0, 0));
    canvas.device->setFont(font);
    UFontMetrics metrics;
    canvas.device->getFontMetrics(metrics);
    const std::int32_t width = canvas.device->getStringWidth(u"HH");
    canvas.device->drawString(u"HH", Point(10, 30));

    // Capital letters stand on the baseline and stay inside the ascent and
    // the advance.
    const Rect ink = inkBounds(canvas);
    EXPECT_EQ(ink.bottom, 30);
    EXPECT_GE(ink.top, 30 - metrics.ascent);
    EXPECT_LT(ink.top, 30 - metrics.ascent / 2);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + width);
    // Stems are in the font's colour; only their edges are blended.
    bool red = false;
    for (std::int32_t x = ink.left; x < ink.right; ++x)
        red = red || canvas.at(x, 25) == kRed;
    EXPECT_TRUE(red);
}

TEST(TextTest, TextFarOutsideOrWithoutClipDrawsNothing)
{
    Canvas canvas(40, 20);
    canvas.device->setFont(arial(12));
    canvas.device->drawString(u"x", Point(40000, 15));
    canvas.device->drawString(nullptr, Point(5, 15));
    canvas.device->setClipRect(Rect(10, 10, 5, 20));
    canvas.device->drawString(u"HH", Point(5, 15));
    EXPECT_TRUE(inkBounds(canvas).isEmpty());
    // An empty clip does not keep a font from being measured.
    EXPECT_GT(canvas.device->getStringWidth(u"HH"), 0);
}

TEST(TextTest, OpaqueModeFillsTheCellWithTheBrushColour)
{
    Canvas canvas(60, 30);
    UFont font = arial(14);
    font.setMode(UFont::kOpaque);
    canvas.device->setFont(font);
    UBrush brush;
    brush.color = UColor(0, 0, 0xFFFF);
    canvas.device->setBrush(brush);
    UFontMetrics metrics;
    canvas.device->getFontMetrics(metrics);
    canvas.device->drawString(u"i", Point(5, 20));
    // Above the letter's dot, inside the cell, is background.
    EXPECT_EQ(canvas.at(5, 20 - metrics.ascent), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(5, 20 - metrics.ascent - 1), RGB(255, 255, 255));
}

TEST(TextTest, TheSharedDeviceMeasuresLikeAnyDevice)
{
    Canvas canvas(40, 20);
    const UFont font = arial(18, UFont::kBold);
    canvas.device->setFont(font);
    EXPECT_EQ(measureStringWidth(font, u"Quellbridge"), canvas.device->getStringWidth(u"Quellbridge"));
    EXPECT_EQ(measureStringWidth(font, nullptr), 0);
    UFontMetrics shared, own;
    measureFontMetrics(font, shared);
    canvas.device->getFontMetrics(own);
    EXPECT_EQ(shared.height, own.height);
    EXPECT_EQ(shared.ascent, own.ascent);
    Rect extent;
    measureString(font, u"Quellbridge", extent);
    EXPECT_EQ(extent, Rect(0, 0, canvas.device->getStringWidth(u"Quellbridge"), own.height));
}

TEST(TextTest, AFontThatStandsForALogicalFontRecordIsMadeFromTheRecord)
{
    Canvas canvas(40, 20);
    LOGFONTW record{};
    record.lfHeight = -28;
    record.lfWeight = FW_NORMAL;
    const char16_t name[] = u"Arial";
    std::copy(std::begin(name), std::end(name), record.lfFaceName);
    UFont font(UFont::kGenevaFace, 10);
    font.setLogFont(&record);
    EXPECT_EQ(font.getFaceId(), UFont::kLogFontFace);
    EXPECT_EQ(std::u16string(font.getFaceName()), u"Arial");
    canvas.device->setFont(font);
    UFontMetrics metrics;
    canvas.device->getFontMetrics(metrics);
    // The record's height, not the font's own size.
    EXPECT_GE(metrics.height, 28);
}
