/*
 * Holds one process-wide mode number, which starts as jump.
 */
#include "ui/values/slidermode.h"

namespace
{
std::int16_t mode = SliderMode::kJump;
}

std::int16_t SliderMode::get()
{
    return mode;
}

void SliderMode::set(std::int16_t newMode)
{
    mode = newMode;
}
