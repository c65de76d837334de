/*
 * Keeps one table of resources for the process and answers the Windows lookup calls from it.
 * registerResource adds an entry, FindResourceW hands out the entry's address as the handle, and
 * LoadResource and SizeofResource read straight through that address. The lock covers searching
 * and changing the list but not reading through a handle, so an entry must stay registered while
 * its handle is in use.
 */
#include "platform/win32/kernel32resource.h"

#include "platform/win32/kernel32.h"

#include <list>
#include <mutex>
#include <string>
#include <variant>

namespace
{

// A type or a name: an integer identifier or a text in upper case.
using ResourceKey = std::variant<WORD, std::u16string>;

// The integer test comes first, because an identifier is not an address that can be read.
// RT_BITMAP gives the WORD 2 and "logo" gives "LOGO"; only a to z are folded. A number and a text
// never compare equal, as they are different alternatives of the variant.
ResourceKey keyOf(LPCWSTR text)
{
    if (IS_INTRESOURCE(text))
        return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(text));
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return upper;
}

struct Resource
{
    HMODULE module;
    ResourceKey type;
    ResourceKey name;
    const void* data;
    DWORD size;
};

// A resource's handle is the address of its entry, which a list never moves.
struct ResourceTable
{
    std::mutex lock;
    std::list<Resource> entries; // guarded by lock
};

ResourceTable& resourceTable()
{
    static ResourceTable* table = new ResourceTable; // never destroyed: handles may be used to the end
    return *table;
}

Resource* entryOf(HRSRC resource)
{
    return reinterpret_cast<Resource*>(resource);
}

} // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (!name || !type)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const ResourceKey typeKey = keyOf(type);
    const ResourceKey nameKey = keyOf(name);
    ResourceTable& table = resourceTable();
    std::lock_guard guard(table.lock);
    bool typeFound = false;
    for (Resource& entry : table.entries)
    {
        if (entry.module != module || entry.type != typeKey)
            continue;
        // Remembers that the type exists, which decides between the two errors after the loop.
        typeFound = true;
        if (entry.name == nameKey)
            return reinterpret_cast<HRSRC>(&entry);
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(entryOf(resource)->data);
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    if (!resource)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entryOf(resource)->size;
}

namespace win32
{

bool registerResource(HMODULE module, LPCWSTR type, LPCWSTR name, const void* data, DWORD size)
{
    if (!type || !name || !data)
        return false;
    // Must come before the lock is taken: unregisterResource locks the same mutex, which is not
    // recursive.
    unregisterResource(module, type, name);
    ResourceTable& table = resourceTable();
    std::lock_guard guard(table.lock);
    table.entries.push_back({module, keyOf(type), keyOf(name), data, size});
    return true;
}

void unregisterResource(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    if (!type || !name)
        return;
    const ResourceKey typeKey = keyOf(type);
    const ResourceKey nameKey = keyOf(name);
    ResourceTable& table = resourceTable();
    std::lock_guard guard(table.lock);
    table.entries.remove_if(
        [&](const Resource& entry)
        { return entry.module == module && entry.type == typeKey && entry.name == nameKey; });
}

} // namespace win32
