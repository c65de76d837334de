#pragma once

// UBitmapResource: a device bitmap loaded from a bitmap resource of a
// module (the program's own when none is given) the first time its handle
// is asked for. A resource that is missing or does not read is not tried
// again: the bitmap keeps size 0.
//
// Resources are read with the framework's own bitmap file reader, so a
// damaged one is refused as a damaged file would be.
//
// Threads: main thread only.

#include "files/resourcestreamreference.h"
#include "ui/graphics/ubitmap.h"

class UBitmapResource : public UBitmap
{
public:
    DECLARE_CLASS_NAMES(UBitmapResource, UBitmap)

    UBitmapResource(std::int32_t number, HMODULE module) : resource(0, number, module) {}
    // The device bitmap of the source's pixels, and whether it was tried.
    UBitmapResource(const UBitmapResource& other) = default;

    CmObject* clone() const override { return new UBitmapResource(*this); }

    HBITMAP getHandle() override;
    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;

    std::int32_t getNumber() const { return resource.getIdentifier(); }
    bool wasTried() const { return tried; }

private:
    bool load();

    ResourceStreamReference resource;
    bool tried = false;
};
