#pragma once

// Writes cursor files for tests and fuzz seeds: one directory entry per
// image, each image a 40-byte header, a two-colour palette and the two
// planes of a 32 by 32 cursor (smaller or larger images take the same room;
// the reader skips them anyway). Header, palette and planes are zero.

#include <cstdint>
#include <vector>

struct CursorImage
{
    std::uint8_t width, height;
    std::uint16_t hotspotX, hotspotY;
};

// type 2 is a cursor file, 1 an icon file.
inline std::vector<std::uint8_t> cursorFile(const std::vector<CursorImage>& images, std::uint16_t type = 2)
{
    std::vector<std::uint8_t> out = {
        0, 0, static_cast<std::uint8_t>(type), 0, static_cast<std::uint8_t>(images.size()), 0};
    auto put16 = [&](std::uint32_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t imageSize = 48 + 256;
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        out.push_back(images[i].width);
        out.push_back(images[i].height);
        out.push_back(0);
        out.push_back(0);
        put16(images[i].hotspotX);
        put16(images[i].hotspotY);
        put16(imageSize);
        put16(0);
        const std::uint32_t offset =
            6 + 16 * static_cast<std::uint32_t>(images.size()) + imageSize * static_cast<std::uint32_t>(i);
        put16(offset);
        put16(offset >> 16);
    }
    out.resize(out.size() + imageSize * images.size(), 0);
    return out;
}
