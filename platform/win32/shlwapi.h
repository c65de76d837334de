#pragma once

// Path text helpers of the shell's light-weight utility library.

#include "platform/win32/wintypes.h"

// Cuts a path text to its root in place: "C:\a\b" gives "C:\", "C:a" gives
// "C:", "\a" gives "\", "\\server\share\a" gives "\\server\share". A text
// without a root becomes empty and gives FALSE.
BOOL PathStripToRootW(LPWSTR path);
