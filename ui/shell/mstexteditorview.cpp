/*
 * Drives one native multi-line edit window by sending it messages. The constructor picks the rich
 * or the plain edit class from whether the library is loaded at that moment, and `rich` keeps the
 * choice for the later steps in which the two differ. The window's procedure is replaced, so keys,
 * clicks and focus changes reach editorProcedure, which tells the view and then, unless the view
 * took a key, calls the class's own procedure. Text is handed out with its carriage returns
 * removed. The library is loaded and freed by the two one-time procedures, not by the editors.
 */
#include "ui/shell/mstexteditorview.h"

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "platform/win32/richedit.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/ufont.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"

#include <cstring>
#include <optional>
#include <string>

namespace
{
// Null before a successful load and again after freeRichEdit. hasRichEdit tests it, so it also
// decides which window class the next editor gets.
HMODULE richEditLibrary = nullptr;
// The editor class's own procedure, taken from the first editor made.
WNDPROC editorClassProcedure = nullptr;

// Texts this long are set under the wait cursor.
constexpr std::int32_t kLongText = 10000;

// Runs while the base class is being constructed, so it works from the view alone. ES_NOHIDESEL
// keeps the selection visible while another window has the focus. A multi-line edit wraps its
// lines unless it can scroll sideways, so leaving out WS_HSCROLL is what turns the wrapping on.
DWORD editorStyle(const UControl& view)
{
    DWORD style = WS_VSCROLL | ES_MULTILINE | ES_NOHIDESEL;
    if (!view.hasStyle(MsTextEditorView::kWordWrap))
        style |= WS_HSCROLL;
    return style;
}

// "a\r\nb" becomes "a\nb"; a null text gives an empty string.
std::u16string withoutCarriageReturns(const char16_t* text)
{
    std::u16string out;
    for (; text && *text; ++text)
        if (*text != u'\r')
            out.push_back(*text);
    return out;
}

OneTimeProcedure loadProcedure(true, &MsTextEditorView::loadRichEdit, "MsTextEditorView", 50);
OneTimeProcedure freeProcedure(false, &MsTextEditorView::freeRichEdit, "MsTextEditorView", 50);
} // namespace

// A failed load is no error here: the handle stays null and the constructor falls back to the
// plain EDIT class. The test keeps a second call from raising the library's load count, which
// freeRichEdit lowers by one.
bool MsTextEditorView::loadRichEdit()
{
    if (!richEditLibrary)
        richEditLibrary = LoadLibraryW(u"Riched20");
    return true;
}

// Clearing the handle makes hasRichEdit false again and a second call harmless.
bool MsTextEditorView::freeRichEdit()
{
    if (richEditLibrary)
        FreeLibrary(richEditLibrary);
    richEditLibrary = nullptr;
    return true;
}

bool MsTextEditorView::hasRichEdit()
{
    return richEditLibrary != nullptr;
}

MsTextEditorView::MsTextEditorView(UControl* control, const Rect& r, HWND parent)
    : MsControl(control, hasRichEdit() ? RICHEDIT_CLASSW : u"EDIT", editorStyle(*control), r, parent,
                control->hasStyle(kBorder) ? WS_EX_CLIENTEDGE : 0),
      rich(hasRichEdit())
{
    // The methods below that send messages test hwnd too; without a window they do nothing or
    // report zero or empty text.
    if (!hwnd)
        return;
    if (rich)
    {
        // The rich edit accepts a change of text mode only while it holds no text, so this comes
        // before anything is written to it.
        SendMessageW(hwnd, EM_SETTEXTMODE, static_cast<WPARAM>(TM_PLAINTEXT | TM_MULTILEVELUNDO), 0);
        SendMessageW(hwnd, EM_SETUNDOLIMIT, 500, 0);
        SendMessageW(hwnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    }
    else
        SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(-1), 0);
    // Done after the set-up messages, which therefore still went to the previous procedure.
    const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MsTextEditorView::editorProcedure)));
    if (!editorClassProcedure)
        editorClassProcedure = previous;
}

std::int32_t MsTextEditorView::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlatformTextEditor::iid)
    {
        addRef();
        *obj = static_cast<IPlatformTextEditor*>(this);
        return S_OK;
    }
    return MsControl::queryInterface(iid, obj);
}

LRESULT MsTextEditorView::editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!editorClassProcedure)
        return -1;
    MsControl* control = fromHandle(window);
    UControl* view = control ? control->getView() : nullptr;
    if (!view)
        return CallWindowProcW(editorClassProcedure, window, message, wParam, lParam);
    switch (message)
    {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    {
        // The class procedure runs first, so the editor has already taken or dropped its caret
        // when the view hears of the change. wParam is the other window: the one losing the focus
        // on WM_SETFOCUS, the one gaining it on WM_KILLFOCUS.
        const LRESULT answer = CallWindowProcW(editorClassProcedure, window, message, wParam, lParam);
        syncFocus(view, message == WM_SETFOCUS, reinterpret_cast<HWND>(wParam));
        return answer;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    {
        // The view has the keys before the editor: its commands (find,
        // save, the edit commands) take theirs.
        UController* controller = UController::get();
        const auto modifiers = static_cast<std::uint8_t>(controller ? controller->updateModifiers() : 0);
        std::optional<UKeyCode> key = MsEventHandler::translateKey(wParam, lParam, modifiers);
        // A key without a translation goes straight to the editor.
        if (!key)
            break;
        // The view's answer may close its window.
        view->addRef();
        SharedRef<UControl> keep(view);
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        if (down ? view->onKeyDown(*key) : view->onKeyUp(*key))
            return 1;
        break;
    }
    case WM_LBUTTONDOWN:
    {
        // The view takes the focus before it hears of the click. Unlike a key, the click then goes
        // on to the editor whatever the view did with it, since the editor has to place its caret.
        UDesktop* desktop = UDesktop::get();
        if (desktop && desktop->getFocusView() != view && view->canTakeFocus())
            view->takeFocus();
        Point local(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        view->onMouseDown(local);
        break;
    }
    case WM_LBUTTONUP:
    {
        // The signed macros matter: a button let go outside the editor during a drag can give
        // negative coordinates.
        Point local(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        view->onMouseUp(local);
        break;
    }
    default:
        break;
    }
    return CallWindowProcW(editorClassProcedure, window, message, wParam, lParam);
}

void MsTextEditorView::setBackgroundColor(const UColor& color)
{
    if (hwnd)
        SendMessageW(hwnd, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(color.toColorRef()));
}

// A native font carries no colour, so the rich edit gets the colour in a second message. The mask
// limits the change to the colour, and SCF_ALL applies it to the whole text.
void MsTextEditorView::setFont(const UFont& source)
{
    MsControl::setFont(source);
    if (!hwnd || !rich)
        return;
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = source.getColor().toColorRef();
    SendMessageW(hwnd, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

std::int32_t MsTextEditorView::getTextLength()
{
    return hwnd ? static_cast<std::int32_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

void MsTextEditorView::setText(const String& text)
{
    if (!hwnd)
        return;
    // The pointer doubles as the flag: it is null for texts of up to 10000 characters, so the wait
    // cursor is taken away exactly when it was set.
    UDesktop* desktop = text.length() > kLongText ? UDesktop::get() : nullptr;
    if (desktop)
        desktop->setWaitCursor(true);
    if (rich)
        SetWindowTextW(hwnd, text.text16());
    else
    {
        // The plain edit breaks lines at CR LF only.
        std::u16string native;
        // Carriage returns are dropped before new ones are added, so "a\nb" and "a\r\nb" both end
        // as "a\r\nb" and none is doubled.
        for (const char16_t c : withoutCarriageReturns(text.text16()))
        {
            if (c == u'\n')
                native.push_back(u'\r');
            native.push_back(c);
        }
        SetWindowTextW(hwnd, native.c_str());
    }
    if (desktop)
        desktop->setWaitCursor(false);
}

void MsTextEditorView::getText(String& out)
{
    const std::int32_t length = getTextLength();
    if (length <= 0)
    {
        out.assign16(u"");
        return;
    }
    // One character more for the terminating null, which GetWindowTextW counts in the size it is
    // given. For "ab\r\ncd" the length is 6, the buffer 7, and the result 5 characters.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(hwnd, buffer.data(), length + 1);
    out.assign16(withoutCarriageReturns(buffer.c_str()).c_str());
}

void MsTextEditorView::setSelection(std::int32_t start, std::int32_t end)
{
    if (hwnd)
        SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void MsTextEditorView::selectLine(std::int32_t line)
{
    if (!hwnd)
        return;
    const auto start =
        static_cast<std::int32_t>(SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    if (start < 0)
        return;
    const auto next =
        static_cast<std::int32_t>(SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0));
    // The last line has no next one: it runs to the end of the text.
    std::int32_t end = next < 0 ? getTextLength() : next - 1;
    // An empty line would give nothing to see: starting at 6 with the next line at 7, end is 6 and
    // becomes 7.
    if (end <= start)
        end = start + 1;
    setSelection(start, end);
}

std::int32_t MsTextEditorView::lineFromChar(std::int32_t position)
{
    return hwnd ? static_cast<std::int32_t>(
                      SendMessageW(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(position), 0))
                : 0;
}

bool MsTextEditorView::getSelection(std::int32_t& start, std::int32_t& end)
{
    // The positions come back through the pointers, because the message's own answer has just 16
    // bits for each.
    DWORD from = 0, to = 0;
    if (hwnd)
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<std::int32_t>(from);
    end = static_cast<std::int32_t>(to);
    return true;
}

bool MsTextEditorView::getSelectedText(String& out)
{
    std::int32_t start = 0, end = 0;
    (void)getSelection(start, end);
    if (!hwnd || end <= start)
        return false;
    std::u16string buffer(static_cast<std::size_t>(end - start) + 1, u'\0');
    if (rich)
        SendMessageW(hwnd, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    else
    {
        String all;
        getText(all);
        buffer.assign(all.text16() + std::min(start, all.length()),
                      all.text16() + std::min(end, all.length()));
    }
    out.assign16(withoutCarriageReturns(buffer.c_str()).c_str());
    return true;
}

// An empty selection places the caret; EM_SETSEL does not scroll, so the view is moved in a second
// message.
void MsTextEditorView::setCaret(std::int32_t position)
{
    setSelection(position, position);
    if (hwnd)
        SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

std::int32_t MsTextEditorView::getSelectionStart()
{
    std::int32_t start = 0, end = 0;
    (void)getSelection(start, end);
    return start;
}

// Starts at the end of the selection, so that repeated calls walk from match to match, and selects
// and scrolls to what it finds. Without a match the selection is left alone.
bool MsTextEditorView::find(const char16_t* text, std::int32_t flags)
{
    if (!hwnd || !text || !*text)
        return false;
    WPARAM how = FR_DOWN;
    if (flags & kMatchCase)
        how |= FR_MATCHCASE;
    if (flags & kWholeWord)
        how |= FR_WHOLEWORD;
    std::int32_t start = 0, end = 0;
    (void)getSelection(start, end);
    FINDTEXTEXW request{};
    request.lpstrText = text;
    request.chrg = CHARRANGE{end, -1};
    LRESULT at = SendMessageW(hwnd, EM_FINDTEXTEXW, how, reinterpret_cast<LPARAM>(&request));
    // Wraps round to the start, unless the first search began there. In "cat cat" with 4 to 7
    // selected, the search from 7 finds nothing and the one from 0 finds 0 to 3.
    if (at < 0 && end != 0)
    {
        request.chrg = CHARRANGE{0, -1};
        at = SendMessageW(hwnd, EM_FINDTEXTEXW, how, reinterpret_cast<LPARAM>(&request));
    }
    if (at < 0)
        return false;
    setSelection(request.chrgText.cpMin, request.chrgText.cpMax);
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
    return true;
}

// Answers whether the name is known, not whether the editor had anything to do. EM_SETSEL with 0
// and -1 selects the whole text; a start of -1 drops the selection.
bool MsTextEditorView::editCommand(const char* name)
{
    struct Command
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static const Command commands[] = {
        {"Undo", EM_UNDO, 0, 0},
        {"Redo", EM_REDO, 0, 0},
        {"Cut", WM_CUT, 0, 0},
        {"Copy", WM_COPY, 0, 0},
        {"Paste", WM_PASTE, 0, 0},
        {"Select All", EM_SETSEL, 0, -1},
        {"Select None", EM_SETSEL, static_cast<WPARAM>(-1), 0},
    };
    for (const Command& command : commands)
        if (name && std::strcmp(name, command.name) == 0)
        {
            if (hwnd)
                SendMessageW(hwnd, command.message, command.wParam, command.lParam);
            return true;
        }
    return false;
}
