#pragma once

// URowColumn: the row and column container of the templates ("row", "col",
// "rowcol"). It places its sub-views one after the other with margins and
// spacing, gives them equal extents across, sizes itself to its content
// and, by its flags, wraps, clips, stretches, divides, aligns as a table or
// keeps its size. Every change of a child's size that goes through the
// container (setSubViewFrame) lays it out again and so travels up the tree
// of rows and columns.
//
// URowColumnLayout is the layout record: margins, spacings, the fixed line
// pitch and the flags.
//
// Threads: main thread only.

#include "ui/values/uview.h"

struct URowColumnLayout
{
    // Flags ("row", "col" and "rowcol" style words).
    static constexpr std::uint32_t kHorizontal = 0x1;   // "horizontal"
    static constexpr std::uint32_t kVertical = 0x2;     // "vertical"
    static constexpr std::uint32_t kSizeWindow = 0x4;   // "sizewindow"
    static constexpr std::uint32_t kSizeSiblings = 0x8; // "sizesiblings"
    static constexpr std::uint32_t kWordWrap = 0x10;    // "wordwrap"
    static constexpr std::uint32_t kClip = 0x20;        // "clip"
    static constexpr std::uint32_t kClipFirst = 0x40;   // "clipfirst"
    static constexpr std::uint32_t kEqualSize = 0x100;  // "equalsize"
    static constexpr std::uint32_t kDivideEqually = 0x200;
    static constexpr std::uint32_t kTable = 0x400;           // "table"
    static constexpr std::uint32_t kWrapKeepsAspect = 0x800; // "wrapkeepsaspect"
    static constexpr std::uint32_t kStretchMargin = 0x1000;  // "stretchmargin"
    static constexpr std::uint32_t kStretchSpacing = 0x2000; // "stretchspacing"
    static constexpr std::uint32_t kStretchViews = 0x4000;   // "stretchviews"
    static constexpr std::uint32_t kDontGrow = 0x8000;       // "dontgrow"
    static constexpr std::uint32_t kStretchMask = 0x7000;

    std::int32_t hMargin = 0;
    std::int32_t vMargin = 0;
    std::int32_t hSpacing = 0;
    std::int32_t vSpacing = 0;
    // Fixed pitch: column width of a row, row height of a column; -1 none.
    std::int32_t lineSize = -1;
    std::uint32_t flags = 0;
    // Set while a "sizewindow" pass runs; layout requests wait meanwhile.
    bool busy = false;

    void setFlags(std::uint32_t newFlags) { flags = newFlags; }
    std::uint32_t getFlags() const { return flags; }
    bool isRow() const { return (flags & kHorizontal) != 0; }
};

struct RowColumnFlow;

// What distributeFreeSpace gives one axis: an offset before the first item,
// extra spacing between items and extra size for each item.
struct FreeSpaceShare
{
    std::int32_t offset = 0;
    std::int32_t extraSpacing = 0;
    std::int32_t extraSize = 0;
};

class URowColumn : public UView
{
public:
    DECLARE_CLASS_NAMES(URowColumn, UView)

    // A column without flags.
    URowColumn() = default;
    URowColumn(const Rect& frame, std::uint32_t flags);
    URowColumn(const URowColumn& other) = default;
    CmObject* clone() const override { return new URowColumn(*this); }

    URowColumnLayout& getLayout() { return layoutRecord; }
    const URowColumnLayout& getLayout() const { return layoutRecord; }
    void setMargins(std::int32_t hMargin, std::int32_t vMargin, std::int32_t hSpacing, std::int32_t vSpacing);
    // hMargin and hSpacing h, vMargin and vSpacing v.
    void setMarginAndSpacing(std::int32_t h, std::int32_t v);
    void setLineSize(std::int32_t size) { layoutRecord.lineSize = size; }

    bool addView(UView* view) override;
    bool insertView(std::int32_t index, UView* view) override;
    bool removeView(UView* view) override;
    // Puts the view directly behind sibling (in front of it).
    bool addViewAfter(UView* view, UView* sibling);
    bool sizeChanged(const Rect& oldBounds) override;
    bool setSubViewFrame(UView* child, const Rect& rect, bool redraw) override;
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
    bool attached(UView* parent) override;

    // Lays the sub-views out by the flags.
    void layout();

    // The free space of one axis, shared among n items by the stretch
    // flags. used is the far edge of the content, leading margin included;
    // available the inner extent; margin the leading margin of the axis.
    static FreeSpaceShare distributeFreeSpace(std::uint32_t flags, std::int32_t used, std::int32_t available,
                                              std::int32_t margin, std::int32_t n);

private:
    void stack();
    void clipChildren();
    void divideEqually();
    void alignTable();
    void wrap();
    void wrapStretched(const std::vector<UView*>& views, RowColumnFlow& flow, std::int32_t perLine);
    void fitWithoutGrowing();
    void refitVisible();
    void sizeWrapToFit();
    // Sets the container's own frame with its auto layout suspended,
    // through the parent when there is one.
    void applyOwnFrame(const Rect& r, bool redraw);

    URowColumnLayout layoutRecord;
};
