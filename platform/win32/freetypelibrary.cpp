/*
 * Serialises the opening and closing of faces on one lazily created FreeType library; if its
 * initialisation fails, every openFace answers null.
 */
#include "platform/win32/freetypelibrary.h"

#include <mutex>

namespace win32::gdi
{

namespace
{

struct Library
{
    Library()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    // Never released: faces may still be closed by static destructors.
    FT_Library library = nullptr;
    std::mutex lock;
};

Library& library()
{
    static Library* instance = new Library;
    return *instance;
}

} // namespace

FT_Face openFace(const std::string& hostPath, int index)
{
    Library& l = library();
    std::lock_guard guard(l.lock);
    FT_Face face = nullptr;
    if (!l.library || FT_New_Face(l.library, hostPath.c_str(), index, &face) != 0)
        return nullptr;
    return face;
}

void closeFace(FT_Face face)
{
    // Null is accepted, so an owner whose openFace failed can close without checking.
    if (!face)
        return;
    Library& l = library();
    std::lock_guard guard(l.lock);
    FT_Done_Face(face);
}

} // namespace win32::gdi
