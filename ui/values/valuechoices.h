#pragma once

// The choices of a value as the views that offer them (list box, option
// menu) count them: the entries of a string list value, else every number
// from the value's minimum to its maximum. Choice i stands for the number
// minimum + i.
//
// Threads: those of the value.

#include <cstdint>

class String;
class UValue;

// 0 without a value or with an empty range.
[[nodiscard]] std::int32_t countValueChoices(UValue* value);
// The value's text for choice index; empty outside the choices.
void valueChoiceText(UValue* value, std::int32_t index, String& out);
// The current choice (value - minimum); -1 when the value lies outside the
// choices (an empty list, a number past the end) or there is no value.
[[nodiscard]] std::int32_t currentValueChoice(UValue* value);
