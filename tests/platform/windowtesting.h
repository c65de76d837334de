#pragma once

// Helpers of the window tests: a window class that records the messages its
// windows receive and lets a test answer some of them, and a fixture that
// pumps the queue and cleans up the windows a test left.

#include "platform/win32.h"
#include "platform/win32/user32input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace windowtesting
{

// These tests show no windows on a display, also where a display is set; the
// presenter is chosen at the first window, after the static initialisers.
inline const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

struct Received
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingClass
{
public:
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    explicit RecordingClass(std::u16string className, UINT style = 0, HBRUSH background = nullptr,
                            int windowBytes = 0)
        : name(std::move(className))
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.style = style;
        info.lpfnWndProc = &RecordingClass::procedure;
        info.cbWndExtra = windowBytes;
        info.hbrBackground = background;
        info.lpszClassName = name.c_str();
        info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        atom = RegisterClassExW(&info);
        registry()[name] = this;
    }
    ~RecordingClass()
    {
        registry().erase(name);
        UnregisterClassW(name.c_str(), nullptr);
    }

    // The messages of one window, only those listed (all when the list is empty).
    std::vector<UINT> messagesOf(HWND window, std::initializer_list<UINT> only = {}) const
    {
        std::vector<UINT> seen;
        for (const Received& r : log)
            if (r.window == window &&
                (only.size() == 0 || std::find(only.begin(), only.end(), r.message) != only.end()))
                seen.push_back(r.message);
        return seen;
    }
    // The last message of that number to that window.
    std::optional<Received> last(HWND window, UINT message) const
    {
        for (auto r = log.rbegin(); r != log.rend(); ++r)
            if (r->window == window && r->message == message)
                return *r;
        return std::nullopt;
    }

    HWND create(LPCWSTR title, DWORD style, RECT r, HWND parent = nullptr, DWORD exStyle = 0, int id = 0)
    {
        return CreateWindowExW(exStyle, name.c_str(), title, style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                               nullptr, nullptr);
    }

    std::u16string name;
    ATOM atom = 0;
    std::vector<Received> log;
    Handler handler; // answers in place of DefWindowProcW when it gives a value

private:
    static std::map<std::u16string, RecordingClass*>& registry()
    {
        static std::map<std::u16string, RecordingClass*> classes;
        return classes;
    }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        WCHAR className[64] = {};
        GetClassNameW(window, className, 64);
        auto found = registry().find(className);
        if (found == registry().end())
            return DefWindowProcW(window, message, wParam, lParam);
        RecordingClass& self = *found->second;
        self.log.push_back(Received{window, message, wParam, lParam});
        if (self.handler)
            if (std::optional<LRESULT> answer = self.handler(window, message, wParam, lParam))
                return *answer;
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

// Reads and dispatches everything waiting (key presses translated).
inline void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline POINT screenPoint(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

// Paints its client area in the colour it holds in its window bytes, in WM_PAINT.
inline void paintSolid(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, 0)));
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

inline COLORREF pixelOf(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

class WindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        std::vector<HWND> left;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM list)
            {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&left));
        for (HWND w : left)
            DestroyWindow(w);
        pump();
        for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_LCONTROL, VK_LMENU})
            if (GetKeyState(key) < 0)
                win32::injectKey(key, false);
        pump();
    }
};

} // namespace windowtesting
