#pragma once

// The file error codes of the file systems and file streams, from the
// system's error codes, their translated texts, and the text of a system
// error.

#include "base/fstring.h"

#include <cstdint>

namespace FileError
{
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kUnexpected = -2000;
constexpr std::int32_t kReadWrite = -2001;
constexpr std::int32_t kNotFound = -2002;
constexpr std::int32_t kInvalidName = -2003;
constexpr std::int32_t kDiskFull = -2004;
constexpr std::int32_t kReadOnly = -2005;
constexpr std::int32_t kNotAllowed = -2006;
} // namespace FileError

// 29, 30, 31 -2001; 2 -2002; 123 -2003; 112 -2004; 6009 -2005; 5 -2006;
// 0 stays 0; anything else -2000.
std::int32_t fileErrorFromSystem(std::int32_t systemError);

// 0 gives "No error occurred."; any other code the system's own message
// for it (in the user's language), or the unexpected-error text when the
// system has none. Both texts of our own are translated.
void systemErrorText(std::int32_t systemError, String& text);
// The same as a sentence of a longer text: without the line end the
// system's messages come with.
String systemErrorSentence(std::int32_t systemError);

// The translated text of a file error code; a code not in the list above
// gives the unexpected-error text.
const char16_t* fileErrorText(std::int32_t fileError);
