/*
 * Implements the registry calls over small text files, and a separate lookup of the account name.
 * An open key handle carries a hive number and a path but no data. A call that reads or changes
 * stored keys therefore takes the lock, lets loadHive parse the hive's file into a local Hive,
 * works on that copy and, after a change, hands it to saveHive before returning. The copy is
 * dropped when the call ends, so nothing is cached between calls and an unsaved change is lost.
 * Queries, enumerations and value changes share these steps through actOnKey, while creating,
 * opening and deleting keys do them inline because they work on a path below the handle.
 */
#include "platform/win32/advapi32.h"

#include "platform/win32/com.h"
#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernelobject.h"
#include "platform/win32/shell32.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace win32;

// Indexed by the hive number that keyOf derives from a root key, so the order must follow the
// HKEY_ constants: 0x80000001 gives 1, HKEY_CURRENT_USER. The names are also the file names, so
// changing one would orphan its stored file.
const char* const hiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
// First line of a hive file. loadHive refuses a file that starts differently, so a change here
// makes existing files unreadable.
constexpr const char* kHeader = "QFREG 1";

// One stored value. The name keeps the caller's spelling for enumeration, while lookups use the
// upper-cased map key beside it.
struct Value
{
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// One stored key with its values. Subkeys are not nested here: they are separate entries of the
// hive's map, related by path prefix alone.
struct Key
{
    std::u16string path;
    std::map<std::u16string, Value> values; // by upper-cased name
};

// One hive as its file holds it: the keys by upper-cased path ("" the root).
struct Hive
{
    // The root entry must exist even in an empty hive, since actOnKey looks up root keys here like
    // others; loadHive adds it before reading. The map's sorting gives enumerations their order.
    std::map<std::u16string, Key> keys;
};

// What an open key handle refers to. It names the key instead of pointing at stored data, so it
// stays valid as an object when the key is deleted, and later calls then find nothing at its path.
// Both fields are const and can be read without the registry lock.
class RegistryKey : public KernelObject
{
public:
    RegistryKey(int hive, std::u16string path) : hive(hive), path(std::move(path)) {}
    const int hive;
    const std::u16string path;
};

// Guards the whole sequence of load, change and save, so that two threads cannot both start from
// the same old file and lose one change. The mutex is not recursive: code that holds it must not
// call a registry function that locks again.
std::mutex& registryLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed: calls may come at exit
    return *lock;
}

// Makes the form under which keys and values are looked up. It maps one character to one
// character, so the length stays the same and positions in an upper-cased path match those in the
// original.
std::u16string upper(const std::u16string& text)
{
    std::u16string result = text;
    for (char16_t& c : result)
        c = upperCaseName(c);
    return result;
}

// The names of a key path, without empty ones, joined by backslashes.
std::u16string normalPath(LPCWSTR text)
{
    std::u16string path;
    if (!text)
        return path;
    std::u16string name;
    // The loop has no end condition because the terminating null also ends a name: the last name
    // is added before the return. For example, "\Software\\App\" becomes "Software\App", and a
    // null or empty text gives the empty path.
    for (const char16_t* c = text;; ++c)
    {
        if (*c == u'\\' || *c == 0)
        {
            if (!name.empty())
                path += (path.empty() ? u"" : u"\\") + name;
            name.clear();
            if (*c == 0)
                return path;
        }
        else
        {
            name += *c;
        }
    }
}

// Splits a path made by normalPath into its names. It relies on that form: a doubled backslash
// would yield an empty name here. The empty path gives no names.
std::vector<std::u16string> namesOf(const std::u16string& path)
{
    std::vector<std::u16string> names;
    for (std::size_t start = 0; start < path.size();)
    {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos)
            end = path.size();
        names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Joins two normal paths without a stray backslash when either is empty, so a null subkey leaves
// the parent's path as it is and a key directly under the root gets no leading backslash.
std::u16string joined(const std::u16string& parent, const std::u16string& child)
{
    if (parent.empty())
        return child;
    return child.empty() ? parent : parent + u"\\" + child;
}

// Two lower-case digits a byte, high half first. Hex keeps spaces and line breaks in names or data
// from splitting a record, and "-" stands for no bytes because an empty field would vanish when
// loadHive splits the line at blanks.
std::string hexOf(const void* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* data = static_cast<const BYTE*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
    {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0xF];
    }
    return text.empty() ? "-" : text;
}

// The reverse of hexOf. It returns false for an odd number of digits or a pair that does not
// parse, and out may then hold the bytes converted so far.
bool bytesOf(const std::string& hex, std::vector<BYTE>& out)
{
    out.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        unsigned value = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1)
            return false;
        out.push_back(static_cast<BYTE>(value));
    }
    return true;
}

// Writes the characters' bytes as they lie in memory, so the file depends on the host's byte
// order: on a little-endian host "A" becomes "4100". textOf copies them back the same way.
std::string hexOfText(const std::u16string& text)
{
    return hexOf(text.data(), text.size() * sizeof(char16_t));
}

// Fails also on an odd number of bytes, which cannot be whole 16-bit characters. out is unchanged
// on failure.
bool textOf(const std::string& hex, std::u16string& out)
{
    std::vector<BYTE> bytes;
    if (!bytesOf(hex, bytes) || bytes.size() % 2 != 0)
        return false;
    out.assign(bytes.size() / 2, u'\0');
    if (!bytes.empty())
        std::memcpy(out.data(), bytes.data(), bytes.size());
    return true;
}

// The file of a hive; empty when there is no settings folder.
std::string hiveFile(int hive)
{
    LPWSTR folder = nullptr;
    HostPath host;
    // The folder is resolved only after the lookup succeeded, and it is freed on both outcomes
    // once the host path has been taken from it.
    const bool found = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK &&
                       resolveHostPath(folder, host) == ERROR_SUCCESS;
    CoTaskMemFree(folder);
    return found ? host.path + "/registry/" + hiveNames[hive] + ".reg" : std::string();
}

LSTATUS loadHive(int hive, Hive& out)
{
    out.keys.clear();
    // Creates the root entry, which has no "K" line in the file. It makes a hive without a file a
    // valid, empty one.
    out.keys[u""].path.clear();
    const std::string file = hiveFile(hive);
    if (file.empty())
        return ERROR_PATH_NOT_FOUND;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return ERROR_SUCCESS; // nothing stored yet
    // The file is read whole into memory: a size beyond any settings store
    // is a damaged or foreign file.
    struct stat status
    {
    };
    if (stat(file.c_str(), &status) != 0 || status.st_size > static_cast<off_t>(kMaxHiveFileSize))
        return ERROR_BADDB;
    std::string line;
    // An empty file fails here too, since it has no header line to read.
    if (!std::getline(in, line) || line != kHeader)
        return ERROR_BADDB;
    // A line is "K path" for a key or "V path name type data" for a value, with the type in
    // decimal and the rest in hex. On a little-endian host, "V 4100 - 4 01000000" is the default
    // value of key "A", a REG_DWORD of 1. A line that does not parse rejects the whole hive, so a
    // later save cannot drop the rest of it.
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        std::string path;
        fields >> kind >> path;
        std::u16string keyPath;
        if (!textOf(path, keyPath))
            return ERROR_BADDB;
        // Both kinds of line create the key if it is new, so a value does not depend on a "K" line
        // before it.
        Key& key = out.keys[upper(keyPath)];
        key.path = keyPath;
        if (kind == "K")
            continue;
        std::string name;
        std::string data;
        Value value;
        if (kind != "V" || !(fields >> name >> value.type >> data) || !textOf(name, value.name) ||
            !bytesOf(data, value.data) || value.data.size() > kMaxRegistryValueSize)
            return ERROR_BADDB;
        // std::move is just a cast here, so the index is computed from the name before the
        // assignment moves it away. If a name occurs twice in a key, the later line wins.
        key.values[upper(value.name)] = std::move(value);
    }
    return ERROR_SUCCESS;
}

// Makes the folder and those missing above it, from the top down. The search starts at 1 to skip
// the leading slash: "/a/b" makes "/a", then, with no slash left, the whole "/a/b". A folder that
// exists already is no error. New ones are open to the owner alone.
bool createFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Writes the hive to a new file and renames it over the old one.
LSTATUS saveHive(int hive, const Hive& data)
{
    const std::string file = hiveFile(hive);
    if (file.empty() || !createFolders(file.substr(0, file.rfind('/'))))
        return ERROR_PATH_NOT_FOUND;
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [upperPath, key] : data.keys)
    {
        // The root is left out because loadHive adds it itself. Other keys get a line even without
        // values, or empty keys would vanish on the next load.
        if (!upperPath.empty())
            text += "K " + hexOfText(key.path) + "\n";
        for (const auto& [upperName, value] : key.values)
            text += "V " + hexOfText(key.path) + " " + hexOfText(value.name) + " " +
                    std::to_string(value.type) + " " + hexOf(value.data.data(), value.data.size()) + "\n";
    }
    // The new file lies beside the old one, so the rename stays within one folder. O_TRUNC
    // discards what an interrupted save may have left under this name.
    const std::string fresh = file + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return static_cast<LSTATUS>(errorFromErrno(errno));
    std::size_t done = 0;
    // write may accept less than it was given, so the loop goes on from the bytes already done.
    while (done < text.size())
    {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
        {
            // The error is taken before close and unlink can overwrite errno. A write of 0 bytes
            // sets no errno and is reported as a full disk; otherwise the loop would never end.
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(fresh.c_str());
            return static_cast<LSTATUS>(errorFromErrno(error));
        }
        done += static_cast<std::size_t>(written);
    }
    // The data must reach the disk before the rename, or a crash could leave the hive's name on an
    // incomplete file. errno is kept because close may change it.
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced || ::rename(fresh.c_str(), file.c_str()) != 0)
    {
        ::unlink(fresh.c_str());
        return static_cast<LSTATUS>(errorFromErrno(synced ? errno : error));
    }
    return ERROR_SUCCESS;
}

// The hive and path of a handle: a root key or an open key.
bool keyOf(HKEY key, int& hive, std::u16string& path)
{
    // Root keys are fixed numbers rather than handles, so they are recognised before the handle
    // lookup: 0x80000002 becomes hive 2 with the empty path. Other values must be handles of a
    // RegistryKey, else the result is false and the outputs are untouched.
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    if (value >= 0x80000000u && value <= 0x80000002u)
    {
        hive = static_cast<int>(value - 0x80000000u);
        path.clear();
        return true;
    }
    auto open = objectFromHandleAs<RegistryKey>(reinterpret_cast<HANDLE>(key));
    if (!open)
        return false;
    hive = open->hive;
    path = open->path;
    return true;
}

// Makes a new object and handle for each call, so opening one key twice gives two handles that are
// closed separately. It does not check that the key exists; callers do that first.
HKEY openKey(int hive, const std::u16string& path)
{
    auto key = makeKernelObject<RegistryKey>(hive, path);
    return reinterpret_cast<HKEY>(openHandle(key.get()));
}

// Copies bytes to a caller's buffer of *size bytes, as the query functions do.
LSTATUS copyData(const std::vector<BYTE>& data, BYTE* target, DWORD* size)
{
    // Without a size pointer a caller may still ask for the type alone, but a buffer of unknown
    // size is refused.
    if (!size)
        return target ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(data.size());
    if (!target)
    {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed)
        std::memcpy(target, data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// On input *length counts the terminating null, on success it does not. "Run" needs *length of at
// least 4 and sets it to 3; with 3 it fails and reports 4. Nothing is written to the buffer on
// failure.
LSTATUS copyName(const std::u16string& name, LPWSTR target, DWORD* length)
{
    if (!target || !length)
        return ERROR_INVALID_PARAMETER;
    if (*length <= name.size())
    {
        *length = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(target, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// The direct subkeys of a key, in order.
std::vector<const Key*> childrenOf(const Hive& hive, const std::u16string& path)
{
    // The trailing backslash keeps neighbours with a common beginning apart: the prefix "APP\"
    // does not match "APP2\X". For the root the prefix is empty and matches all keys.
    const std::u16string prefix = path.empty() ? u"" : upper(path) + u"\\";
    std::vector<const Key*> children;
    for (const auto& [upperPath, key] : hive.keys)
    {
        if (upperPath.empty() || upperPath.compare(0, prefix.size(), prefix) != 0 ||
            upperPath.size() == prefix.size())
            continue;
        // A further backslash after the prefix means a deeper descendant. The returned pointers
        // refer into the hive and end with it, or when their key is erased.
        if (upperPath.find(u'\\', prefix.size()) == std::u16string::npos)
            children.push_back(&key);
    }
    return children;
}
// Runs act on the stored key that an open key names, with the registry
// locked and the key's hive loaded; act gets the hive's number (to save it
// after a change), the loaded hive and the key.
template <typename Act> LSTATUS actOnKey(HKEY key, Act act)
{
    // The handle is resolved before the lock, which is enough because its hive and path never
    // change. What the path leads to may change, so it is looked up after the lock is taken and
    // the file read. act runs under the lock and must call saveHive itself to keep a change.
    int hive = 0;
    std::u16string path;
    if (!keyOf(key, hive, path))
        return ERROR_INVALID_HANDLE;
    std::lock_guard guard(registryLock());
    Hive stored;
    if (LSTATUS status = loadHive(hive, stored))
        return status;
    auto found = stored.keys.find(upper(path));
    if (found == stored.keys.end())
        return ERROR_FILE_NOT_FOUND; // the key was deleted meanwhile
    return act(hive, stored, found->second);
}

} // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        PHKEY result, DWORD* disposition)
{
    int hive = 0;
    std::u16string parent;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!keyOf(key, hive, parent))
        return ERROR_INVALID_HANDLE;
    std::lock_guard guard(registryLock());
    Hive data;
    if (LSTATUS status = loadHive(hive, data))
        return status;
    const std::u16string path = joined(parent, normalPath(subKey));
    bool created = false;
    std::u16string walked = parent;
    // Walks down from the handle's key and adds what is missing. With "Software" present,
    // "Software\A\B" adds "Software\A" and "Software\A\B". try_emplace leaves an existing entry
    // alone, so its first spelling stays.
    for (const std::u16string& name : namesOf(normalPath(subKey)))
    {
        walked = joined(walked, name);
        auto [it, inserted] = data.keys.try_emplace(upper(walked));
        if (inserted)
        {
            it->second.path = walked;
            created = true;
        }
    }
    // Opening existing keys writes nothing. If the save fails, the call returns before setting
    // result or disposition, and the new keys disappear with the local hive.
    if (created)
    {
        if (LSTATUS status = saveHive(hive, data))
            return status;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = openKey(hive, data.keys[upper(path)].path);
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    int hive = 0;
    std::u16string parent;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!keyOf(key, hive, parent))
        return ERROR_INVALID_HANDLE;
    std::lock_guard guard(registryLock());
    Hive data;
    if (LSTATUS status = loadHive(hive, data))
        return status;
    // A null or empty subKey names the handle's own key and yields a second handle to it. The new
    // handle takes the stored spelling, not the caller's.
    auto found = data.keys.find(upper(joined(parent, normalPath(subKey))));
    if (found == data.keys.end())
        return ERROR_FILE_NOT_FOUND;
    *result = openKey(hive, found->second.path);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    // The type is checked first so that a handle to some other kind of object is refused instead
    // of closed.
    if (!objectFromHandleAs<RegistryKey>(reinterpret_cast<HANDLE>(key)))
        return ERROR_INVALID_HANDLE;
    return closeHandle(reinterpret_cast<HANDLE>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    return actOnKey(key,
                    [&](int, Hive&, Key& found) -> LSTATUS
                    {
                        auto value = found.values.find(upper(valueName ? valueName : u""));
                        if (value == found.values.end())
                            return ERROR_FILE_NOT_FOUND;
                        // Set before the data is copied, so the type is reported even when the
                        // buffer is too small.
                        if (type)
                            *type = value->second.type;
                        return copyData(value->second.data, data, dataSize);
                    });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    return actOnKey(key,
                    [&](int hive, Hive& stored, Key& found) -> LSTATUS
                    {
                        // Value names are at most 16,383 characters, as on the system.
                        const std::size_t nameLength =
                            valueName ? std::char_traits<char16_t>::length(valueName) : 0;
                        // A null data pointer is accepted with a size of 0, which stores an empty
                        // value. Sizes are bounded here because loadHive would reject the whole
                        // hive for one larger value.
                        if ((!data && dataSize) || dataSize > kMaxRegistryValueSize || nameLength > 16383)
                            return ERROR_INVALID_PARAMETER;
                        Value value;
                        value.name = valueName ? valueName : u"";
                        value.type = type;
                        if (dataSize)
                            value.data.assign(data, data + dataSize);
                        // Replaces type, data and spelling together: setting "SIZE" over "Size"
                        // leaves one value, now spelled "SIZE". Data is kept byte for byte, with
                        // no terminator added to strings.
                        found.values[upper(value.name)] = std::move(value);
                        return saveHive(hive, stored);
                    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    return actOnKey(key,
                    [&](int hive, Hive& stored, Key& found) -> LSTATUS
                    {
                        // Deleting a missing value ends here, without rewriting the file.
                        if (found.values.erase(upper(valueName ? valueName : u"")) == 0)
                            return ERROR_FILE_NOT_FOUND;
                        return saveHive(hive, stored);
                    });
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    int hive = 0;
    std::u16string parent;
    if (!keyOf(key, hive, parent))
        return ERROR_INVALID_HANDLE;
    // With a null or empty subKey this is the handle's own key, which is then deleted. Handles
    // still open on a deleted key get ERROR_FILE_NOT_FOUND from actOnKey.
    const std::u16string path = joined(parent, normalPath(subKey));
    if (path.empty())
        return ERROR_ACCESS_DENIED; // a root key stays
    std::lock_guard guard(registryLock());
    Hive stored;
    if (LSTATUS status = loadHive(hive, stored))
        return status;
    auto found = stored.keys.find(upper(path));
    if (found == stored.keys.end())
        return ERROR_FILE_NOT_FOUND;
    // Since keys are stored flat, erasing one with subkeys would leave those in the file without
    // their parent.
    if (!childrenOf(stored, path).empty())
        return ERROR_ACCESS_DENIED;
    stored.keys.erase(found);
    return saveHive(hive, stored);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, LPWSTR, DWORD*,
                      LPFILETIME lastWriteTime)
{
    return actOnKey(key,
                    [&](int, Hive& stored, Key& found) -> LSTATUS
                    {
                        // The list is rebuilt from the file on each call, so an index holds only
                        // while the subkeys stay the same. After subkey 0 is deleted, the former
                        // subkey 1 has index 0.
                        const std::vector<const Key*> children = childrenOf(stored, found.path);
                        if (index >= children.size())
                            return ERROR_NO_MORE_ITEMS;
                        if (lastWriteTime)
                            *lastWriteTime = FILETIME{};
                        // Stored paths are full, so the part after the last backslash is returned:
                        // "Software\App" gives "App". A key directly under the root has no
                        // backslash and is returned whole.
                        const std::u16string& full = children[index]->path;
                        const std::size_t slash = full.rfind(u'\\');
                        return copyName(full.substr(slash == std::u16string::npos ? 0 : slash + 1), name,
                                        nameLength);
                    });
}

LSTATUS RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameLength)
{
    // nameLength is this function's own copy, so the length written back to it does not reach the
    // caller.
    return RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, DWORD* valueNameLength, DWORD*, DWORD* type,
                      BYTE* data, DWORD* dataSize)
{
    return actOnKey(key,
                    [&](int, Hive&, Key& found) -> LSTATUS
                    {
                        if (index >= found.values.size())
                            return ERROR_NO_MORE_ITEMS;
                        auto value = found.values.begin();
                        std::advance(value, index);
                        // The name comes first: if it does not fit, the type and data are left
                        // untouched.
                        if (LSTATUS status = copyName(value->second.name, valueName, valueNameLength))
                            return status;
                        if (type)
                            *type = value->second.type;
                        return copyData(value->second.data, data, dataSize);
                    });
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classLength, DWORD*, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                         DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptorSize,
                         LPFILETIME lastWriteTime)
{
    return actOnKey(key,
                    [&](int, Hive& stored, Key& found) -> LSTATUS
                    {
                        const std::vector<const Key*> children = childrenOf(stored, found.path);
                        std::size_t longestKey = 0;
                        for (const Key* child : children)
                        {
                            const std::size_t slash = child->path.rfind(u'\\');
                            // Measures the last name alone: "Software\App" has 12 characters and
                            // its backslash at 8, so 12 - 8 - 1 = 3.
                            longestKey = std::max(longestKey, slash == std::u16string::npos
                                                                  ? child->path.size()
                                                                  : child->path.size() - slash - 1);
                        }
                        std::size_t longestName = 0;
                        std::size_t largestData = 0;
                        for (const auto& [upperName, value] : found.values)
                        {
                            longestName = std::max(longestName, value.name.size());
                            largestData = std::max(largestData, value.data.size());
                        }
                        // Must come before the loop below, which sets *classLength to 0 and so
                        // would hide that the buffer has room for the null.
                        if (keyClass && classLength && *classLength > 0)
                            keyClass[0] = 0;
                        for (DWORD* zero : {classLength, maxClassLength, securityDescriptorSize})
                        {
                            if (zero)
                                *zero = 0;
                        }
                        if (subKeys)
                            *subKeys = static_cast<DWORD>(children.size());
                        if (maxSubKeyLength)
                            *maxSubKeyLength = static_cast<DWORD>(longestKey);
                        if (values)
                            *values = static_cast<DWORD>(found.values.size());
                        if (maxValueNameLength)
                            *maxValueNameLength = static_cast<DWORD>(longestName);
                        if (maxValueLength)
                            *maxValueLength = static_cast<DWORD>(largestData);
                        if (lastWriteTime)
                            *lastWriteTime = FILETIME{};
                        return ERROR_SUCCESS;
                    });
}

BOOL GetUserNameW(LPWSTR buffer, DWORD* size)
{
    if (!size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    // found->pw_name points into scratch, so the name is copied while that buffer lives. The
    // effective user id decides, and $USER is asked only when the account database gives no name.
    if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    if (name.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::u16string text = win32::utf8ToUtf16(name);
    // Counted in UTF-16 units with the null, which *size includes on success and failure alike:
    // "ann" gives 4. A null buffer is treated as one too small, so a caller can ask for the size
    // first.
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || *size < needed)
    {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), needed * sizeof(char16_t));
    *size = needed;
    return TRUE;
}
