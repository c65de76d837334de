#pragma once

// FileDialog: the one dialog behind the common file dialogs (comdlg32.h)
// and the folder browser (shell32browse.h). It shows a folder, lists its
// folders and the files matching the chosen type, and lets the user choose
// a file, a name to save under or a folder, with the mouse or the keyboard
// alone (see comdlg32.h for the keys). It runs modally over its owner.
//
// Threads: the thread that runs it, which owns its windows.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

#include <functional>
#include <string>
#include <vector>

namespace win32
{

class FileDialog
{
public:
    enum class Mode
    {
        Open,
        Save,
        Folder
    };
    struct Filter
    {
        std::u16string name;
        std::u16string patterns; // joined by ";"
    };

    explicit FileDialog(Mode mode) : mode(mode) {}

    // What the caller sets before run.
    std::u16string title;
    HWND owner = nullptr;
    std::u16string startFolder; // a Windows path; empty: the current directory
    std::u16string startName;
    std::vector<Filter> filters;
    std::size_t filterIndex = 0; // 0-based
    bool fileMustExist = false;
    // Open mode: several names of the folder shown may be typed at once, each
    // in double quotes ("a.syx" "b.syx"); chosenNames then holds them.
    bool multiple = false;
    std::u16string defaultExtension; // without the point, added when saving a name without one
    // Called once the dialog and its controls exist, before it is shown.
    std::function<void(HWND dialog)> created;
    // Called with CDN_FOLDERCHANGE, CDN_SELCHANGE and CDN_TYPECHANGE.
    std::function<void(HWND dialog, UINT code)> changed;
    // The folder browser's filter, when set: which kinds of entries a folder
    // lists (SHCONTF_FOLDERS: its folders), and whether an entry (its whole
    // path, in the folder shown) is shown. Both asked each time the list is filled.
    std::function<DWORD(HWND dialog, const std::u16string& folder)> listEntries;
    std::function<bool(const std::u16string& folder, const std::u16string& entry)> showEntry;

    // Runs the dialog until the user chooses or cancels; true with the
    // choice in chosenPath and chosenFilter. False also when the dialog
    // could not be made (failed then tells).
    [[nodiscard]] bool run();
    // The file chosen, or, when several were (chosenNames not empty), their
    // folder (no trailing backslash but at the root).
    std::u16string chosenPath;
    std::vector<std::u16string> chosenNames;
    std::size_t chosenFilter = 0;
    bool failed = false;

    // The folder shown (ending in a backslash) and the name field's text.
    const std::u16string& currentFolder() const { return folder; }
    std::u16string nameText() const;

private:
    static LRESULT procedure(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void makeControls();
    // The type list is made as tall as its types need.
    void fitTypeList();
    void showFolder(std::u16string path);
    void fillList();
    void listChosen(bool open);
    // OK: what is chosen in the list when it has the focus, else the name field.
    void accept();
    // The name field: a file is chosen, a folder opened, a pattern filters.
    void acceptName();
    // Several quoted names typed at once: all of them are chosen, or, when
    // one is not a file that may be chosen, none.
    void acceptNames(const std::vector<std::u16string>& names);
    // A name that names nothing to choose (a file or folder that is not
    // there): the user is told so in a message box over the dialog, which
    // stays open with the name selected in its field to be corrected.
    void refuseName(const std::u16string& text);
    // The name field with the keyboard and all of its text selected.
    void selectName();
    void finish(std::u16string path);
    void tell(UINT code);
    std::u16string listEntry(int index) const;

    Mode mode;
    HWND dialog = nullptr;
    std::u16string folder;
    std::u16string customPattern; // typed with wildcards, in place of the type's patterns
    bool done = false;
    bool accepted = false;
};

} // namespace win32
