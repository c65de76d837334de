/*
 * Checks the EDIT and RichEdit window classes from the outside, through injected keys, mouse input
 * and window messages. Each test creates a recording host window, puts a control into it with
 * makeEdit, gives it the focus and drives it with press, which pumps after what it injects. The
 * outcome is read back as text, selection, pixels or the WM_COMMAND notifications in the host's
 * log. That log keeps growing, so it has to be cleared just before the step whose notifications
 * are compared.
 */
#include "windowtesting.h"

#include "platform/win32/processclipboard.h"

using namespace windowtesting;
using win32::injectKey;

namespace
{
constexpr DWORD kTop = WS_POPUP | WS_VISIBLE;

// The rectangle holds left, top, right and bottom, and is turned into a size here: the default
// {10, 10, 210, 40} gives a control 200 wide and 30 high. The child id 7 is the one
// notificationsOf looks for, so the two must change together.
HWND makeEdit(HWND parent, DWORD style, LPCWSTR text, LPCWSTR className = u"EDIT", RECT r = {10, 10, 210, 40})
{
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(7)),
                           nullptr, nullptr);
}

// Reads at most 511 characters and the terminator; a longer text would come back cut short, so
// test texts have to stay below that.
std::u16string textOf(HWND window)
{
    WCHAR buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return reinterpret_cast<const char16_t*>(buffer);
}

// EM_GETSEL stores both ends through the pointers. The end lies behind the last selected
// character, so two equal values mean a bare caret.
std::pair<DWORD, DWORD> selectionOf(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// A key pressed with modifiers held, as a typist does it; each change is
// read before the next comes, as the display's events are.
struct Key
{
    int key;
    bool shift = false;
    bool control = false;
    std::u16string text = {}; // typed text in place of a key
};

// Text takes precedence: when it is set, the key and both modifiers are ignored. Otherwise {'C',
// false, true} becomes four events: Control down, C down, C up, Control up.
void press(const Key& k)
{
    if (!k.text.empty())
    {
        win32::injectText(k.text);
        pump();
        return;
    }
    auto step = [](int key, bool down)
    {
        injectKey(key, down);
        pump();
    };
    if (k.shift)
        step(VK_SHIFT, true);
    if (k.control)
        step(VK_CONTROL, true);
    step(k.key, true);
    step(k.key, false);
    // Modifiers are let go after the key and in reverse order. One left down would change the
    // meaning of the next key pressed.
    if (k.control)
        step(VK_CONTROL, false);
    if (k.shift)
        step(VK_SHIFT, false);
}

// The key 0 is not injected as long as the text has characters, since press returns before
// reaching it. An empty text would fall through and send key 0.
Key typed(std::u16string text)
{
    return Key{0, false, false, std::move(text)};
}

// The edit notifications the parent received, in order.
std::vector<WORD> notificationsOf(const RecordingClass& c, HWND parent)
{
    // WM_COMMAND carries the control's id in the low word of wParam and the notification code in
    // the high word. Messages to other windows, or from other controls, are left out.
    std::vector<WORD> codes;
    for (const Received& r : c.log)
        if (r.window == parent && r.message == WM_COMMAND && LOWORD(r.wParam) == 7)
            codes.push_back(HIWORD(r.wParam));
    return codes;
}
} // namespace

using EditControl = WindowTest;

// Runs each row on a fresh host and edit, so that no undo step or selection is carried over from
// the row before. Only the clipboard outlasts a row.
TEST_F(EditControl, KeysEditTheTextAndTheSelection)
{
    struct Case
    {
        const char* what;
        DWORD style;
        const char16_t* start;
        std::vector<Key> keys;
        std::u16string text;
        // Offsets count UTF-16 units, and a CR LF pair counts as two of them.
        DWORD selStart, selEnd;
    };
    // Three rows traced. In "hello", End goes to 5, two Shift+Left select 3 to 5, and Backspace
    // leaves the caret at 3. In "ab\r\ncd", End stops at 2, Right steps over both line end
    // characters to 4, and Shift+Right selects 4 to 5. In "abcdef\r\nxy", End stands at column 6;
    // the second line begins at 8 and has only two characters, so Down lands at 10.
    const Case cases[] = {
        {"typing replaces the selection", 0, u"abc", {typed(u"xy")}, u"xy", 2, 2},
        {"shift and arrows select, backspace removes",
         0,
         u"hello",
         {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_BACK}},
         u"hel",
         3,
         3},
        {"control moves by words",
         0,
         u"one two",
         {{VK_END}, {VK_LEFT, false, true}, {VK_END, true}, {VK_DELETE}},
         u"one ",
         4,
         4},
        {"backspace at the start does nothing", 0, u"ab", {{VK_HOME}, {VK_BACK}}, u"ab", 0, 0},
        {"an arrow ends a selection at its edge", 0, u"abcd", {{VK_RIGHT}}, u"abcd", 4, 4},
        {"copy and paste", 0, u"ab", {{'C', false, true}, {VK_END}, {'V', false, true}}, u"abab", 4, 4},
        {"cut, then undo brings it back selected",
         0,
         u"abc",
         {{'X', false, true}, {'Z', false, true}},
         u"abc",
         0,
         3},
        {"undo twice redoes", 0, u"abc", {typed(u"x"), {'Z', false, true}, {'Z', false, true}}, u"x", 1, 1},
        {"a number field takes digits only", ES_NUMBER, u"", {typed(u"1a2")}, u"12", 2, 2},
        {"a read-only field keeps its text", ES_READONLY, u"abc", {typed(u"x"), {VK_DELETE}}, u"abc", 0, 3},
        {"return adds no line to a single line",
         0,
         u"",
         {typed(u"a"), {VK_RETURN}, typed(u"b")},
         u"ab",
         2,
         2},
        {"return breaks a multi-line text",
         ES_MULTILINE,
         u"",
         {typed(u"ab"), {VK_RETURN}, typed(u"cd"), {VK_UP}, {VK_HOME, true}},
         u"ab\r\ncd",
         0,
         2},
        {"a line end is one step",
         ES_MULTILINE,
         u"ab\r\ncd",
         {{VK_HOME, false, true}, {VK_END}, {VK_RIGHT}, {VK_RIGHT, true}},
         u"ab\r\ncd",
         4,
         5},
        {"down goes to the same column, or the end of a shorter line",
         ES_MULTILINE,
         u"abcdef\r\nxy",
         {{VK_HOME, false, true}, {VK_END}, {VK_DOWN}},
         u"abcdef\r\nxy",
         10,
         10},
    };
    for (const Case& test : cases)
    {
        RecordingClass c(u"EditHost");
        HWND host = c.create(u"EditHost", kTop, {0, 0, 300, 100});
        HWND edit = makeEdit(host, test.style, reinterpret_cast<LPCWSTR>(test.start));
        SetFocus(edit);
        // The range 0 to -1 selects the whole text. The rows depend on it: typing "xy" replaces
        // "abc", Control+C has something to copy, Right collapses to 4 in "abcd", and the
        // read-only row ends with 0 to 3 still selected.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        pump();
        for (const Key& key : test.keys)
            press(key);
        EXPECT_EQ(textOf(edit), test.text) << test.what;
        EXPECT_EQ(selectionOf(edit), std::make_pair(test.selStart, test.selEnd)) << test.what;
        // The edit is a child and is destroyed along with its host. Pumping afterwards clears out
        // what is still queued before the next row starts.
        DestroyWindow(host);
        pump();
    }
}

TEST_F(EditControl, TheParentHearsOfFocusChangesAndTheLimit)
{
    RecordingClass c(u"Notified");
    HWND host = c.create(u"Notified", kTop, {0, 0, 300, 100});
    HWND edit = makeEdit(host, 0, u"");
    // With the limit at 3 and "ab" already typed, there is room for one character, so pasting
    // "cdef" adds only the "c".
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
    SetFocus(edit);
    press(typed(u"ab"));
    // Drops what focusing and typing have logged, so that the comparison below sees the paste
    // alone.
    c.log.clear();
    // Pasting more than fits takes what fits and says so.
    win32::setClipboardText(u"cdef");
    press({'V', false, true});
    EXPECT_EQ(textOf(edit), u"abc");
    EXPECT_EQ(notificationsOf(c, host), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
    // A full field takes nothing more, and nothing is reported as changed.
    c.log.clear();
    press(typed(u"x"));
    EXPECT_EQ(textOf(edit), u"abc");
    EXPECT_EQ(notificationsOf(c, host), (std::vector<WORD>{EN_MAXTEXT}));
    // The refused "x" changed nothing; the flag is still set from the earlier typing and pasting.
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), TRUE);

    c.log.clear();
    // No pump is needed here: SetFocus sends its messages before it returns, and so the
    // notifications are already in the log.
    SetFocus(host);
    SetFocus(edit);
    EXPECT_EQ(notificationsOf(c, host), (std::vector<WORD>{EN_KILLFOCUS, EN_SETFOCUS}));
    // Setting the text is a change too, and clears the modified flag.
    c.log.clear();
    SetWindowTextW(edit, u"new");
    EXPECT_EQ(notificationsOf(c, host), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), FALSE);
}

TEST_F(EditControl, APasswordFieldGivesNothingToTheClipboard)
{
    RecordingClass c(u"Secret");
    HWND host = c.create(u"Secret", kTop, {0, 0, 300, 100});
    HWND edit = makeEdit(host, ES_PASSWORD, u"hunter2");
    SetFocus(edit);
    // A known text goes in first, so that a copy or a cut reaching the clipboard would show as a
    // difference.
    win32::setClipboardText(u"before");
    // Everything is selected first. With an empty selection, copy and cut would do nothing in an
    // ordinary field either, and the checks would prove nothing.
    press({'A', false, true});
    press({'C', false, true});
    press({'X', false, true});
    EXPECT_EQ(win32::clipboardText(), u"before");
    EXPECT_EQ(textOf(edit), u"hunter2");
    // A single line takes the first line of what is pasted.
    HWND plain = makeEdit(host, 0, u"", u"EDIT", {10, 50, 210, 80});
    SetFocus(plain);
    win32::setClipboardText(u"first\r\nsecond");
    SendMessageW(plain, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(plain), u"first");
}

TEST_F(EditControl, LinesAreCountedAtEveryKindOfLineEnd)
{
    RecordingClass c(u"Lines");
    HWND host = c.create(u"Lines", kTop, {0, 0, 300, 200});
    // Three line ends of two kinds make four lines: "ab" at 0, "cde" at 4, an empty line at 8 and
    // "f" at 9. CR LF takes two positions, a lone LF takes one.
    HWND edit = makeEdit(host, ES_MULTILINE, u"ab\r\ncde\n\nf", u"EDIT", {0, 0, 300, 200});
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 4);
    struct Case
    {
        WPARAM line;
        LRESULT index, length;
    };
    const Case cases[] = {{0, 0, 2}, {1, 4, 3}, {2, 8, 0}, {3, 9, 1}};
    for (const Case& test : cases)
    {
        EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, test.line, 0), test.index) << test.line;
        // EM_LINELENGTH wants a character index, not a line number, which is why the start of the
        // line is passed.
        EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(test.index), 0), test.length)
            << test.line;
        EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(test.index), 0),
                  static_cast<LRESULT>(test.line));
    }
    // Lines count from 0, so 4 is the first number past the end.
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 4, 0), -1);
    // The character between CR and LF belongs to the line they end.
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 3, 0), 0);
    // EM_GETLINE reads the buffer's capacity from its first element, here 8. It returns the length
    // without promising a terminator, so the string below is built from exactly three characters.
    WCHAR line[8] = {8};
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(line), 3), u"cde");
    // A buffer of two takes two characters and no more.
    WCHAR small[4] = {2, 0x7777, 0x7777, 0x7777};
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 2);
    // The mark behind the two permitted characters has to survive; the array is really larger than
    // the capacity it announces.
    EXPECT_EQ(small[2], 0x7777);
}

TEST_F(EditControl, TheMousePlacesTheCaretAndSelects)
{
    RecordingClass c(u"Mouse");
    HWND host = c.create(u"Mouse", kTop, {0, 0, 300, 100});
    HWND edit = makeEdit(host, 0, u"alpha beta gamma", u"EDIT", {10, 10, 290, 40});
    pump();
    // Index 6 is the "b" of "beta". The position comes back packed, x in the low word and y in the
    // high word; 4 is added to y to point inside the line and not at its top edge.
    const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, 6, 0);
    const int x = LOWORD(static_cast<std::uintptr_t>(at)), y = HIWORD(static_cast<std::uintptr_t>(at)) + 4;
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, y)))),
              6);
    win32::injectClick(screenPoint(edit, x, y));
    pump();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD{6}, DWORD{6}));

    // A drag (from the end of "beta" back to its start) selects what it went over.
    const int endX = LOWORD(static_cast<std::uintptr_t>(SendMessageW(edit, EM_POSFROMCHAR, 10, 0)));
    win32::injectMouseButton(screenPoint(edit, endX, y), win32::MouseButton::Left, true);
    pump();
    // The button is still down here. Holding the capture is what lets the edit follow the mouse
    // until the release, after which it must be given up again.
    EXPECT_EQ(GetCapture(), edit);
    win32::injectMouseMove(screenPoint(edit, x, y));
    win32::injectMouseButton(screenPoint(edit, x, y), win32::MouseButton::Left, false);
    pump();
    // The drag ran from right to left, yet EM_GETSEL reports the smaller offset first.
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD{6}, DWORD{10}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Removes the drag's selection. It equals the one expected from the double click, which could
    // otherwise do nothing and still pass.
    SendMessageW(edit, EM_SETSEL, 0, 0);

    // A double click takes the word.
    win32::injectClick(screenPoint(edit, x + 2, y));
    win32::injectClick(screenPoint(edit, x + 2, y));
    pump();
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD{6}, DWORD{10}));

    // The selection shows in the highlight colour while the edit has the focus
    // (looked at below the letters, where no glyph covers it).
    HDC dc = GetDC(edit);
    // The edit was given no font, so its line height is taken from the stock GUI font; the row
    // computed below is right only while the edit draws with that one. The old font goes back into
    // the DC before the release.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    // The top of the line plus the height less one is the last pixel row of the line.
    const int below = HIWORD(static_cast<std::uintptr_t>(at)) + metrics.tmHeight - 1;
    UpdateWindow(edit);
    EXPECT_EQ(pixelOf(edit, x + 1, below), GetSysColor(COLOR_HIGHLIGHT));
    SetFocus(host);
    // Painting is forced before the pixel is read, since a repaint that is merely pending would
    // leave the old colours on show.
    UpdateWindow(edit);
    EXPECT_NE(pixelOf(edit, x + 1, below), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(EditControl, TheRichEditUndoesManyStepsAndFindsText)
{
    // Loading the library is what makes the RICHEDIT_CLASSW class available, so it must come
    // before makeEdit.
    HMODULE library = LoadLibraryW(u"Riched20");
    ASSERT_TRUE(library);
    RecordingClass c(u"Rich");
    HWND host = c.create(u"Rich", kTop, {0, 0, 300, 200});
    HWND rich = makeEdit(host, ES_MULTILINE, u"", RICHEDIT_CLASSW, {0, 0, 300, 200});
    ASSERT_TRUE(rich);
    // An answer of 0 means that the mode was accepted. This has to happen before the first
    // character is typed.
    EXPECT_EQ(SendMessageW(rich, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO, 0), 0);
    SendMessageW(rich, EM_SETUNDOLIMIT, 500, 0);
    SetFocus(rich);
    // Three separate presses are expected to make three undo steps, so two undos leave just "a".
    press(typed(u"a"));
    press(typed(u"b"));
    press(typed(u"c"));
    EXPECT_EQ(SendMessageW(rich, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(rich, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(textOf(rich), u"a");
    EXPECT_EQ(SendMessageW(rich, EM_CANREDO, 0, 0), 1);
    SendMessageW(rich, EM_REDO, 0, 0);
    EXPECT_EQ(textOf(rich), u"ab");
    // Unlike the plain edit, undoing past the first step does nothing.
    SendMessageW(rich, EM_UNDO, 0, 0);
    SendMessageW(rich, EM_UNDO, 0, 0);
    EXPECT_EQ(SendMessageW(rich, EM_UNDO, 0, 0), FALSE);
    EXPECT_EQ(textOf(rich), u"");
    // The mode changes only while the control is empty.
    SetWindowTextW(rich, u"Find the cat; the Cat; concat");
    EXPECT_NE(SendMessageW(rich, EM_SETTEXTMODE, TM_RICHTEXT, 0), 0);

    struct Case
    {
        const char16_t* what;
        WPARAM flags;
        LONG from, to;
        LRESULT found;
    };
    // A limit of -1 searches to the end of the text. With the limit at 11 the match at 9 does not
    // fit, since it ends at 12. From 19 on, only the tail of "concat" is left, which fails as a
    // whole word. An empty pattern finds nothing.
    const Case cases[] = {
        {u"cat", FR_DOWN, 0, -1, 9},   {u"Cat", FR_DOWN | FR_MATCHCASE, 0, -1, 18},
        {u"cat", FR_DOWN, 10, -1, 18}, {u"cat", FR_DOWN | FR_WHOLEWORD, 19, -1, -1},
        {u"cat", FR_DOWN, 19, -1, 26}, {u"cat", FR_DOWN, 0, 11, -1},
        {u"", FR_DOWN, 0, -1, -1},
    };
    for (const Case& test : cases)
    {
        FINDTEXTEXW find{{test.from, test.to}, reinterpret_cast<LPCWSTR>(test.what), {}};
        EXPECT_EQ(SendMessageW(rich, EM_FINDTEXTEXW, test.flags, reinterpret_cast<LPARAM>(&find)), test.found)
            << reinterpret_cast<const char*>(test.what) << " from " << test.from;
        if (test.found >= 0)
        {
            EXPECT_EQ(find.chrgText.cpMin, test.found);
            EXPECT_EQ(find.chrgText.cpMax - find.chrgText.cpMin, 3);
        }
    }
    // The end is exclusive, so 9 to 12 covers the three characters of the first "cat".
    CHARRANGE range{9, 12};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    WCHAR selected[16] = {};
    EXPECT_EQ(SendMessageW(rich, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected)), 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(selected)), u"cat");

    // Changes reach the parent only when the event mask asks for them.
    c.log.clear();
    press(typed(u"x"));
    EXPECT_TRUE(notificationsOf(c, host).empty());
    SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_CHANGE);
    press(typed(u"y"));
    EXPECT_EQ(notificationsOf(c, host), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));

    // One text colour for the whole text.
    SetWindowTextW(rich, u"MMMM");
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    // The mask names the members that count; without CFM_COLOR the colour would be ignored.
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(200, 0, 0);
    EXPECT_EQ(SendMessageW(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format)), 1);
    SendMessageW(rich, EM_SETBKGNDCOLOR, 0, RGB(0, 0, 90));
    SetFocus(host);
    UpdateWindow(rich);
    // One short line at the top leaves this point far from any letter, so it shows plain
    // background.
    EXPECT_EQ(pixelOf(rich, 150, 150), RGB(0, 0, 90));
    // Looks for a single pixel of exactly the text colour. Blended pixels at the edges of a letter
    // do not count, so the text needs strokes with a fully covered pixel, as the wide letters
    // "MMMM" offer.
    bool red = false;
    for (int x = 0; x < 60 && !red; ++x)
        for (int y = 0; y < 20 && !red; ++y)
            red = pixelOf(rich, x, y) == RGB(200, 0, 0);
    EXPECT_TRUE(red);
    FreeLibrary(library);
}
