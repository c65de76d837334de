#pragma once

// The value boxes' mouse-mode preference: "Editing" / "Controls" / "Value
// Box/Time Control Mode", a choice among the three modes of
// UValueBox::setMouseMode, kept in the defaults under "UValueBox" /
// "Mouse Mode". Changing it changes how a click works in every value box.
//
// Threads: main thread only.

#include <cstdint>

// The tag of the preference's value; the callback ignores other values.
constexpr std::int32_t kMouseModePreferenceTag = 123;

// Adds the preference to the global preference manager (nothing without
// one).
void registerMouseModePreference();
