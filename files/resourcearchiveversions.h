#pragma once

// The versions of the resource archive format and the four-byte magic that
// ends each archive: "VQBF" version 1 (32-bit offsets and sizes, no engine
// field), "VQB2" version 2 (32-bit, the engine field), "VQB3" version 3
// (64-bit, the engine field). Further magics can be registered; they are
// consulted before the built-in ones, both ways.
//
// Registration happens at start-up, before archives are read on other
// threads.

#include <cstdint>

// The magic (four characters, no terminator) written for the version.
void magicForVersion(std::int32_t version, char magic[4]);
// The version of a magic; 0 when it is none.
std::int32_t versionOfMagic(const char magic[4]);
// Adds {magic, version, enabled}; a disabled record still reads.
void registerArchiveVersion(const char magic[4], std::int32_t version, bool enabled = true);
// The version new archives with an engine are written in: 3, or a higher
// one set here.
std::int32_t currentArchiveVersion();
void setCurrentArchiveVersion(std::int32_t version);
