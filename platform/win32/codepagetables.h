#pragma once

// Fixed conversion tables of the code pages the layer knows besides UTF-8.
// They are generated once by scripts/generate-codepage-tables and committed,
// so conversions give the same result whatever the host's locale.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace codepagetables
{
// One mapping of a table sorted by key, for binary search. In the tables by
// code the key is a byte, or a two-byte code with the lead byte in its high
// 8 bits; in the tables by character the key is a UTF-16 unit.
struct CodeMapping
{
    std::uint16_t key;
    std::uint16_t value;
};

extern const CodeMapping cp1252ByCode[];
extern const std::size_t cp1252ByCodeCount;
extern const CodeMapping cp1252ByUnicode[];
extern const std::size_t cp1252ByUnicodeCount;

extern const CodeMapping cp932ByCode[];
extern const std::size_t cp932ByCodeCount;
extern const CodeMapping cp932ByUnicode[];
extern const std::size_t cp932ByUnicodeCount;

// The mapping of key in a table sorted by key, or null.
inline const CodeMapping* findMapping(const CodeMapping* table, std::size_t count, std::uint16_t key)
{
    const CodeMapping* end = table + count;
    const CodeMapping* found =
        std::lower_bound(table, end, key, [](const CodeMapping& m, std::uint16_t k) { return m.key < k; });
    return found != end && found->key == key ? found : nullptr;
}
} // namespace codepagetables
