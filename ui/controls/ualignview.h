#pragma once

// UAlignView: a view that places its first sub-view inside itself: centred,
// at the right or bottom edge, or where it is; optionally it grows to the
// sub-view's size or hides the sub-view when it does not fit. In adjust
// mode, with exactly two sub-views, the second fills the space right of or
// below the first. The view aligns again after every added sub-view, size
// change and frame request of a sub-view, so its first sub-view cannot move
// itself away from the alignment. Dialog templates use it to centre their
// buttons.
//
// An optional group name is kept as a hash, for finding align views that
// belong together.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>

class UAlignView : public UView
{
public:
    DECLARE_CLASS_NAMES(UAlignView, UView)

    // Alignment flags.
    static constexpr std::uint32_t kHCenter = 0x1;
    static constexpr std::uint32_t kVCenter = 0x2;
    // Without kHCenter.
    static constexpr std::uint32_t kRight = 0x4;
    // Without kVCenter.
    static constexpr std::uint32_t kBottom = 0x8;
    // The sub-view is hidden while it does not fit inside the view.
    static constexpr std::uint32_t kHideClipped = 0x10;
    // Adjust mode: the second sub-view fills the space right of the first...
    static constexpr std::uint32_t kHAdjust = 0x20;
    // ... or below it.
    static constexpr std::uint32_t kVAdjust = 0x40;
    // The view grows to the first sub-view's size.
    static constexpr std::uint32_t kResizeToChild = 0x80;

    // groupName may be null (no group).
    UAlignView(const Rect& frame, std::uint32_t alignment, const char* groupName);
    UAlignView(const UAlignView& other) = default;
    ~UAlignView() override;

    CmObject* clone() const override { return new UAlignView(*this); }

    bool addView(UView* view) override;
    // Applies the sub-views' attachments only in adjust mode.
    bool sizeChanged(const Rect& oldBounds) override;
    // The child takes the frame, then the view aligns; false when the child
    // refused.
    bool setSubViewFrame(UView* child, const Rect& rect, bool redraw) override;

    void setGroup(const char* groupName);
    [[nodiscard]] bool isGroup(const char* groupName) const;
    bool isAdjusting() const { return (alignment & (kHAdjust | kVAdjust)) != 0; }
    std::uint32_t getAlignment() const { return alignment; }

    // Places the sub-views as the flags say.
    void layout();

private:
    static std::int32_t groupHash(const char* groupName);

    std::uint32_t alignment;
    std::int32_t group;
};
