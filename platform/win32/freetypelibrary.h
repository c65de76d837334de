#pragma once

// The one FreeType library of the process. Opening and closing faces changes
// the library's own lists, which FreeType does not lock: every FT_New_Face
// and FT_Done_Face goes through here. A face, once open, is used under the
// lock of whoever owns it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace win32::gdi
{

// Opens a face of a font file; null when the file holds no such face.
[[nodiscard]] FT_Face openFace(const std::string& hostPath, int index);
void closeFace(FT_Face face);

} // namespace win32::gdi
