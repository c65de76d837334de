// The font dialog driven as a user would: keys injected while it runs its
// own loop.

#include "dialogscript.h"
#include "windowtesting.h"

#include <cstdlib>
#include <cstring>

using namespace windowtesting;
using namespace dialogscript;

namespace
{

// A font and the dialog record pointing at it, filled in as a program would before calling
// ChooseFontW. The record holds the address of this object's own font, so a copy would still point
// at the font of the original; the tests build each one in place.
struct FontRecord
{
    FontRecord(const char16_t* face, LONG height)
    {
        font.lfHeight = height;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfQuality = ANTIALIASED_QUALITY;
        // Copies no terminator: the rest of lfFaceName is already zero, which ends the string. The
        // name must be shorter than LF_FACESIZE.
        std::copy_n(face, std::char_traits<char16_t>::length(face), font.lfFaceName);
        record.lStructSize = sizeof record;
        record.lpLogFont = &font;
        record.rgbColors = RGB(0, 0, 128); // "Navy"
        record.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_NOSCRIPTSEL;
    }
    std::u16string face() const { return reinterpret_cast<const char16_t*>(font.lfFaceName); }
    LOGFONTW font{};
    CHOOSEFONTW record{};
};

} // namespace

using FontDialogs = WindowTest;

// Tab order: faces, styles, sizes, OK, Cancel, strike-out, underline, colours.
TEST_F(FontDialogs, AFontIsChosenWithTheKeyboardAlone)
{
    // One run of the dialog: the font it starts from, the keys pressed, and what the record must
    // hold afterwards.
    struct Case
    {
        const char* what;
        const char16_t* face;
        LONG height;
        std::vector<Script::Step> steps;
        LONG chosenHeight;
        LONG weight;
        BYTE italic, underline, strikeOut;
        INT pointSize;
        COLORREF color;
        WORD fontType;
    };
    // Point sizes are in tenths of a point and match 96 pixels per inch: 16 pixels are 12 points
    // (120), 14 points are 18.67 pixels and round to 19, and 17 pixels are 12.75 points and round
    // to 130. In the styles list one step down from regular is italic and two are bold. The third
    // row goes backwards from the styles with four shifted tabs, through faces, colours and
    // underline to strike-out, then tabs forward, setting each.
    const Case cases[] = {
        {"OK alone gives the font back", u"Arial", -16, {key(VK_RETURN)}, -16, FW_NORMAL, 0, 0, 0, 120,
         RGB(0, 0, 128), SCREEN_FONTTYPE | REGULAR_FONTTYPE},
        {"bold at the next size",
         u"Arial",
         -16,
         {key(VK_TAB), key(VK_DOWN), key(VK_DOWN), key(VK_TAB), key(VK_DOWN), key(VK_RETURN)},
         -19,
         FW_BOLD,
         0, 0, 0,
         140,
         RGB(0, 0, 128),
         SCREEN_FONTTYPE | BOLD_FONTTYPE},
        {"italic, underlined, struck out, purple",
         u"Arial",
         -16,
         {key(VK_TAB), key(VK_DOWN), shift(true), key(VK_TAB), key(VK_TAB), key(VK_TAB), key(VK_TAB), shift(false),
          key(VK_SPACE), key(VK_TAB), key(VK_SPACE), key(VK_TAB), key(VK_DOWN), key(VK_RETURN)},
         -16,
         FW_NORMAL,
         1, 1, 1,
         120,
         RGB(128, 0, 128),
         SCREEN_FONTTYPE | REGULAR_FONTTYPE | ITALIC_FONTTYPE},
        // A face and a size the dialog does not offer stay what they were.
        {"a face nobody has, at 13 points", u"No Such Face", -17, {key(VK_RETURN)}, -17, FW_NORMAL, 0, 0, 0, 130,
         RGB(0, 0, 128), SCREEN_FONTTYPE | REGULAR_FONTTYPE},
    };
    for (const Case& c : cases)
    {
        FontRecord font(c.face, c.height);
        // Made before the call, because ChooseFontW runs its own loop and returns only once the
        // dialog has closed.
        Script script(c.steps);
        // Only the third row runs with the variable set, and it is removed right after the call so
        // that later dialogs do not see it. The row is picked by its position, so one inserted
        // before it would shift the choice.
        if (&c == &cases[2])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        EXPECT_TRUE(ChooseFontW(&font.record)) << c.what;
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(font.face(), c.face) << c.what;
        EXPECT_EQ(font.font.lfHeight, c.chosenHeight) << c.what;
        EXPECT_EQ(font.font.lfWeight, c.weight) << c.what;
        EXPECT_EQ(font.font.lfItalic, c.italic) << c.what;
        EXPECT_EQ(font.font.lfUnderline, c.underline) << c.what;
        EXPECT_EQ(font.font.lfStrikeOut, c.strikeOut) << c.what;
        EXPECT_EQ(font.record.iPointSize, c.pointSize) << c.what;
        EXPECT_EQ(font.record.rgbColors, c.color) << c.what;
        EXPECT_EQ(font.record.nFontType, c.fontType) << c.what;
        // What the dialog does not offer is kept.
        EXPECT_EQ(font.font.lfQuality, ANTIALIASED_QUALITY) << c.what;
    }
}

TEST_F(FontDialogs, AnotherFaceIsChosenByItsFirstLetter)
{
    FontRecord font(u"Arial", -16);
    std::u16string listed;
    // The face list has the focus; the first face beginning with "T" is the one chosen.
    Script script({type(u"t"),
                   [&]
                   {
                       // This step runs between the typed letter and Return, while the dialog is
                       // still open and is the active window.
                       HWND faces = GetDlgItem(GetActiveWindow(), cmb1Face);
                       const auto index = SendMessageW(faces, LB_GETCURSEL, 0, 0);
                       WCHAR text[LF_FACESIZE] = {};
                       // LB_GETTEXT takes no buffer size, so the length is checked first. With no
                       // selection the index is negative, the text stays empty and the assertion
                       // after the dialog fails.
                       if (index >= 0 && SendMessageW(faces, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < LF_FACESIZE)
                           SendMessageW(faces, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
                       listed = reinterpret_cast<const char16_t*>(text);
                   },
                   key(VK_RETURN)});
    EXPECT_TRUE(ChooseFontW(&font.record));
    EXPECT_TRUE(script.finished());
    // "Times New Roman" is listed wherever its free twin is installed; any face with a T will do.
    ASSERT_FALSE(listed.empty());
    EXPECT_TRUE(listed[0] == u'T' || listed[0] == u't') << std::string(listed.begin(), listed.end());
    EXPECT_EQ(font.face(), listed);
}

TEST_F(FontDialogs, CancelLeavesTheRecordAsItWasAndBadRecordsFail)
{
    FontRecord font(u"Arial", -16);
    const LOGFONTW before = font.font;
    // Style and size are both changed before Escape, so there is something for the cancel to
    // discard.
    Script script({key(VK_TAB), key(VK_DOWN), key(VK_TAB), key(VK_DOWN), key(VK_ESCAPE)});
    EXPECT_FALSE(ChooseFontW(&font.record));
    EXPECT_TRUE(script.finished());
    // ChooseFontW returns FALSE for a cancel and for a failure alike; an extended error of 0 marks
    // the cancel.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::memcmp(&before, &font.font, sizeof before), 0);
    EXPECT_EQ(font.record.rgbColors, RGB(0, 0, 128));
    // Still the zero the record was created with: a cancelled dialog reports no size.
    EXPECT_EQ(font.record.iPointSize, 0);

    struct Case
    {
        const char* what;
        std::function<void(CHOOSEFONTW&)> spoil;
        DWORD error;
    };
    // Each row spoils one field of a record that is otherwise good, so the error can only come
    // from that field.
    const Case cases[] = {
        {"wrong size", [](CHOOSEFONTW& r) { r.lStructSize = 8; }, CDERR_STRUCTSIZE},
        {"no font", [](CHOOSEFONTW& r) { r.lpLogFont = nullptr; }, CDERR_INITIALIZATION},
    };
    for (const Case& c : cases)
    {
        // No script is prepared here, as the call is expected to fail without any keys being
        // pressed.
        FontRecord bad(u"Arial", -16);
        c.spoil(bad.record);
        EXPECT_FALSE(ChooseFontW(&bad.record)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    }
}
