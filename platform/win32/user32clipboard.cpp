/*
 * Offers the clipboard calls on top of the process clipboard, which holds the data, and adds two
 * things of its own: which thread has it open, and the names of registered formats. Both sit in
 * one shared record under one mutex. A thread calls OpenClipboard, then empties, sets or gets
 * data, then closes; the calls that only ask which formats exist work without opening.
 */
#include "platform/win32/user32clipboard.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/processclipboard.h"
#include "platform/win32/user32text.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

// An openThread of 0 means nobody has it open. A name's position gives its format number, so names
// are only appended, never removed or reordered.
struct ClipboardAccess
{
    std::mutex lock;
    DWORD openThread = 0;              // guarded by lock
    std::vector<std::u16string> names; // registered formats from 0xC000; guarded by lock
};

ClipboardAccess& access()
{
    static ClipboardAccess* shared = new ClipboardAccess; // never destroyed
    return *shared;
}

// Whether the calling thread has the clipboard open; sets the last error when not.
bool openHere()
{
    // The answer stays true after the lock is released: while this thread is the opener, no other
    // thread can open or close the clipboard.
    ClipboardAccess& a = access();
    std::lock_guard guard(a.lock);
    if (a.openThread != GetCurrentThreadId())
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

std::u16string folded(std::u16string text)
{
    // CharLowerW takes a single character in place of a pointer when the high bits are zero, and
    // returns it the same way: 0x41 comes back as 0x61.
    for (char16_t& c : text)
        c = static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(
            CharLowerW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c)))));
    return text;
}

} // namespace

BOOL OpenClipboard(HWND)
{
    ClipboardAccess& a = access();
    std::lock_guard guard(a.lock);
    const DWORD self = GetCurrentThreadId();
    // Opening again on the same thread succeeds but is not counted; one CloseClipboard ends it.
    if (a.openThread != 0 && a.openThread != self)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    a.openThread = self;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardAccess& a = access();
    std::lock_guard guard(a.lock);
    if (a.openThread != GetCurrentThreadId())
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    a.openThread = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!openHere())
        return FALSE;
    win32::clipboardEmpty();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block)
{
    if (!openHere() || !block || format == 0)
        return nullptr;
    win32::clipboardPut(format, block);
    return block;
}

HANDLE GetClipboardData(UINT format)
{
    if (!openHere())
        return nullptr;
    return win32::clipboardGet(format);
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return win32::clipboardHas(format);
}

int CountClipboardFormats()
{
    return static_cast<int>(win32::clipboardFormats().size());
}

UINT EnumClipboardFormats(UINT format)
{
    const std::vector<UINT> formats = win32::clipboardFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto found = std::find(formats.begin(), formats.end(), format);
    // The test for end comes first, so the iterator is never moved past it. With formats 13 and 1
    // held in that order, 0 gives 13, 13 gives 1, and 1 gives 0.
    if (found == formats.end() || ++found == formats.end())
        return 0;
    return *found;
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    if (!name || !*name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string key = folded(reinterpret_cast<const char16_t*>(name));
    ClipboardAccess& a = access();
    std::lock_guard guard(a.lock);
    // The spelling first registered is the one kept; both sides are folded only to compare.
    for (std::size_t i = 0; i < a.names.size(); ++i)
        if (folded(a.names[i]) == key)
            return kFirstRegistered + static_cast<UINT>(i);
    // The difference is 16383, so a list of that size still takes one more name, which gets
    // 0xFFFF.
    if (a.names.size() > kLastRegistered - kFirstRegistered)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    a.names.emplace_back(reinterpret_cast<const char16_t*>(name));
    return kFirstRegistered + static_cast<UINT>(a.names.size() - 1);
}

int GetClipboardFormatNameW(UINT format, LPWSTR name, int size)
{
    // Refusing lower numbers also keeps the unsigned subtraction below from wrapping round.
    if (!name || size <= 0 || format < kFirstRegistered)
        return 0;
    ClipboardAccess& a = access();
    std::lock_guard guard(a.lock);
    const std::size_t index = format - kFirstRegistered;
    if (index >= a.names.size())
        return 0;
    const std::u16string& text = a.names[index];
    // The size counts the terminator: with a size of 5, a name of 10 units is cut to 4, and 4 is
    // returned.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.begin(), count, reinterpret_cast<char16_t*>(name));
    name[count] = 0;
    return static_cast<int>(count);
}
