#pragma once

// UFormLayouter: builds simple forms in code. It keeps a cursor inside an
// area, places items line by line with the scheme's metrics (spacing 0,
// control height 1, control width 2, text line height 3) and adds the views
// it makes to a target view. Lines fill from the left, from the right,
// centred, or with equal gaps; a bottom block can be started at the foot of
// the area.
//
// It makes frames, list boxes and the scheme's standard controls itself;
// labels, text edits and separators belong to the controls, which lie
// above, and come through the maker they install (setControlMaker; without
// one those operations make nothing and answer null, the cursor moving as
// if they had).
//
// equalizeWidths gives views a common width and adds them to a parent.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/urect.h"

#include <vector>

class UFrame;
class UListBox;
class UView;

class UFormLayouter : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UFormLayouter, CmObject)

    // Alignment modes.
    static constexpr std::uint16_t kCentre = 0;
    static constexpr std::uint16_t kLeft = 1;
    static constexpr std::uint16_t kRight = 2;
    static constexpr std::uint16_t kEqualGaps = 3;

    // The views of the control layer that a form is made of.
    enum class ControlKind
    {
        kLabel,     // text; aligned left when alignLeft, else centred; fits its width
        kTextEdit,  // a bordered text edit on a new string value holding text, with title and the
                    // value area's width (displayWidth)
        kSeparator, // a line across rect
    };
    struct ControlRequest
    {
        ControlKind kind;
        Rect rect;
        const char16_t* text = nullptr;
        const char16_t* title = nullptr;
        bool alignLeft = false;
        std::int32_t displayWidth = -1;
    };
    // A new view (one reference) or null.
    using ControlMaker = UView* (*)(const ControlRequest& request);
    // Null removes the maker; answers the one installed before.
    static ControlMaker setControlMaker(ControlMaker maker);

    // An empty area, no target; not reset.
    UFormLayouter() = default;
    explicit UFormLayouter(const Rect& area);
    // The target's size; views made go into it (not counted).
    explicit UFormLayouter(UView* target);
    UFormLayouter(const UFormLayouter& other) = default;
    CmObject* clone() const override { return new UFormLayouter(*this); }

    // Spacing from the scheme, the cursor at the top-left, text line
    // height, left alignment.
    void reset();
    void setLineHeight(std::int32_t height) { lineHeight = height; }
    // Modes outside 0 to 3 change nothing.
    void setAlignment(std::uint16_t newMode);

    void newLine();
    void previousLine();
    void halfLineDown();
    void halfLineUp();
    void moveDown(std::int32_t d);
    void moveUp(std::int32_t d);
    void moveToTop();
    // Starts the bottom block h above the area's foot (-1: a line).
    void startBottomSection(std::int32_t h);

    // An item w wide on the current line.
    void placeItem(std::int32_t w, Rect& out);
    void takeRestOfLine(Rect& out);
    // n items w wide on the current line, into out (n rectangles).
    void placeGroup(std::int32_t w, std::vector<Rect>& out, std::int32_t n);
    void getFreeArea(Rect& out) const;
    // An item across the area, h high; the cursor goes below it.
    void addFullWidthRow(std::int32_t h, Rect& out);

    // A frame w by h of the style code; the cursor goes below it. With a
    // target the answer is borrowed, else the caller owns it.
    UFrame* addFrame(std::int32_t w, std::int32_t h, std::int32_t styleCode, const char16_t* title);
    UFrame* addFrameFullWidth(std::int32_t h, std::int32_t styleCode, const char16_t* title);

    // The views below are borrowed with a target, else the caller owns
    // them; attach: attachment bits given to the view when not 0.
    // A label w wide on the current line (line height: text line).
    UView* addLabel(std::int32_t w, const char16_t* text, std::uint32_t attach);
    // A label as wide as its text in the scheme's label font (the area's
    // width when that gives none).
    UView* addLabelFitted(const char16_t* text, std::uint32_t attach);
    // The scheme's push button w wide (line height: control height).
    UView* addStandardControl(std::int32_t w, const char16_t* title, std::uint32_t attach,
                              std::uint32_t style);
    // The same, of the scheme's control width.
    UView* addStandardControlDefault(const char16_t* title, std::uint32_t attach, std::uint32_t style);
    // A text edit w wide holding text; the cursor goes to the next line.
    UView* addTextEdit(std::int32_t w, std::int32_t displayWidth, const char16_t* title, const char16_t* text,
                       std::uint32_t attach);
    UView* addTextEditFullWidth(std::int32_t displayWidth, const char16_t* title, const char16_t* text,
                                std::uint32_t attach);
    // An empty list box w by h; the cursor goes below it.
    UListBox* addListBox(std::int32_t w, std::int32_t h);
    UListBox* addListBoxFullWidth(std::int32_t h);
    // A separator line across the whole area, half a spacing high, with
    // half a spacing above it and a spacing below.
    UView* addSeparator();

    std::int32_t getX() const { return x; }
    std::int32_t getY() const { return y; }
    std::int32_t getSpacing() const { return spacing; }
    void setSpacing(std::int32_t value) { spacing = value; }
    std::uint16_t getAlignment() const { return mode; }
    const URect& getArea() const { return area; }

private:
    std::int32_t metric(std::int32_t index) const;
    // Applies the attachment and adds the view to the target.
    void adopt(UView* view, std::uint32_t attachment);
    // Places an item w wide at the line height and makes it.
    UView* placeControl(std::int32_t w, std::int32_t height, ControlRequest request, std::uint32_t attach);

    URect area;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t lineHeight = 0;
    std::int32_t spacing = 0;
    std::int32_t bottomStart = -1;
    std::uint16_t mode = kLeft;
    UView* target = nullptr;
};

// Gives every view the width of the widest (at least minimumWidth) and adds
// each to parent when one is given (the parent takes the caller's
// reference). Answers the largest right edge.
std::int32_t equalizeWidths(const std::vector<UView*>& views, UView* parent, std::int32_t minimumWidth);
