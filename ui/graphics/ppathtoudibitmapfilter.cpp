/*
 * Offers image import to the converter registry, where one filter object is added at start-up. The
 * class name is checked before the path in both methods, but only canConvert asks canImport;
 * convert goes straight to reading.
 */
#include "ui/graphics/ppathtoudibitmapfilter.h"

#include "base/converter.h"
#include "base/onetimeprocedure.h"
#include "files/fnpath.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/udibitmap.h"

#include <cstring>

namespace
{
// Compares whole names with case. The base class names are accepted because the new bitmap is also
// an object of those classes.
bool isBitmapClass(const char* className)
{
    if (!className)
        return false;
    for (const char* name : {"UDIBitmap", "UBitmap", "CmObject"})
        if (std::strcmp(className, name) == 0)
            return true;
    return false;
}

bool registerFilter()
{
    Converter::instance().addConverter(static_cast<IConverter*>(new PPathToUDIBitmapFilter));
    return true;
}

OneTimeProcedure registration(true, registerFilter, "PPathToUDIBitmapFilter", 50);
} // namespace

std::int32_t PPathToUDIBitmapFilter::canConvert(FUnknown* object, const char* className)
{
    if (!isBitmapClass(className))
        return kCannotConvert;
    FNPath* path = castToPath(object);
    return path && canImport(path) ? kCanConvert : kCannotConvert;
}

FUnknown* PPathToUDIBitmapFilter::convert(FUnknown* object, const char* className)
{
    if (!isBitmapClass(className))
        return nullptr;
    FNPath* path = castToPath(object);
    // Null is returned only for a wrong class or a missing path; a failed read still yields a
    // bitmap, so callers must test it for pixels.
    if (!path)
        return nullptr;
    // The bitmap answers as the framework object it is.
    return static_cast<CmObject*>(importBitmap(path, 32));
}
