/*
 * Answers questions about a block of dropped files by decoding the whole block anew on each call.
 * namesOf reads 16-bit or code-page names, as the header says, into one vector of UTF-16 names,
 * and DragQueryFileW takes the count, a length or a copy from it. Nothing is kept between calls.
 */
#include "platform/win32/shell32drop.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The names of the block; empty for a damaged block. A name list that runs
// to the block's end without its closing zero keeps the names complete in it.
std::vector<std::u16string> namesOf(HDROP drop)
{
    const std::vector<BYTE> bytes = win32::globalBytesOf(reinterpret_cast<HGLOBAL>(drop));
    std::vector<std::u16string> names;
    DROPFILES header{};
    if (bytes.size() < sizeof(header))
        return names;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // The offset must lie past the header and within the block. An offset equal to the block's
    // size passes and gives an empty list.
    if (header.pFiles < sizeof(header) || header.pFiles > bytes.size())
        return names;
    std::size_t at = header.pFiles;
    if (header.fWide)
    {
        for (;;)
        {
            std::u16string name;
            bool ended = false;
            // Both bytes of a unit must lie in the block, so a single odd byte at the end is
            // ignored.
            for (; at + 1 < bytes.size(); at += 2)
            {
                // The low byte comes first: 0x41 0x00 gives 0x0041, "A". Joining single bytes also
                // works when the offset is odd.
                const auto c = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
                if (c == 0)
                {
                    ended = true;
                    at += 2;
                    break;
                }
                name += c;
            }
            // An empty name is the list's closing zero; a name cut off by the block's end is
            // dropped.
            if (!ended || name.empty())
                return names;
            names.push_back(std::move(name));
        }
    }
    for (;;)
    {
        const auto* start = reinterpret_cast<const char*>(bytes.data()) + at;
        const std::size_t left = bytes.size() - at;
        const std::size_t length = strnlen(start, left);
        // strnlen returns left when it finds no zero, which also covers having no bytes left.
        if (length == left || length == 0)
            return names;
        // The first call only measures. Text that cannot be converted still adds an empty name, so
        // later names keep their index.
        const int units = MultiByteToWideChar(CP_ACP, 0, start, static_cast<int>(length), nullptr, 0);
        std::u16string name(static_cast<std::size_t>(std::max(units, 0)), u'\0');
        if (units > 0)
            MultiByteToWideChar(CP_ACP, 0, start, static_cast<int>(length),
                                reinterpret_cast<LPWSTR>(name.data()), units);
        names.push_back(std::move(name));
        at += length + 1;
    }
}

} // namespace

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size)
{
    const std::vector<std::u16string> names = namesOf(drop);
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(names.size());
    if (index >= names.size())
        return 0;
    const std::u16string& name = names[index];
    if (!buffer)
        return static_cast<UINT>(name.size());
    // Without this test size - 1 would wrap around to a huge count.
    if (size == 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(name.size(), size - 1);
    std::copy_n(name.begin(), count, reinterpret_cast<char16_t*>(buffer));
    buffer[count] = 0;
    return static_cast<UINT>(count);
}
