#pragma once

// Global atoms: short names (at most 255 characters, compared without
// regard to case) that the processes of the user's session (usersession.h)
// share by a 16-bit number, counted per add. A program hands a text to
// another process by adding it and passing the number. String atoms are
// 0xC000..0xFFFF; an integer atom (MAKEINTATOM of 1..0xBFFF, or the text
// "#" followed by its decimal number) is its own number and is not stored.
//
// The table lies in a file of the session's folder, locked while one call
// reads and changes it, so processes see one table. As on Windows, atoms a
// process added and never deleted outlive it.
//
// Threads: any.

#include "platform/win32/wintypes.h"

using ATOM = WORD; // as user32window.h has it

// The atom of the name, its count raised when it exists; 0 with the last
// error set for a null or empty name, one of 256 characters or more, a full
// table or no session folder.
ATOM GlobalAddAtomW(LPCWSTR name);
// Copies the name (at most size - 1 characters and a null) into the buffer;
// the number of characters copied, 0 with the last error set for an atom
// that does not exist or a buffer of no size.
UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size);
// Lowers the atom's count, removing it at 0. 0 on success, else the atom
// with the last error set.
ATOM GlobalDeleteAtom(ATOM atom);
