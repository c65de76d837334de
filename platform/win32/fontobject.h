#pragma once

// The font object behind an HFONT: the logical font it was made from, and
// the face instance that draws it, found when the font is first used and
// found again when the process's fonts changed since (a private font added
// or removed).
//
// Threads: a font may be selected into contexts of several threads; the
// realised instance is kept under the object's own lock.

#include "platform/win32/fontinstance.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/gdiobject.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace win32::gdi
{

class FontObject : public GdiObject
{
public:
    explicit FontObject(const LOGFONTW& font) : GdiObject(OBJ_FONT), logFont(font) {}
    int describe(int size, void* buffer) const override;
    const LOGFONTW logFont;

    // The instance that draws this font; null when no face could be opened.
    [[nodiscard]] std::shared_ptr<FontInstance> instance() const;

private:
    mutable std::mutex lock_;
    mutable std::shared_ptr<FontInstance> instance_; // guarded by lock_
    mutable std::uint64_t generation_ = 0;           // guarded by lock_: the catalog's, when realised
};

// The stock system font, or the GUI font (the lighter face dialogs use).
[[nodiscard]] std::shared_ptr<GdiObject> makeStockFont(bool gui);

} // namespace win32::gdi
