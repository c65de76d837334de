#include "platform/win32/fontobject.h"

#include <algorithm>
#include <cstring>

namespace win32::gdi
{

int FontObject::describe(int size, void* buffer) const
{
    if (!buffer)
        return static_cast<int>(sizeof(LOGFONTW));
    const int n = std::min(size, static_cast<int>(sizeof(LOGFONTW)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &logFont, static_cast<std::size_t>(n));
    return n;
}

std::shared_ptr<GdiObject> makeStockFont(bool gui)
{
    LOGFONTW font{};
    font.lfHeight = gui ? -11 : 16;
    font.lfWeight = gui ? FW_NORMAL : FW_BOLD;
    const char16_t* face = gui ? u"MS Shell Dlg" : u"System";
    std::copy_n(face, std::char_traits<char16_t>::length(face), font.lfFaceName);
    return std::make_shared<FontObject>(font);
}

} // namespace win32::gdi

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    LOGFONTW copy = *font;
    copy.lfFaceName[LF_FACESIZE - 1] = 0; // a face name from outside may lack its terminator
    return static_cast<HFONT>(win32::gdi::addObject(std::make_shared<win32::gdi::FontObject>(copy)));
}
