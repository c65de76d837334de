/*
 * Runs a modal dialog that chooses a file to open or save, several files, or a folder. run builds
 * the window, shows the start folder and loops; handle turns clicks and list notifications into
 * accept or listChosen, and a typed name goes through acceptName, which navigates, filters,
 * refuses or calls finish. The folder shown, the filter index and a typed wildcard pattern decide
 * what fillList puts in the list. Callers can hook in through callbacks and query the dialog with
 * CDM messages while it is open.
 */
#include "platform/win32/filedialog.h"

#include "platform/win32/dialogframe.h"

#include "platform/win32/comdlg32.h"
#include "platform/win32/kernel32find.h"
#include "platform/win32/shell32browse.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32dialog.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32messagebox.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/user32text.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace win32
{

namespace
{

const LPCWSTR dialogClass = u"QfFileDialog";
// The rectangles in makeControls are laid out for this size: 432 plus a margin of 8 across, 282
// plus 10 down.
constexpr int clientWidth = 440;
constexpr int clientHeight = 292;

std::u16string lowered(std::u16string text)
{
    if (!text.empty())
        CharLowerW(reinterpret_cast<LPWSTR>(text.data()));
    return text;
}

bool lessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    // Lowered copies are compared so that "b" sorts before "C"; names that differ only in case
    // count as equal.
    return lowered(a) < lowered(b);
}

DWORD attributesOf(const std::u16string& path)
{
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str()));
}

bool isFolder(const std::u16string& path)
{
    const DWORD attributes = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A name typed in the dialog made a full path: absolute as it stands (with
// or without the drive), else taken from the folder shown; "." and ".."
// resolved. The result has no trailing backslash, except the root.
std::u16string joinPath(const std::u16string& folder, std::u16string name)
{
    // A relative name is simply appended, so folder must end in a backslash. "C:\a\" with "..\b"
    // gives "C:\a\..\b"; a is added, dropped again by "..", then b is added, and the result is
    // "C:\b".
    std::replace(name.begin(), name.end(), u'/', u'\\');
    std::u16string full;
    if (name.size() >= 2 && name[1] == u':')
        full = name;
    else if (!name.empty() && name[0] == u'\\')
        full = u"C:" + name;
    else
        full = folder + name;
    std::vector<std::u16string> parts;
    std::size_t at = 3; // after "C:\"
    while (at <= full.size())
    {
        std::size_t end = full.find(u'\\', at);
        if (end == std::u16string::npos)
            end = full.size();
        const std::u16string part = full.substr(at, end - at);
        if (part == u"..")
        {
            // At the root there is nothing to drop, so ".." stays there.
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != u".")
            parts.push_back(part);
        at = end + 1;
    }
    std::u16string result = full.substr(0, 2) + u"\\";
    for (std::size_t i = 0; i < parts.size(); ++i)
        result += (i ? u"\\" : u"") + parts[i];
    return result;
}

// The names a search finds, folders or files, without the hidden ones.
std::vector<std::u16string> namesMatching(const std::u16string& pattern, bool folders)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &found);
    // A search that finds nothing yields INVALID_HANDLE_VALUE, not null, and leaves no handle to
    // close.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder == folders && name != u"." && name != u".." &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

LRESULT copyOut(const std::u16string& text, WPARAM room, LPARAM buffer)
{
    const auto needed = static_cast<LRESULT>(text.size() + 1);
    // Nothing is written unless the text and its zero both fit, but the size needed is returned
    // either way. A caller can ask with a null buffer first: "abc" answers 4.
    if (buffer && static_cast<std::size_t>(room) >= text.size() + 1)
    {
        auto* out = reinterpret_cast<char16_t*>(buffer);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
    }
    return needed;
}

// The names of a field holding several in double quotes ("a" "b"); a
// name without quotes ends at a space. Empty names are left out.
std::vector<std::u16string> quotedNames(const std::u16string& text)
{
    std::vector<std::u16string> names;
    std::size_t at = 0;
    while (at < text.size())
    {
        if (text[at] == u' ')
        {
            ++at;
            continue;
        }
        const bool quoted = text[at] == u'"';
        const std::size_t start = quoted ? at + 1 : at;
        std::size_t end = text.find(quoted ? u'"' : u' ', start);
        // A quote left open takes the rest of the text as its name.
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start)
            names.push_back(text.substr(start, end - start));
        at = end + 1;
    }
    return names;
}

// What the user is told of a name typed that names nothing to choose: the
// name as typed, what is missing, and what to do.
std::u16string fileNotFoundText(const std::u16string& name)
{
    return name + u"\nFile not found.\nCheck the file name and try again.";
}

std::u16string folderNotFoundText(const std::u16string& name)
{
    return name + u"\nPath does not exist.\nCheck the path and try again.";
}

} // namespace

std::u16string FileDialog::nameText() const
{
    HWND field = GetDlgItem(dialog, edt1);
    const int length = GetWindowTextLengthW(field);
    // One unit more than the length, since GetWindowTextW also writes a terminating zero; the
    // resize below drops it.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(field, reinterpret_cast<LPWSTR>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(length));
    // Blanks around a typed name are no part of it.
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

LRESULT FileDialog::procedure(void* self, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return static_cast<FileDialog*>(self)->handle(message, wParam, lParam);
}

bool FileDialog::run()
{
    DialogFrame::registerClass(dialogClass, &FileDialog::procedure);
    if (mode == Mode::Folder && title.empty())
        title = u"Browse for Folder";
    else if (title.empty())
        title = mode == Mode::Save ? u"Save As" : u"Open";
    dialog = DialogFrame::create(dialogClass, title, clientWidth, clientHeight, owner, this);
    if (!dialog)
    {
        // Cancel also makes run return false; this flag tells a window that could not be made from
        // a user who declined.
        failed = true;
        return false;
    }
    makeControls();
    std::u16string start = startFolder;
    if (start.empty() || !isFolder(joinPath(u"C:\\", start)))
    {
        // Asked for its length first: the folder may be longer than MAX_PATH.
        std::u16string current(GetCurrentDirectoryW(0, nullptr), u'\0');
        // The first call counts the terminating zero, the second returns the length without it, so
        // this resize leaves just the path. If the first call failed, the empty string becomes
        // "C:\" in joinPath below.
        if (!current.empty())
            current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()),
                                                reinterpret_cast<LPWSTR>(current.data())));
        start = current;
    }
    showFolder(joinPath(u"C:\\", start));
    if (mode != Mode::Folder)
        SetWindowTextW(GetDlgItem(dialog, edt1), reinterpret_cast<LPCWSTR>(startName.c_str()));
    if (created)
    {
        // The controls, the folder and the start name are in place by now, so the hook can query
        // and change them.
        created(dialog);
        // What the dialog was told there (a folder filter, say) shapes the list.
        fillList();
    }
    // A hook made just now hears of the folder the dialog starts in.
    tell(CDN_FOLDERCHANGE);

    HWND list = GetDlgItem(dialog, lst1);
    DialogFrame::runModal(dialog, owner, GetDlgItem(dialog, mode == Mode::Folder ? lst1 : edt1), done,
                          [&](const MSG& message)
                          {
                              // Backspace in the list goes to the folder above.
                              if (message.message != WM_KEYDOWN || message.wParam != VK_BACK ||
                                  message.hwnd != list)
                                  return false;
                              // At the root this shows the root again.
                              showFolder(joinPath(folder, u".."));
                              return true;
                          });
    dialog = nullptr;
    // finish sets accepted along with done, while Cancel and WM_CLOSE set done alone.
    return accepted;
}

void FileDialog::makeControls()
{
    struct Part
    {
        LPCWSTR className;
        int id;
        LPCWSTR text;
        DWORD style;
        RECT r;
    };
    const bool files = mode != Mode::Folder;
    // The rectangles hold edges, not sizes; the width and height are worked out at creation.
    // Without the file name row, the folder mode's list reaches further down and its buttons sit
    // side by side. SS_NOPREFIX keeps an ampersand in a folder's name from being taken as a
    // shortcut mark.
    const Part parts[] = {
        {u"STATIC", stc4, u"Look in:", SS_LEFT, {8, 10, 96, 28}},
        {u"STATIC", stc1, u"", SS_LEFT | SS_NOPREFIX, {100, 10, 432, 28}},
        {u"LISTBOX",
         lst1,
         u"",
         WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
         {8, 34, 432, files ? 222 : 250}},
        {u"STATIC", stc3, u"File name:", SS_LEFT, {8, 232, 96, 250}},
        {u"EDIT", edt1, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {100, 230, 340, 252}},
        {u"STATIC", stc2, u"Files of type:", SS_LEFT, {8, 262, 96, 280}},
        {u"LISTBOX", cmb1, u"", WS_BORDER | WS_TABSTOP | LBS_NOTIFY, {100, 260, 340, 282}},
        {u"BUTTON",
         IDOK,
         mode == Mode::Save   ? u"Save"
         : mode == Mode::Open ? u"Open"
                              : u"OK",
         WS_TABSTOP | BS_DEFPUSHBUTTON,
         {350, files ? 229 : 258, 432, files ? 253 : 282}},
        {u"BUTTON",
         IDCANCEL,
         u"Cancel",
         WS_TABSTOP | BS_PUSHBUTTON,
         {files ? 350 : 260, files ? 259 : 258, files ? 432 : 342, 282}},
    };
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    for (const Part& part : parts)
    {
        const bool fileOnly = part.id == stc3 || part.id == edt1 || part.id == stc2 || part.id == cmb1;
        // In folder mode the file controls are still created, only hidden, so looking them up by
        // id works in every mode.
        const DWORD visible = !fileOnly || files ? WS_VISIBLE : 0;
        HWND control =
            CreateWindowExW(0, part.className, part.text, WS_CHILD | visible | part.style, part.r.left,
                            part.r.top, part.r.right - part.r.left, part.r.bottom - part.r.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<LONG_PTR>(part.id)), nullptr, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    HWND types = GetDlgItem(dialog, cmb1);
    // The list has no LBS_SORT style, so strings stay in the order added and a row's number is
    // also its index in filters. Adding it would make filterIndex pick the wrong patterns.
    for (const Filter& filter : filters)
        SendMessageW(types, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.name.c_str()));
    if (filterIndex >= filters.size())
        filterIndex = 0;
    SendMessageW(types, LB_SETCURSEL, filterIndex, 0);
    // Comes after the fonts are set, because the height of a row depends on the font.
    if (files)
        fitTypeList();
}

void FileDialog::fitTypeList()
{
    // The types show in whole rows, as many as there are up to a few (the
    // arrow keys and the wheel reach the others); the dialog grows below
    // the list to hold them.
    constexpr int mostRows = 4;
    constexpr int margin = 10;
    HWND types = GetDlgItem(dialog, cmb1);
    const int rows = std::clamp(static_cast<int>(filters.size()), 1, mostRows);
    const int rowHeight = static_cast<int>(SendMessageW(types, LB_GETITEMHEIGHT, 0, 0));
    RECT outer{}, inner{};
    GetWindowRect(types, &outer);
    GetClientRect(types, &inner);
    // What the window has beyond its client area, so that the height below holds whole rows inside
    // the border.
    const int border = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    POINT origin{outer.left, outer.top};
    ScreenToClient(dialog, &origin);
    const int height = rows * rowHeight + border;
    MoveWindow(types, origin.x, origin.y, outer.right - outer.left, height, TRUE);
    // With three filters, rows of 13 and a border of 2, the list is 41 high; from its top at 260
    // it needs 260 + 41 + 10 = 311, more than 292, so the dialog grows. One such row needs 285 and
    // changes nothing.
    const int needed = origin.y + height + margin;
    if (needed <= clientHeight)
        return;
    RECT frame{0, 0, clientWidth, needed};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    // The new size was turned from client area to whole window above. SWP_NOMOVE keeps the top
    // left corner, so the growth is at the bottom.
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::u16string FileDialog::listEntry(int index) const
{
    HWND list = GetDlgItem(dialog, lst1);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // LB_GETTEXTLEN answers a negative LB_ERR for a row that does not exist.
    if (length < 0)
        return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void FileDialog::showFolder(std::u16string path)
{
    // A path that is no folder is ignored, and the folder shown stays.
    if (!isFolder(path))
        return;
    // folder is kept with a trailing backslash, which joinPath and fillList rely on when they
    // append names. joinPath leaves one only on the root, so it is added here for the others.
    if (path.back() != u'\\')
        path += u'\\';
    folder = std::move(path);
    SetWindowTextW(GetDlgItem(dialog, stc1), reinterpret_cast<LPCWSTR>(folder.c_str()));
    fillList();
    // Told last, so that a callback asking for the folder or the list finds the new ones.
    tell(CDN_FOLDERCHANGE);
}

void FileDialog::fillList()
{
    HWND list = GetDlgItem(dialog, lst1);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The root, "C:\", is three characters long and has no folder above it.
    if (folder.size() > 3)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"..\\"));
    // Without the callback folders are listed; with it, they appear only if its flags include
    // SHCONTF_FOLDERS.
    const bool listFolders = !listEntries || (listEntries(dialog, folder) & SHCONTF_FOLDERS);
    std::vector<std::u16string> folders;
    if (listFolders)
        folders = namesMatching(folder + u"*", true);
    std::erase_if(folders, [&](const std::u16string& name) { return showEntry && !showEntry(folder, folder + name); });
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    // The trailing backslash marks a row as a folder. listChosen and accept go by it, and no file
    // name can contain one.
    for (const std::u16string& name : folders)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((name + u"\\").c_str()));
    if (mode != Mode::Folder)
    {
        // A wildcard typed by the user takes precedence over the chosen type, and stays in force
        // across folders until another type is chosen.
        std::u16string patterns = customPattern;
        if (patterns.empty())
            patterns = filterIndex < filters.size() ? filters[filterIndex].patterns : u"*.*";
        // One file can match several patterns, as "a.txt" does with "*.txt;a*"; the set lets it
        // into the list once.
        std::set<std::u16string> seen;
        std::vector<std::u16string> files;
        std::size_t at = 0;
        while (at <= patterns.size())
        {
            std::size_t end = patterns.find(u';', at);
            if (end == std::u16string::npos)
                end = patterns.size();
            const std::u16string pattern = patterns.substr(at, end - at);
            // An empty piece, as between two semicolons, is skipped; otherwise the search would be
            // for the folder path alone.
            if (!pattern.empty())
                for (std::u16string& name : namesMatching(folder + pattern, false))
                    if (seen.insert(name).second)
                        files.push_back(std::move(name));
            at = end + 1;
        }
        std::sort(files.begin(), files.end(), lessIgnoringCase);
        for (const std::u16string& name : files)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

void FileDialog::tell(UINT code)
{
    if (changed)
        changed(dialog, code);
}

// A single click comes with open false: it copies a file's name to the field and does nothing for
// a folder. A double click or Return comes with open true and enters the folder or accepts the
// file.
void FileDialog::listChosen(bool open)
{
    const int index = static_cast<int>(SendMessageW(GetDlgItem(dialog, lst1), LB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    const std::u16string entry = listEntry(index);
    if (entry.ends_with(u'\\'))
    {
        if (open)
            showFolder(joinPath(folder, entry));
        return;
    }
    // acceptName reads the name back from this field, and so does a callback asking for the path
    // on CDN_SELCHANGE, so it must be filled before either.
    SetWindowTextW(GetDlgItem(dialog, edt1), reinterpret_cast<LPCWSTR>(entry.c_str()));
    if (open)
        acceptName();
    else
        tell(CDN_SELCHANGE);
}

void FileDialog::accept()
{
    HWND list = GetDlgItem(dialog, lst1);
    const int index = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    if (mode == Mode::Folder)
    {
        const std::u16string entry = index >= 0 ? listEntry(index) : std::u16string();
        // With the focus in the list, a folder row is entered; from the button, it is the answer.
        // In "C:\a\", the row "b\" then gives "C:\a\b", while "..\" or no row gives the shown
        // folder, "C:\a".
        if (GetFocus() == list && entry.ends_with(u'\\'))
            showFolder(joinPath(folder, entry));
        else
            finish(entry.ends_with(u'\\') && entry != u"..\\" ? joinPath(folder, entry)
                                                              : joinPath(folder, u""));
        return;
    }
    // Return in the list opens what is chosen there.
    if (GetFocus() == list && index >= 0)
        listChosen(true);
    else
        acceptName();
}

void FileDialog::acceptNames(const std::vector<std::u16string>& names)
{
    // All names are checked before chosenNames is set, so one bad name means that none is taken.
    // Each must be a plain name in the folder shown, without a path or wildcard.
    for (const std::u16string& name : names)
    {
        const std::u16string path = joinPath(folder, name);
        const bool plainName = name.find_first_of(u"\\/:*?") == std::u16string::npos;
        if (!plainName || isFolder(path))
        {
            // One name that cannot be chosen: the field stays to be corrected.
            selectName();
            return;
        }
        if (fileMustExist && attributesOf(path) == INVALID_FILE_ATTRIBUTES)
        {
            refuseName(fileNotFoundText(name));
            return;
        }
    }
    chosenNames = names;
    // For several names the chosen path is their folder, without a trailing backslash unless it is
    // the root.
    finish(joinPath(folder, u""));
}

void FileDialog::acceptName()
{
    std::u16string name = nameText();
    if (multiple && mode == Mode::Open && name.find(u'"') != std::u16string::npos)
    {
        const std::vector<std::u16string> names = quotedNames(name);
        if (names.size() > 1)
        {
            acceptNames(names);
            return;
        }
        // A single quoted name goes on as if typed without quotes; empty quotes leave nothing to
        // accept.
        name = names.empty() ? std::u16string() : names[0];
    }
    if (name.empty())
        return;
    if (name.find_first_of(u"*?") != std::u16string::npos)
    {
        // A wildcard filters the list rather than ending the dialog. It is tested before the path
        // is looked up, since it names no one file.
        customPattern = name;
        fillList();
        return;
    }
    std::u16string path = joinPath(folder, name);
    if (isFolder(path))
    {
        showFolder(path);
        SetWindowTextW(GetDlgItem(dialog, edt1), u"");
        return;
    }
    // For "C:\a\b.txt" this is 5, so the part before it, "C:\a\", is the folder checked below.
    // joinPath puts a backslash after the drive, so rfind finds one.
    const std::size_t nameStart = path.rfind(u'\\') + 1;
    const bool exists = attributesOf(path) != INVALID_FILE_ATTRIBUTES;
    const bool folderExists = isFolder(path.substr(0, std::max<std::size_t>(nameStart, 3)));
    if (!folderExists)
    {
        refuseName(folderNotFoundText(name));
        return;
    }
    if (mode == Mode::Open && fileMustExist && !exists)
    {
        refuseName(fileNotFoundText(name));
        return;
    }
    // The dot is sought from the name on, so one in a folder's name does not count. With the
    // extension "txt", "report" becomes "report.txt", while "v1.2" or the name of an existing file
    // stays as typed.
    if (mode == Mode::Save && !exists && !defaultExtension.empty() &&
        path.find(u'.', nameStart) == std::u16string::npos)
        path += u"." + defaultExtension;
    finish(path);
}

void FileDialog::refuseName(const std::u16string& text)
{
    static_cast<void>(MessageBoxW(dialog, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING));
    selectName();
}

void FileDialog::selectName()
{
    HWND field = GetDlgItem(dialog, edt1);
    SetFocus(field);
    // 0 and -1 select the whole field, so the next typing replaces the refused name.
    SendMessageW(field, EM_SETSEL, 0, -1);
}

void FileDialog::finish(std::u16string path)
{
    chosenPath = std::move(path);
    // The filter is copied only on acceptance, so browsing the types and then cancelling leaves
    // chosenFilter alone.
    chosenFilter = filterIndex;
    accepted = true;
    done = true;
}

LRESULT FileDialog::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
    {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED)
            accept();
        else if (id == IDCANCEL && code == BN_CLICKED)
            done = true;
        else if (id == lst1 && code == LBN_SELCHANGE)
            listChosen(false);
        else if (id == lst1 && code == LBN_DBLCLK)
            listChosen(true);
        else if (id == cmb1 && code == LBN_SELCHANGE)
        {
            const LRESULT chosen = SendMessageW(GetDlgItem(dialog, cmb1), LB_GETCURSEL, 0, 0);
            filterIndex = chosen < 0 ? 0 : static_cast<std::size_t>(chosen);
            // Must be cleared before the list is filled, or the typed wildcard would still hide
            // the type just chosen.
            customPattern.clear();
            fillList();
            tell(CDN_TYPECHANGE);
        }
        return 0;
    }
    case WM_CLOSE:
        done = true;
        return 0;
    case CDM_GETSPEC:
        return copyOut(nameText(), wParam, lParam);
    case CDM_GETFILEPATH:
        // The path is built from the field as it stands, so it may name something that does not
        // exist.
        return copyOut(joinPath(folder, nameText()), wParam, lParam);
    case CDM_GETFOLDERPATH:
        // Joining an empty name drops the trailing backslash: "C:\a\" is reported as "C:\a", the
        // root as "C:\".
        return copyOut(joinPath(folder, u""), wParam, lParam);
    case CDM_SETCONTROLTEXT:
        SetWindowTextW(GetDlgItem(dialog, static_cast<int>(wParam)), reinterpret_cast<LPCWSTR>(lParam));
        return 0;
    case BFFM_SETSELECTIONW:
        // A null is ignored, and a path that is no folder leaves the list as it is. A relative
        // path is taken from "C:\", not from the folder shown.
        if (lParam)
            showFolder(joinPath(u"C:\\", reinterpret_cast<const char16_t*>(lParam)));
        return 0;
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

} // namespace win32
