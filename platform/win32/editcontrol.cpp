// The "EDIT" class and the rich edit class built on it: a text field of one
// line or many, with caret, selection, the editing keys, the mouse, the
// process clipboard and undo. The rich edit adds many undo steps, redo,
// finding, its own colours and a mask for its notifications.

#include "platform/win32/edittext.h"
#include "platform/win32/gdi32draw.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/processclipboard.h"
#include "platform/win32/richedit.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <memory>

namespace win32
{

namespace
{

// What the window keeps after its font: the state, made at WM_NCCREATE.
constexpr int stateSlot = 8;
// Means no colour of its own is set. RGB colours leave the top byte zero, so this value cannot be
// mistaken for one.
constexpr COLORREF noColor = 0xFFFFFFFF;

// Owned by the window through the pointer in stateSlot and freed at WM_NCDESTROY. As eventMask
// starts at zero, a rich edit sends no EN_CHANGE or EN_UPDATE until EM_SETEVENTMASK asks for them.
struct EditState
{
    EditText text;
    bool rich = false;
    bool tracking = false;         // a press of the mouse is selecting
    DWORD eventMask = 0;           // the rich edit's notifications
    COLORREF background = noColor; // the rich edit's own colours
    COLORREF foreground = noColor;
    LPARAM textMode = TM_RICHTEXT | TM_MULTILEVELUNDO;
    int leftMargin = 1;
    int rightMargin = 1;
    int scrollX = 0;           // pixels of the text scrolled out to the left
    std::size_t firstLine = 0; // the top line shown
};

// Null before WM_NCCREATE has stored the state and again once WM_NCDESTROY has cleared it;
// editMessage leaves messages at those times to DefWindowProcW.
EditState* stateOf(HWND edit)
{
    return reinterpret_cast<EditState*>(GetWindowLongPtrW(edit, stateSlot));
}

// Read from the window each time, so a change made by EM_SETREADONLY counts from the next call on.
DWORD styleOf(HWND edit)
{
    return static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE));
}

bool isMultiLine(HWND edit)
{
    return (styleOf(edit) & ES_MULTILINE) != 0;
}

bool isEditable(HWND edit)
{
    return !(styleOf(edit) & ES_READONLY);
}

// Sent rather than posted: the parent's handler runs before this returns and may send messages
// back to the edit, so the state must be consistent before the call. The event mask holds back
// only the two change codes; focus and length notifications go out regardless.
void notify(HWND edit, const EditState& state, WORD code)
{
    if (state.rich && (code == EN_CHANGE || code == EN_UPDATE) && !(state.eventMask & ENM_CHANGE))
        return;
    if (HWND parent = GetParent(edit))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(edit)), code),
                     reinterpret_cast<LPARAM>(edit));
}

// What is shown of a line: the password character in place of every character.
std::u16string shownText(HWND edit, const std::u16string& text)
{
    // One star for each UTF-16 unit keeps offsets in the shown text equal to offsets in the real
    // text, which measuring and hit testing depend on.
    if (styleOf(edit) & ES_PASSWORD)
        return std::u16string(text.size(), u'*');
    return text;
}

// A context of the edit with its font selected, for measuring and drawing.
class FontContext
{
public:
    // A context passed in, as paint does, is borrowed; otherwise one is fetched here and released
    // by the destructor.
    FontContext(HWND edit, HDC given = nullptr) : edit(edit), dc(given ? given : GetDC(edit)), own(!given)
    {
        old = SelectObject(dc, controlFont(edit));
    }
    ~FontContext()
    {
        // The former font goes back before the context is released, so the control's font does not
        // stay selected in it.
        SelectObject(dc, old);
        if (own)
            ReleaseDC(edit, dc);
    }
    // A copy would restore the font and release the context a second time.
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    // Width in pixels of the first count units of text; zero units give 0 without asking GDI.
    // count must not exceed the length of text.
    int width(const std::u16string& text, std::size_t count) const
    {
        SIZE size{};
        if (count)
            GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(count),
                                  &size);
        return size.cx;
    }
    int lineHeight() const
    {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // At least 1, because layoutOf and charFromPoint divide by it.
        return std::max<int>(1, metrics.tmHeight);
    }
    HDC context() const { return dc; }

private:
    HWND edit;
    HDC dc;
    bool own;
    HGDIOBJ old = nullptr;
};

// Worked out afresh from the client area, margins, font and text whenever it is needed, so nothing
// has to be updated when one of them changes.
struct Layout
{
    int textLeft; // client x of the first character of a line, before scrolling
    int top;      // client y of the first shown line
    int lineHeight;
    int visibleLines;
    int textWidth; // room between the margins
};

// Where a line starts horizontally: the margin, or by the alignment of a single-line edit.
Layout layoutOf(HWND edit, const EditState& state, const FontContext& font)
{
    RECT client{};
    GetClientRect(edit, &client);
    Layout layout{};
    layout.lineHeight = font.lineHeight();
    // Margins wider than the window leave a width of zero, not a negative one.
    layout.textWidth = std::max<int>(0, client.right - state.leftMargin - state.rightMargin);
    layout.textLeft = state.leftMargin;
    if (isMultiLine(edit))
    {
        layout.top = 0;
        // Counts whole lines only: a height of 100 with lines of 16 gives 6. A window lower than
        // one line still counts as showing one.
        layout.visibleLines = std::max<int>(1, client.bottom / layout.lineHeight);
    }
    else
    {
        // Centres the line vertically: 24 pixels of height and a line of 16 give a top of 4.
        layout.top = std::max<int>(0, (client.bottom - layout.lineHeight) / 2);
        layout.visibleLines = 1;
        const int width = font.width(shownText(edit, state.text.text()), state.text.length());
        const DWORD align = styleOf(edit) & (ES_CENTER | ES_RIGHT);
        // Alignment applies only while the text is narrower than the field. With 200 pixels of
        // room and a text of 80, right alignment adds 120 and centring 60; longer text starts at
        // the left margin and is reached by scrolling.
        if (width < layout.textWidth && align == ES_RIGHT)
            layout.textLeft += layout.textWidth - width;
        else if (width < layout.textWidth && align == ES_CENTER)
            layout.textLeft += (layout.textWidth - width) / 2;
    }
    return layout;
}

// The point may lie outside the client area when the position is scrolled out of view. position
// must lie within the text.
POINT pointOfChar(HWND edit, const EditState& state, const FontContext& font, const Layout& layout,
                  std::size_t position)
{
    const std::size_t line = state.text.lineFromChar(position);
    const std::size_t start = state.text.lineStart(line);
    const std::u16string shown = shownText(edit, state.text.line(line));
    // A position inside the line break counts as the end of the line, since the shown text does
    // not include the break.
    const int x =
        layout.textLeft - state.scrollX + font.width(shown, std::min(position - start, shown.size()));
    const int y =
        layout.top + (static_cast<int>(line) - static_cast<int>(state.firstLine)) * layout.lineHeight;
    return POINT{x, y};
}

// The inverse of pointOfChar. A single-line edit ignores y, so a drag above or below it still
// follows x.
std::size_t charFromPoint(HWND edit, const EditState& state, int x, int y)
{
    FontContext font(edit);
    const Layout layout = layoutOf(edit, state, font);
    std::size_t line = state.firstLine;
    if (isMultiLine(edit))
    {
        // Integer division would round a small negative distance to row 0. The explicit -1 makes a
        // drag above the top reach the previous line, which showCaret then scrolls into view.
        const int row = y < layout.top ? -1 : (y - layout.top) / layout.lineHeight;
        const long wanted = static_cast<long>(state.firstLine) + row;
        // Points past either end of the text go to the first or last line.
        line = static_cast<std::size_t>(
            std::clamp<long>(wanted, 0, static_cast<long>(state.text.lineCount()) - 1));
    }
    const std::u16string shown = shownText(edit, state.text.line(line));
    const int inLine = x - layout.textLeft + state.scrollX;
    // The nearest gap between characters.
    std::size_t best = 0;
    // Each character is split at its middle: if it spans 10 to 20, x 14 stays before it and x 15
    // goes after it. Widths grow with the count, so the first miss ends the search.
    for (std::size_t i = 1; i <= shown.size(); ++i)
    {
        const int before = font.width(shown, i - 1), after = font.width(shown, i);
        if (inLine >= (before + after) / 2)
            best = i;
        else
            break;
    }
    return state.text.lineStart(line) + best;
}

// Scrolls so that the caret is in view.
void showCaret(HWND edit, EditState& state)
{
    FontContext font(edit);
    const Layout layout = layoutOf(edit, state, font);
    const std::size_t line = state.text.lineFromChar(state.text.caret());
    if (line < state.firstLine)
        state.firstLine = line;
    else if (line >= state.firstLine + static_cast<std::size_t>(layout.visibleLines))
        state.firstLine = line - static_cast<std::size_t>(layout.visibleLines) + 1;
    const std::size_t start = state.text.lineStart(line);
    const int x = font.width(shownText(edit, state.text.line(line)), state.text.caret() - start);
    const int lineWidth = font.width(shownText(edit, state.text.line(line)), state.text.lineLength(line));
    // Going a quarter of the width further than needed avoids scrolling at every key. With 200
    // pixels of room, no scroll and the caret at 260, scrollX becomes 111 and the caret appears at
    // 149.
    if (x < state.scrollX)
        state.scrollX = std::max(0, x - layout.textWidth / 4);
    else if (x > state.scrollX + layout.textWidth - 1)
        state.scrollX = x - layout.textWidth + 1 + layout.textWidth / 4;
    // Nothing scrolled out while the whole line fits.
    if (lineWidth < layout.textWidth && state.firstLine == 0 && !isMultiLine(edit))
        state.scrollX = 0;
    // Never scrolls past the caret. In a field with no room the step above gives x + 1, and this
    // brings it back to x.
    state.scrollX = std::max(0, std::min(state.scrollX, std::max(0, x)));
    // Done even when nothing scrolled, because callers count on it to redraw a moved caret or a
    // changed selection.
    InvalidateRect(edit, nullptr, FALSE);
}

// A change of the text made by the user or a message: shown, then the parent is told.
void changed(HWND edit, EditState& state)
{
    // Scrolling comes first, so the parent's handlers find the view already settled.
    showCaret(edit, state);
    notify(edit, state, EN_UPDATE);
    notify(edit, state, EN_CHANGE);
}

// Text that goes into this edit: a single-line edit takes the first line only.
std::u16string fitting(HWND edit, std::u16string text)
{
    // Cuts at the first CR or LF: "ab" followed by a break and "cd" becomes "ab", and a text that
    // starts with a break becomes empty.
    if (!isMultiLine(edit))
    {
        const std::size_t end = text.find_first_of(u"\r\n");
        if (end != std::u16string::npos)
            text.resize(end);
    }
    return text;
}

// Typed or pasted text in place of the selection.
void typeText(HWND edit, EditState& state, const std::u16string& typed)
{
    if (!isEditable(edit))
        return;
    const std::u16string text = fitting(edit, typed);
    // Text that the cut emptied must not delete the selection. Text that was empty from the start
    // goes on, because that is how removeSelection deletes.
    if (text.empty() && typed.size())
        return;
    // The flag is the one EM_REPLACESEL takes from its wParam: the change can be undone.
    const EditText::Replaced replaced = state.text.replaceSelection(text, true);
    if (replaced.changed)
        changed(edit, state);
    // A text that went in only in part brings both the change notifications and EN_MAXTEXT.
    if (!replaced.complete)
        notify(edit, state, EN_MAXTEXT);
}

// Password text never reaches the clipboard, and without a selection the clipboard keeps what it
// has.
void copySelection(HWND edit, const EditState& state)
{
    if (state.text.hasSelection() && !(styleOf(edit) & ES_PASSWORD))
        setClipboardText(state.text.selectedText());
}

void removeSelection(HWND edit, EditState& state)
{
    // Going through typeText gives a deletion the same undo step and notifications as typing.
    if (state.text.hasSelection() && isEditable(edit))
        typeText(edit, state, u"");
}

// One step left or right, over a CR LF pair as one.
std::size_t stepLeft(const EditText& text, std::size_t position)
{
    // In "a", CR, LF, "b", position 3 steps to 1, not between CR and LF. Position 0 stays where it
    // is.
    if (position >= 2 && text.text().compare(position - 2, 2, u"\r\n") == 0)
        return position - 2;
    return position ? position - 1 : 0;
}

std::size_t stepRight(const EditText& text, std::size_t position)
{
    // position may equal the length, where compare sees an empty rest, but must not exceed it, or
    // compare throws.
    if (text.text().compare(position, 2, u"\r\n") == 0)
        return position + 2;
    return std::min(position + 1, text.length());
}

// The same column of another line.
std::size_t lineStep(const EditText& text, std::size_t position, long lines)
{
    const std::size_t line = text.lineFromChar(position);
    // The column counts characters, not pixels, and is taken from the current position each time:
    // going from column 10 to a line of 4 characters lands on 4, and the next step starts from
    // column 4.
    const std::size_t column = position - text.lineStart(line);
    const long target =
        std::clamp<long>(static_cast<long>(line) + lines, 0, static_cast<long>(text.lineCount()) - 1);
    const auto to = static_cast<std::size_t>(target);
    return text.lineStart(to) + std::min(column, text.lineLength(to));
}

// Movement keys set the target and share the moveCaret call at the end, where Shift extends the
// selection. Editing keys return from their own case. Clipboard keys are sent as messages to the
// window, so they take the same path as a WM_CUT, WM_COPY or WM_PASTE from outside.
void keyDown(HWND edit, EditState& state, int key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    EditText& text = state.text;
    const std::size_t caret = text.caret();
    const std::size_t line = text.lineFromChar(caret);
    std::size_t to = caret;
    switch (key)
    {
    case VK_LEFT:
        // Without Shift, a selection collapses to its left end instead of the caret moving one
        // step, even with Control held.
        if (text.hasSelection() && !shift)
            to = text.selectionStart();
        else
            to = control ? text.previousWordStart(caret) : stepLeft(text, caret);
        break;
    case VK_RIGHT:
        if (text.hasSelection() && !shift)
            to = text.selectionEnd();
        else
            to = control ? text.nextWordStart(caret) : stepRight(text, caret);
        break;
    case VK_HOME:
        to = control ? 0 : text.lineStart(line);
        break;
    case VK_END:
        to = control ? text.length() : text.lineStart(line) + text.lineLength(line);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    {
        // A single-line edit has no other line to go to, so these keys leave its caret and
        // selection alone.
        if (!isMultiLine(edit))
            return;
        FontContext font(edit);
        const long page = layoutOf(edit, state, font).visibleLines;
        const long lines = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page;
        to = lineStep(text, caret, lines);
        break;
    }
    case VK_DELETE:
        if (shift)
        {
            SendMessageW(edit, WM_CUT, 0, 0);
            return;
        }
        // Tested before selecting, so that Delete in a read-only edit does not leave a character
        // marked.
        if (!isEditable(edit))
            return;
        // With nothing selected, the next character or word is selected first and then removed
        // like any selection. At the end of the text that range is empty and nothing happens.
        if (!text.hasSelection())
            text.select(caret, control ? text.nextWordStart(caret) : stepRight(text, caret));
        removeSelection(edit, state);
        return;
    case VK_INSERT:
        if (control)
            SendMessageW(edit, WM_COPY, 0, 0);
        else if (shift)
            SendMessageW(edit, WM_PASTE, 0, 0);
        return;
    default:
        return;
    }
    text.moveCaret(to, shift);
    showCaret(edit, state);
}

// Handles what WM_CHAR delivers, where Control with a letter arrives as a code below 0x20. Keys
// without a character, such as the arrows and Delete, come through keyDown.
void character(HWND edit, EditState& state, char16_t c)
{
    EditText& text = state.text;
    switch (c)
    {
    case 0x01: // Control+A
        // Only redraws and does not call showCaret, so selecting everything leaves the view where
        // it was.
        text.select(0, text.length());
        InvalidateRect(edit, nullptr, FALSE);
        return;
    case 0x03: // Control+C
        SendMessageW(edit, WM_COPY, 0, 0);
        return;
    case 0x16: // Control+V
        SendMessageW(edit, WM_PASTE, 0, 0);
        return;
    case 0x18: // Control+X
        SendMessageW(edit, WM_CUT, 0, 0);
        return;
    case 0x1A: // Control+Z
        SendMessageW(edit, WM_UNDO, 0, 0);
        return;
    case u'\b':
        if (!isEditable(edit))
            return;
        // The mirror of Delete: the character to the left is selected and removed, with CR LF
        // counting as one.
        if (!text.hasSelection())
            text.select(stepLeft(text, text.caret()), text.caret());
        removeSelection(edit, state);
        return;
    case u'\r':
        // A line break is stored as CR LF, the pair that stepLeft and stepRight treat as one.
        if (isMultiLine(edit))
            typeText(edit, state, u"\r\n");
        return;
    case u'\t':
        if (isMultiLine(edit))
            typeText(edit, state, u"\t");
        return;
    default:
        break;
    }
    // Drops the remaining control codes, such as Escape, and 0x7F, which Control+Backspace
    // produces.
    if (c < 0x20 || c == 0x7F)
        return;
    // Applies to typed characters only; WM_PASTE calls typeText directly and does not pass here.
    if ((styleOf(edit) & ES_NUMBER) && (c < u'0' || c > u'9'))
        return;
    typeText(edit, state, std::u16string(1, c));
}

void paint(HWND edit, EditState& state)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(edit, &ps);
    RECT client{};
    GetClientRect(edit, &client);
    const bool enabled = IsWindowEnabled(edit) != FALSE;
    // A read-only or disabled edit is painted as a static, on the dialog's face.
    const UINT colorMessage = enabled && isEditable(edit) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    HBRUSH background = controlBrush(edit, dc, colorMessage);
    HBRUSH own = nullptr;
    // The edit's own colours are set after controlBrush has run, so they take precedence. This
    // brush is made for one painting and deleted below, while the one from controlBrush is left
    // alone.
    if (state.background != noColor)
    {
        own = CreateSolidBrush(state.background);
        background = own;
        SetBkColor(dc, state.background);
    }
    if (state.foreground != noColor)
        SetTextColor(dc, state.foreground);
    // Comes after the own foreground, so a disabled edit is grey whatever colour was set.
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Fills the whole client area, which is why WM_ERASEBKGND has nothing left to do.
    FillRect(dc, &client, background);
    {
        // The block ends before EndPaint because the destructor still needs the context to put the
        // old font back.
        FontContext font(edit, dc);
        const Layout layout = layoutOf(edit, state, font);
        const bool focused = GetFocus() == edit;
        // The selection is hidden without the focus unless ES_NOHIDESEL is set.
        const bool showSelection = state.text.hasSelection() && (focused || (styleOf(edit) & ES_NOHIDESEL));
        const COLORREF textColor = GetTextColor(dc);
        SetBkMode(dc, TRANSPARENT);
        const std::size_t lines = state.text.lineCount();
        // One line more than visibleLines, since that counts whole lines and the bottom one may be
        // partly in view.
        for (std::size_t line = state.firstLine;
             line < lines && line < state.firstLine + static_cast<std::size_t>(layout.visibleLines) + 1;
             ++line)
        {
            const std::u16string shown = shownText(edit, state.text.line(line));
            const std::size_t start = state.text.lineStart(line);
            const POINT at = pointOfChar(edit, state, font, layout, start);
            TextOutW(dc, at.x, at.y, reinterpret_cast<LPCWSTR>(shown.c_str()),
                     static_cast<int>(shown.size()));
            if (!showSelection)
                continue;
            // The selected part of the line again, in the highlight colours.
            const std::size_t from =
                std::clamp(state.text.selectionStart(), start, start + shown.size()) - start;
            // Both ends are clamped to this line and made relative to it. For a line at 10 with 5
            // characters and a selection from 12 to 30, from is 2 and to is 5; a line outside the
            // selection gives equal ends and is skipped.
            const std::size_t to = std::clamp(state.text.selectionEnd(), start, start + shown.size()) - start;
            if (from >= to)
                continue;
            const int left = at.x + font.width(shown, from);
            const RECT marked{left, at.y, at.x + font.width(shown, to), at.y + layout.lineHeight};
            fillWithColor(dc, marked, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutW(dc, left, at.y, reinterpret_cast<LPCWSTR>(shown.c_str() + from),
                     static_cast<int>(to - from));
            // Back to the normal colour, or the following lines would be drawn in the highlight's
            // text colour.
            SetTextColor(dc, textColor);
        }
        // The caret is a bar one pixel wide drawn with the text, so it moves only when the edit is
        // repainted. A selection replaces it.
        if (focused && !state.text.hasSelection())
        {
            const POINT at = pointOfChar(edit, state, font, layout, state.text.caret());
            const RECT caret{at.x, at.y, at.x + 1, at.y + layout.lineHeight};
            FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    if (own)
        DeleteObject(own);
    EndPaint(edit, &ps);
}

// count includes the terminating zero: 10 characters into a count of 5 copy 4 and return 4. A null
// buffer or a count of 0 writes nothing.
LRESULT textInto(const std::u16string& text, WPARAM count, LPARAM buffer)
{
    if (!buffer || count == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), count - 1);
    auto* out = reinterpret_cast<char16_t*>(buffer);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// Takes the messages only the rich edit knows. handled is true unless the default case clears it,
// and editMessage then goes on with the messages both classes share.
LRESULT richMessage(HWND edit, EditState& state, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    EditText& text = state.text;
    switch (message)
    {
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
            *range =
                CHARRANGE{static_cast<LONG>(text.selectionStart()), static_cast<LONG>(text.selectionEnd())};
        return 0;
    case EM_EXSETSEL:
    {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!range)
            return 0;
        // Passed on to EM_SETSEL so that negative ends mean the same there: 0 and -1 select
        // everything.
        return SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(range->cpMin), range->cpMax);
    }
    case EM_EXLIMITTEXT:
        text.setLimit(static_cast<std::size_t>(lParam));
        return 0;
    case EM_EXLINEFROMCHAR:
        return static_cast<LRESULT>(text.lineFromChar(static_cast<std::size_t>(lParam)));
    case EM_GETSELTEXT:
        // The message carries no buffer size, so the sender must have room for the whole selection
        // and a terminating zero.
        return textInto(text.selectedText(), text.selectedText().size() + 1, lParam);
    case EM_SETBKGNDCOLOR:
    {
        // With no colour of its own, the edit reports the system's window colour as the previous
        // one. A nonzero wParam returns to the system colour.
        const COLORREF previous = state.background == noColor ? GetSysColor(COLOR_WINDOW) : state.background;
        state.background = wParam ? noColor : static_cast<COLORREF>(lParam);
        InvalidateRect(edit, nullptr, FALSE);
        return static_cast<LRESULT>(previous);
    }
    case EM_SETCHARFORMAT:
    {
        // One colour for the whole text is all this control keeps.
        const auto* format = reinterpret_cast<const CHARFORMATW*>(lParam);
        // A format without CFM_COLOR changes nothing but still answers 1; only a null format
        // answers 0.
        if (!format || !(format->dwMask & CFM_COLOR))
            return format ? 1 : 0;
        state.foreground = (format->dwEffects & CFE_AUTOCOLOR) ? noColor : format->crTextColor;
        InvalidateRect(edit, nullptr, FALSE);
        return 1;
    }
    case EM_SETEVENTMASK:
    {
        const DWORD previous = state.eventMask;
        state.eventMask = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(previous);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(state.eventMask);
    case EM_SETUNDOLIMIT:
        text.setUndoLimit(static_cast<std::size_t>(wParam));
        return static_cast<LRESULT>(wParam);
    case EM_REDO:
        if (!text.redo())
            return 0;
        changed(edit, state);
        return 1;
    case EM_CANREDO:
        return text.canRedo() ? 1 : 0;
    case EM_SETTEXTMODE:
        // Only an empty control changes its mode; 0 is success here.
        if (text.length())
            return 1;
        state.textMode = lParam;
        // The 100 steps match what a new rich edit starts with; single-level mode keeps one.
        text.setUndoLimit((lParam & TM_SINGLELEVELUNDO) ? 1 : 100);
        return 0;
    case EM_GETTEXTMODE:
        return state.textMode;
    case EM_FINDTEXTEXW:
    {
        auto* find = reinterpret_cast<FINDTEXTEXW*>(lParam);
        if (!find || !find->lpstrText)
            return -1;
        const std::size_t from = static_cast<std::size_t>(std::max<LONG>(0, find->chrg.cpMin));
        // A negative cpMax searches to the end of the text.
        const std::size_t to =
            find->chrg.cpMax < 0 ? text.length() : static_cast<std::size_t>(find->chrg.cpMax);
        const std::u16string what(reinterpret_cast<const char16_t*>(find->lpstrText));
        const std::size_t at =
            text.find(what, from, to, (wParam & FR_MATCHCASE) != 0, (wParam & FR_WHOLEWORD) != 0);
        if (at == std::u16string::npos)
        {
            find->chrgText = CHARRANGE{-1, -1};
            return -1;
        }
        // The end is exclusive: a word of 3 characters found at 5 gives 5 to 8.
        find->chrgText = CHARRANGE{static_cast<LONG>(at), static_cast<LONG>(at + what.size())};
        return static_cast<LRESULT>(at);
    }
    default:
        handled = false;
        return 0;
    }
}

// The procedure behind both classes, with rich choosing between them. WM_NCCREATE makes the state
// every later message needs; after that a rich edit's own messages are tried first.
LRESULT editMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, bool rich)
{
    if (message == WM_NCCREATE)
    {
        auto state = std::make_unique<EditState>();
        state->rich = rich;
        if (rich)
            state->text.setUndoLimit(100);
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A window name can be a resource number in place of a pointer, and that must not be read
        // as text.
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
            state->text.setText(fitting(edit, reinterpret_cast<const char16_t*>(create->lpszName)));
        // From here the window owns the state; until this line the smart pointer would free it.
        SetWindowLongPtrW(edit, stateSlot, reinterpret_cast<LONG_PTR>(state.release()));
        return TRUE;
    }
    EditState* state = stateOf(edit);
    if (!state)
        return DefWindowProcW(edit, message, wParam, lParam);
    if (rich)
    {
        bool handled = false;
        const LRESULT answer = richMessage(edit, *state, message, wParam, lParam, handled);
        if (handled)
            return answer;
    }
    EditText& text = state->text;
    switch (message)
    {
    case WM_NCDESTROY:
        // The slot is emptied before the delete, so a message that still arrives finds null and
        // goes to DefWindowProcW.
        SetWindowLongPtrW(edit, stateSlot, 0);
        delete state;
        return DefWindowProcW(edit, message, wParam, lParam);
    case WM_PAINT:
        paint(edit, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting covers everything
    case WM_SETTEXT:
        // A null pointer sets an empty text. The view returns to the start of the text, and the
        // parent is told as for a typed change.
        text.setText(fitting(edit, lParam ? reinterpret_cast<const char16_t*>(lParam) : u""));
        state->scrollX = 0;
        state->firstLine = 0;
        InvalidateRect(edit, nullptr, FALSE);
        notify(edit, *state, EN_UPDATE);
        notify(edit, *state, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT:
        return textInto(text.text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text.length());
    case WM_SETFONT:
        SetWindowLongPtrW(edit, fontSlot, static_cast<LONG_PTR>(wParam));
        // The low word of lParam says whether to redraw at once.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            InvalidateRect(edit, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(edit, fontSlot);
    case WM_GETDLGCODE:
    {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        // A multi-line edit takes every key, but Return only when it wants it.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // lParam holds the key being asked about, or null for a general question. For Return
        // without ES_WANTRETURN the flag is left out, so a dialog can use the key for its default
        // button.
        if (isMultiLine(edit) && !(msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
                                   !(styleOf(edit) & ES_WANTRETURN)))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        // Gaining or losing the focus shows or hides the caret and the selection, hence the
        // redraw.
        InvalidateRect(edit, nullptr, FALSE);
        notify(edit, *state, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(edit, nullptr, FALSE);
        notify(edit, *state, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        InvalidateRect(edit, nullptr, FALSE);
        return DefWindowProcW(edit, message, wParam, lParam);
    case WM_KEYDOWN:
        keyDown(edit, *state, static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        character(edit, *state, static_cast<char16_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    {
        // Focus is set only when it is elsewhere, so a click in the focused edit sends no further
        // EN_SETFOCUS.
        if (GetFocus() != edit)
            SetFocus(edit);
        const std::size_t at = charFromPoint(edit, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        text.moveCaret(at, (wParam & MK_SHIFT) != 0);
        state->tracking = true;
        // With the capture, mouse moves keep arriving outside the window, so a drag can go on past
        // its edge.
        SetCapture(edit);
        showCaret(edit, *state);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    {
        const std::size_t at = charFromPoint(edit, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Searching back from one past the click finds the word whose first letter was hit, not
        // the word before it; the cap stops that step from passing the word's end.
        text.select(text.previousWordStart(std::min(at + 1, text.wordEnd(at))), text.wordEnd(at));
        showCaret(edit, *state);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->tracking)
        {
            text.moveCaret(charFromPoint(edit, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
            showCaret(edit, *state);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking)
        {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this
            // procedure.
            state->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window has taken the capture, so no button release may come; without this, later
        // moves would go on selecting.
        state->tracking = false;
        return 0;
    case WM_MOUSEWHEEL:
        if (isMultiLine(edit))
        {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const long first = static_cast<long>(state->firstLine) - 3 * notches;
            state->firstLine =
                static_cast<std::size_t>(std::clamp<long>(first, 0, static_cast<long>(text.lineCount()) - 1));
            InvalidateRect(edit, nullptr, FALSE);
        }
        return 0;
    case WM_COPY:
        copySelection(edit, *state);
        return 0;
    case WM_CUT:
        // Both conditions are tested before copying, so a password is not deleted without a copy,
        // and a read-only edit leaves the clipboard alone.
        if (!(styleOf(edit) & ES_PASSWORD) && isEditable(edit))
        {
            copySelection(edit, *state);
            removeSelection(edit, *state);
        }
        return 0;
    case WM_PASTE:
    {
        const std::u16string pasted = clipboardText();
        if (!pasted.empty())
            typeText(edit, *state, pasted);
        return 0;
    }
    case WM_CLEAR:
        removeSelection(edit, *state);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        // The plain edit's one step toggles: undoing twice restores the change.
        if (!text.undo() && (rich || !text.redo()))
            return FALSE;
        changed(edit, *state);
        return TRUE;
    case EM_CANUNDO:
        // A plain edit whose change was just undone can still undo, because its next undo is the
        // redo.
        return text.canUndo() || (!rich && text.canRedo()) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        text.forgetUndo();
        return 0;
    case EM_GETSEL:
    {
        const auto start = static_cast<DWORD>(text.selectionStart());
        const auto end = static_cast<DWORD>(text.selectionEnd());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The pointers receive full positions, while the answer has only 16 bits for each:
        // position 70000 is reported as 65535.
        return MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                        static_cast<WORD>(std::min<DWORD>(end, 0xFFFF)));
    }
    case EM_SETSEL:
    {
        const auto start = static_cast<LONG>(static_cast<std::intptr_t>(wParam));
        const auto end = static_cast<LONG>(lParam);
        // A negative start only drops the selection and leaves the caret in place. A negative end
        // means the end of the text, so 0 and -1 select everything.
        if (start < 0)
            text.moveCaret(text.caret(), false);
        else
            text.select(static_cast<std::size_t>(start),
                        end < 0 ? text.length() : static_cast<std::size_t>(end));
        showCaret(edit, *state);
        return 0;
    }
    case EM_REPLACESEL:
    {
        const std::u16string inserted =
            fitting(edit, lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
        // Unlike typeText this does not ask isEditable, so a program can change a read-only edit
        // this way. An empty text deletes the selection.
        const EditText::Replaced replaced = text.replaceSelection(inserted, wParam != 0);
        if (replaced.changed)
            changed(edit, *state);
        if (!replaced.complete)
            notify(edit, *state, EN_MAXTEXT);
        return 0;
    }
    case EM_SCROLLCARET:
        showCaret(edit, *state);
        return TRUE;
    case EM_GETMODIFY:
        return text.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        text.setModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(text.lineCount());
    case EM_LINEINDEX:
    {
        const auto line = static_cast<std::intptr_t>(wParam);
        // A negative line asks for the line of the caret; a line past the last answers -1.
        if (line < 0)
            return static_cast<LRESULT>(text.lineStart(text.lineFromChar(text.caret())));
        if (static_cast<std::size_t>(line) >= text.lineCount())
            return -1;
        return static_cast<LRESULT>(text.lineStart(static_cast<std::size_t>(line)));
    }
    case EM_LINELENGTH:
    {
        // wParam is a character position, not a line number, and the length is that of the line
        // containing it.
        const auto at = static_cast<std::intptr_t>(wParam);
        return static_cast<LRESULT>(
            text.lineLength(text.lineFromChar(at < 0 ? text.caret() : static_cast<std::size_t>(at))));
    }
    case EM_LINEFROMCHAR:
    {
        const auto at = static_cast<std::intptr_t>(wParam);
        return static_cast<LRESULT>(text.lineFromChar(at < 0 ? text.caret() : static_cast<std::size_t>(at)));
    }
    case EM_GETLINE:
    {
        if (!lParam || wParam >= text.lineCount())
            return 0;
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        // The caller puts the buffer's size into its first word, so it has to be read before the
        // copy overwrites it.
        const std::size_t room = static_cast<WORD>(buffer[0]);
        const std::u16string line = text.line(static_cast<std::size_t>(wParam));
        const std::size_t n = std::min(room, line.size());
        std::copy_n(line.begin(), n, buffer); // not terminated, as the system does
        return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(state->firstLine);
    case EM_LIMITTEXT:
        text.setLimit(static_cast<std::size_t>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(text.limit());
    case EM_SETREADONLY:
    {
        const DWORD style = styleOf(edit);
        SetWindowLongW(edit, GWL_STYLE,
                       static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        // paint picks the edit or the static colours by this style, so the look changes too.
        InvalidateRect(edit, nullptr, FALSE);
        return TRUE;
    }
    case EM_SETMARGINS:
        // Only the sides flagged in wParam change: the left margin comes from the low word, the
        // right from the high one.
        if (wParam & EC_LEFTMARGIN)
            state->leftMargin = LOWORD(static_cast<std::uintptr_t>(lParam));
        if (wParam & EC_RIGHTMARGIN)
            state->rightMargin = HIWORD(static_cast<std::uintptr_t>(lParam));
        InvalidateRect(edit, nullptr, FALSE);
        return 0;
    case EM_GETMARGINS:
        return MAKELONG(static_cast<WORD>(state->leftMargin), static_cast<WORD>(state->rightMargin));
    case EM_POSFROMCHAR:
    {
        const auto at = static_cast<std::size_t>(wParam);
        // The length itself is allowed and gives the point after the last character, where the
        // caret can stand.
        if (at > text.length())
            return -1;
        FontContext font(edit);
        const POINT p = pointOfChar(edit, *state, font, layoutOf(edit, *state, font), at);
        return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS:
    {
        const std::size_t at = charFromPoint(edit, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // The low word is the position in the whole text, the high word its line counted from the
        // first line of the text, not of the view.
        return MAKELONG(static_cast<WORD>(at), static_cast<WORD>(text.lineFromChar(at)));
    }
    default:
        return DefWindowProcW(edit, message, wParam, lParam);
    }
}

} // namespace

LRESULT editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    return editMessage(edit, message, wParam, lParam, false);
}

LRESULT richEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    return editMessage(edit, message, wParam, lParam, true);
}

} // namespace win32
