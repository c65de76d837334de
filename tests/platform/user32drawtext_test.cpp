/*
 * Checks how DrawTextW measures, breaks, aligns, clips and shortens text, and how it treats
 * prefixes. Expected values come from GetTextExtentPoint32W and the font's metrics, so no pixel
 * width of a font is written down. The layout tests measure through a canvas first, then some draw
 * and look at the pixels left behind. The last test does without a canvas and works on the
 * screen's context, where only results and sizes can be checked.
 */
#include "platform/win32.h"

#include "canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A canvas with a 16-pixel Arial selected, drawing black on white.
class TextCanvas : public Canvas
{
public:
    TextCanvas(int width, int height) : Canvas(width, height)
    {
        // The negative height asks for 16 pixels of character height, without internal leading.
        // Antialiasing is off because the tests compare pixels with pure black and white.
        font_ = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                            u"Arial");
        old_ = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        // Reads the font selected above, so it has to come after SelectObject.
        GetTextMetricsW(dc, &metrics);
    }
    ~TextCanvas()
    {
        // A font still selected must not be deleted, so the old one goes back first.
        SelectObject(dc, old_);
        DeleteObject(font_);
    }
    // Takes the text literally: "&" and line breaks get no special treatment here, which makes it
    // an independent measure for DrawTextW's results.
    int width(const std::u16string& text) const
    {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // The rectangle is passed by value, so the caller's stays as it was and the measured one is
    // returned.
    RECT calc(const std::u16string& text, RECT rect, UINT format) const
    {
        EXPECT_GT(DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT), 0);
        return rect;
    }
    // The box of every non-white pixel.
    RECT inkBox() const
    {
        // Starts inverted so that the first pixel sets all four sides. Right and bottom are
        // exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}. A blank canvas leaves right at
        // -1.
        RECT box{1 << 20, 1 << 20, -1, -1};
        for (const auto& [x, y] : ink())
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                       std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        return box;
    }
    TEXTMETRICW metrics{};

private:
    HFONT font_;
    HGDIOBJ old_;
};

TEST(User32DrawText, CalcRectMeasuresLinesAndBreaksWords)
{
    TextCanvas canvas(10, 10);
    const int line = canvas.metrics.tmHeight;
    struct Case
    {
        std::u16string text;
        UINT format;
        int width; // of the rectangle asked with
        int lines;
        std::u16string widest;
    };
    // "\r\n" counts as one break and a lone "\r" as another, hence four lines. "extraordinarily"
    // is wider than its rectangle but stays whole, so the result grows past the width asked for.
    // Empty text still takes one line.
    const Case cases[] = {
        {u"Upload firmware", DT_SINGLELINE, 500, 1, u"Upload firmware"},
        {u"one\ntwo\r\nthree\rfour", 0, 500, 4, u"three"},
        {u"one\ntwo", DT_SINGLELINE, 500, 1, u"one\ntwo"},
        {u"the quick brown fox", DT_WORDBREAK, canvas.width(u"brown fox") + 2, 2, u"brown fox"},
        {u"a extraordinarily b", DT_WORDBREAK, canvas.width(u"a b"), 3, u"extraordinarily"},
        // As an edit control: a word too wide breaks, a path at its separator.
        {u"a /home/quellflash/firmware", DT_WORDBREAK | DT_EDITCONTROL, canvas.width(u"/home/quellflash/f"),
         3, u"/home/quellflash/"},
        {u"", 0, 500, 1, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // The offset origin must survive, while the bottom of 9 is replaced by the measured one.
        const RECT r = canvas.calc(c.text, RECT{5, 7, 5 + c.width, 9}, c.format);
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.bottom, 7 + c.lines * line);
        EXPECT_EQ(r.right, 5 + canvas.width(c.widest));
    }
}

TEST(User32DrawText, PrefixesUnderlineTheNextCharacter)
{
    TextCanvas canvas(120, 30);
    const RECT wide{0, 0, 500, 30};
    EXPECT_EQ(canvas.calc(u"&File", wide, DT_SINGLELINE).right, canvas.width(u"File"));
    EXPECT_EQ(canvas.calc(u"&File", wide, DT_SINGLELINE | DT_NOPREFIX).right, canvas.width(u"&File"));
    EXPECT_EQ(canvas.calc(u"Save && Quit", wide, DT_SINGLELINE).right, canvas.width(u"Save & Quit"));

    // The underline: a row of ink under the baseline, as wide as the "F".
    RECT r{10, 2, 110, 28};
    DrawTextW(canvas.dc, u"&File", -1, &r, DT_SINGLELINE);
    // The baseline lies tmAscent below the top of 2; the underline is expected one row further
    // down.
    const int row = 2 + canvas.metrics.tmAscent + 1;
    const int fWidth = canvas.width(u"F");
    for (int x = 10; x < 10 + fWidth; ++x)
        EXPECT_EQ(canvas.at(x, row), 0u) << x;
    EXPECT_EQ(canvas.at(10 + fWidth + 1, row), 0xFFFFFFu);
}

TEST(User32DrawText, AlignsInTheRectangleAndClipsToIt)
{
    const std::u16string text = u"HHHH";
    struct Case
    {
        UINT format;
        int left, top; // where the line's cell starts in the rectangle (20, 10, 180, 70)
    };
    TextCanvas measure(10, 10);
    // The expected positions need the text's size before any case's canvas exists.
    const int w = measure.width(text), h = measure.metrics.tmHeight;
    const Case cases[] = {
        {DT_SINGLELINE, 20, 10},
        {DT_SINGLELINE | DT_RIGHT, 180 - w, 10},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 20 + (160 - w) / 2, 10 + (60 - h) / 2},
        {DT_SINGLELINE | DT_BOTTOM, 20, 70 - h},
        {DT_BOTTOM, 20, 10}, // placed lower only when single
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // A new canvas for each case, so that inkBox sees only this case's text.
        TextCanvas canvas(200, 80);
        RECT r{20, 10, 180, 70};
        const int height = DrawTextW(canvas.dc, text.c_str(), -1, &r, c.format);
        // The result runs from the rectangle's top to the text's bottom, not just the line height:
        // with DT_SINGLELINE | DT_BOTTOM it is 70 - h - 10 + h = 60.
        EXPECT_EQ(height, c.top - 10 + h);
        const RECT ink = canvas.inkBox();
        // "H" fills its cell from the left bearing to the cap height on the baseline.
        EXPECT_GE(ink.left, c.left);
        EXPECT_LE(ink.left, c.left + 2);
        EXPECT_LE(ink.right, c.left + w);
        EXPECT_EQ(ink.bottom, c.top + canvas.metrics.tmAscent);
    }
    for (UINT noClip : {0u, DT_NOCLIP})
    {
        TextCanvas canvas(200, 40);
        RECT r{10, 5, 30, 35};
        // The text is wider than the 20 pixels given, so ink beyond x = 30 appears only with
        // DT_NOCLIP.
        DrawTextW(canvas.dc, u"Wide text", -1, &r, DT_SINGLELINE | noClip);
        EXPECT_EQ(canvas.inkBox().right > 30, noClip != 0);
    }
}

TEST(User32DrawText, EndEllipsisShortensLinesThatDoNotFit)
{
    TextCanvas canvas(200, 30);
    // Exactly enough for five letters and the dots, so one letter more would not fit.
    const int room = canvas.width(u"Quell...");
    RECT r{0, 0, room, 30};
    const RECT measured = canvas.calc(u"Quellbridge", r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(measured.right, room);
    // What fits is left alone.
    EXPECT_EQ(canvas.calc(u"Quell", r, DT_SINGLELINE | DT_END_ELLIPSIS).right, canvas.width(u"Quell"));
    DrawTextW(canvas.dc, u"Quellbridge", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    const RECT ink = canvas.inkBox();
    EXPECT_LE(ink.right, room);
    // The dots sit on the baseline at the right end.
    EXPECT_EQ(canvas.at(ink.right - 1, canvas.metrics.tmAscent - 1), 0u);
}

TEST(User32DrawText, ScreenContextMeasuresWithoutPixels)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    EXPECT_GT(DrawTextW(screen, u"Measure me", -1, &r, DT_CALCRECT | DT_SINGLELINE), 0);
    EXPECT_GT(r.right, 20);
    // Drawing to the screen context must still report a height.
    EXPECT_GT(DrawTextW(screen, u"Measure me", -1, &r, DT_SINGLELINE), 0);
    HBITMAP compatible = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP info{};
    GetObjectW(compatible, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(compatible);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The first release gave the context back, so the same handle is refused now.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(1)), nullptr);
}

} // namespace
