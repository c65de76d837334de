/*
 * Asks for a line of text in a modal native dialog. buildTemplate writes the dialog template into
 * memory, and showWindowsPrompt hands a PromptRun to the dialog procedure, which fills the
 * controls from it and copies the edit field back when the dialog is destroyed. The answer is
 * written however the dialog closes, so only the returned result tells OK from Cancel.
 */
#include "ui/shell/windowsprompt.h"

#include "files/commontexts.h"
#include "platform/win32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32dialogbox.h"
#include "ui/shell/uwindow.h"

#include <vector>

namespace
{
constexpr WORD kPromptItem = 100;
constexpr WORD kAnswerItem = 101;
// The longest answer the prompt hands back.
constexpr int kMaxAnswer = 255;

// What the dialog procedure works with, from WM_INITDIALOG on.
struct PromptRun
{
    // Nothing here is owned: the struct lives on the stack of showWindowsPrompt while the modal
    // dialog runs. The title and prompt may be null, the answer may not.
    HWND owner;
    const char16_t* title;
    const char16_t* prompt;
    String* answer;
};

// A template in memory: its words, DWORD-aligned where the items need it.
class TemplateWriter
{
public:
    void word(WORD value) { words.push_back(value); }
    void dword(DWORD value)
    {
        // The low word comes first, as a DWORD lies in memory: 0x94C80185 is stored as 0x0185,
        // 0x94C8.
        word(static_cast<WORD>(value & 0xFFFF));
        word(static_cast<WORD>(value >> 16));
    }
    void alignToDword()
    {
        // The head takes 12 words, so the first item needs no padding; each item takes 13, so the
        // second one would start at word 25 and is moved to 26.
        if (words.size() % 2)
            word(0);
    }
    // The head of an item and its predefined class; no title, no extra bytes.
    void item(DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, WORD id, WORD classAtom)
    {
        alignToDword();
        dword(style);
        dword(0x4); // WS_EX_NOPARENTNOTIFY
        for (SHORT v : {x, y, cx, cy})
            word(static_cast<WORD>(v));
        word(id);
        // Announces that the next word is the atom of a predefined class, not the start of a class
        // name.
        word(0xFFFF);
        word(classAtom);
        word(0); // no title
        word(0); // no extra bytes
    }
    // Aligned for the DWORD fields of the template's head.
    const DLGTEMPLATE* get()
    {
        // Rounded up to whole DWORDs: the 67 words of the prompt take 34. The pointer returned
        // stays valid as long as the writer lives and get is not called again.
        storage.assign((words.size() + 1) / 2, 0);
        std::copy(words.begin(), words.end(), reinterpret_cast<WORD*>(storage.data()));
        return reinterpret_cast<const DLGTEMPLATE*>(storage.data());
    }

private:
    std::vector<WORD> words;
    std::vector<DWORD> storage;
};

void buildTemplate(TemplateWriter& writer)
{
    writer.dword(0x94C80185); // pop-up, visible, caption, system menu, modal frame, absolute
    writer.dword(0x10101);
    // The number of items; it must match the item calls below.
    writer.word(4);
    for (SHORT v : {0, 0, 150, 68})
        writer.word(static_cast<WORD>(v));
    writer.word(0); // no menu
    writer.word(0); // the dialog class
    // The style lacks DS_SETFONT, so no font fields may follow the caption.
    writer.word(0); // no caption yet
    // The class atoms are 0x82 for static text, 0x81 for an edit field and 0x80 for a button.
    writer.item(0x50022080, 5, 5, 140, 24, kPromptItem, 0x82);
    writer.item(0x50810080, 5, 34, 140, 12, kAnswerItem, 0x81);
    writer.item(0x50030000, 64, 51, 38, 12, IDOK, 0x80);
    writer.item(0x50030000, 107, 51, 38, 12, IDCANCEL, 0x80);
}

void setItemText(HWND dialog, int id, const char16_t* text)
{
    SetWindowTextW(GetDlgItem(dialog, id), reinterpret_cast<LPCWSTR>(text ? text : u""));
}

INT_PTR promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored it; messages can arrive before that.
    auto* run = reinterpret_cast<PromptRun*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    switch (message)
    {
    case WM_INITDIALOG:
    {
        run = reinterpret_cast<PromptRun*>(lParam);
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        if (run->owner)
        {
            // The template names no font, so the owner's is used. Each control needs the message
            // itself, because the dialog does not pass it on.
            const WPARAM font = static_cast<WPARAM>(SendMessageW(run->owner, WM_GETFONT, 0, 0));
            SendMessageW(dialog, WM_SETFONT, font, 0);
            for (int id : {static_cast<int>(kPromptItem), static_cast<int>(kAnswerItem), IDOK, IDCANCEL})
                SendMessageW(GetDlgItem(dialog, id), WM_SETFONT, font, 0);
            RECT ownerRect{};
            GetWindowRect(run->owner, &ownerRect);
            SetWindowPos(dialog, nullptr, ownerRect.left + 20, ownerRect.top + 40, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        }
        SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(run->title ? run->title : u""));
        setItemText(dialog, kPromptItem, run->prompt);
        setItemText(dialog, kAnswerItem, run->answer->text16());
        setItemText(dialog, IDOK, CommonTexts::ok.text());
        setItemText(dialog, IDCANCEL, CommonTexts::cancel.text());
        // TRUE lets Windows set the focus to the first control with a tab stop, here the edit
        // field.
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_DESTROY:
        if (run)
        {
            // The dialog gets WM_DESTROY before its child windows are destroyed, so the edit field
            // can still be read. The extra element holds the terminating zero; longer input is cut
            // at 255 characters.
            char16_t text[kMaxAnswer + 1] = {};
            GetWindowTextW(GetDlgItem(dialog, kAnswerItem), reinterpret_cast<LPWSTR>(text), kMaxAnswer + 1);
            run->answer->assign16(text);
        }
        return FALSE;
    default:
        return FALSE;
    }
}
} // namespace

bool showWindowsPrompt(UWindow* owner, const char16_t* title, const char16_t* prompt, String& answer)
{
    TemplateWriter writer;
    buildTemplate(writer);
    PromptRun run{owner ? owner->getPlatformHandle() : nullptr, title, prompt, &answer};
    const INT_PTR result = DialogBoxIndirectParamW(nullptr, writer.get(), run.owner, promptProcedure,
                                                   reinterpret_cast<LPARAM>(&run));
    // A dialog that could not be created gives 0 or -1 and so counts as cancelled.
    return result == IDOK;
}
