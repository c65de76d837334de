#pragma once

// Lists in description attributes ("a|b|c" of "set", "mutable" and a bitmap
// font's "fallback"): the parts between separators, empty ones included, so
// that positions in parallel lists match.

#include <string>
#include <vector>

// No parts for a null or empty text.
[[nodiscard]] std::vector<std::string> splitParts(const char* text, char separator);
