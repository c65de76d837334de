#include "base/sharedref.h"
#include "tests/ui_controls/framestrip.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ubitmaptextdisplay.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Glyphs "0" to "9", each a cell of 6 by 10 pixels in one row.
UBitmapFont* digitFont(UDIBitmap* glyphs)
{
    return new UBitmapFont(glyphs, u"0123456789", 10, 0);
}
} // namespace

TEST(BitmapTextDisplay, DrawsItsTextWithTheBitmapFontOverTheWholeFrame)
{
    ViewTestHost host(200, 40);
    SharedRef<UDIBitmap> glyphs(frameStrip(60, 10, 1));
    SharedRef<UBitmapFont> font(digitFont(glyphs.get()));
    auto* value = new UStringValue(u"123");
    auto* display = host.add(new UBitmapTextDisplay(Rect(10, 10, 110, 30), UTextDisplay::kBorder, value,
                                                    font.get(), u"Title", -1));
    EXPECT_EQ(display->getBoundsRect(), URect(0, 0, 100, 20));
    display->setTextAlign(UTextDisplay::kAlignLeft | UTextDisplay::kAlignTop);
    host.window().invalidate();
    host.runIdle();
    // The glyph cells are drawn from 4 pixels in.
    EXPECT_NE(host.pixel(10 + 4 + 2, 10 + 2), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(host.pixel(10 + 2, 10 + 2), RGB(0xFF, 0xFF, 0xFF));
    // Three glyphs of 6 pixels: the text is 18 wide.
    display->sizeToFit(0, 0);
    EXPECT_EQ(display->getFrame().width(), 18);
    EXPECT_EQ(display->getFrame().height(), 10);
    value->release();
}

TEST(BitmapTextDisplay, WithoutAValueItShowsItsTitleAndTheSuffixFollows)
{
    SharedRef<UDIBitmap> glyphs(frameStrip(60, 10, 1));
    SharedRef<UBitmapFont> font(digitFont(glyphs.get()));
    UBitmapTextDisplay display(Rect(0, 0, 100, 20), 0, nullptr, font.get(), u"42", -1);
    String shown;
    display.getShownText(shown);
    EXPECT_TRUE(shown.equals16(u"42"));
    display.setSuffix(u"7");
    display.getShownText(shown);
    EXPECT_TRUE(shown.equals16(u"42 7"));

    // The middle of a long text is cut to fit, short texts stay.
    String longText(u"0123456789012");
    EXPECT_TRUE(display.abbreviateBitmapText(longText, Rect(0, 0, 50, 10)));
    EXPECT_LT(font->getStringWidth(longText.text16()), 50);
    EXPECT_NE(std::u16string(longText.text16()).find(u"..."), std::u16string::npos);
    String shortText(u"0123");
    EXPECT_FALSE(display.abbreviateBitmapText(shortText, Rect(0, 0, 5, 10)));
    EXPECT_TRUE(shortText.equals16(u"0123"));
}

namespace
{
// The box of the image's pixels that are not black.
Rect drawnBox(UDIBitmap& image)
{
    Rect box(1 << 20, 1 << 20, -1, -1);
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
    {
        const std::uint8_t* row = image.getRow(y);
        for (std::int32_t x = 0; x < image.getWidth(); ++x)
            if (row[x * 4] || row[x * 4 + 1] || row[x * 4 + 2])
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    return box;
}
} // namespace

// One glyph of 6 by 10 pixels, drawn left-aligned 4 pixels in, turned with
// the view: a quarter turn puts it near the bottom (it reads upwards), the
// other quarter near the top, a half turn at the right.
TEST(BitmapRotateTextDisplay, TheTextIsTurnedWithTheView)
{
    SharedRef<UDIBitmap> glyphs(frameStrip(60, 10, 1));
    SharedRef<UBitmapFont> font(digitFont(glyphs.get()));
    struct Case
    {
        std::uint32_t turn;
        Rect frame;
        Rect box;
    };
    const Case cases[] = {
        {UBitmapRotateTextDisplay::kRotate90, Rect(0, 0, 10, 30), Rect(0, 20, 10, 26)},
        {UBitmapRotateTextDisplay::kRotate270, Rect(0, 0, 10, 30), Rect(0, 4, 10, 10)},
        {UBitmapRotateTextDisplay::kRotate180, Rect(0, 0, 30, 10), Rect(20, 0, 26, 10)},
        {UBitmapRotateTextDisplay::kRotate360, Rect(0, 0, 30, 10), Rect(4, 0, 10, 10)},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(100, 60);
        auto* value = new UStringValue(u"1");
        auto* display = new UBitmapRotateTextDisplay(c.frame, c.turn, value, font.get(), nullptr, -1);
        display->setTextAlign(UTextDisplay::kAlignLeft | UTextDisplay::kAlignTop);
        EXPECT_EQ(display->getRotatedImage(), nullptr);
        host.add(display);
        ASSERT_TRUE(display->getRotatedImage());
        EXPECT_EQ(drawnBox(*display->getRotatedImage()), c.box) << c.turn;
        value->release();
    }
}
