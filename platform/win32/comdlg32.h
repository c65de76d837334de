#pragma once

// The common file dialogs: choosing a file to open or a name to save under,
// in a dialog of our own drawn with the system's controls: the folder shown
// ("Look in:"), a list of its folders and of the files that match the type
// chosen ("Files of type:"), the name field ("File name:") and OK and
// Cancel. It works with the keyboard alone: Tab moves between the parts, the
// arrows and the first letters move in the lists, Return in the list opens
// a folder ("..\" is the folder above) or chooses a file, Backspace there
// goes up, and a name (or a path, absolute or from the folder shown) typed
// with Return chooses that file or opens that folder; a name with * or ?
// filters the list. Escape cancels. A name typed in a folder that is not
// there, or with OFN_FILEMUSTEXIST a file that is not there, is refused with
// a message box that names it and says what is missing; the dialog stays
// with the name selected in its field, to be corrected.
//
// A file chosen is written as its full path. With OFN_ALLOWMULTISELECT
// (open only) several names of the folder shown may be typed at once, each
// in double quotes; they are written as the folder, a null, each name ended
// by a null, and one more null (nFileOffset: the first name); one file
// chosen so is its full path followed by two nulls. Every name must be a
// plain name that may be chosen, else none is. A buffer too small for what
// was chosen fails with FNERR_BUFFERTOOSMALL and the size needed (in
// characters, at most 0xFFFF) in its first character; nothing else is
// written. A hook (OFN_ENABLEHOOK) gets a child window of
// the dialog, empty at first: WM_INITDIALOG with the record, WM_NOTIFY with
// CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE and CDN_TYPECHANGE, and
// WM_DESTROY; it may send the dialog (its parent) the CDM_* messages and move
// it, and may place its window (with windows of its own inside) below the
// dialog's parts by CDN_INITDONE: the dialog then grows down around it. The
// dialog runs modally: its owner is disabled until it closes.
//
// Threads: the calling thread runs the dialog's message loop.

#include "platform/win32/kernel32file.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND hookWindow, UINT message, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of zero-ended texts (a name to show, then patterns joined by
    // ";"), ended by an empty text.
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;    // 1-based; the pair chosen when the dialog ends
    LPWSTR lpstrFile;      // the start name in, the chosen path out
    DWORD nMaxFile;        // characters of lpstrFile
    LPWSTR lpstrFileTitle; // the chosen name without folder; may be null
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // where the name begins in lpstrFile
    WORD nFileExtension; // where the extension begins (0: none)
    LPCWSTR lpstrDefExt; // added to a name without extension when saving
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// What CommDlgExtendedError tells after a dialog answered FALSE: 0 when the
// user cancelled.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003; // the first WORD of lpstrFile holds the size needed
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
DWORD CommDlgExtendedError();

namespace win32
{
// What every dialog of this library leaves for CommDlgExtendedError on the calling thread.
void setCommonDialogError(DWORD error);
} // namespace win32

// Both answer TRUE with the chosen path in lpstrFile, FALSE when cancelled
// or failed (CommDlgExtendedError tells which).
BOOL GetOpenFileNameW(LPOPENFILENAMEW record);
BOOL GetSaveFileNameW(LPOPENFILENAMEW record);

// The dialog's parts, by control ID.
inline constexpr int stc2 = 1089; // "Files of type:"
inline constexpr int stc3 = 1090; // "File name:"
inline constexpr int stc4 = 1091; // "Look in:"
inline constexpr int stc1 = 1088; // the folder shown
inline constexpr int lst1 = 1120; // the folder's contents
inline constexpr int cmb1 = 1136; // the types
inline constexpr int edt1 = 1152; // the name

// Notifications to the hook.
struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
struct OFNOTIFYW
{
    NMHDR hdr;
    LPOPENFILENAMEW lpOFN;
    LPWSTR pszFile;
};
inline constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
inline constexpr UINT CDN_INITDONE = CDN_FIRST;
inline constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
inline constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
inline constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

// Messages to the dialog: wParam the buffer's characters, lParam the
// buffer; they answer the characters needed with the terminator (the text
// is copied only when it fits).
inline constexpr UINT CDM_GETSPEC = WM_USER + 100;     // the name field's text
inline constexpr UINT CDM_GETFILEPATH = WM_USER + 101; // the folder and the name field's text
inline constexpr UINT CDM_GETFOLDERPATH = WM_USER + 102;
inline constexpr UINT CDM_SETCONTROLTEXT = WM_USER + 104; // wParam: a control ID; lParam: the text
