#pragma once

// The element table of UI descriptions: the 93 tags, each with its type id
// and the function that creates an element of the kind. Three tags
// ("fontresource", "brush", "pen") have no create function and make no
// element.

#include <cstdint>

class UIElement;

inline constexpr std::int32_t kElementKindCount = 93;

// A new element of the kind; null for a type id outside the table and for
// the kinds without a create function.
[[nodiscard]] UIElement* createElementByType(std::int32_t type);
// The type id whose tag equals tag exactly; -1 when none does.
[[nodiscard]] std::int32_t findElementType(const char* tag);
// The tag of a type id; null outside the table.
[[nodiscard]] const char* elementTagName(std::int32_t type);
