/*
 * Computes a tinted copy of a source bitmap and lets the base class draw it as its delegate. The
 * constructor registers with the theme manager and tints once; later themeChanged calls lead to
 * updateTint, which rewrites the same pixels from the untouched source, so tints never build up.
 * The destructor ends the registration.
 */
#include "ui/description/ucolorthemebitmap.h"

#include "base/sharedref.h"
#include "ui/description/ucolortheme.h"
#include "ui/graphics/udibitmap.h"

#include <cstring>

namespace
{
// The source as 32-bit rows: itself when it has them, else a 32-bit copy.
UDIBitmap* rowsOf(UBitmap* source, std::int32_t width, std::int32_t height)
{
    if (source->isTypeOf("UDIBitmap", true) && source->getDepth() == 32)
    {
        // The extra reference makes both paths alike: the caller owns one reference and releases
        // it, whether it got the source or a copy.
        source->addRef();
        return static_cast<UDIBitmap*>(source);
    }
    auto* copy = new UDIBitmap(Point(width, height), 32, nullptr);
    const Rect all(0, 0, width, height);
    copy->drawFrom(*source, all, all, kBitmapNormal);
    // A copy of a bitmap without alpha is opaque.
    for (std::int32_t y = 0; y < height; ++y)
        if (std::uint8_t* row = copy->getRow(y))
            for (std::int32_t x = 0; x < width; ++x)
                row[x * 4 + 3] = 255;
    return copy;
}
} // namespace

UColorThemeBitmap::UColorThemeBitmap(UBitmap* bitmap, const char* groupName)
    : UDelegatedBitmap(nullptr), source(bitmap), tinted(nullptr)
{
    group.assign8(groupName ? groupName : "");
    if (source)
        source->addRef();
    const std::int32_t width = source ? source->getWidth() : 0;
    const std::int32_t height = source ? source->getHeight() : 0;
    if (width > 0 && height > 0)
    {
        tinted = new UDIBitmap(Point(width, height), 32, nullptr);
        setDelegate(tinted);
        tinted->release(); // the base holds it
    }
    UColorThemeManager& manager = UColorThemeManager::instance();
    manager.addListener(this, 0);
    // findItem creates a missing group, so the result can be dereferenced.
    updateTint(*manager.getCurrentTheme()->findItem(group.text8(), true));
}

UColorThemeBitmap::~UColorThemeBitmap()
{
    // Unregistering comes first, so no theme change reaches an object that has given up its
    // source.
    UColorThemeManager::instance().removeListener(this);
    if (source)
        source->release();
}

void UColorThemeBitmap::themeChanged(UColorTheme* theme, UColorThemeItem* item)
{
    // A given item concerns its own group only; without one, the group is looked up in the theme.
    if (item)
    {
        String id(item->id);
        id.toMultiByte(65001);
        if (std::strcmp(id.text8(), group.text8()) != 0)
            return;
        updateTint(*item);
        return;
    }
    if (theme)
        updateTint(*theme->findItem(group.text8(), true));
}

void UColorThemeBitmap::updateTint(const UColorThemeItem& item)
{
    if (!tinted || !source)
        return;
    const std::int32_t width = tinted->getWidth();
    const std::int32_t height = tinted->getHeight();
    SharedRef<UDIBitmap> rows(rowsOf(source, width, height));
    for (std::int32_t y = 0; y < height; ++y)
    {
        const std::uint8_t* from = rows->getRow(y);
        std::uint8_t* to = tinted->getRow(y);
        if (!from || !to)
            continue;
        for (std::int32_t x = 0; x < width; ++x)
        {
            const std::uint8_t* in = from + x * 4;
            std::uint8_t* out = to + x * 4;
            // 765 is 3 * 255, so grey runs from 0 to 1. Bytes 255, 0, 0 give 1/3; with item.red at
            // 0.5 the red byte is 42.5, stored as 42.
            const float grey = static_cast<float>((in[0] + in[1] + in[2]) / 765.0);
            out[2] = floatToColorByte(grey * item.red);
            out[1] = floatToColorByte(grey * item.green);
            out[0] = floatToColorByte(grey * item.blue);
            out[3] = in[3];
        }
    }
    // Sent once after the last row, so whoever reacts finds finished pixels.
    changed(1);
}
