#pragma once

// BitmapHolder: the component through which plug-ins load or create bitmaps
// and reach their pixel rows (IBitmapPixels). It holds one counted
// UDIBitmap, null until something is created. Made by class ID only.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/graphics/ibitmappixels.h"

class UDIBitmap;

class BitmapHolder : public CmObject, public IBitmapPixels
{
public:
    BitmapHolder() = default;
    ~BitmapHolder() override;
    BitmapHolder(const BitmapHolder&) = delete;
    BitmapHolder& operator=(const BitmapHolder&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Imports the file whose path the provider's IPath gives (at most
    // kPathBufferSize characters) and holds the bitmap when it has pixels:
    // 0; 1 when the file cannot be read (the held bitmap stays);
    // E_INVALIDARG without provider.
    std::int32_t load(FUnknown* provider, std::int32_t depth) override;
    std::int32_t save() override;
    // The held bitmap's record, or all zero without one: 0. E_INVALIDARG for
    // a null record.
    std::int32_t getInfo(PixelInfo* info) override;
    std::uint8_t* getRow(std::int32_t row) override;
    std::int32_t queryBitmap(UBitmap** out) override;
    // A new bitmap without palette replaces the held one when it has pixels.
    std::int32_t createBitmap(std::int32_t width, std::int32_t height, std::int32_t depth) override;

    static constexpr FUID kClassID{0x09DBE9EC, 0x892B4721, 0x908E53D0, 0x941493DF};
    static constexpr FUID kClassID2{0x69D88FB6, 0xBF9E4275, 0xBDEDF5FC, 0x15555752};
    static constexpr FUID kClassID3{0x19DDF4ED, 0x887C4906, 0x98E2504F, 0xC57AD925};

    static constexpr std::int32_t kPathBufferSize = 1024;

private:
    UDIBitmap* bitmap = nullptr;
};
