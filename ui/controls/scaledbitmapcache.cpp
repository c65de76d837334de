/*
 * Keeps a counted source and a counted stretched copy, remaking the copy only when the size or
 * source changes.
 */
#include "ui/controls/scaledbitmapcache.h"

#include "ui/graphics/udibitmap.h"

ScaledBitmapCache::ScaledBitmapCache(UBitmap* bitmap) : source(bitmap)
{
    if (source)
        source->addRef();
}

ScaledBitmapCache::ScaledBitmapCache(const ScaledBitmapCache& other)
    : CmObject(), source(other.source), scaled(other.scaled), size(other.size)
{
    // The clone shares both bitmaps, so each needs a reference of its own for the destructor to
    // release.
    if (source)
        source->addRef();
    if (scaled)
        scaled->addRef();
}

ScaledBitmapCache::~ScaledBitmapCache()
{
    if (scaled)
        scaled->release();
    if (source)
        source->release();
}

void ScaledBitmapCache::setSource(UBitmap* bitmap)
{
    // Taken before the old source is released, so that setting the same bitmap again cannot
    // destroy it in between.
    if (bitmap)
        bitmap->addRef();
    if (source)
        source->release();
    source = bitmap;
    if (scaled)
    {
        scaled->release();
        // Must be null before setSize, which would otherwise return early because the size is
        // unchanged.
        scaled = nullptr;
        setSize(size);
    }
}

void ScaledBitmapCache::setSize(const Point& newSize)
{
    if (scaled && size == newSize)
        return;
    if (scaled)
    {
        scaled->release();
        scaled = nullptr;
    }
    size = newSize;
    if (!source || size.x <= 0 || size.y <= 0)
        return;
    if (source->getWidth() == size.x && source->getHeight() == size.y)
    {
        // Source and copy are then one bitmap held with two references, matching the two releases
        // later.
        source->addRef();
        scaled = source;
        return;
    }
    auto* copy = new UDIBitmap(size, 24, nullptr);
    copy->drawFrom(*source, Rect(0, 0, source->getWidth(), source->getHeight()), Rect(0, 0, size.x, size.y),
                   kBitmapNormal);
    scaled = copy;
}
