#pragma once

// The registered window classes. A class is found by name (without regard
// to case) or atom, for the module instance that registered it, or from any
// instance when it is a global class.
//
// Threads: any thread; the table has one lock.

#include "platform/win32/user32window.h"

#include <memory>
#include <string>

namespace win32
{

struct WindowClass
{
    WNDCLASSEXW info{}; // lpszClassName and lpszMenuName point into the strings below
    std::u16string name;
    std::u16string menuName;
    ATOM atom = 0;
    int windows = 0; // windows of the class that exist; guarded by the table's lock
};

class WindowClassTable
{
public:
    static WindowClassTable& instance();

    // The atom, or 0 with the last error set.
    [[nodiscard]] ATOM add(const WNDCLASSEXW& info);
    [[nodiscard]] bool remove(LPCWSTR nameOrAtom, HINSTANCE instance);
    // Null when no class of that name is registered for the instance.
    [[nodiscard]] std::shared_ptr<WindowClass> find(LPCWSTR nameOrAtom, HINSTANCE instance);
    // Counts the windows of a class (delta +1 at creation, -1 at destruction).
    void countWindow(WindowClass& windowClass, int delta);

private:
    struct Impl;
    WindowClassTable();
    std::unique_ptr<Impl> impl;
};

} // namespace win32
