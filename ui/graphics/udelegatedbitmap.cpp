#include "ui/graphics/udelegatedbitmap.h"

UDelegatedBitmap::UDelegatedBitmap(UBitmap* bitmap)
{
    setDelegate(bitmap);
}

UDelegatedBitmap::UDelegatedBitmap(const UDelegatedBitmap& other) : UBitmap(other.size)
{
    setDelegate(other.delegate);
}

UDelegatedBitmap::~UDelegatedBitmap()
{
    setDelegate(nullptr);
}

void UDelegatedBitmap::setDelegate(UBitmap* bitmap)
{
    if (bitmap)
        bitmap->addRef();
    if (delegate)
        delegate->release();
    delegate = bitmap;
}

HBITMAP UDelegatedBitmap::getHandle()
{
    return delegate ? delegate->getHandle() : nullptr;
}

void UDelegatedBitmap::getRect(Rect& out)
{
    if (delegate)
        delegate->getRect(out);
    else
        out = Rect();
}

std::int32_t UDelegatedBitmap::getWidth()
{
    return delegate ? delegate->getWidth() : 0;
}

std::int32_t UDelegatedBitmap::getHeight()
{
    return delegate ? delegate->getHeight() : 0;
}

std::int32_t UDelegatedBitmap::getDepth()
{
    return delegate ? delegate->getDepth() : 0;
}

void UDelegatedBitmap::setTransparentColor(const RgbColor& color)
{
    if (delegate)
        delegate->setTransparentColor(color);
}

void UDelegatedBitmap::clearTransparency()
{
    if (delegate)
        delegate->clearTransparency();
}

bool UDelegatedBitmap::hasTransparency()
{
    return delegate && delegate->hasTransparency();
}

const UColor* UDelegatedBitmap::getTransparentColor()
{
    return delegate ? delegate->getTransparentColor() : nullptr;
}

bool UDelegatedBitmap::copyFromDevice(UPhysicalDrawDevice& device, const Rect& source, const Rect& target)
{
    return delegate && delegate->copyFromDevice(device, source, target);
}

bool UDelegatedBitmap::drawFrom(UBitmap& source, const Rect& sourceRect, const Rect& target,
                                BitmapDrawMode mode)
{
    return delegate && delegate->drawFrom(source, sourceRect, target, mode);
}

UBitmap* UDelegatedBitmap::copyRect(const Rect& r)
{
    return delegate ? delegate->copyRect(r) : nullptr;
}

bool UDelegatedBitmap::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                            BitmapDrawMode mode)
{
    return delegate && delegate->draw(device, source, target, mode);
}

std::int32_t UDelegatedBitmap::getInfo(PixelInfo* info)
{
    if (!info)
        return 1;
    *info = PixelInfo();
    info->width = getWidth();
    info->height = getHeight();
    info->depth = static_cast<std::int16_t>(getDepth());
    info->handle = getHandle();
    info->bytesPerRow = -1;
    return 0;
}
