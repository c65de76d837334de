#pragma once

// The compiled skin cache: a binary copy of a parsed skin description, one
// file per skin file, so that a skin can be built without parsing its XML
// (and, for bitmaps kept as pixels, without decoding its images). The file
// "<hash>_<skin name>.compiled" lies in "Compiled Skins" of the settings
// folder; the hash, eight upper-case hex digits, tells apart skins of the
// same name in different folders.
//
// A cache file is the magic "UIDC", the format version, the user-interface
// language it was written under and the description's sections in their
// binary form (uibinaryform.h). It is used only while it is valid: not
// older than the skin file nor than any file the skin's header includes,
// of this format version and written under the language in use. A cache
// that is cut, damaged, foreign or outdated gives no description, and the
// caller reads the skin file itself; nothing is shown to the user.
//
// Threads: main thread only.

#include "ui/description/uibinaryform.h"

#include <cstdint>
#include <functional>

class FNPath;
class FPath;

namespace compiledskin
{
inline constexpr std::uint32_t kMagic = 0x43444955; // "UIDC"
inline constexpr std::uint32_t kVersion = 0x0000100A;

// Where the cache of a skin file lies; unresolved when the settings folder
// is not set up (create makes the cache folder).
[[nodiscard]] FNPath cacheFileFor(const FPath& skinFile, bool create);

[[nodiscard]] bool write(FStreamer& streamer, UIDescription& description, const char* language);
// The description a cache holds (one reference for the caller), or null
// when it is of another format or language, cut or damaged. acceptHeader,
// when given, sees the description with its header alone and may refuse
// it; with headerOnly nothing follows the header.
[[nodiscard]] UIDescription* read(FStreamer& streamer, const char* language, bool headerOnly,
                                  const std::function<bool(const UIDescription&)>& acceptHeader = {});
} // namespace compiledskin

// Writes the cache of a skin file from its description, under the language
// in use; a failed write keeps the previous cache.
[[nodiscard]] bool saveCompiledSkin(const FPath& skinFile, UIDescription& description);
// The description the skin file's valid cache holds, or null (see above).
[[nodiscard]] UIDescription* loadCompiledSkin(const FPath& skinFile, bool headerOnly);
