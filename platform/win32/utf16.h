#pragma once

// UTF-16 to UTF-8, for the names that the layer hands to the host (library
// paths, thread names).

#include "platform/win32/wintypes.h"

#include <string>

namespace win32
{

// Converts a zero-terminated UTF-16 text. False (out unspecified) when the
// text holds an unpaired surrogate, which has no UTF-8 form.
bool utf16ToUtf8(LPCWSTR text, std::string& out);

} // namespace win32
