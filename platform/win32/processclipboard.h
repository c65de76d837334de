#pragma once

// The clipboard of the process: the text that the edit controls cut and
// copy to and paste from. It lives in the process only; nothing reaches the
// display's clipboard.
//
// Threads: any thread; it locks itself.

#include <string>

namespace win32
{

void setClipboardText(std::u16string text);
std::u16string clipboardText();

} // namespace win32
