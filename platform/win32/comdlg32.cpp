#include "platform/win32/comdlg32.h"

#include "platform/win32/filedialog.h"

#include <algorithm>
#include <mutex>

namespace
{

thread_local DWORD lastDialogError = 0;

const LPCWSTR hookClass = u"QfFileDialogHook";

// The hook's window: every message goes to the hook first, and to the
// default procedure when the hook answers 0. The record is kept in the
// window's own bytes, so that GWLP_USERDATA is free for the hook.
constexpr int recordSlot = 0;

LRESULT hookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, recordSlot,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    const auto* record = reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(window, recordSlot));
    if (record && record->lpfnHook)
        if (const UINT_PTR answer = record->lpfnHook(window, message, wParam, lParam))
            return static_cast<LRESULT>(answer);
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerHookClass()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       WNDCLASSEXW info{};
                       info.cbSize = sizeof info;
                       info.lpfnWndProc = hookProcedure;
                       info.cbWndExtra = sizeof(LONG_PTR);
                       info.lpszClassName = hookClass;
                       (void)RegisterClassExW(&info);
                   });
}

// A hook that placed its window (with parts of its own) below the dialog's
// parts makes the dialog grow down around it.
void growAround(HWND dialog, HWND hook)
{
    RECT client{}, hookFrame{}, frame{};
    GetClientRect(dialog, &client);
    GetWindowRect(hook, &hookFrame);
    POINT bottom{hookFrame.right, hookFrame.bottom};
    ScreenToClient(dialog, &bottom);
    if (hookFrame.bottom <= hookFrame.top || bottom.y <= client.bottom)
        return;
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + bottom.y - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER);
}

std::vector<win32::FileDialog::Filter> filtersOf(LPCWSTR list)
{
    std::vector<win32::FileDialog::Filter> filters;
    const auto* at = reinterpret_cast<const char16_t*>(list);
    while (at && *at)
    {
        win32::FileDialog::Filter filter;
        filter.name = at;
        at += filter.name.size() + 1;
        filter.patterns = at;
        at += filter.patterns.size() + 1;
        filters.push_back(std::move(filter));
    }
    return filters;
}

BOOL runFileDialog(LPOPENFILENAMEW record, bool save)
{
    lastDialogError = 0;
    if (!record || record->lStructSize != sizeof(OPENFILENAMEW))
    {
        lastDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    win32::FileDialog dialog(save ? win32::FileDialog::Mode::Save : win32::FileDialog::Mode::Open);
    if (record->lpstrTitle)
        dialog.title = reinterpret_cast<const char16_t*>(record->lpstrTitle);
    dialog.owner = record->hwndOwner;
    if (record->lpstrInitialDir)
        dialog.startFolder = reinterpret_cast<const char16_t*>(record->lpstrInitialDir);
    if (record->lpstrFile && record->nMaxFile)
    {
        // A start name with a folder starts in that folder.
        // Read within the buffer: it need not hold a null.
        const auto* file = reinterpret_cast<const char16_t*>(record->lpstrFile);
        std::u16string start(file, std::find(file, file + record->nMaxFile, u'\0'));
        const std::size_t slash = start.find_last_of(u"\\/");
        if (slash != std::u16string::npos)
        {
            dialog.startFolder = start.substr(0, slash + 1);
            start.erase(0, slash + 1);
        }
        dialog.startName = start;
    }
    dialog.filters = filtersOf(record->lpstrFilter);
    dialog.filterIndex = record->nFilterIndex ? record->nFilterIndex - 1 : 0;
    dialog.fileMustExist = !save && (record->Flags & OFN_FILEMUSTEXIST);
    dialog.multiple = !save && (record->Flags & OFN_ALLOWMULTISELECT);
    if (record->lpstrDefExt)
        dialog.defaultExtension = reinterpret_cast<const char16_t*>(record->lpstrDefExt);

    HWND hook = nullptr;
    auto notify = [&](HWND window, UINT code)
    {
        if (!hook)
            return;
        // The hook reads the type chosen from the record while the dialog runs.
        record->nFilterIndex = static_cast<DWORD>(dialog.filterIndex + 1);
        OFNOTIFYW note{{window, 0, code}, record, record->lpstrFile};
        SendMessageW(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    };
    if ((record->Flags & OFN_ENABLEHOOK) && record->lpfnHook)
    {
        registerHookClass();
        dialog.created = [&](HWND window)
        {
            hook = CreateWindowExW(0, hookClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window, nullptr, nullptr,
                                   record);
            SendMessageW(hook, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(record));
            notify(window, CDN_INITDONE);
            growAround(window, hook);
        };
        dialog.changed = notify;
    }
    if (!dialog.run())
    {
        lastDialogError = dialog.failed ? CDERR_DIALOGFAILURE : 0;
        return FALSE;
    }
    const std::u16string& path = dialog.chosenPath;
    // Several files: the folder, then each name, each ended by a null, and
    // one more null closing the list. One file: its full path, closed by a
    // second null when the list form was asked for.
    std::u16string written = path + u'\0';
    for (const std::u16string& name : dialog.chosenNames)
        written += name + u'\0';
    if (!dialog.chosenNames.empty() || (record->Flags & OFN_ALLOWMULTISELECT))
        written += u'\0';
    const std::size_t needed = written.size();
    if (!record->lpstrFile || record->nMaxFile < needed)
    {
        // The size needed goes into the first character, as far as it holds it.
        if (record->lpstrFile && record->nMaxFile >= 1)
            record->lpstrFile[0] = static_cast<WCHAR>(std::min<std::size_t>(needed, 0xFFFF));
        lastDialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::copy(written.begin(), written.end(), reinterpret_cast<char16_t*>(record->lpstrFile));
    record->nFilterIndex = static_cast<DWORD>(dialog.chosenFilter + 1);
    if (!dialog.chosenNames.empty())
    {
        // The first name follows the folder; a list has no one extension.
        record->nFileOffset = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
        record->nFileExtension = 0;
        return TRUE;
    }
    const std::size_t nameStart = path.rfind(u'\\') + 1;
    const std::size_t point = path.rfind(u'.');
    record->nFileOffset = static_cast<WORD>(nameStart);
    record->nFileExtension =
        static_cast<WORD>(point != std::u16string::npos && point >= nameStart ? point + 1 : 0);
    if (record->lpstrFileTitle && record->nMaxFileTitle > path.size() - nameStart)
    {
        std::copy(path.begin() + static_cast<std::ptrdiff_t>(nameStart), path.end(),
                  reinterpret_cast<char16_t*>(record->lpstrFileTitle));
        record->lpstrFileTitle[path.size() - nameStart] = 0;
    }
    return TRUE;
}

} // namespace

DWORD CommDlgExtendedError()
{
    return lastDialogError;
}

void win32::setCommonDialogError(DWORD error)
{
    lastDialogError = error;
}

BOOL GetOpenFileNameW(LPOPENFILENAMEW record)
{
    return runFileDialog(record, false);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW record)
{
    return runFileDialog(record, true);
}
