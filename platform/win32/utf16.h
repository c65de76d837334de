#pragma once

// UTF-16 and UTF-8, for the names that the layer hands to the host and reads
// back from it (library paths, thread names, file names).

#include "platform/win32/wintypes.h"

#include <string>

namespace win32
{

// Converts a zero-terminated UTF-16 text. False (out unspecified) when the
// text holds an unpaired surrogate, which has no UTF-8 form.
bool utf16ToUtf8(LPCWSTR text, std::string& out);

// Converts a host text; bytes that are not UTF-8 read as U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);

} // namespace win32
