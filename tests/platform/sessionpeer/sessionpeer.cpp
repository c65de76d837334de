// Another process of the session: finds the window of the class named by
// its first argument and posts it an application message carrying a global
// atom of its second argument. Exits with 0 when the message was posted, 2
// when no window of the class was found, 3 when the post failed.

#include "platform/win32.h"
#include "platform/win32/kernel32atom.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    const auto wide = [](const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); };
    HWND window = FindWindowW(wide(argv[1]).c_str(), nullptr);
    if (!window)
        return 2;
    const ATOM atom = GlobalAddAtomW(wide(argv[2]).c_str());
    if (!PostMessageW(window, WM_USER + 7, atom, 0))
    {
        GlobalDeleteAtom(atom);
        return 3;
    }
    return 0;
}
