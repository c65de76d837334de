#include "ui/graphics/ubitmapresource.h"

#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "platform/win32.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"

#include <cstdint>
#include <cstring>
#include <vector>

HBITMAP UBitmapResource::getHandle()
{
    if (!handle && !tried)
    {
        tried = true;
        load();
    }
    return handle;
}

bool UBitmapResource::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                           BitmapDrawMode mode)
{
    getHandle();
    return UBitmap::draw(device, source, target, mode);
}

bool UBitmapResource::load()
{
    const std::int32_t number = resource.getIdentifier();
    if (number <= 0 || number > 0xFFFF)
        return false;
    SharedRef<FMemoryStream> data(resource.openStream(RT_BITMAP));
    if (!data || data->getSize() == 0)
        return false;
    // The resource is a bitmap file without its file header: the header is
    // put in front, with a pixel offset of 0, which the reader takes as
    // "right after the colour table".
    std::vector<std::uint8_t> file(14 + static_cast<std::size_t>(data->getSize()), 0);
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(file.data() + 14, data->getData(), static_cast<std::size_t>(data->getSize()));
    auto* stream = new FMemoryStream(file.data(), static_cast<std::int64_t>(file.size()));
    auto* pixels = new UDIBitmap;
    UBitmapFileHandler reader;
    const bool read = reader.read(pixels, stream, 32, 0, nullptr) && pixels->hasPixels();
    const bool taken = read && takePixelsOf(*pixels);
    pixels->release();
    stream->release();
    return taken;
}
