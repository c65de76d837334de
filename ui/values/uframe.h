#pragma once

// UFrame: the decoration view of templates: group and dialog frames with a
// title, solid or outlined rectangles, separators, invisible spacers, and
// two spacers that swallow mouse presses or wheel messages. The scheme
// draws the frame of the style code; the frame picks brush and pen, keeps
// its content inside a border that leaves room for the title, and decides
// which input it swallows.
//
// Threads: main thread only.

#include "ui/graphics/ubrush.h"
#include "ui/values/uview.h"

class UFrame : public UView
{
public:
    DECLARE_CLASS_NAMES(UFrame, UView)

    // Style codes ("decor" style words).
    static constexpr std::int32_t kWorkArea = 0;        // "workarea"
    static constexpr std::int32_t kDialogFrame = 2;     // "dialogframe"
    static constexpr std::int32_t kGroupFrame = 3;      // "groupframe"
    static constexpr std::int32_t kTopTabInactive = 14; // "toptab-inactive"
    static constexpr std::int32_t kSeparator = 17;      // "separator"
    static constexpr std::int32_t kSolidRect = -1;      // "solidrect"
    static constexpr std::int32_t kSolidRoundRect = -2; // "solidroundrect"
    static constexpr std::int32_t kFrameRect = -3;      // "framerect"
    static constexpr std::int32_t kInvisible = -4;      // "invisible"
    static constexpr std::int32_t kMouseDownTrue = -5;  // "mousedowntrue"
    static constexpr std::int32_t kWheelMoveTrue = -6;  // "wheelmovetrue"

    UFrame() = default;
    // The brush is the scheme's window background (entry 17).
    UFrame(const Rect& frame, std::int32_t styleCode, const char16_t* title);
    // The brush is the scheme's entry schemeBrush.
    UFrame(const Rect& frame, std::int32_t styleCode, std::int32_t schemeBrush, const char16_t* title);
    UFrame(const UFrame& other) = default;
    CmObject* clone() const override { return new UFrame(*this); }

    std::int32_t getStyleCode() const { return styleCode; }
    void setBrush(const UBrush& newBrush) { brush = newBrush; }
    const UBrush& getBrush() const { return brush; }
    // Resizes the frame so that its content has the rectangle's size.
    void setContentSize(const Rect& rect, bool redraw);

    // "Wheel" is swallowed by "wheelmovetrue".
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawBackground(Rect& update) override;
    // The parent's for drawn frames; the frame's own brush for solid and
    // outline frames and without a parent, so children draw in its colours.
    UBrush* getStyle() override;
    // Swallowed by "mousedowntrue".
    bool onMouseDown(Point& local) override;
    void setTitle(const char16_t* text) override;
    // The border: none for solid and outline rectangles, the title's height
    // and 4 above the content of titled group and dialog frames, else 2.
    void resetBounds() override;

private:
    std::int32_t styleCode = 0;
    UBrush brush;
};
