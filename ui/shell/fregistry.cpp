/*
 * Reads, writes, lists and deletes registry keys and values, each addressed by a root number and a
 * path. The typed calls are thin layers: binary data, numbers and strings go through readValue and
 * writeValue, and the decimal text forms go through readString and writeString. For a value,
 * splitPath lets the path's type decide what is key and what is name, while countEntries,
 * enumEntry and isKeyEmpty take the whole text as a key through keyText.
 */
#include "ui/shell/fregistry.h"

#include "files/fnpath.h"
#include "platform/win32.h"

#include <limits>
#include <vector>

namespace
{
// Longest value or subkey name that enumEntry takes.
constexpr DWORD kNameBufferLength = 1024;
// Registry key names are at most 255 characters.
constexpr DWORD kKeyNameLength = 256;

HKEY rootKey(std::int32_t root)
{
    switch (root)
    {
    case FRegistry::kLocalMachine:
        return HKEY_LOCAL_MACHINE;
    case FRegistry::kCurrentUser:
        return HKEY_CURRENT_USER;
    case FRegistry::kClassesRoot:
        return HKEY_CLASSES_ROOT;
    default:
        return nullptr;
    }
}

// An open key that closes itself.
class OpenKey
{
public:
    OpenKey(std::int32_t root, const String& path, REGSAM access)
    {
        HKEY base = rootKey(root);
        // An empty path is refused because the platform would open the root itself for it. A
        // failed open leaves key null, which the destructor and operator bool rely on.
        if (base && !path.isEmpty() && RegOpenKeyExW(base, path.text16(), 0, access, &key) != ERROR_SUCCESS)
            key = nullptr;
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey()
    {
        if (key)
            RegCloseKey(key);
    }
    HKEY get() const { return key; }
    explicit operator bool() const { return key != nullptr; }

private:
    HKEY key = nullptr;
};

// The text of a path as a key: its whole text without a final "\".
String keyText(const FNPath* path)
{
    String text;
    if (!path)
        return text;
    path->getFullPath(text);
    // deleteKeyTree appends "\" and a child's name to this text, so a separator left at the end
    // would be doubled.
    while (text.length() > 0 && text.getChar16(text.length() - 1) == u'\\')
        text.remove(text.length() - 1, 1);
    return text;
}

const char16_t* nameOrDefault(const String& name)
{
    // A null name is how the platform's calls address a key's default value.
    return name.isEmpty() ? nullptr : name.text16();
}

DWORD clampedSize(std::int64_t size)
{
    // Keeps a 64-bit size from wrapping in the cast: 0x100000004 would turn into 4, but is passed
    // on as 0xFFFFFFFF.
    if (size <= 0)
        return 0;
    return size > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max()
                                                    : static_cast<DWORD>(size);
}

// Subkeys, values and their largest data; false when the key cannot be
// asked.
bool queryKey(HKEY key, DWORD& subKeys, DWORD& values, DWORD& largestData)
{
    // largestData is in bytes and is the maximum over the key's values, so it bounds the size of
    // any single one.
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                            &largestData, nullptr, nullptr) == ERROR_SUCCESS;
}

bool deleteKeyTree(std::int32_t root, const String& key, std::int32_t depth)
{
    HKEY base = rootKey(root);
    // The platform deletes only a key without subkeys, so a leaf is done here and a key with
    // children goes on to the walk below.
    if (RegDeleteKeyW(base, key.text16()) == ERROR_SUCCESS)
        return true;
    // The key given to deleteKey has depth 0. A key at the limit can still go as a leaf above, but
    // its subkeys are not walked.
    if (depth >= FRegistry::kMaxDeleteDepth)
        return false;
    // The names are collected and the handle closed before anything is deleted, because deleting
    // during the enumeration would shift the indexes and skip subkeys.
    std::vector<String> children;
    {
        OpenKey open(root, key, KEY_READ);
        DWORD subKeys = 0;
        DWORD values = 0;
        DWORD largest = 0;
        // Without subkeys the deletion above failed for another reason, such as a missing key or
        // missing rights, and a walk would not help.
        if (!open || !queryKey(open.get(), subKeys, values, largest) || subKeys == 0)
            return false;
        for (DWORD index = 0;; ++index)
        {
            WCHAR name[kKeyNameLength];
            const LSTATUS status = RegEnumKeyW(open.get(), index, name, kKeyNameLength);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            if (status != ERROR_SUCCESS)
                return false;
            String child(key);
            child.append16(u"\\").append16(name);
            children.push_back(child);
        }
    }
    bool all = true;
    // The recursive call stands left of && so that it runs for the remaining children even after
    // one has failed; as much as possible is deleted and the result is still false.
    for (const String& child : children)
        all = deleteKeyTree(root, child, depth + 1) && all;
    return RegDeleteKeyW(base, key.text16()) == ERROR_SUCCESS && all;
}
} // namespace

bool FRegistry::splitPath(const FNPath* path, String& key, String& valueName)
{
    if (!path)
        return false;
    // A file path "Software\App\Size" gives key "Software\App" and name "Size"; a folder path
    // "Software\App\" gives the same key and an empty name. The outputs are changed even when the
    // key turns out empty and the result is false.
    valueName.assign16(u"");
    if (path->isFolder())
        key = keyText(path);
    else
    {
        key.assign(path->directory());
        while (key.length() > 0 && key.getChar16(key.length() - 1) == u'\\')
            key.remove(key.length() - 1, 1);
        valueName.assign(path->name());
    }
    return !key.isEmpty();
}

std::int64_t FRegistry::readValue(std::int32_t root, const FNPath* path, void* buffer, std::int64_t size,
                                  std::int32_t expectedType)
{
    String key;
    String name;
    if (!rootKey(root) || !buffer || !splitPath(path, key, name))
        return 0;
    OpenKey open(root, key, KEY_QUERY_VALUE);
    if (!open)
        return 0;
    DWORD type = REG_NONE;
    DWORD bytes = clampedSize(size);
    // bytes goes in as the room in the buffer and comes back as the size of the data. Data that
    // does not fit makes the call fail, so a partial value is not reported as read.
    if (RegQueryValueExW(open.get(), nameOrDefault(name), nullptr, &type, static_cast<BYTE*>(buffer),
                         &bytes) != ERROR_SUCCESS)
        return 0;
    // The type is known only after the read, so on a mismatch the buffer may already be
    // overwritten although 0 is returned.
    if (expectedType != kAnyType && type != static_cast<DWORD>(expectedType))
        return 0;
    return bytes;
}

std::int64_t FRegistry::readBinary(std::int32_t root, const FNPath* path, void* buffer, std::int64_t size)
{
    return readValue(root, path, buffer, size, REG_BINARY);
}

std::int64_t FRegistry::writeValue(std::int32_t root, const FNPath* path, const void* data, std::int64_t size,
                                   std::int32_t type)
{
    String key;
    String name;
    HKEY base = rootKey(root);
    // The upper limit also keeps the later cast of size to DWORD from cutting it. Null data is
    // accepted only together with size 0.
    if (!base || size < 0 || size > kMaxRegistryValueSize || (!data && size > 0) ||
        !splitPath(path, key, name))
        return 0;
    HKEY open = nullptr;
    // Creation is tried only when opening fails, and it also makes the missing keys on the way
    // down.
    if (RegOpenKeyExW(base, key.text16(), 0, KEY_WRITE, &open) != ERROR_SUCCESS &&
        RegCreateKeyExW(base, key.text16(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &open,
                        nullptr) != ERROR_SUCCESS)
        return 0;
    const LSTATUS status = RegSetValueExW(open, nameOrDefault(name), 0, static_cast<DWORD>(type),
                                          static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    RegCloseKey(open);
    return status == ERROR_SUCCESS ? size : 0;
}

std::int64_t FRegistry::writeBinary(std::int32_t root, const FNPath* path, const void* data,
                                    std::int64_t size)
{
    return writeValue(root, path, data, size, REG_BINARY);
}

bool FRegistry::readInt(std::int32_t root, const FNPath* path, std::int32_t& out)
{
    std::int32_t value = 0;
    // The size test turns away a REG_DWORD value stored with fewer than four bytes, and the local
    // keeps out untouched on failure.
    if (readValue(root, path, &value, sizeof value, REG_DWORD) != sizeof value)
        return false;
    out = value;
    return true;
}

bool FRegistry::writeInt(std::int32_t root, const FNPath* path, std::int32_t value)
{
    return writeValue(root, path, &value, sizeof value, REG_DWORD) == sizeof value;
}

bool FRegistry::readString(std::int32_t root, const FNPath* path, String& out)
{
    String key;
    String name;
    if (!rootKey(root) || !splitPath(path, key, name))
        return false;
    DWORD largest = 0;
    {
        OpenKey open(root, key, KEY_QUERY_VALUE);
        DWORD subKeys = 0;
        DWORD values = 0;
        if (!open || !queryKey(open.get(), subKeys, values, largest) || largest == 0)
            return false;
    }
    // The platform refuses values above kMaxRegistryValueSize, so the
    // buffer is bounded by that.
    std::vector<char16_t> buffer((largest + 1) / 2);
    // The key is opened a second time here. If the value has outgrown the measured size in
    // between, the read fails and so does this call.
    const std::int64_t bytes = readValue(root, path, buffer.data(), largest, REG_SZ);
    if (bytes <= 0)
        return false;
    const std::size_t units = static_cast<std::size_t>(bytes) / 2;
    std::size_t length = 0;
    // A stored string need not end in a null, so units bounds the scan. "abc" with its null is 8
    // bytes, hence 4 units and length 3.
    while (length < units && buffer[length] != 0)
        ++length;
    out.assign16(buffer.data(), static_cast<std::int32_t>(length), false);
    return true;
}

bool FRegistry::writeString(std::int32_t root, const FNPath* path, const char16_t* text)
{
    const String value(text ? text : u"");
    // Counts the terminating null, at two bytes a unit: "abc" gives (3 + 1) * 2 = 8 bytes, and an
    // empty text still writes 2.
    const std::int64_t bytes = (static_cast<std::int64_t>(value.length()) + 1) * 2;
    return writeValue(root, path, value.text16(), bytes, REG_SZ) == bytes;
}

bool FRegistry::readIntText(std::int32_t root, const FNPath* path, std::int32_t& out)
{
    String text;
    if (!readString(root, path, text))
        return false;
    // Skip to the first digit, keeping a sign right in front of it.
    const std::int32_t length = text.length();
    std::int32_t at = 0;
    while (at < length && !(text.getChar16(at) >= u'0' && text.getChar16(at) <= u'9'))
        ++at;
    if (at == length)
        return false;
    // Only a minus directly before the first digit counts: "x-12ms" gives -12, while "- 12" gives
    // 12.
    const bool negative = at > 0 && text.getChar16(at - 1) == u'-';
    std::uint64_t number = 0;
    for (; at < length && text.getChar16(at) >= u'0' && text.getChar16(at) <= u'9'; ++at)
        number = number * 10 + static_cast<std::uint64_t>(text.getChar16(at) - u'0');
    // Unsigned arithmetic wraps in a defined way, and a wrap at 64 bits leaves the low 32 bits
    // right: "4294967297" ends as 1. The negation is two's complement, so 5 becomes 0xFFFFFFFB in
    // the low half, which is -5.
    if (negative)
        number = ~number + 1;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
    return true;
}

bool FRegistry::writeIntText(std::int32_t root, const FNPath* path, std::int32_t value)
{
    String text;
    text.printf16(u"%d", value);
    return writeString(root, path, text.text16());
}

bool FRegistry::readFloatText(std::int32_t root, const FNPath* path, double& out)
{
    String text;
    double number = 0.0;
    if (!readString(root, path, text) || !text.scanFloat(number))
        return false;
    out = number;
    return true;
}

bool FRegistry::writeFloatText(std::int32_t root, const FNPath* path, double value)
{
    String text;
    text.printf16(u"%f", value);
    return writeString(root, path, text.text16());
}

bool FRegistry::deleteValue(std::int32_t root, const FNPath* path)
{
    String key;
    String name;
    if (!rootKey(root) || !splitPath(path, key, name))
        return false;
    OpenKey open(root, key, KEY_WRITE);
    return open && RegDeleteValueW(open.get(), nameOrDefault(name)) == ERROR_SUCCESS;
}

std::int32_t FRegistry::countEntries(std::int32_t root, const FNPath* path, bool values)
{
    // A null path gives an empty key text, which OpenKey does not open, so the count is 0.
    OpenKey open(root, keyText(path), KEY_QUERY_VALUE);
    DWORD subKeys = 0;
    DWORD valueCount = 0;
    DWORD largest = 0;
    if (!open || !queryKey(open.get(), subKeys, valueCount, largest))
        return 0;
    return static_cast<std::int32_t>(values ? valueCount : subKeys);
}

bool FRegistry::enumEntry(std::int32_t root, const FNPath* path, FNPath& out, std::int32_t index, bool values)
{
    const String key = keyText(path);
    OpenKey open(root, key, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
    if (!open || index < 0)
        return false;
    WCHAR name[kNameBufferLength];
    DWORD length = kNameBufferLength;
    // length is in characters and includes room for the null, so a longer name makes the call
    // fail. That gives the same false as an index past the end.
    const LSTATUS status = values ? RegEnumValueW(open.get(), static_cast<DWORD>(index), name, &length,
                                                  nullptr, nullptr, nullptr, nullptr)
                                  : RegEnumKeyExW(open.get(), static_cast<DWORD>(index), name, &length,
                                                  nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return false;
    // The result is a file path even when it names a subkey. countEntries and enumEntry still take
    // it as a key, but deleteKey would look for a value of that name; deleting the subkey needs a
    // folder path.
    out.setPathType(FPath::kFile);
    out.setDirectory(key);
    out.setName(String(name));
    return true;
}

bool FRegistry::isKeyEmpty(std::int32_t root, const FNPath* path)
{
    OpenKey open(root, keyText(path), KEY_QUERY_VALUE);
    DWORD subKeys = 0;
    DWORD values = 0;
    DWORD largest = 0;
    if (!open || !queryKey(open.get(), subKeys, values, largest))
        return true;
    // One value is tolerated whatever its name: no subkeys and one value gives true, two values or
    // a single subkey give false.
    return subKeys == 0 && values <= 1;
}

bool FRegistry::deleteKey(std::int32_t root, const FNPath* path)
{
    // The root is checked here because deleteKeyTree uses the handle from rootKey without a test.
    if (!path || !rootKey(root))
        return false;
    if (!path->isFolder())
        return deleteValue(root, path);
    const String key = keyText(path);
    // An empty key has to stop here, since deleteKeyTree does not check for it and would hand the
    // platform the root with no subkey named.
    return !key.isEmpty() && deleteKeyTree(root, key, 0);
}
