#pragma once

// The font object behind an HFONT: the logical font it was made from.

#include "platform/win32/gdi32text.h"
#include "platform/win32/gdiobject.h"

#include <memory>

namespace win32::gdi
{

class FontObject : public GdiObject
{
public:
    explicit FontObject(const LOGFONTW& font) : GdiObject(OBJ_FONT), logFont(font) {}
    int describe(int size, void* buffer) const override;
    LOGFONTW logFont;
};

// The stock system font, or the GUI font (the lighter face dialogs use).
[[nodiscard]] std::shared_ptr<GdiObject> makeStockFont(bool gui);

} // namespace win32::gdi
