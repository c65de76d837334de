/*
 * Keeps the process's registered window classes in one list, looked up by name or atom.
 * Registration copies the caller's description and texts into a shared entry, and lookups hand out
 * shared references to it. One lock covers the list, the atom counter and each class's window
 * count, so the check for remaining windows and the removal happen in one step.
 */
#include "platform/win32/windowclass.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32resource.h"
#include "platform/win32/user32text.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace win32
{

namespace
{
// Atoms of window classes start where integer resource names end, as on Windows.
constexpr ATOM firstAtom = 0xC000;
// The largest number of window bytes a class may ask for.
constexpr int maximumWindowBytes = 40;

// Folds only A to Z, so "Edit" and "EDIT" match while accented letters must agree exactly.
std::u16string folded(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}
} // namespace

struct WindowClassTable::Impl
{
    std::mutex lock; // guards everything below and WindowClass::windows
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = firstAtom;

    // The caller must hold the lock, and use the iterator only while holding it, since add and
    // remove change the vector.
    std::vector<std::shared_ptr<WindowClass>>::iterator findLocked(LPCWSTR nameOrAtom, HINSTANCE instance)
    {
        const bool byAtom = IS_INTRESOURCE(nameOrAtom);
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom));
        // An atom is a number in a pointer's place and must not be read as text, so the name stays
        // empty then.
        const std::u16string name = byAtom ? std::u16string() : folded(nameOrAtom);
        auto matches = [&](const std::shared_ptr<WindowClass>& c)
        { return byAtom ? c->atom == atom : folded(c->name) == name; };
        // The instance's own class wins over a global class of the same name.
        auto own = std::find_if(classes.begin(), classes.end(),
                                [&](const std::shared_ptr<WindowClass>& c)
                                { return matches(c) && c->info.hInstance == instance; });
        if (own != classes.end())
            return own;
        // Reached only when the instance has no such class itself; the first global match in
        // registration order is taken.
        return std::find_if(classes.begin(), classes.end(),
                            [&](const std::shared_ptr<WindowClass>& c)
                            { return matches(c) && (c->info.style & CS_GLOBALCLASS); });
    }
};

WindowClassTable& WindowClassTable::instance()
{
    static WindowClassTable* table = new WindowClassTable; // never destroyed: windows may outlive statics
    return *table;
}

WindowClassTable::WindowClassTable() : impl(std::make_unique<Impl>()) {}

ATOM WindowClassTable::add(const WNDCLASSEXW& info)
{
    if (info.cbSize != sizeof(WNDCLASSEXW) || !info.lpfnWndProc || !info.lpszClassName ||
        IS_INTRESOURCE(info.lpszClassName) || !info.lpszClassName[0] || info.cbWndExtra < 0 ||
        info.cbWndExtra > maximumWindowBytes || info.cbClsExtra < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard guard(impl->lock);
    auto existing = impl->findLocked(info.lpszClassName, info.hInstance);
    // The lookup may have fallen back to another instance's global class. That one does not block
    // the name: this instance may register its own, which then hides the global one from it.
    if (existing != impl->classes.end() && (*existing)->info.hInstance == info.hInstance)
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto added = std::make_shared<WindowClass>();
    added->info = info;
    added->name = info.lpszClassName;
    if (info.lpszMenuName && !IS_INTRESOURCE(info.lpszMenuName))
    {
        added->menuName = info.lpszMenuName;
        // The copied description still points at the caller's texts, which may go away after the
        // call. Both pointers are turned to the entry's own strings, which stay put because the
        // entry is on the heap and the vector moves only the shared pointers. An integer menu name
        // is kept as it is.
        added->info.lpszMenuName = added->menuName.c_str();
    }
    added->info.lpszClassName = added->name.c_str();
    added->atom = impl->nextAtom++;
    impl->classes.push_back(added);
    return added->atom;
}

bool WindowClassTable::remove(LPCWSTR nameOrAtom, HINSTANCE instance)
{
    if (!nameOrAtom)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::lock_guard guard(impl->lock);
    auto found = impl->findLocked(nameOrAtom, instance);
    // A global class can be found from every instance but removed only by the one that registered
    // it.
    if (found == impl->classes.end() || (*found)->info.hInstance != instance)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if ((*found)->windows > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return false;
    }
    // Drops only the table's reference; whoever still holds one from find keeps a valid class.
    impl->classes.erase(found);
    return true;
}

std::shared_ptr<WindowClass> WindowClassTable::find(LPCWSTR nameOrAtom, HINSTANCE instance)
{
    if (!nameOrAtom)
        return nullptr;
    std::lock_guard guard(impl->lock);
    auto found = impl->findLocked(nameOrAtom, instance);
    return found != impl->classes.end() ? *found : nullptr;
}

// Takes the lock itself, so it must not be called with the lock held. The count it keeps is what
// remove checks.
void WindowClassTable::countWindow(WindowClass& windowClass, int delta)
{
    std::lock_guard guard(impl->lock);
    windowClass.windows += delta;
}

} // namespace win32
