/*
 * Lends the measuring functions one offscreen device, made by device() on demand, and sets the
 * font before each measurement because the previous caller's font is still set on it.
 */
#include "ui/graphics/textmeasure.h"

#include "base/onetimeprocedure.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"

namespace
{
UBitmap* measuringBitmap = nullptr;
UOffscreen* measuringDevice = nullptr;

UOffscreen& device()
{
    if (!measuringDevice)
    {
        measuringBitmap = new UBitmap(Point(500, 100));
        measuringDevice = new UOffscreen(measuringBitmap, nullptr);
    }
    return *measuringDevice;
}

bool createAtStart()
{
    device();
    return true;
}

bool releaseAtExit()
{
    releaseMeasuringDevice();
    return true;
}

OneTimeProcedure createProcedure(true, createAtStart, "UDrawDevice", 50);
OneTimeProcedure releaseProcedure(false, releaseAtExit, "UDrawDevice", 50);
} // namespace

void measureString(const UFont& font, const char16_t* text, Rect& out)
{
    device().setFont(font);
    device().getStringExtent(text, out);
}

void measureFontMetrics(const UFont& font, UFontMetrics& out)
{
    device().setFont(font);
    device().getFontMetrics(out);
}

std::int32_t measureStringWidth(const UFont& font, const char16_t* text)
{
    // Tested before device() is called, so a null text creates nothing.
    if (!text)
        return 0;
    device().setFont(font);
    return device().getStringWidth(text);
}

void releaseMeasuringDevice()
{
    // The offscreen goes before the bitmap it draws on. Nulling both pointers lets device() build
    // a new pair at the next measurement.
    if (measuringDevice)
        measuringDevice->release();
    measuringDevice = nullptr;
    if (measuringBitmap)
        measuringBitmap->release();
    measuringBitmap = nullptr;
}
