/*
 * Works on raw pixel bytes in three ways. The 32-bit turns and mirrors push source pixels to
 * places computed by a small lambda, all through remap. flipInPlace, findOpaqueBounds and
 * colourise walk a single bitmap. rotateByAngle and resampleInto go over the destination and pull
 * in the source pixel, or the blend, that belongs there, so the picture gets no holes. scaleInto
 * builds on resampleInto and calls itself on half-size copies for strong reductions. Unsuitable
 * bitmaps make a function return silently; nothing tells the caller.
 */
#include "ui/graphics/dibimageoperations.h"

#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udibpalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The gate for code that treats a pixel as four bytes, alpha last. It also asks for pixels, so a
// bitmap without a buffer is turned away before its rows are touched.
bool is32(UDIBitmap& bitmap)
{
    return bitmap.hasPixels() && bitmap.getDepth() == 32;
}

// Null when getRow has no such row. x is not checked here: callers keep it inside the width, as a
// larger one would point past the row's pixels.
std::uint8_t* pixelAt(UDIBitmap& bitmap, std::int32_t x, std::int32_t y, std::int32_t bytes)
{
    std::uint8_t* row = bitmap.getRow(y);
    return row ? row + static_cast<std::ptrdiff_t>(x) * bytes : nullptr;
}

// Copies every source pixel to the place map gives, for the 32-bit turns and
// mirrors; the destination must hold every place.
template <class Map>
void remap(UDIBitmap& destination, UDIBitmap& source, std::int32_t needWidth, std::int32_t needHeight,
           Map map)
{
    const auto w = static_cast<std::int16_t>(source.getWidth());
    const auto h = static_cast<std::int16_t>(source.getHeight());
    // One check of the destination covers the whole loop: the maps below send columns 0..w-1 and
    // rows 0..h-1 into exactly needWidth by needHeight places. A larger destination is accepted
    // and keeps its remaining pixels.
    if (w <= 0 || h <= 0 || !is32(source) || !is32(destination) || destination.getWidth() < needWidth ||
        destination.getHeight() < needHeight)
        return;
    // Pixels are written while others are still to be read, so source and destination have to be
    // separate bitmaps. flipInPlace mirrors within one.
    for (std::int32_t y = 0; y < h; ++y)
    {
        const std::uint8_t* from = source.getRow(y);
        for (std::int32_t x = 0; x < w; ++x)
        {
            std::int32_t dx = 0, dy = 0;
            map(x, y, w, h, dx, dy);
            if (std::uint8_t* to = pixelAt(destination, dx, dy, 4))
                std::memcpy(to, from + 4 * x, 4);
        }
    }
}
} // namespace

// Counter-clockwise: the source's right column becomes the top row. In a source 3 wide and 2 high,
// (2, 0) goes to (0, 3 - 1 - 2) = (0, 0), and (0, 0) goes to (0, 2).
void rotateQuarterLeft(UDIBitmap& destination, UDIBitmap& source)
{
    remap(destination, source, source.getHeight(), source.getWidth(),
          [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t, std::int32_t& dx, std::int32_t& dy)
          {
              dx = y;
              dy = w - 1 - x;
          });
}

// Clockwise: the source's left column, read from the bottom up, becomes the top row. In a source 3
// wide and 2 high, (0, 1) goes to (2 - 1 - 1, 0) = (0, 0), and (0, 0) goes to (1, 0).
void rotateQuarterRight(UDIBitmap& destination, UDIBitmap& source)
{
    remap(destination, source, source.getHeight(), source.getWidth(),
          [](std::int32_t x, std::int32_t y, std::int32_t, std::int32_t h, std::int32_t& dx, std::int32_t& dy)
          {
              dx = h - 1 - y;
              dy = x;
          });
}

// Reverses both axes, the same as mirrorInto followed by flipInto: in a source 3 wide and 2 high,
// (0, 0) goes to (2, 1).
void rotateHalf(UDIBitmap& destination, UDIBitmap& source)
{
    remap(
        destination, source, source.getWidth(), source.getHeight(),
        [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t& dx, std::int32_t& dy)
        {
            dx = w - 1 - x;
            dy = h - 1 - y;
        });
}

void mirrorInto(UDIBitmap& destination, UDIBitmap& source)
{
    remap(destination, source, source.getWidth(), source.getHeight(),
          [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t, std::int32_t& dx, std::int32_t& dy)
          {
              dx = w - 1 - x;
              dy = y;
          });
}

void flipInto(UDIBitmap& destination, UDIBitmap& source)
{
    remap(destination, source, source.getWidth(), source.getHeight(),
          [](std::int32_t x, std::int32_t y, std::int32_t, std::int32_t h, std::int32_t& dx, std::int32_t& dy)
          {
              dx = x;
              dy = h - 1 - y;
          });
}

// The two switches are independent; with both set the result equals rotateHalf.
void flipInPlace(UDIBitmap& bitmap, bool mirror, bool flip)
{
    if (!is32(bitmap))
        return;
    const std::int32_t width = bitmap.getWidth();
    const std::int32_t height = bitmap.getHeight();
    const std::int32_t stride = bitmap.bytesPerRow();
    std::uint8_t* pixels = bitmap.getPixels();
    if (mirror)
        for (std::int32_t y = 0; y < height; ++y)
        {
            // Reversing whole 32-bit values keeps the four bytes of a pixel in their order.
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(stride) * y);
            std::reverse(row, row + width);
        }
    if (flip)
    {
        std::vector<std::uint8_t> spare(static_cast<std::size_t>(stride));
        // Stops at half the height, since going on would swap the rows back. Of 5 rows, 0 and 4
        // change places, then 1 and 3, and row 2 stays.
        for (std::int32_t i = 0; i < height / 2; ++i)
        {
            std::uint8_t* a = pixels + static_cast<std::ptrdiff_t>(stride) * i;
            std::uint8_t* b = pixels + static_cast<std::ptrdiff_t>(stride) * (height - 1 - i);
            std::memcpy(spare.data(), a, spare.size());
            std::memcpy(a, b, spare.size());
            std::memcpy(b, spare.data(), spare.size());
        }
    }
}

// Turns each destination position back into the source and takes the nearest pixel, without
// blending. At a quarter turn c is 0 and s is 1, so the pixel one right of the destination's
// centre reads the one above the source's centre: with row 0 on top, positive angles turn the
// picture clockwise.
void rotateByAngle(UDIBitmap& destination, UDIBitmap& source, float angle)
{
    const std::int32_t bytes = destination.getDepth() / 8;
    if ((bytes != 1 && bytes != 3 && bytes != 4) || source.getDepth() != destination.getDepth() ||
        !source.hasPixels() || !destination.hasPixels())
        return;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Whole-pixel centres: an even side of 4 turns about pixel 2, the one after the middle.
    const std::int32_t cx = destination.getWidth() / 2;
    const std::int32_t cy = destination.getHeight() / 2;
    const std::int32_t sx0 = source.getWidth() / 2;
    const std::int32_t sy0 = source.getHeight() / 2;
    for (std::int32_t y = 0; y < destination.getHeight(); ++y)
        for (std::int32_t x = 0; x < destination.getWidth(); ++x)
        {
            const auto dx = static_cast<float>(x - cx);
            const auto dy = static_cast<float>(y - cy);
            // Rounded to the nearest pixel: truncation would pull positions
            // just left of the source onto its first column.
            const auto u =
                static_cast<std::int32_t>(std::floor(dx * c + dy * s + static_cast<float>(sx0) + 0.5f));
            const auto v =
                static_cast<std::int32_t>(std::floor(dy * c - dx * s + static_cast<float>(sy0) + 0.5f));
            if (u < 0 || u >= source.getWidth() || v < 0 || v >= source.getHeight())
                continue;
            std::memcpy(pixelAt(destination, x, y, bytes), pixelAt(source, u, v, bytes),
                        static_cast<std::size_t>(bytes));
        }
}

void findOpaqueBounds(UDIBitmap& bitmap, Rect& rect, float divisor)
{
    if (!is32(bitmap))
        return;
    // Truncated, then compared with > below. A divisor of 2 gives 127, so alpha 128 counts as
    // visible and 127 does not; a divisor of 1 gives 255, which no pixel exceeds.
    const auto threshold = static_cast<std::uint8_t>(static_cast<std::int32_t>(255 / divisor));
    // Only the low 16 bits of a coordinate count, so the scan never starts at a negative row or
    // column.
    const std::int32_t left = static_cast<std::uint16_t>(rect.left);
    const std::int32_t top = static_cast<std::uint16_t>(rect.top);
    const std::int32_t right =
        std::min<std::int32_t>(static_cast<std::uint16_t>(rect.right), bitmap.getWidth());
    const std::int32_t bottom =
        std::min<std::int32_t>(static_cast<std::uint16_t>(rect.bottom), bitmap.getHeight());
    // Starts inside out, so that the first visible pixel sets all four sides and later ones only
    // widen the box. If right is still -1 after the scan, nothing was visible.
    Rect box(right, bottom, -1, -1);
    for (std::int32_t y = top; y < bottom; ++y)
        for (std::int32_t x = left; x < right; ++x)
            if (pixelAt(bitmap, x, y, 4)[3] > threshold)
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    // The box holds the last visible column and row, while a Rect ends one past them: a single
    // visible pixel at (3, 5) gives (3, 5, 4, 6).
    if (box.right >= 0)
        rect = Rect(box.left, box.top, box.right + 1, box.bottom + 1);
}

void colourise(UDIBitmap& bitmap, const RgbColor& color, std::int32_t amount)
{
    if (!is32(bitmap))
        return;
    // Red, green and blue shares of the luminance. They add up to 1, so white has luminance 1 and
    // the redistribution below can preserve the sum.
    const float weights[3] = {0.349f, 0.537f, 0.114f};
    const float a = static_cast<float>(amount % 101) / 100;
    // The colour's channels are 16 bits wide; the high byte is used, scaled to 0..1.
    const float tint[3] = {static_cast<float>(color.red >> 8) / 255,
                           static_cast<float>(color.green >> 8) / 255,
                           static_cast<float>(color.blue >> 8) / 255};
    const float tintLuminance = weights[0] * tint[0] + weights[1] * tint[1] + weights[2] * tint[2];
    for (std::int32_t y = 0; y < bitmap.getHeight(); ++y)
    {
        std::uint8_t* p = bitmap.getRow(y);
        for (std::int32_t x = 0; x < bitmap.getWidth(); ++x, p += 4)
        {
            // Pixels are blue, green, red; channels here red, green, blue.
            const std::uint8_t previous[3] = {p[2], p[1], p[0]};
            const float luminance =
                (weights[0] * previous[0] + weights[1] * previous[1] + weights[2] * previous[2]) / 255;
            // The tint scaled to the pixel's luminance; the expression equals tint * luminance /
            // tintLuminance. It can exceed 1: pure red has luminance 0.349, so a grey of 128
            // (0.502) asks for a red of 1.438.
            float channel[3];
            for (int i = 0; i < 3; ++i)
                // A black tint has no hue: the pixel becomes the grey of its
                // own luminance.
                channel[i] = tintLuminance > 0
                                 ? tint[i] + (luminance - tintLuminance) * tint[i] / tintLuminance
                                 : luminance;
            // Clipping moves the excess into the other channels by weight,
            // so the luminance stays.
            bool atBound[3] = {false, false, false};
            // Two rounds over the three channels, because excess handed on by a later channel can
            // push an earlier one over its bound. atBound lets a channel be clipped once and keeps
            // it from receiving more. In the red example, red drops to 1 and its excess of 0.438
            // adds 0.438 * 0.349 / 0.651 = 0.235 to green and blue, which makes 255, 59, 59 at
            // amount 100.
            for (int step = 0; step < 6; ++step)
            {
                const int i = step % 3;
                if (atBound[i] || (channel[i] >= 0 && channel[i] <= 1))
                    continue;
                const float bound = channel[i] < 0 ? 0.0f : 1.0f;
                const float excess = channel[i] - bound;
                channel[i] = bound;
                atBound[i] = true;
                float others = 0;
                for (int j = 0; j < 3; ++j)
                    if (!atBound[j])
                        others += weights[j];
                if (others > 0)
                    for (int j = 0; j < 3; ++j)
                        if (!atBound[j])
                            channel[j] += excess * weights[i] / others;
            }
            for (int i = 0; i < 3; ++i)
            {
                const float mixed = a * channel[i] * 255 + (1 - a) * static_cast<float>(previous[i]);
                const auto value = static_cast<std::int32_t>(std::floor(mixed));
                p[2 - i] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            }
            // Blue never ends at 0: a black result is stored with blue 1. The alpha byte is not
            // touched by this loop.
            if (p[0] == 0)
                p[0] = 1;
        }
    }
}

namespace
{
// How one axis of resampleInto samples: destination index i reads source
// position start + step * i, within [first, last] of the source.
struct Axis
{
    double step = 0;
    double start = 0;
    // Only count pixels from offset on are written; what lies outside them is margin.
    std::int32_t count = 0;
    std::int32_t offset = 0;

    // span: last - first source index; extent: destination pixels.
    static double stepFor(std::int32_t span, std::int32_t extent, double& start)
    {
        // When enlarging, the first and last destination pixels fall on the first and last source
        // pixels: 2 source pixels over 4 destination pixels give step 1/3 and positions 0, 1/3,
        // 2/3, 1.
        start = 0;
        // A single destination pixel samples the middle; it divides by no
        // extent - 1.
        double step = extent > 1 ? static_cast<double>(span) / (extent - 1) : span + 1.0;
        // When shrinking, each destination pixel samples the middle of its share of the source
        // instead. 8 source pixels onto 2 give step 4 and start 1.5, so the positions are 1.5 and
        // 5.5.
        if (step > 1 || extent <= 1)
        {
            step = (span + 1.0) / extent;
            start = step / 2 - 0.5;
        }
        return step;
    }
};
} // namespace

// First fits the area into the destination, then blends up to four source pixels per destination
// pixel. Margins left by the aspect ratio are not written, so the caller decides what they show.
void resampleInto(UDIBitmap& destination, const Rect* sourceRect, UDIBitmap& source)
{
    const std::int32_t bytes = source.getDepth() / 8;
    if ((bytes != 3 && bytes != 4) || destination.getDepth() != source.getDepth() || !source.hasPixels() ||
        !destination.hasPixels())
        return;
    Rect area(0, 0, source.getWidth(), source.getHeight());
    if (sourceRect && !area.bound(*sourceRect))
        return;
    if (area.isEmpty())
        return;
    const std::int32_t width = destination.getWidth();
    const std::int32_t height = destination.getHeight();
    Axis x, y;
    x.step = Axis::stepFor(area.width() - 1, width, x.start);
    y.step = Axis::stepFor(area.height() - 1, height, y.start);
    x.count = width;
    y.count = height;
    // The axis with the larger step fills the destination; the other keeps
    // the aspect ratio, centred.
    Axis& reduced = x.step >= y.step ? y : x;
    const std::int32_t span = (&reduced == &y ? area.height() : area.width()) - 1;
    const std::int32_t extent = &reduced == &y ? height : width;
    const double larger = std::max(x.step, y.step);
    // With 100 by 50 pixels onto 50 by 50, x has step 2 and fills the width, and y gets 50 / 2 =
    // 25 rows. The upper clamp matters when enlarging: 2 by 2 onto 4 by 4 would ask for about 6
    // rows where there are 4.
    reduced.count = std::clamp(static_cast<std::int32_t>((span + 1) / larger), 1, extent);
    // An odd remainder puts the extra pixel in front: 25 rows of 50 start at row 13, leaving 12
    // behind.
    reduced.offset = (extent - reduced.count + 1) / 2;
    // The step is worked out again for the reduced count, and rounded down so that the last
    // position does not run past the source's end.
    reduced.step = std::floor(Axis::stepFor(span, reduced.count, reduced.start) * 1e6) / 1e6;

    for (std::int32_t j = 0; j < y.count; ++j)
    {
        const double sy = std::max(0.0, y.start + y.step * j);
        const auto y0 = std::min(static_cast<std::int32_t>(std::floor(sy)), area.height() - 1);
        const auto y1 = std::min(static_cast<std::int32_t>(std::ceil(sy)), area.height() - 1);
        // The weight of the lower row. On a whole position y0 and y1 are the same row and the
        // weight is 0; fx does the same for columns.
        const double fy = sy - y0;
        const std::uint8_t* row0 = source.getRow(area.top + y0);
        const std::uint8_t* row1 = source.getRow(area.top + y1);
        std::uint8_t* out = destination.getRow(y.offset + j);
        if (!row0 || !row1 || !out)
            continue;
        for (std::int32_t i = 0; i < x.count; ++i)
        {
            const double sx = std::max(0.0, x.start + x.step * i);
            const auto x0 = std::min(static_cast<std::int32_t>(std::floor(sx)), area.width() - 1);
            const auto x1 = std::min(static_cast<std::int32_t>(std::ceil(sx)), area.width() - 1);
            const double fx = sx - x0;
            const std::uint8_t* p00 = row0 + static_cast<std::ptrdiff_t>(area.left + x0) * bytes;
            const std::uint8_t* p01 = row0 + static_cast<std::ptrdiff_t>(area.left + x1) * bytes;
            const std::uint8_t* p10 = row1 + static_cast<std::ptrdiff_t>(area.left + x0) * bytes;
            const std::uint8_t* p11 = row1 + static_cast<std::ptrdiff_t>(area.left + x1) * bytes;
            std::uint8_t* target = out + static_cast<std::ptrdiff_t>(x.offset + i) * bytes;
            // Each byte is blended by itself, alpha included. The weights add up to 1, so the
            // result stays within 0..255; fractions are dropped.
            for (std::int32_t b = 0; b < bytes; ++b)
                target[b] = static_cast<std::uint8_t>(std::floor(
                    fy * (fx * p11[b] + (1 - fx) * p10[b]) + (1 - fy) * (fx * p01[b] + (1 - fx) * p00[b])));
        }
    }
}

// Bilinear sampling reads at most four source pixels for each result, so a strong reduction would
// skip pixels. Halving first lets them contribute: 400 by 300 into 100 by 100 goes through 200 by
// 150 and 100 by 75, and the last is placed directly.
void scaleInto(UDIBitmap& destination, UDIBitmap& source, bool stepwise, const Rect* sourceRect)
{
    Rect area(0, 0, source.getWidth(), source.getHeight());
    if (sourceRect && !area.bound(*sourceRect))
        return;
    // Refused before the destination is cleared, so it keeps its picture.
    if (area.isEmpty() || area.width() < 2 || area.height() < 2 || destination.getWidth() < 2 ||
        destination.getHeight() < 2)
        return;
    // Rounded up, so an odd side of 301 becomes 151.
    const std::int32_t halfWidth = (area.width() + 1) / 2;
    const std::int32_t halfHeight = (area.height() + 1) / 2;
    // Halving stops before a side would drop below the 2 pixels that
    // resampling needs.
    if (stepwise && (halfWidth >= destination.getWidth() || halfHeight >= destination.getHeight()) &&
        halfWidth >= 2 && halfHeight >= 2)
    {
        UDibPalette* palette = source.createPalette();
        auto* half = new UDIBitmap(Point(halfWidth, halfHeight), source.getDepth(), palette);
        if (palette)
            palette->release();
        // If the intermediate bitmap gets no pixels, the destination stays as it was.
        if (half->hasPixels())
        {
            resampleInto(*half, &area, source);
            scaleInto(destination, *half, true, nullptr);
        }
        half->release();
        return;
    }
    // Has to come before resampling, which leaves the margins alone; they stay transparent. With
    // stepwise halving only the innermost call reaches this for the caller's destination.
    destination.setAlpha(0);
    resampleInto(destination, &area, source);
}
