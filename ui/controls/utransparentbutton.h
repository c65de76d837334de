#pragma once

// UTransparentButton: a flat button with an optional icon and title, drawn
// with the scheme's colours: a face and a button frame (pressed while on),
// or with kRollover only a highlight while pressed, on or under the
// pointer; with kNoDraw nothing until it is highlighted or on. The
// switch's bitmap is its icon, not a strip.
//
// Threads: main thread only.

#include "ui/controls/uswitchbase.h"

class UTransparentButton : public USwitchBase
{
public:
    DECLARE_CLASS_NAMES(UTransparentButton, USwitchBase)

    // value may be null (an on/off value of its own); icon may be null.
    UTransparentButton(const Rect& frame, UValue* value, UBitmap* icon, std::uint32_t style,
                       const char16_t* title);
    UTransparentButton(const UTransparentButton& other) = default;
    ~UTransparentButton() override;

    CmObject* clone() const override { return new UTransparentButton(*this); }

    bool drawContent(Rect& update) override;

    // Where the icon and the title go (local coordinates); the icon's
    // rectangle is empty without an icon.
    [[nodiscard]] Rect getIconRect();
    [[nodiscard]] Rect getTitleRect();
};
