#pragma once

// Dropped files: a CF_HDROP block (user32clipboard.h) is a DROPFILES header
// followed by the names, each ending in a zero, and one more zero after the
// last. The block comes from outside (another party's data object), so the
// names are read only within it.

#include "platform/win32/wintypes.h"

using HDROP = struct HDROP__*;

struct DROPFILES
{
    DWORD pFiles; // offset of the first name from the block's start
    POINT pt;     // the drop point
    BOOL fNC;     // whether the point lies in a window's non-client area
    BOOL fWide;   // 16-bit names (else 8-bit in the system code page)
};
static_assert(sizeof(DROPFILES) == 20);

// With index 0xFFFFFFFF the number of names. Otherwise, with a null buffer,
// the length of that name without its zero; with a buffer, the name copied
// (cut to size - 1 characters, always terminated) and the characters
// copied. 0 for an index outside the list or a damaged block.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
