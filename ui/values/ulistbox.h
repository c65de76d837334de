#pragma once

// UListBox: a list of the texts of its value's choices, one row each
// (rows min..max of the value, or the entries of a string list value). The
// selected row is value - min; clicking a row or moving with the keys sets
// the value to min + row as an edit. A row whose text is "~-~" is drawn as
// a separator line. A value outside its choices (an empty list, a value
// past the end) selects no row. With a title the list has a header that
// shows it over the column; the column is 100 wide until refresh widens it
// to the widest choice. Every change of the value reaches the list box's
// own dependents as a change (message 1).
//
// A list box can stand as a popup (the option menu's list): Enter or a click
// then reports the chosen row to its chooser and Escape cancels. A popup
// list has a thin border (setThinBorder), inside which its rows lie.
//
// Threads: main thread only.

#include "ui/values/listrows.h"
#include "ui/values/uvaluecontrol.h"

class UListBox : public UValueControl
{
public:
    DECLARE_CLASS_NAMES(UListBox, UValueControl)

    // Told of the popup list's outcome; may remove the list from its parent
    // (the list is held for the call).
    class Chooser
    {
    public:
        virtual ~Chooser() = default;
        // row >= 0: the row chosen; -1: cancelled.
        virtual void listChosen(std::int32_t row) = 0;
    };

    // Style bits that make the column fit the widest choice from the start.
    static constexpr std::uint32_t kFitWidth = 0x800000;
    static constexpr std::uint32_t kFitWidthToo = 0x80000000;

    // The list box wants the focus. The title is the header's.
    UListBox(const Rect& frame, UValue* value, const char16_t* title = nullptr, std::uint32_t style = 0);
    UListBox(const UListBox& other);
    CmObject* clone() const override { return new UListBox(*this); }

    // The row height: the scheme's row height of lists.
    std::int32_t rowHeight() const { return rows.getRowHeight(); }
    std::int32_t getTopRow() const { return rows.getTopRow(); }
    std::int32_t getColumnWidth() const { return rows.getColumnWidth(); }
    bool hasHeader() const { return rows.hasHeader(); }
    // Scrolls so that the row is visible.
    void showRow(std::int32_t row);
    // rowsPerColumn rows in each column of width pitch, every row shown
    // (see ListRows).
    void breakIntoColumns(std::int32_t rowsPerColumn, std::int32_t pitch);
    std::int32_t getRowsPerColumn() const { return rows.getRowsPerColumn(); }
    // Keeps the first row shown within the choices; with fitWidth the
    // current choice is scrolled into view. The column widens to the widest
    // choice's text (in the list font) plus 6.
    void refresh(bool fitWidth);
    // Sets the value to min + row as an edit; a row outside the list is
    // ignored.
    void selectRow(std::int32_t row);
    // Not counted; null ends popup use.
    void setChooser(Chooser* chooser) { this->chooser = chooser; }
    // A 1-pixel frame in the scheme's frame colour around the rows.
    void setThinBorder(bool on);
    bool hasThinBorder() const { return thinBorder; }

    bool drawBackground(Rect& update) override;
    bool drawContent(Rect& update) override;
    void resetBounds() override;
    bool onMouseDown(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    bool wantsFocus() override { return true; }
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Escape, as the key record's character.
    static constexpr char16_t kEscape = 27;
    // The scheme entries the list draws with.
    static constexpr std::int32_t kListFont = 9;
    static constexpr std::int32_t kRowHeightMetric = 7;

private:
    void tellChooser(std::int32_t row);

    ListRows rows;
    Chooser* chooser = nullptr;
    bool thinBorder = false;
};
