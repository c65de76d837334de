#pragma once

// The clipboard: format blocks (global memory, kernel32memory.h) by format
// number, or the data object put there through OLE (ole32dataobject.h),
// which renders a format when it is first asked for. It is the clipboard of
// the process (processclipboard.h); nothing reaches the display's.
//
// 8-bit and 16-bit text stand in for each other: asking for CF_TEXT where
// only CF_UNICODETEXT is held converts it with the system code page, and the
// other way round.
//
// Threads: any thread; the clipboard is open to one thread at a time.

#include "platform/win32/wintypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// Opens the clipboard for the calling thread (the window is not used here);
// FALSE while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops the content (blocks and data object); the clipboard must be open.
BOOL EmptyClipboard();
// Hands the block over to the clipboard, replacing that format's block; the
// clipboard must be open. Answers the block, null on failure.
HANDLE SetClipboardData(UINT format, HANDLE block);
// The clipboard's block of that format (it stays the clipboard's); the
// clipboard must be open. Null when the format is not there.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one (0: the first); 0 after the last.
UINT EnumClipboardFormats(UINT format);
// The number of a named format, 0xC000 and above, the same for a name
// given again (names compare without case); 0 for an empty name.
UINT RegisterClipboardFormatW(LPCWSTR name);
// The name of a registered format; 0 for the standard formats.
int GetClipboardFormatNameW(UINT format, LPWSTR name, int size);
