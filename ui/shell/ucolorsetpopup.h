#pragma once

// UColorSetPopup: a control that shows a colour chosen from a colour set
// (UColorSet) and, when pressed, offers the set in a popup: a row of colour
// cells with the name of the highlighted colour underneath. The first cell
// stands for the control's own colour ("Default Color"): a fixed entry of
// the set, or a colour of the control's own. The control's value is the
// chosen set index, -1 for the first cell.
//
// runColorSetPopup and selectFromColorSet show that popup without a control.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/graphics/ucolor.h"
#include "ui/controls/uoptionpopup.h"

#include <cstdint>

class UColorSet;
class URegion;

// The popup's view: the cells of a colour set in a row and, with labels,
// the name of the highlighted one underneath ("Default Color" for the
// first cell, "No Change" when none is highlighted). Entry 0 is the first
// colour, entries 1..n the set's colours 0..n-1.
class ColorSetPopupContent : public UView
{
public:
    // The set is borrowed: its holder outlives the popup.
    ColorSetPopupContent(std::int32_t cellWidth, std::int32_t cellHeight, UColorSet* colorSet,
                         const UColor& firstColor, bool withLabels);
    ColorSetPopupContent(const ColorSetPopupContent&) = delete;
    ColorSetPopupContent& operator=(const ColorSetPopupContent&) = delete;
    ~ColorSetPopupContent() override;
    CmObject* clone() const override { return nullptr; }

    // The set's colours and the first one.
    std::int32_t entryCount() const;
    bool drawContent(Rect& update) override;
    // The entry under a point of the view; false outside the cells.
    bool hitEntry(const Point& point, std::int32_t& entry) const;
    // Highlights the entry (-1: none) and repaints.
    void select(std::int32_t entry);
    std::int32_t getSelection() const { return selection; }
    // The label shown for the highlighted entry.
    void getLabel(String& out) const;
    // The popup's outline: the cells with their frame, and the label.
    URegion* getRegion();
    const Rect& getCellsRect() const { return cellsRect; }
    const Rect& getLabelRect() const { return labelRect; }

private:
    // Room for the longest label in the small data font.
    Rect labelExtent() const;

    UColorSet* colorSet;
    UColor firstColor;
    std::int32_t selection = -1;
    Rect cellsRect;
    Rect labelRect;
    URegion* region = nullptr;
};

class UColorSetPopup : public UOptionPopup
{
public:
    DECLARE_CLASS_NAMES(UColorSetPopup, UOptionPopup)

    // Style bits of the control.
    // Nothing is drawn while the value is disabled.
    static constexpr std::uint32_t kHideWhenDisabled = 0x800000;
    // The own colour (value -1) is not drawn.
    static constexpr std::uint32_t kHideOwnColor = 0x400000;
    // A small arrow points right in the middle of the colour.
    static constexpr std::uint32_t kArrow = 0x2000000;
    // The wheel does not step through the colours.
    static constexpr std::uint32_t kNoWheel = 0x8000000;

    // The width of a popup cell.
    static constexpr std::int32_t kCellWidth = 22;

    // Holds a reference to the set (may be null: no colours).
    UColorSetPopup(UColorSet* colorSet, const Rect& frame, std::uint32_t style, UValue* value);
    UColorSetPopup(const UColorSetPopup& other);
    ~UColorSetPopup() override;
    CmObject* clone() const override { return new UColorSetPopup(*this); }

    // The first cell's colour: the fixed entry's, else the own colour.
    UColor getColor() const;
    // The first cell shows this set entry's colour.
    void setFixedIndex(std::int32_t index);
    // The first cell shows this colour.
    void setOwnColor(const UColor& color);
    std::int32_t getFixedIndex() const { return fixedIndex; }
    UColorSet* getColorSet() const { return colorSet; }

    bool drawContent(Rect& update) override;
    std::int32_t receiveMessage(FMessage* message) override;
    // The popup opens at the control's top-right corner; a choice becomes
    // the value. False when the control is disabled.
    bool openPopup() override;

private:
    UColorSet* colorSet;
    std::int32_t fixedIndex = -1;
    UColor ownColor;
};

// Shows the set's popup with its top-left at the screen point, the entry
// index + 1 highlighted, firstColor in the first cell. On a choice index
// becomes the chosen set index (-1 for the first cell) and the answer is
// true; false when the popup was dismissed.
bool runColorSetPopup(UColorSet* colorSet, std::int32_t& index, const Point& position, const UColor& firstColor,
                      UView* owner, std::int32_t cellWidth, std::int32_t cellHeight);
// The same; the chosen index, or current when dismissed.
std::int32_t selectFromColorSet(UColorSet* colorSet, const UColor& firstColor, UView* owner, const Point& position,
                                std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t current);
