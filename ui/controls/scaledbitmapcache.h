#pragma once

// ScaledBitmapCache: a source bitmap and a copy of it stretched to one
// size, made when that size is first asked for and kept until another size
// or another source is. A source that already has the size is its own copy.
// Custom images share one cache between copies.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/point.h"

class UBitmap;

class ScaledBitmapCache : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ScaledBitmapCache, CmObject)

    // The source gets a reference (null: none).
    explicit ScaledBitmapCache(UBitmap* source);
    ScaledBitmapCache(const ScaledBitmapCache& other);
    ScaledBitmapCache& operator=(const ScaledBitmapCache&) = delete;
    ~ScaledBitmapCache() override;

    CmObject* clone() const override { return new ScaledBitmapCache(*this); }

    // A new source (a reference is kept); the copy is made again for the
    // size last asked for.
    void setSource(UBitmap* bitmap);
    UBitmap* getSource() const { return source; }
    // Makes the copy of that size unless it exists.
    void setSize(const Point& newSize);
    // The copy; null before a size was asked for or without a source.
    UBitmap* getScaled() const { return scaled; }

private:
    UBitmap* source = nullptr;
    UBitmap* scaled = nullptr;
    Point size;
};
