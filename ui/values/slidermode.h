#pragma once

// The slider mode of the process, the "Slider Mode" preference: how a press
// on a slider's track or on a value box's value bar behaves. The sliders of
// the controls and the value bars of value boxes read the same setting.
//
// Threads: main thread only.

#include <cstdint>

namespace SliderMode
{
// Jump (0, the start), touch (1: only the handle is taken; a press elsewhere
// does nothing), ramp (2), relative (3).
inline constexpr std::int16_t kJump = 0;
inline constexpr std::int16_t kTouch = 1;
inline constexpr std::int16_t kRamp = 2;
inline constexpr std::int16_t kRelative = 3;

std::int16_t get();
void set(std::int16_t mode);
} // namespace SliderMode
