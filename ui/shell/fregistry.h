#pragma once

// FRegistry: every access of the program to the system registry. A value or
// key is named by a root number and a path whose text is the key path below
// the root ("Software\Velmorant\App", "\" as separator, none in front):
//
// - a folder path names a key; where a value is meant, its default
//   (unnamed) value;
// - a file path names a value: its directory is the key, its name the
//   value's name.
//
// Every operation opens its key, works and closes it again; nothing is kept
// between calls. A root number other than kLocalMachine, kCurrentUser and
// kClassesRoot, a null path and an empty key fail before the registry is
// touched. Results are the only report: false, 0 or an output left as it
// was.
//
// Threads: no state and no lock of its own; the platform's registry
// serialises the calls.

#include "base/fstring.h"

#include <cstdint>

class FNPath;

class FRegistry
{
public:
    // Root numbers.
    static constexpr std::int32_t kLocalMachine = 0;
    static constexpr std::int32_t kCurrentUser = 1;
    static constexpr std::int32_t kClassesRoot = 2;
    // Any type, for readValue.
    static constexpr std::int32_t kAnyType = -1;
    // Subkeys deeper than this below the key that deleteKey was given are
    // not walked (the key is then not deleted).
    static constexpr std::int32_t kMaxDeleteDepth = 512;

    FRegistry() = delete;

    // Reads the value into the buffer: the number of bytes read; 0 when the
    // key or value is missing, the buffer is too small or the type is not
    // the expected one (kAnyType: any).
    [[nodiscard]] static std::int64_t readValue(std::int32_t root, const FNPath* path, void* buffer,
                                                std::int64_t size, std::int32_t expectedType);
    [[nodiscard]] static std::int64_t readBinary(std::int32_t root, const FNPath* path, void* buffer,
                                                 std::int64_t size);
    // Writes the value, creating the key and the keys above it when
    // missing: the size on success, else 0.
    static std::int64_t writeValue(std::int32_t root, const FNPath* path, const void* data, std::int64_t size,
                                   std::int32_t type);
    static std::int64_t writeBinary(std::int32_t root, const FNPath* path, const void* data,
                                    std::int64_t size);
    // A 32-bit number value (REG_DWORD); out is set only on success.
    [[nodiscard]] static bool readInt(std::int32_t root, const FNPath* path, std::int32_t& out);
    static bool writeInt(std::int32_t root, const FNPath* path, std::int32_t value);
    // A string value (REG_SZ) up to its first null character; false (out
    // untouched) when it is missing, of another type or without data.
    [[nodiscard]] static bool readString(std::int32_t root, const FNPath* path, String& out);
    // Writes the text (null: empty) with its terminating null.
    static bool writeString(std::int32_t root, const FNPath* path, const char16_t* text);
    // A string value holding a decimal number; what comes before the number
    // is skipped, the low 32 bits are kept. False without a number.
    [[nodiscard]] static bool readIntText(std::int32_t root, const FNPath* path, std::int32_t& out);
    static bool writeIntText(std::int32_t root, const FNPath* path, std::int32_t value);
    // A string value holding a decimal fraction; false when the text holds
    // no number.
    [[nodiscard]] static bool readFloatText(std::int32_t root, const FNPath* path, double& out);
    static bool writeFloatText(std::int32_t root, const FNPath* path, double value);
    static bool deleteValue(std::int32_t root, const FNPath* path);

    // The path's whole text names a key, whatever its type: the number of
    // its values (values true) or subkeys; 0 when it cannot be opened.
    [[nodiscard]] static std::int32_t countEntries(std::int32_t root, const FNPath* path, bool values);
    // The name of the value or subkey at the index, as a value path below
    // the key; false (out untouched) past the end or for a missing key.
    [[nodiscard]] static bool enumEntry(std::int32_t root, const FNPath* path, FNPath& out,
                                        std::int32_t index, bool values);
    // True for a key that cannot be opened, or that has no subkeys and at
    // most one value.
    [[nodiscard]] static bool isKeyEmpty(std::int32_t root, const FNPath* path);
    // A value path deletes the value; a key path the key with everything
    // below it. False when anything stayed.
    static bool deleteKey(std::int32_t root, const FNPath* path);

    // The key text and the value name of a path (no name: the default
    // value); false for a null path or an empty key.
    [[nodiscard]] static bool splitPath(const FNPath* path, String& key, String& valueName);
};
