/*
 * Remembers the opacity and colour key of layered windows and applies them to a window's pixels in
 * place, as if over black. The table is kept by update and forget, and read by present, which
 * leaves a window without an entry untouched.
 */
#include "platform/win32/headlesspresenter.h"

#include "platform/win32/gdi32.h"

#include <cstring>

namespace win32
{

void HeadlessPresenter::update(const TopLevelState& state)
{
    std::lock_guard guard(lock);
    if (state.opacity == 255 && !state.colorKeyed)
        layered.erase(state.window);
    else
        layered[state.window] = Layering{state.opacity, state.colorKeyed, state.colorKey};
}

void HeadlessPresenter::forget(HWND window)
{
    std::lock_guard guard(lock);
    layered.erase(window);
}

void HeadlessPresenter::present(HWND window, gdi::Surface& pixels)
{
    Layering layering;
    {
        std::lock_guard guard(lock);
        auto found = layered.find(window);
        if (found == layered.end())
            return;
        // Copied so that the lock is not held during the pixel loop; a change made meanwhile shows
        // at the next present.
        layering = found->second;
    }
    // The composed pixels are 0x00RRGGBB; the key is a COLORREF (0x00BBGGRR).
    const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(layering.colorKey)) << 16) |
                              (static_cast<std::uint32_t>(GetGValue(layering.colorKey)) << 8) |
                              GetBValue(layering.colorKey);
    const std::uint32_t alpha = layering.opacity;
    for (int y = 0; y < pixels.height(); ++y)
    {
        std::uint8_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x)
        {
            std::uint32_t value = 0;
            // Four bytes are read for each pixel, so the surface must have 32 bits per pixel.
            std::memcpy(&value, row + x * 4, 4);
            value &= 0x00FFFFFFu;
            // The key is compared with the undimmed colour, and without the fourth byte, which is
            // cleared above.
            if (layering.colorKeyed && value == key)
                value = 0; // the screen below
            else if (alpha != 255)
            {
                // Black adds nothing, so only the window's share is left: 200 at opacity 128 gives
                // 25600 / 255 = 100.
                const auto blend = [alpha](std::uint32_t channel) { return channel * alpha / 255; };
                value = (blend((value >> 16) & 0xFF) << 16) | (blend((value >> 8) & 0xFF) << 8) |
                        blend(value & 0xFF);
            }
            std::memcpy(row + x * 4, &value, 4);
        }
    }
}

} // namespace win32
