/*
 * Drives buttons, group boxes, progress bars, statics and scroll bars as a user and a parent
 * window would, and checks what they report and paint. A test creates a recording parent and its
 * controls, pumps so that they paint, injects input or sends messages, and pumps again before it
 * looks. Injected input takes effect during the pump, while SendMessageW answers at once.
 * Notifications are read back from the parent's log, which is cleared between steps so that
 * earlier entries don't count. Expected pixels follow from the control's rectangle and the system
 * colours.
 */
#include "tempfolder.h"
#include "windowtesting.h"

#include "platform/win32/utf16.h"
#include "platform/win32/windowpresenter.h"

using namespace windowtesting;
using win32::injectClick;
using win32::injectKey;
using win32::injectMouseButton;

namespace
{
constexpr DWORD kTop = WS_POPUP | WS_VISIBLE;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr int kOkId = 1;

// The rectangle is left, top, right, bottom in the parent's client area, so {10, 10, 90, 35} makes
// a control of 80 by 25. For a child window the menu parameter carries the control ID.
HWND control(LPCWSTR className, LPCWSTR title, DWORD style, RECT r, HWND parent, int id)
{
    return CreateWindowExW(0, className, title, kChild | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                           nullptr, nullptr);
}

// The BN_CLICKED notifications the parent received, as control IDs.
std::vector<int> clicksOf(const RecordingClass& c, HWND parent)
{
    // WM_COMMAND holds the ID in the low word and the notification code in the high word. Order
    // and repeats are kept, so a double report would show.
    std::vector<int> ids;
    for (const Received& r : c.log)
        if (r.window == parent && r.message == WM_COMMAND && HIWORD(r.wParam) == BN_CLICKED)
            ids.push_back(LOWORD(r.wParam));
    return ids;
}
} // namespace

using User32Controls = WindowTest;

TEST_F(User32Controls, AButtonTellsItsParentOfAClickThatEndsOnIt)
{
    RecordingClass c(u"Dialog");
    HWND dialog = c.create(u"Dialog", kTop, {0, 0, 300, 200});
    HWND ok = control(u"Button", u"OK", BS_DEFPUSHBUTTON, {10, 10, 90, 35}, dialog, kOkId);
    ASSERT_TRUE(ok);
    pump();
    EXPECT_EQ(SendMessageW(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);

    injectClick(screenPoint(ok, 5, 5));
    pump();
    EXPECT_EQ(clicksOf(c, dialog), (std::vector<int>{kOkId}));
    EXPECT_EQ(reinterpret_cast<HWND>(c.last(dialog, WM_COMMAND)->lParam), ok);
    // The click also moves the focus here, which the space bar step below depends on.
    EXPECT_EQ(GetFocus(), ok);

    // A press that leaves the button before the release is no click.
    c.log.clear();
    injectMouseButton(screenPoint(ok, 5, 5), win32::MouseButton::Left, true);
    pump(); // the button takes the capture when it handles the press
    EXPECT_EQ(GetCapture(), ok);
    // The point is outside the button, so the release can reach it only through the capture; it
    // must give that up without reporting a click.
    injectMouseButton(screenPoint(dialog, 200, 150), win32::MouseButton::Left, false);
    pump();
    EXPECT_TRUE(clicksOf(c, dialog).empty());
    EXPECT_EQ(GetCapture(), nullptr);

    // The space bar clicks the focused button; a disabled one takes no click, its parent gets the press.
    injectKey(VK_SPACE, true);
    injectKey(VK_SPACE, false);
    pump();
    EXPECT_EQ(clicksOf(c, dialog), (std::vector<int>{kOkId}));
    c.log.clear();
    EnableWindow(ok, FALSE);
    injectClick(screenPoint(ok, 5, 5));
    // Sent straight to the button, past the hit testing that keeps the mouse away, and it must
    // still yield nothing.
    SendMessageW(ok, BM_CLICK, 0, 0);
    pump();
    EXPECT_TRUE(clicksOf(c, dialog).empty());
    EXPECT_TRUE(c.last(dialog, WM_LBUTTONDOWN));
}

TEST_F(User32Controls, CheckBoxesToggleAndRadioButtonsExcludeEachOther)
{
    RecordingClass c(u"Choices");
    HWND dialog = c.create(u"Choices", kTop, {0, 0, 300, 200});
    HWND box = control(u"BUTTON", u"Verify", BS_AUTOCHECKBOX, {10, 10, 150, 30}, dialog, 1);
    HWND plain = control(u"BUTTON", u"Manual", BS_CHECKBOX, {10, 40, 150, 60}, dialog, 2);
    // Both radio buttons share a parent and neither starts a new group with WS_GROUP, so checking
    // one clears the other.
    HWND first = control(u"BUTTON", u"Port A", BS_AUTORADIOBUTTON, {10, 70, 150, 90}, dialog, 3);
    HWND second = control(u"BUTTON", u"Port B", BS_AUTORADIOBUTTON, {10, 100, 150, 120}, dialog, 4);
    pump();

    injectClick(screenPoint(box, 3, 10));
    pump();
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    injectClick(screenPoint(box, 3, 10));
    pump();
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    // A box without "auto" only reports the click; its owner decides.
    injectClick(screenPoint(plain, 3, 10));
    pump();
    EXPECT_EQ(SendMessageW(plain, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(plain, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));

    injectClick(screenPoint(first, 3, 10));
    injectClick(screenPoint(second, 3, 10));
    pump();
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    // Two clicks on the box and one on each other control; neither BM_SETCHECK nor the clearing of
    // the first radio button adds a notification.
    EXPECT_EQ(clicksOf(c, dialog), (std::vector<int>{1, 1, 2, 3, 4}));
}

TEST_F(User32Controls, AGroupBoxLetsClicksAndPixelsThroughToWhatItSurrounds)
{
    TempFolder folder;
    RecordingClass c(u"Grouped");
    HWND dialog = c.create(u"Grouped", kTop, {0, 0, 300, 200});
    HWND group = control(u"BUTTON", u"Output", BS_GROUPBOX, {10, 10, 290, 190}, dialog, 1);
    HWND inside = control(u"BUTTON", u"Go", BS_PUSHBUTTON, {30, 40, 110, 65}, dialog, 2);
    // Set just around the pump that paints the window and writes its picture, and removed before
    // an ASSERT can leave the test, so later tests are not affected.
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    pump();
    unsetenv("QF_SCREENSHOT_DIR");
    // The group box was made first, so it lies above the button.
    ASSERT_EQ(GetWindow(dialog, GW_CHILD), group);
    injectClick(screenPoint(inside, 5, 5));
    pump();
    EXPECT_EQ(clicksOf(c, dialog), (std::vector<int>{2}));

    // The joined name is a temporary that lives to the end of this full expression, so its pointer
    // must not be kept beyond the call.
    HBITMAP shot = win32::loadPngAsBitmap(reinterpret_cast<LPCWSTR>(
        (win32::utf8ToUtf16(folder.host()) + u"/" + win32::screenshotFileName(u"Grouped")).c_str()));
    ASSERT_TRUE(shot);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, shot);
    // The button's face shows through the group box, and the box's frame is there.
    EXPECT_EQ(GetPixel(dc, 70, 52), GetSysColor(COLOR_BTNFACE));
    // (30, 40) is the button's top left corner, with its light edge, and x = 10 below is the left
    // side of the group box.
    EXPECT_EQ(GetPixel(dc, 30, 40), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 10, 150), GetSysColor(COLOR_BTNSHADOW));
    // A bitmap can't be deleted while it is selected into a DC, so the DC goes first.
    DeleteDC(dc);
    DeleteObject(shot);
}

TEST_F(User32Controls, TheProgressBarKeepsItsPositionInItsRangeAndFillsAsFar)
{
    RecordingClass c(u"Progress");
    HWND dialog = c.create(u"Progress", kTop, {0, 0, 300, 100});
    HWND bar = control(PROGRESS_CLASS, u"", PBS_SMOOTH, {10, 10, 214, 30}, dialog, 1);
    ASSERT_TRUE(bar);
    // The return value is the range before the call, here the default of 0 to 100.
    EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200)), MAKELONG(0, 100));
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 100, 0), 0);
    pump();
    // The well is 200 pixels wide inside its 2-pixel edge: half of it is filled.
    EXPECT_EQ(pixelOf(bar, 2, 10), GetSysColor(COLOR_HIGHLIGHT));
    // Position 100 of 200 fills 100 pixels starting at x = 2, so 101 is the last filled one and
    // 102 the first empty one.
    EXPECT_EQ(pixelOf(bar, 101, 10), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(pixelOf(bar, 102, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixelOf(bar, 0, 0), GetSysColor(COLOR_BTNSHADOW));

    struct Case
    {
        UINT message;
        WPARAM wParam;
        int position;
    };
    // Each row starts from the position the row before it left. 500 is cut to 200 and -5 to 0, the
    // delta gives 30, and setting the step moves nothing. The first step gives 30 + 150 = 180; the
    // second would reach 330 and wraps round to 330 - 200 = 130.
    const Case cases[] = {{PBM_SETPOS, 500, 200}, {PBM_SETPOS, static_cast<WPARAM>(-5), 0},
                          {PBM_DELTAPOS, 30, 30}, {PBM_SETSTEP, 150, 30},
                          {PBM_STEPIT, 0, 180},   {PBM_STEPIT, 0, 130}};
    for (const Case& test : cases)
    {
        SendMessageW(bar, test.message, test.wParam, 0);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), test.position) << test.message;
    }
}

TEST_F(User32Controls, AStaticPaintsOnTheBrushItsParentGives)
{
    RecordingClass c(u"Labels");
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    c.handler = [&](HWND, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (m != WM_CTLCOLORSTATIC)
            return std::nullopt;
        // wParam is the label's DC: the text colour is set in it, and the brush for the background
        // is the return value.
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
        return reinterpret_cast<LRESULT>(yellow);
    };
    HWND dialog = c.create(u"Labels", kTop, {0, 0, 300, 100});
    HWND label = control(u"STATIC", u"MMMM", SS_LEFT, {10, 10, 110, 40}, dialog, 1);
    pump();
    EXPECT_EQ(pixelOf(label, 95, 25), RGB(255, 255, 0));
    // Which pixels a glyph covers depends on the font, so a single pure blue pixel in the text
    // area is enough.
    bool blueText = false;
    for (int x = 0; x < 40 && !blueText; ++x)
        for (int y = 0; y < 15 && !blueText; ++y)
            blueText = pixelOf(label, x, y) == RGB(0, 0, 255);
    EXPECT_TRUE(blueText);
    // The label paints with the brush, so the window has to go before the brush is deleted.
    DestroyWindow(dialog);
    DeleteObject(yellow);
}

namespace
{
// The scroll notifications the parent received, as codes and positions.
std::vector<std::pair<WORD, WORD>> scrollsOf(const RecordingClass& c, HWND parent, UINT message)
{
    std::vector<std::pair<WORD, WORD>> codes;
    for (const Received& r : c.log)
        if (r.window == parent && r.message == message)
            codes.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
    return codes;
}

SCROLLINFO scrollInfoOf(HWND bar)
{
    // cbSize has to be filled in before the call, and SIF_ALL also asks for nTrackPos.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    return info;
}
} // namespace

TEST_F(User32Controls, AScrollBarKeepsItsPageAndPositionInItsRange)
{
    RecordingClass c(u"Scrolled");
    HWND dialog = c.create(u"Scrolled", kTop, {0, 0, 300, 200});
    HWND bar = control(u"SCROLLBAR", u"", SBS_HORZ, {10, 10, 210, 26}, dialog, 1);
    ASSERT_TRUE(bar);
    struct Case
    {
        SCROLLINFO set;
        int min, max;
        UINT page;
        int position;
    };
    // The rows build on each other, as a mask changes just the fields it names. The highest
    // position is max - page + 1, here 99 - 10 + 1 = 90, and the largest page is max - min + 1 =
    // 100, which leaves 0 as the one position.
    const Case cases[] = {
        {{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 50, 0}, 0, 99, 10, 50},
        {{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 95, 0}, 0, 99, 10, 90},    // the page leaves 90 at most
        {{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, -3, 0}, 0, 99, 10, 0},     //
        {{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0}, 0, 99, 100, 0},  // no page beyond the range
        {{sizeof(SCROLLINFO), SIF_RANGE, 20, 10, 0, 0, 0}, 20, 20, 1, 20}, // a maximum below the minimum
    };
    for (const Case& test : cases)
    {
        SetScrollInfo(bar, SB_CTL, &test.set, TRUE);
        const SCROLLINFO info = scrollInfoOf(bar);
        EXPECT_EQ(info.nMin, test.min) << test.set.fMask;
        EXPECT_EQ(info.nMax, test.max) << test.set.fMask;
        EXPECT_EQ(info.nPage, test.page) << test.set.fMask;
        EXPECT_EQ(info.nPos, test.position) << test.set.fMask;
    }
    // Only SB_CTL of a scroll bar.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(bar, SB_HORZ, &info));
    EXPECT_FALSE(GetScrollInfo(dialog, SB_CTL, &info));
}

TEST_F(User32Controls, AScrollBarTellsItsParentWhatThePressesAndTheThumbDo)
{
    RecordingClass c(u"Scrolling");
    HWND dialog = c.create(u"Scrolling", kTop, {0, 0, 300, 300});
    // 16 wide: arrows of 16, a track of 168 from 16 to 184.
    HWND bar = control(u"SCROLLBAR", u"", SBS_VERT, {10, 10, 26, 210}, dialog, 1);
    // A page of 25 in 100 units gives a thumb of 168 * 25 / 100 = 42 pixels, from 16 to 58, and
    // positions from 0 to 75.
    const SCROLLINFO set{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 0, 0};
    SetScrollInfo(bar, SB_CTL, &set, TRUE);
    pump();
    // The thumb is a quarter of the track (42) at its top; the track's colour lies below it.
    EXPECT_EQ(pixelOf(bar, 8, 20), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixelOf(bar, 8, 100), GetSysColor(COLOR_SCROLLBAR));

    // The three clicks hit the lower arrow, the track below the thumb and the upper arrow.
    injectClick(screenPoint(bar, 8, 195));
    injectClick(screenPoint(bar, 8, 100));
    injectClick(screenPoint(bar, 8, 5));
    pump();
    using Codes = std::vector<std::pair<WORD, WORD>>;
    EXPECT_EQ(scrollsOf(c, dialog, WM_VSCROLL), (Codes{{SB_LINEDOWN, 0},
                                                       {SB_ENDSCROLL, 0},
                                                       {SB_PAGEDOWN, 0},
                                                       {SB_ENDSCROLL, 0},
                                                       {SB_LINEUP, 0},
                                                       {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(scrollInfoOf(bar).nPos, 0) << "the owner moves the bar";

    // Dragging the thumb half its travel (126 pixels for 75 positions) tracks it there.
    c.log.clear();
    injectMouseButton(screenPoint(bar, 8, 20), win32::MouseButton::Left, true);
    pump();
    win32::injectMouseMove(screenPoint(bar, 8, 83));
    pump();
    // The pointer moved 63 of 126 pixels, so 75 * 63 / 126 = 37.5, rounded to 38. nPos stays until
    // the owner sets it.
    EXPECT_EQ(scrollInfoOf(bar).nTrackPos, 38);
    EXPECT_EQ(scrollInfoOf(bar).nPos, 0);
    injectMouseButton(screenPoint(bar, 8, 83), win32::MouseButton::Left, false);
    pump();
    EXPECT_EQ(scrollsOf(c, dialog, WM_VSCROLL),
              (Codes{{SB_THUMBTRACK, 38}, {SB_THUMBPOSITION, 38}, {SB_ENDSCROLL, 0}}));

    // Disabled arrows take no press; a range without room to scroll disables the bar.
    c.log.clear();
    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RTDN));
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RTDN)) << "nothing changed";
    injectClick(screenPoint(bar, 8, 195));
    pump();
    EXPECT_TRUE(scrollsOf(c, dialog, WM_VSCROLL).empty());
    // A page of 100 covers the whole range; SIF_DISABLENOSCROLL then disables the bar instead of
    // hiding it.
    const SCROLLINFO full{sizeof(SCROLLINFO), SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 100, 0, 0};
    SetScrollInfo(bar, SB_CTL, &full, TRUE);
    injectClick(screenPoint(bar, 8, 5));
    injectClick(screenPoint(bar, 8, 100));
    pump();
    EXPECT_TRUE(scrollsOf(c, dialog, WM_VSCROLL).empty());
    EXPECT_EQ(pixelOf(bar, 8, 20), GetSysColor(COLOR_SCROLLBAR)) << "no thumb";
    // With room to scroll again the whole bar works, including the lower arrow that
    // EnableScrollBar had turned off.
    const SCROLLINFO room{sizeof(SCROLLINFO), SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &room, TRUE);
    injectClick(screenPoint(bar, 8, 195));
    pump();
    EXPECT_EQ(scrollsOf(c, dialog, WM_VSCROLL), (Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(User32Controls, AMarqueeProgressBarShowsARunOfBlocksThatStepsAlong)
{
    RecordingClass c(u"Marquee");
    HWND dialog = c.create(u"Marquee", kTop, {0, 0, 300, 100});
    HWND bar = control(PROGRESS_CLASS, u"", PBS_MARQUEE, {10, 10, 214, 25}, dialog, 1);
    ASSERT_TRUE(bar);
    pump();
    // A well of 200 by 11: blocks of 7 with gaps of 2, five of them from the left.
    EXPECT_EQ(pixelOf(bar, 3, 7), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(pixelOf(bar, 60, 7), GetSysColor(COLOR_BTNFACE));
    // The range is not set here, so a step of 50 in the default 0 to 100 moves the run by half the
    // well, about 100 pixels: x = 3 empties and x = 103 fills.
    SendMessageW(bar, PBM_SETSTEP, 50, 0);
    SendMessageW(bar, PBM_STEPIT, 0, 0);
    pump();
    EXPECT_EQ(pixelOf(bar, 3, 7), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixelOf(bar, 103, 7), GetSysColor(COLOR_HIGHLIGHT));
}
