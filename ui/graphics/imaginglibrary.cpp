/*
 * Keeps the library handle and two function pointers that are filled and cleared together by the
 * start-up and exit procedures. Callers must test a pointer for null at each use, since it is null
 * before load, after unload and when the function was not found.
 */
#include "ui/graphics/imaginglibrary.h"

#include "base/onetimeprocedure.h"
#include "platform/win32.h"

namespace
{
HMODULE library = nullptr;
ImagingLibrary::AlphaBlendFunction alphaBlendPointer = nullptr;
ImagingLibrary::TransparentBltFunction transparentBltPointer = nullptr;

OneTimeProcedure loadProcedure(true, ImagingLibrary::load, "UBitmap", 0);
OneTimeProcedure unloadProcedure(false, ImagingLibrary::unload, "UBitmap", 50);
} // namespace

bool ImagingLibrary::load()
{
    // Makes a repeated load harmless: the earlier library reference is freed before a new one is
    // taken.
    unload();
    library = LoadLibraryW(u"MSIMG32");
    if (library)
    {
        alphaBlendPointer = reinterpret_cast<AlphaBlendFunction>(GetProcAddress(library, "AlphaBlend"));
        transparentBltPointer =
            reinterpret_cast<TransparentBltFunction>(GetProcAddress(library, "TransparentBlt"));
    }
    return true;
}

bool ImagingLibrary::unload()
{
    if (library)
        FreeLibrary(library);
    // Clearing the handle keeps a second unload from freeing the library twice; the pointers would
    // otherwise lead into unloaded code.
    library = nullptr;
    alphaBlendPointer = nullptr;
    transparentBltPointer = nullptr;
    return true;
}

ImagingLibrary::AlphaBlendFunction ImagingLibrary::alphaBlend()
{
    return alphaBlendPointer;
}

ImagingLibrary::TransparentBltFunction ImagingLibrary::transparentBlt()
{
    return transparentBltPointer;
}
