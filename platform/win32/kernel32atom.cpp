/*
 * Keeps counted names in a text file and gives each one a 16-bit number that the processes of a
 * session share. A call that needs the table builds a LockedTable, reads the whole file into a
 * vector of Entry, works on that vector and, when it changed something, writes the whole file
 * back. The lock lasts from constructor to destructor, so no other user of this class can slip in
 * between the read and the write. Atoms from 1 to 0xBFFF carry their value in themselves and are
 * answered without the table.
 */
#include "platform/win32/kernel32atom.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32resource.h"
#include "platform/win32/usersession.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr ATOM kFirstStringAtom = 0xC000;
constexpr std::size_t kMaximumName = 255;
// One line per atom: "xxxx count name-in-hex\n"; a file larger than a full
// table can be is not the table.
constexpr std::size_t kMaximumFileSize = 0x4000u * (4 + 1 + 10 + 1 + kMaximumName * 4 + 1);

struct Entry
{
    ATOM atom;
    // Adds not yet matched by a delete. It is not 0 in a stored line: parse() refuses that and
    // GlobalDeleteAtom drops the entry instead.
    std::uint32_t count;
    std::u16string name;
};

// The table file, open and locked for one call; closing unlocks it.
class LockedTable
{
public:
    LockedTable()
    {
        const std::string folder = win32::sessionFolder(true);
        if (folder.empty())
            return;
        // A flock() lock belongs to the open file, and each LockedTable opens its own, so threads
        // of one process exclude each other just as processes do. O_NOFOLLOW refuses a symbolic
        // link in the table's place.
        file = open((folder + "/atoms").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file >= 0 && flock(file, LOCK_EX) != 0)
        {
            // A file without its lock must not be used: -1 makes read() fail and keeps the
            // destructor from closing the descriptor a second time.
            close(file);
            file = -1;
        }
    }
    ~LockedTable()
    {
        if (file >= 0)
            close(file);
    }
    LockedTable(const LockedTable&) = delete;
    LockedTable& operator=(const LockedTable&) = delete;

    // False when the file cannot be had or is not a table; a damaged table
    // is started anew rather than trusted.
    bool read(std::vector<Entry>& out)
    {
        struct stat status
        {
        };
        if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        // Above 16,990,208 bytes (0x4000 lines of 1037) the caller gets an empty table, and its
        // next write() replaces the file.
        if (static_cast<std::size_t>(status.st_size) > kMaximumFileSize)
            return true;
        std::string text(static_cast<std::size_t>(status.st_size), '\0');
        if (!text.empty() && pread(file, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            return false;
        std::size_t start = 0;
        while (start < text.size())
        {
            std::size_t end = text.find('\n', start);
            // A last line without its newline is dropped; the entries before it stay.
            if (end == std::string::npos)
                break;
            Entry entry{};
            if (!parse(text.substr(start, end - start), entry))
            {
                // Entries taken from earlier lines go too, so the caller sees an empty table and
                // not half of one.
                out.clear();
                return true;
            }
            out.push_back(std::move(entry));
            start = end + 1;
        }
        return true;
    }

    // Call only after read() returned true, since the descriptor is not checked here. Emptying the
    // file first removes the tail a longer old table would leave. The name "Hi" added twice as
    // 0xC000 becomes the line "c000 2 00480069".
    bool write(const std::vector<Entry>& entries)
    {
        std::string text;
        for (const Entry& entry : entries)
        {
            char head[32];
            std::snprintf(head, sizeof head, "%04x %u ", entry.atom, entry.count);
            text += head;
            for (char16_t c : entry.name)
            {
                char unit[8];
                std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(c));
                text += unit;
            }
            text += '\n';
        }
        return ftruncate(file, 0) == 0 &&
               (text.empty() || pwrite(file, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()));
    }

private:
    static bool parse(const std::string& line, Entry& out)
    {
        unsigned atom = 0;
        unsigned count = 0;
        int consumed = 0;
        // %n stores how many characters were consumed and is not counted in the result, hence 2.
        // For "c000 2 00480069" it stores 7, where the name begins. GlobalAddAtomW uses the atom
        // as an index, so the range check here must stay.
        if (std::sscanf(line.c_str(), "%4x %u %n", &atom, &count, &consumed) != 2 || atom < kFirstStringAtom ||
            atom > 0xFFFF || count == 0)
            return false;
        const std::string hex = line.substr(static_cast<std::size_t>(consumed));
        if (hex.empty() || hex.size() % 4 != 0 || hex.size() / 4 > kMaximumName)
            return false;
        for (std::size_t i = 0; i < hex.size(); i += 4)
        {
            unsigned unit = 0;
            if (std::sscanf(hex.c_str() + i, "%4x", &unit) != 1)
                return false;
            out.name.push_back(static_cast<char16_t>(unit));
        }
        out.atom = static_cast<ATOM>(atom);
        out.count = count;
        return true;
    }

    int file = -1;
};

// The number of an integer atom's text ("#123"); 0 when the text is none.
ATOM integerAtomOf(const std::u16string& name)
{
    // At most five digits pass, so the value cannot overflow. "#49151" gives 0xBFFF, while
    // "#49152" and "#0" give 0 and are then stored by GlobalAddAtomW as ordinary names.
    if (name.size() < 2 || name[0] != u'#' || name.size() > 6)
        return 0;
    unsigned value = 0;
    for (std::size_t i = 1; i < name.size(); ++i)
    {
        if (name[i] < u'0' || name[i] > u'9')
            return 0;
        value = value * 10 + static_cast<unsigned>(name[i] - u'0');
    }
    return value > 0 && value < kFirstStringAtom ? static_cast<ATOM>(value) : 0;
}

ATOM failWith(DWORD error)
{
    SetLastError(error);
    return 0;
}
} // namespace

ATOM GlobalAddAtomW(LPCWSTR name)
{
    if (!name)
        return failWith(ERROR_INVALID_PARAMETER);
    // A pointer whose upper bits are all zero is the number itself and must not be read as text.
    if (IS_INTRESOURCE(name))
    {
        const auto value = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        return value > 0 && value < kFirstStringAtom ? value : failWith(ERROR_INVALID_PARAMETER);
    }
    const std::u16string text(name);
    if (text.empty() || text.size() > kMaximumName)
        return failWith(ERROR_INVALID_PARAMETER);
    if (text[0] == u'#')
    {
        if (const ATOM integer = integerAtomOf(text))
            return integer;
    }
    LockedTable table;
    std::vector<Entry> entries;
    if (!table.read(entries))
        return failWith(ERROR_ACCESS_DENIED);
    for (Entry& entry : entries)
    {
        if (win32::sameNameIgnoringCase(entry.name, text))
        {
            ++entry.count;
            return table.write(entries) ? entry.atom : failWith(ERROR_ACCESS_DENIED);
        }
    }
    // The lowest free number.
    std::vector<bool> used(0x10000 - kFirstStringAtom, false);
    // The index stays below 0x4000 because parse() lets only 0xC000..0xFFFF through. With 0xC000
    // and 0xC002 taken, the new atom is 0xC001.
    for (const Entry& entry : entries)
        used[entry.atom - kFirstStringAtom] = true;
    for (std::size_t index = 0; index < used.size(); ++index)
    {
        if (used[index])
            continue;
        const auto atom = static_cast<ATOM>(kFirstStringAtom + index);
        entries.push_back(Entry{atom, 1, text});
        return table.write(entries) ? atom : failWith(ERROR_ACCESS_DENIED);
    }
    return failWith(ERROR_NOT_ENOUGH_MEMORY);
}

UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0 || atom == 0)
        return failWith(ERROR_INVALID_PARAMETER);
    std::u16string name;
    if (atom < kFirstStringAtom)
    {
        for (char c : "#" + std::to_string(atom))
            name.push_back(static_cast<char16_t>(c));
    }
    else
    {
        LockedTable table;
        std::vector<Entry> entries;
        if (!table.read(entries))
            return failWith(ERROR_ACCESS_DENIED);
        bool found = false;
        for (const Entry& entry : entries)
        {
            if (entry.atom == atom)
            {
                name = entry.name;
                found = true;
                break;
            }
        }
        if (!found)
            return failWith(ERROR_INVALID_HANDLE);
    }
    // One place is kept for the null, which copy() does not write. "hello" with a size of 4 gives
    // "hel" and returns 3.
    const std::size_t copied = std::min(name.size(), static_cast<std::size_t>(size - 1));
    name.copy(buffer, copied);
    buffer[copied] = 0;
    return static_cast<UINT>(copied);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    // Integer atoms have no count, so deleting one succeeds without opening the table.
    if (atom != 0 && atom < kFirstStringAtom)
        return 0;
    LockedTable table;
    std::vector<Entry> entries;
    if (atom == 0 || !table.read(entries))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
    {
        if (entry->atom != atom)
            continue;
        // Erasing invalidates the iterator, which is harmless only because both ways on from here
        // leave the loop.
        if (--entry->count == 0)
            entries.erase(entry);
        if (table.write(entries))
            return 0;
        break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
}
