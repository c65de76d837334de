#include "base/sharedref.h"
#include "tests/ui_controls/framestrip.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ubitmaptextdisplay.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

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
