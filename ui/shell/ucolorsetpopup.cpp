/*
 * Shows a colour set as a row of cells in a popup and turns the picked cell into an index. Entry 0
 * is the first colour and the entries after it are the set's colours, so an entry is its index
 * plus 1 and the index -1 means the own colour. UColorSetPopup is the control that draws the
 * current colour and opens the popup. For that, runColorSetPopup joins the content, which draws
 * and finds cells, with a selector that runs the choice.
 */
#include "ui/shell/ucolorsetpopup.h"

#include "base/fmessage.h"
#include "files/translatedtext.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ucolorset.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uregion.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/upopupselector.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
const TranslatedText defaultColorText("Default Color");
const TranslatedText noChangeText("No Change");

// The scheme colour of popups' backgrounds ("tooltipback").
constexpr std::int32_t kPopupBack = 32;
// The standard colour of the own colour at the start ("Gray 50").
constexpr std::int32_t kGray50 = 7;

UFont smallDataFont(UScheme* scheme)
{
    return scheme ? UFont(scheme->getFont(UScheme::kSmallDataFont)) : UFont();
}

// Presents the cells to UPopupSelector as a list of one column, with the entry as the row. The
// content is held without a count, so it has to outlive the selector.
class ColorSetPopupSelector : public UPopupSelector
{
public:
    ColorSetPopupSelector(ColorSetPopupContent* content, UView* owner)
        : UPopupSelector(content, owner, nullptr), cells(content)
    {
    }

    bool hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column) override
    {
        column = 0;
        return cells->hitEntry(contentPoint, row);
    }
    void setHighlight(std::int32_t row, std::int32_t, bool on) override
    {
        // Switching a highlight off is ignored: the last cell stays selected until another one is,
        // and getSelection goes on reporting it.
        if (on)
            cells->select(row);
    }
    // Nothing highlighted is no choice.
    bool getSelection(std::int32_t& row, std::int32_t& column) override
    {
        row = cells->getSelection();
        column = 0;
        return row >= 0;
    }
    IWindowShape* getWindowShape() override { return cells->getRegion(); }

private:
    ColorSetPopupContent* cells;
};
} // namespace

// ---- ColorSetPopupContent ----

ColorSetPopupContent::ColorSetPopupContent(std::int32_t cellWidth, std::int32_t cellHeight, UColorSet* colorSet,
                                           const UColor& firstColor, bool withLabels)
    : colorSet(colorSet), firstColor(firstColor)
{
    // Four entries of 10 by 20 give cells from 2, 2 to 42, 22. A label then starts at 2, 26;
    // without one the frame is 46 by 26.
    cellsRect = Rect(0, 0, entryCount() * cellWidth, cellHeight);
    cellsRect.offset(2, 2);
    Rect all = cellsRect;
    if (withLabels)
    {
        labelRect = labelExtent();
        labelRect.offset(cellsRect.left - labelRect.left, cellsRect.bottom - labelRect.top + 4);
        all.join(labelRect);
    }
    // The view starts at the origin, so that the cells keep their margin of
    // 2 on the left and top, and 4 on the right and bottom.
    setFrame(Rect(0, 0, all.right + 4, all.bottom + 4), false);
}

ColorSetPopupContent::~ColorSetPopupContent()
{
    if (region)
        region->release();
}

std::int32_t ColorSetPopupContent::entryCount() const
{
    return (colorSet ? colorSet->count() : 0) + 1;
}

bool ColorSetPopupContent::drawContent(Rect&)
{
    UScheme* scheme = getScheme();
    UDrawPort port(this);
    Rect all;
    getSizeRect(all);
    const UBrush back = scheme ? scheme->getBrush(kPopupBack) : UBrush(1);
    port.setBrush(back);
    port.fillRect(all);
    port.frameRect(cellsRect);
    const std::int32_t count = entryCount();
    const std::int32_t width = cellsRect.width() / count;
    for (std::int32_t e = 0; e < count; ++e)
    {
        Rect cell(cellsRect.left + e * width, cellsRect.top, cellsRect.left + (e + 1) * width, cellsRect.bottom);
        // Without a set the count is 1 and the loop ends after entry 0, so a null colorSet is not
        // read.
        const UColor color = e == 0 ? firstColor : colorSet->getColor(e - 1);
        if (e == selection)
        {
            // The selected cell is first filled whole and its colour then drawn 2 smaller on each
            // side, which leaves a border.
            port.setBrushColor(0);
            port.fillRect(cell);
            cell.inset(2);
        }
        port.setBrush(UBrush(color));
        port.fillRect(cell);
    }
    if (labelRect.isEmpty())
        return true;
    port.setBrush(back);
    port.fillRect(labelRect);
    port.frameRect(labelRect);
    port.setFont(smallDataFont(scheme));
    String label;
    getLabel(label);
    port.drawStringInRect(label.text16(), labelRect, UDrawDevice::kAlignLeft, 8);
    return true;
}

void ColorSetPopupContent::getLabel(String& out) const
{
    if (selection < 0 || selection >= entryCount())
        out.assign(noChangeText.text());
    else if (selection == 0)
        out.assign(defaultColorText.text());
    else
        out.assign(colorSet->getName(selection - 1));
}

bool ColorSetPopupContent::hitEntry(const Point& point, std::int32_t& entry) const
{
    if (!cellsRect.pointInside(point))
        return false;
    // With cells 10 wide that begin at 2, an x of 25 gives (25 - 2) / 10, entry 2. More entries
    // than pixels would make the width 0, which must not reach the division below.
    const std::int32_t width = cellsRect.width() / entryCount();
    if (width <= 0)
        return false;
    // Measured from the cells' left edge; the cells' last pixels (the rest
    // of the division) belong to the last cell.
    entry = std::min((point.x - cellsRect.left) / width, entryCount() - 1);
    return true;
}

void ColorSetPopupContent::select(std::int32_t entry)
{
    selection = entry;
    // runColorSetPopup selects the current entry before it opens the popup, when there is nothing
    // to redraw yet.
    if (isVisible())
        invalidate();
}

URegion* ColorSetPopupContent::getRegion()
{
    // Made on the first call and kept until the destructor; the caller gets no count of its own.
    if (!region)
    {
        Rect cells = cellsRect;
        // The cells' part grows by 1 on each side. As the label starts 4 below the cells, a gap of
        // 3 between the two stays outside the shape.
        cells.inset(-1);
        region = new URegion(cells);
        if (!labelRect.isEmpty())
        {
            URegion* label = new URegion(labelRect);
            region->combine(*label, URegion::kOr);
            label->release();
        }
    }
    return region;
}

// Joins the extents of all the texts the label can show, so that its box keeps one size while the
// highlight moves.
Rect ColorSetPopupContent::labelExtent() const
{
    const UFont font = smallDataFont(UScheme::getActive(UScheme::getDefault()));
    Rect extent;
    measureString(font, defaultColorText.text(), extent);
    Rect text;
    measureString(font, noChangeText.text(), text);
    extent.join(text);
    for (std::int32_t i = colorSet ? colorSet->count() - 1 : -1; i >= 0; --i)
    {
        measureString(font, colorSet->getName(i).text16(), text);
        extent.join(text);
    }
    extent.insetEdges(0, 0, -16, -4);
    return extent;
}

// ---- UColorSetPopup ----

UColorSetPopup::UColorSetPopup(UColorSet* colorSet, const Rect& frame, std::uint32_t style, UValue* value)
    : UOptionPopup(frame, style | 0x8200, value), colorSet(colorSet), ownColor(UColor::standard(kGray50))
{
    // Each popup holds its own count on the set, a copy included; a null set is allowed.
    if (colorSet)
        colorSet->addRef();
}

UColorSetPopup::UColorSetPopup(const UColorSetPopup& other)
    : UOptionPopup(other), colorSet(other.colorSet), fixedIndex(other.fixedIndex), ownColor(other.ownColor)
{
    if (colorSet)
        colorSet->addRef();
}

UColorSetPopup::~UColorSetPopup()
{
    if (colorSet)
        colorSet->release();
}

UColor UColorSetPopup::getColor() const
{
    if (fixedIndex == -1 || !colorSet)
        return ownColor;
    return colorSet->getColor(fixedIndex);
}

void UColorSetPopup::setFixedIndex(std::int32_t index)
{
    // A fixed index and an own colour exclude each other, so each of the two setters resets the
    // other's field. getColor reads the set only when there is both a fixed index and a set.
    fixedIndex = index;
    ownColor = UColor::standard(kGray50);
}

void UColorSetPopup::setOwnColor(const UColor& color)
{
    fixedIndex = -1;
    ownColor = color;
}

bool UColorSetPopup::drawContent(Rect&)
{
    const std::uint32_t style = getStyleFlags();
    if ((style & kHideWhenDisabled) && !isValueEnabled())
        return true;
    const std::int32_t index = value ? value->getValue() : -1;
    UColor color;
    if (index == -1)
    {
        if (style & kHideOwnColor)
            return true;
        color = ownColor;
    }
    else
        color = colorSet ? colorSet->getColor(index) : UColor::standard(1);
    UDrawPort port(this);
    Rect all;
    getSizeRect(all);
    port.setBrush(UBrush(color));
    port.fillRect(all);
    if (style & kArrow)
    {
        UPolygon arrow;
        // In a view of 20 by 20 the triangle's corners are 8, 6, then 12, 10, then 8, 14.
        const Point at((all.width() - 4) / 2, (all.height() - 8) / 2);
        for (const Point& corner : {Point(0, 0), Point(4, 4), Point(0, 8)})
            arrow.addPoint(Point(at.x + corner.x, at.y + corner.y));
        if (UScheme* scheme = getScheme())
            port.setBrush(scheme->getBrush(color.isBrighterThan(110) ? UScheme::kButtonFace
                                                                     : UScheme::kButtonHilight));
        port.fillPolygon(arrow);
    }
    return true;
}

std::int32_t UColorSetPopup::receiveMessage(FMessage* message)
{
    // The wheel message is answered with 0 here and does not reach UOptionPopup.
    if ((getStyleFlags() & kNoWheel) && message && message->isNamed("Wheel"))
        return 0;
    return UOptionPopup::receiveMessage(message);
}

bool UColorSetPopup::openPopup()
{
    if (!isEnabled() || !value)
        return false;
    Rect all;
    getSizeRect(all);
    // The popup is placed from the view's top right corner, in screen coordinates, and its cells
    // are as tall as the view.
    Point anchor(all.right, all.top);
    localToScreen(anchor);
    std::int32_t index = value->getValue();
    // The value is edited only after a choice, but the result is true either way; false means
    // disabled or without a value.
    if (runColorSetPopup(colorSet, index, anchor, getColor(), this, kCellWidth, all.height()))
        value->editIntValue(index);
    return true;
}

// ---- runners ----

bool runColorSetPopup(UColorSet* colorSet, std::int32_t& index, const Point& position, const UColor& firstColor,
                      UView* owner, std::int32_t cellWidth, std::int32_t cellHeight)
{
    auto* content = new ColorSetPopupContent(cellWidth, cellHeight, colorSet, firstColor, true);
    content->select(index + 1);
    bool chosen = false;
    {
        // The selector has a block of its own so that it is gone before the content it points to
        // is released.
        ColorSetPopupSelector selector(content, owner);
        std::int32_t row = index + 1;
        std::int32_t column = 0;
        // The caller's index is written only for a valid choice: entry 0 gives -1 and entry 3
        // gives 2.
        if (selector.open(position, row, column, 0) && row >= 0 && row < content->entryCount())
        {
            index = row - 1;
            chosen = true;
        }
    }
    content->release();
    return chosen;
}

std::int32_t selectFromColorSet(UColorSet* colorSet, const UColor& firstColor, UView* owner, const Point& position,
                                std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t current)
{
    // Closing without a choice returns current, which the caller cannot tell from picking the same
    // colour again.
    std::int32_t index = current;
    return runColorSetPopup(colorSet, index, position, firstColor, owner, cellWidth, cellHeight) ? index : current;
}
