#pragma once

// UExpansionBox: the small plus/minus box that a template puts into an
// expand view's header to switch it through a value. A click toggles the
// value between its minimum and its maximum as an edit; the box shows
// "minus" while the value is above its minimum and "plus" at it, unless its
// style fixes the sign.
//
// Threads: main thread only.

#include "ui/graphics/ucolor.h"
#include "ui/values/uvaluecontrol.h"

class UExpansionBox : public UValueControl
{
public:
    DECLARE_CLASS_NAMES(UExpansionBox, UValueControl)

    // Box style bits.
    static constexpr std::int32_t kFilled = 0x1;      // filled with the background colour
    static constexpr std::int32_t kTransparent = 0x4; // framed by the scheme
    static constexpr std::int32_t kMinus = 0x8;       // always minus
    static constexpr std::int32_t kPlus = 0x10;       // always plus
    // The box's size.
    static constexpr std::int32_t kBoxSize = 9;

    // The value is counted (null: a box that does nothing). The colours
    // start as standard colours 1 (background) and 0 (pen).
    UExpansionBox(const Rect& frame, UValue* value, std::int32_t boxStyle);
    // Style and colours.
    UExpansionBox(const UExpansionBox& other) = default;
    CmObject* clone() const override { return new UExpansionBox(*this); }

    std::int32_t getBoxStyle() const { return boxStyle; }
    void setBackColor(const RgbColor& color);
    void setPenColor(const RgbColor& color);
    // The sign shown: true plus, false minus.
    bool showsPlus() const;
    // The box, centred in the view (local coordinates), odd-sized.
    void getBoxRect(Rect& out) const;

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;

private:
    std::int32_t boxStyle;
    UColor backColor;
    UColor penColor;
};
