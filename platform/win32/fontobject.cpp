/*
 * Keeps a logical font as asked and realises it lazily, again whenever the catalog's generation
 * has moved on; stock fonts are ordinary font objects with preset fields.
 */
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

std::shared_ptr<FontInstance> FontObject::instance() const
{
    FontCatalog& catalog = FontCatalog::instance();
    // Read before resolving: if the fonts change in between, the older number is stored and the
    // next call resolves again. A null instance is retried on every call.
    const std::uint64_t generation = catalog.generation();
    std::lock_guard guard(lock_);
    if (!instance_ || generation != generation_)
    {
        const std::size_t length = std::char_traits<char16_t>::length(logFont.lfFaceName);
        const FaceFile file = catalog.resolve(std::u16string_view(logFont.lfFaceName, length),
                                              logFont.lfWeight, logFont.lfItalic != 0);
        instance_ = FontInstance::realize(logFont, file);
        generation_ = generation;
    }
    return instance_;
}

std::shared_ptr<GdiObject> makeStockFont(bool gui)
{
    LOGFONTW font{};
    // An em height of 11 pixels for the GUI font, a cell height of 16 for the system font.
    font.lfHeight = gui ? -11 : 16;
    font.lfWeight = gui ? FW_NORMAL : FW_BOLD;
    const char16_t* face = gui ? u"MS Shell Dlg" : u"System";
    std::copy_n(face, std::char_traits<char16_t>::length(face), font.lfFaceName);
    return std::make_shared<FontObject>(font);
}

} // namespace win32::gdi
