#include "platform/win32/user32messagebox.h"

#include "platform/win32/dialogframe.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32cursor.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const LPCWSTR dialogClass = u"QfMessageBox";

constexpr int margin = 12;
constexpr int iconSize = 32;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 23;
constexpr int buttonGap = 6;
// Text wider than this wraps (sooner where the screen's work area is too
// narrow for a box so wide).
constexpr int widestText = 420;

struct Button
{
    int id;
    LPCWSTR title;
};

// The buttons of a type, left to right; empty for an unknown type.
std::vector<Button> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return {{IDOK, u"OK"}};
    case MB_OKCANCEL:
        return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default:
        return {};
    }
}

LPCWSTR iconOf(UINT type)
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

class MessageBox
{
public:
    MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, std::vector<Button> buttons)
        : owner(owner), text(text ? text : u""), caption(caption ? caption : u"Error"), type(type),
          buttons(std::move(buttons))
    {
        if (LPCWSTR name = iconOf(type))
            icon = static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, iconSize, iconSize, LR_SHARED));
    }

    int run(std::size_t defaultIndex)
    {
        DialogFrame::registerClass(dialogClass, &MessageBox::procedure);
        const int textLeft = margin + (icon ? iconSize + margin : 0);
        const int textWidth = std::clamp(DialogFrame::widestClientArea() - textLeft - margin, 1, widestText);
        // Below the text come a margin, the buttons and the margins around them.
        const RECT textArea = fitText(textWidth, DialogFrame::tallestClientArea() - 3 * margin - buttonHeight);
        const int count = static_cast<int>(buttons.size());
        const int rowWidth = count * buttonWidth + (count - 1) * buttonGap;
        const int width = std::max(textLeft + textArea.right + margin, rowWidth + 2 * margin);
        const int top = std::max(textArea.bottom, icon ? iconSize : 0) + 2 * margin;
        const int height = top + buttonHeight + margin;
        dialog = DialogFrame::create(dialogClass, caption, width, height, owner, this);
        if (!dialog)
            return 0;
        if (type & MB_TOPMOST)
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        // The text is centred on the icon when it is lower than the icon.
        const int textTop = margin + (icon && textArea.bottom < iconSize ? (iconSize - textArea.bottom) / 2 : 0);
        HWND label =
            CreateWindowExW(0, u"STATIC", reinterpret_cast<LPCWSTR>(this->text.c_str()),
                            WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, textLeft, textTop,
                            textArea.right, textArea.bottom, dialog, nullptr, nullptr, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        HWND focus = nullptr;
        int x = (width - rowWidth) / 2;
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            HWND button = CreateWindowExW(0, u"BUTTON", buttons[i].title, style, x, top, buttonWidth,
                                          buttonHeight, dialog,
                                          reinterpret_cast<HMENU>(static_cast<LONG_PTR>(buttons[i].id)), nullptr,
                                          nullptr);
            SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            if (i == defaultIndex)
                focus = button;
            x += buttonWidth + buttonGap;
        }
        DialogFrame::runModal(dialog, owner, focus, done);
        dialog = nullptr;
        return answer;
    }

private:
    using DialogFrame = win32::DialogFrame;

    static LRESULT procedure(void* self, HWND, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return static_cast<MessageBox*>(self)->handle(message, wParam, lParam);
    }

    // The text's extent at the width, as the box shows it. A text taller
    // than `tallest` (a long path) would push the buttons off the screen: it
    // loses characters from its middle for an ellipsis until it fits, so
    // that its start (what happened) and its end (a path's file name) stay.
    RECT fitText(int width, int tallest)
    {
        RECT area = measureText(text, width);
        if (area.bottom <= tallest)
            return area;
        const std::u16string whole = std::move(text);
        // The ellipsis alone, however small the work area.
        text = middleShortened(whole, 0);
        area = measureText(text, width);
        // The most characters kept that still fit: fewer take no more lines.
        std::size_t fits = 0;
        std::size_t fails = whole.size();
        while (fails - fits > 1)
        {
            const std::size_t kept = fits + (fails - fits) / 2;
            std::u16string candidate = middleShortened(whole, kept);
            const RECT candidateArea = measureText(candidate, width);
            if (candidateArea.bottom > tallest)
            {
                fails = kept;
                continue;
            }
            fits = kept;
            text = std::move(candidate);
            area = candidateArea;
        }
        return area;
    }

    // The first and the last of `kept` characters of the text (fewer than it
    // has) around an ellipsis; a character of two units is kept whole or not at all.
    static std::u16string middleShortened(const std::u16string& whole, std::size_t kept)
    {
        std::size_t head = (kept + 1) / 2;
        std::size_t tail = kept / 2;
        if (head > 0 && whole[head - 1] >= 0xD800 && whole[head - 1] < 0xDC00)
            --head;
        if (tail > 0 && whole[whole.size() - tail] >= 0xDC00 && whole[whole.size() - tail] < 0xE000)
            --tail;
        return whole.substr(0, head) + u"\u2026" + whole.substr(whole.size() - tail);
    }

    // The text's wrapped extent in the dialogs' font, at (0, 0): wrapped at
    // blanks, and a word wider than the width (a path) broken too.
    static RECT measureText(const std::u16string& text, int width)
    {
        RECT area{0, 0, width, 0};
        HDC screen = GetDC(nullptr);
        HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(screen, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &area,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
        return area;
    }

    bool has(int id) const
    {
        return std::any_of(buttons.begin(), buttons.end(), [id](const Button& b) { return b.id == id; });
    }

    // Escape and closing the window: Cancel where there is one, OK where
    // it is the only button; otherwise the box stays.
    void dismiss()
    {
        if (has(IDCANCEL))
            finish(IDCANCEL);
        else if (buttons.size() == 1 && buttons[0].id == IDOK)
            finish(IDOK);
    }

    void finish(int id)
    {
        answer = id;
        done = true;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED)
            {
                const int id = LOWORD(wParam);
                if (id == IDCANCEL)
                    dismiss();
                else if (has(id))
                    finish(id);
            }
            return 0;
        case WM_CLOSE:
            dismiss();
            return 0;
        case WM_PAINT:
        {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(dialog, &paint);
            if (icon)
                DrawIconEx(dc, margin, margin, icon, iconSize, iconSize, 0, nullptr, DI_NORMAL);
            EndPaint(dialog, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(dialog, message, wParam, lParam);
        }
    }

    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
    std::vector<Button> buttons;
    HICON icon = nullptr;
    HWND dialog = nullptr;
    bool done = false;
    int answer = 0;
};

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::vector<Button> buttons = buttonsOf(type);
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (buttons.empty() || (type & MB_TYPEMASK) > MB_RETRYCANCEL || defaultIndex >= buttons.size())
    {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    if (owner && !IsWindow(owner))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MessageBox box(owner, text, caption, type, std::move(buttons));
    return box.run(defaultIndex);
}
