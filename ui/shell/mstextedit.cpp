/*
 * Puts a native edit field over a framework text edit for as long as the text is edited in place.
 * The creating function builds the child window from the view's value, alignment and styles; the
 * constructor then enters it in a map by window handle, replaces its window procedure and gives it
 * the focus. From then on the procedure finds its object through the map, offers keys to the view
 * before the native field, and has the view commit after the field handled input that can change
 * the text. The destructor takes the same steps back before the window goes.
 */
#include "ui/shell/mstextedit.h"

#include "ui/controls/upassworddisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/ubrush.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace
{
// The live fields by their native window; main thread only.
std::unordered_map<HWND, MsTextEdit*>& liveFields()
{
    static std::unordered_map<HWND, MsTextEdit*> fields;
    return fields;
}

// The text alignment flags of a text display.
constexpr std::uint8_t kAlignLeft = 0x1;
constexpr std::uint8_t kAlignRight = 0x2;
constexpr std::uint32_t kTransparentStyle = 0x200;

// The framework's codes of the keypad's digits 0 to 9.
constexpr std::uint8_t kPadZero = 24;
constexpr std::uint8_t kPadNine = 33;
constexpr std::uint8_t kBackspace = 1;

// Flips each channel, so RGB(255, 240, 0) becomes RGB(0, 15, 255); the constructor uses it when
// text and background colours are equal.
COLORREF inverted(COLORREF color)
{
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}
} // namespace

MsTextEdit* MsTextEdit::create(UTextEdit* view, const Rect& windowRect)
{
    HWND parent = nativeWindowOf(view);
    if (!view || !view->getValueObject() || !parent)
        return nullptr;
    String text;
    view->getValueObject()->toString(text);
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    const std::uint8_t align = view->getTextAlign();
    // Right wins when both flags are set, and with neither the text is centred.
    style |= (align & kAlignRight) ? ES_RIGHT : (align & kAlignLeft) ? ES_LEFT : ES_CENTER;
    // A password display's field shows the password as it shows it: hidden.
    const bool password = view->hasStyle(UPasswordDisplay::kPasswordStyle);
    if (password)
        style |= ES_PASSWORD;
    Rect r = windowRect;
    int margin = 0;
    if (view->hasStyle(kTransparentStyle))
    {
        // The field grows by as much as its inner margin, so the text keeps its place: a field
        // from 10 to 110 becomes 8 to 112, and its text area is still 10 to 110.
        r.left -= 2;
        r.right += 2;
        margin = 2;
    }
    HWND hwnd = CreateWindowExW(0, u"EDIT", text.text16(), style, r.left, r.top, r.width(), r.height(),
                                parent, nullptr, nullptr, nullptr);
    // The window was given its own copy of the text, so the local password is wiped, and this
    // comes before the handle check so that a failed creation wipes it too.
    if (password)
        text.wipe();
    if (!hwnd)
        return nullptr;
    SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    return new MsTextEdit(view, hwnd);
}

MsTextEdit::MsTextEdit(UTextEdit* control, HWND field) : hwnd(field), view(control)
{
    UBrush* style = view->getStyle();
    backColor = style ? style->getColor().toColorRef() : GetSysColor(COLOR_WINDOW);
    textColor = view->getFont().getColor().toColorRef();
    if (textColor == backColor)
        textColor = inverted(backColor);
    brush = CreateSolidBrush(backColor);
    // The map entry must come before the new procedure, which answers 0 and drops the message for
    // a window it cannot find.
    liveFields()[hwnd] = this;
    oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MsTextEdit::editProcedure)));
    font = view->getFont().createPlatformFont();
    if (font)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Selects the whole text, so that typing replaces it.
    SendMessageW(hwnd, EM_SETSEL, 0, -1);
    ShowWindow(hwnd, SW_SHOW);
    // The focus comes last because WM_SETFOCUS enters editProcedure before this call returns, when
    // the map entry and the old procedure must be in place.
    SetFocus(hwnd);
}

MsTextEdit::~MsTextEdit()
{
    // With the entry gone and the class procedure restored, the messages DestroyWindow sends go to
    // the native field and no longer reach this half-destroyed object.
    liveFields().erase(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
    DestroyWindow(hwnd);
    // The window used the font and brush, so they are deleted only after it is gone.
    if (font)
        DeleteObject(font);
    if (brush)
        DeleteObject(brush);
}

std::int32_t MsTextEdit::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlatformTextEdit::iid || iid == FUnknown::iid)
    {
        addRef();
        *obj = static_cast<IPlatformTextEdit*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

MsTextEdit* MsTextEdit::fromHandle(HWND window)
{
    auto found = liveFields().find(window);
    return found == liveFields().end() ? nullptr : found->second;
}

HBRUSH MsTextEdit::colorsFor(HWND field, HDC dc)
{
    // The brush stays the edit's own and is deleted with it, so the caller must not delete it.
    MsTextEdit* edit = fromHandle(field);
    if (!edit)
        return nullptr;
    SetTextColor(dc, edit->textColor);
    SetBkColor(dc, edit->backColor);
    return edit->brush;
}

void MsTextEdit::setText(const char16_t* text)
{
    SetWindowTextW(hwnd, text ? text : u"");
}

void MsTextEdit::getText(String& out)
{
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
    {
        out.assign16(u"");
        return;
    }
    // GetWindowTextW counts the terminator in its limit, so 5 characters need room for 6.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(hwnd, buffer.data(), length + 1);
    out.assign16(buffer.c_str());
}

void MsTextEdit::setSelection(std::int32_t start, std::int32_t end)
{
    SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

bool MsTextEdit::getSelection(std::int32_t& start, std::int32_t& end)
{
    DWORD from = 0, to = 0;
    // The positions come back through the pointers because the message's return value has only 16
    // bits for each.
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<std::int32_t>(from);
    end = static_cast<std::int32_t>(to);
    return true;
}

LRESULT MsTextEdit::editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MsTextEdit* edit = fromHandle(window);
    if (!edit)
        return 0;
    // The edit's answers may close the field, and the window the edit.
    edit->addRef();
    UTextEdit* view = edit->view;
    view->addRef();
    const WNDPROC classProcedure = edit->oldProc;
    // Taken before the message is handled: the view hears of keys, focus changes and commits only
    // when this field is the one it is editing in.
    const bool current = view->getNativeField() == static_cast<IPlatformTextEdit*>(edit);
    LRESULT answer = 0;
    bool commit = false;
    switch (message)
    {
    case WM_GETDLGCODE:
        // Keeps a dialog's keyboard handling from taking Tab, Return and Escape before the field
        // sees them.
        answer = DLGC_WANTALLKEYS;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    {
        UController* controller = UController::get();
        const auto modifiers = static_cast<std::uint8_t>(controller ? controller->updateModifiers() : 0);
        const std::optional<UKeyCode> key = MsEventHandler::translateKey(wParam, lParam, modifiers);
        // The edit has the keys first: Return, Escape, Tab and the stepping
        // keys end the edit or leave the field.
        UKeyCode offered = key.value_or(UKeyCode{});
        // A key without a translation skips the view and goes on to the native field.
        if (current && key && view->onKeyDown(offered))
            break;
        if (current && key && (key->virtualKey == UKeyCode::kReturn || key->virtualKey == UKeyCode::kEnter))
        {
            // A Return the edit leaves is its window's (a dialog presses its
            // default button): the one-line field has no use for it, as a
            // dialog's own one-line fields have none.
            UKeyCode passed = *key;
            if (URootView* root = view->getRootView())
                root->onKeyDown(passed);
            break;
        }
        // Virtual keys VK_NUMPAD0 to VK_NUMPAD0 + 9 mean NumLock is on and the digit's WM_CHAR
        // comes by itself, so they are left out. Otherwise code 29 gives 29 - 24 = 5 and types
        // '5'.
        const bool padDigit = key && key->virtualKey >= kPadZero && key->virtualKey <= kPadNine &&
                              !(wParam >= VK_NUMPAD0 && wParam <= VK_NUMPAD0 + 9);
        if (padDigit)
        {
            // With NumLock off the keypad sends its other keys; the field
            // takes the digit printed on it.
            SendMessageW(window, WM_CHAR, static_cast<WPARAM>(u'0' + (key->virtualKey - kPadZero)), 0);
            // The WM_CHAR sent above passed through this procedure and asked for its own commit,
            // so none is asked for here.
            break;
        }
        answer = CallWindowProcW(classProcedure, window, message, wParam, lParam);
        // Delete brings no WM_CHAR after it, so its commit has to be asked for here.
        commit = key && (key->virtualKey == UKeyCode::kDelete || key->virtualKey == kBackspace);
        break;
    }
    case WM_CHAR:
    case WM_PASTE:
        answer = CallWindowProcW(classProcedure, window, message, wParam, lParam);
        commit = true;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        answer = CallWindowProcW(classProcedure, window, message, wParam, lParam);
        // Only the field the edit is editing in moves the focus: a field
        // still being opened must not make the edit open another.
        if (current)
            MsControl::syncFocus(view, message == WM_SETFOCUS, reinterpret_cast<HWND>(wParam));
        break;
    default:
        answer = CallWindowProcW(classProcedure, window, message, wParam, lParam);
        break;
    }
    // Waits until the class procedure has run, so that the field already holds the new text.
    if (commit && current)
        view->commitText();
    // Either release may drop the last reference, so neither object is used afterwards and the
    // answer is kept in a local.
    view->release();
    edit->release();
    return answer;
}
