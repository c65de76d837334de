#pragma once

// systemText: a text that a system function writes into a caller's buffer,
// whatever its length (the program's file, the temporary folder, the system
// folder, which StandardFolders asks for). The function is asked with a
// buffer of FNPath::kNativeSize characters and answers the text's length
// without the terminator; when the buffer is too small it answers a number
// no smaller than the buffer (GetTempPathW the size it needs, terminator
// included; GetModuleFileNameW the size given, the text cut to fit), and it
// is asked again with a buffer as large as it needs. An answer exactly as
// large as the buffer is such a cut text, never a whole one.
//
// Empty when the function fails (answers 0), or when the text is longer
// than any path the system's functions take. It holds no state: any thread
// may call it, with a function that thread may call.

#include "base/fstring.h"
#include "files/fnpath.h"

#include <algorithm>
#include <string>

// The longest text asked of the system: the longest path its functions
// take.
inline constexpr DWORD kLongestSystemText = 32768;

// ask(buffer, size) writes into buffer and answers as described above.
template <typename Ask> String systemText(Ask ask)
{
    std::u16string text(FNPath::kNativeSize, u'\0');
    for (;;)
    {
        const DWORD size = static_cast<DWORD>(text.size());
        const DWORD length = ask(text.data(), size);
        if (length == 0)
            return String();
        if (length < size)
            return String(ConstString(text.c_str()));
        if (size >= kLongestSystemText)
            return String();
        text.assign(std::min(std::max(length, 2 * size), kLongestSystemText), u'\0');
    }
}
