// Another process of the session.
//
//   sessionpeer CLASS TEXT   finds the window of the class and posts it an
//                            application message carrying a global atom of
//                            the text. Exits with 0 when the message was
//                            posted, 2 when no window of the class was
//                            found, 3 when the post failed.
//   sessionpeer --claim CLASS
//                            makes a window of the class, writes "claimed"
//                            or "unclaimed" (whether its process holds the
//                            class for the session) and a newline, and keeps
//                            the window until its standard input ends;
//                            meanwhile it writes "heard N" and a newline for
//                            each message WM_USER + 42 with wParam N that
//                            reaches the window.

#include "platform/win32.h"
#include "platform/win32/kernel32atom.h"
#include "platform/win32/sessionwindows.h"

#include <cstdio>
#include <string>
#include <thread>

namespace
{
constexpr UINT kProbe = WM_USER + 42;
constexpr UINT kInputEnded = WM_USER + 43;

LRESULT claimingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe)
    {
        std::printf("heard %llu\n", static_cast<unsigned long long>(wParam));
        std::fflush(stdout);
        return 0;
    }
    if (message == kInputEnded)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    const auto wide = [](const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); };
    if (std::string(argv[1]) == "--claim")
    {
        const std::u16string className = wide(argv[2]);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = claimingProcedure;
        windowClass.lpszClassName = className.c_str();
        HWND window = nullptr;
        if (!RegisterClassExW(&windowClass) ||
            !(window = CreateWindowExW(0, className.c_str(), nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                       nullptr, nullptr, nullptr, nullptr)))
            return 1;
        std::printf("%s\n", win32::findSessionWindow(className) ? "claimed" : "unclaimed");
        std::fflush(stdout);
        std::thread input(
            [window]
            {
                while (std::getchar() != EOF)
                {
                }
                PostMessageW(window, kInputEnded, 0, 0);
            });
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        input.join();
        return 0;
    }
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
