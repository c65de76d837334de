#pragma once

// IBitmapPixels: the pixel rows of a bitmap, for components and plug-ins.
// Every bitmap offers it as a second interface; BitmapHolder is a component
// made by class ID that also loads and creates bitmaps through it.

#include "base/funknown.h"
#include "platform/win32/gdi32.h"

#include <cstdint>

class UBitmap;

struct PixelInfo
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t depth = 0; // bits per pixel
    std::int16_t padding = 0;
    HBITMAP handle = nullptr;
    // The first byte of the pixel buffer; null without direct access.
    std::uint8_t* pixels = nullptr;
    // -1 without direct access.
    std::int32_t bytesPerRow = 0;
};

class IBitmapPixels : public FUnknown
{
public:
    // Loads the bitmap of the path that provider names: 0 success, 1 failure.
    virtual std::int32_t load(FUnknown* provider, std::int32_t depth) = 0;
    virtual std::int32_t save() = 0;
    // 0 filled, 1 not available.
    virtual std::int32_t getInfo(PixelInfo* info) = 0;
    // The first byte of a pixel row, or null.
    virtual std::uint8_t* getRow(std::int32_t row) = 0;
    // The held bitmap with a reference: 0; 1 when empty.
    virtual std::int32_t queryBitmap(UBitmap** out) = 0;
    // 0 success, 1 failure.
    virtual std::int32_t createBitmap(std::int32_t width, std::int32_t height, std::int32_t depth) = 0;

    static constexpr FUID iid{0x09DBE9EC, 0x892B4721, 0x908E53D0, 0x941493DF};
};
