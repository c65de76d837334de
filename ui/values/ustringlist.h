#pragma once

// UStringList: a one-column list view of texts that it owns, with a
// selection value. The selection is an integer value of range -1 to
// count - 1 (-1: no row selected); clicking a row or moving with the keys
// selects as an edit, so the value's target hears of every choice. A row
// "~-~" is a separator line; one row may be highlighted (drawn bold).
//
// List flags: kTranslate shows each row's translation while the list keeps
// the source texts; kFitColumn (either bit) widens the column to fit each
// new text. With a header title the list has a header over its column.
//
// Rows are edited in place by a view over the row's cell that the controls
// make (makeInPlaceTextEditor): with kEditable a click on the selected row
// opens it; with kEditOnRequest only editRow with an explicit request does.
// The written text replaces the text of the row that was opened (not of
// whatever row is selected by then) and selects that row again as an edit,
// so the selection's target hears of the change. The editor goes when its
// text is written, when rows are added or removed, and on the next click on
// the list; until then a row written elsewhere in the meantime is not
// touched by it.
//
// Threads: main thread only.

#include "base/cmlinkedlist.h"
#include "ui/graphics/ufont.h"
#include "ui/values/listrows.h"
#include "ui/values/uview.h"

class CmContainer;
class UIntValue;

class UStringList : public UView
{
public:
    DECLARE_CLASS_NAMES(UStringList, UView)

    // List flags.
    static constexpr std::uint32_t kTranslate = 0x4;
    static constexpr std::uint32_t kFitColumn = 0x8001;
    static constexpr std::uint32_t kEditOnRequest = 0x1;
    static constexpr std::uint32_t kEditable = 0x2;

    // The frame's height is shortened to whole rows (the scheme's row height
    // of lists); the rows' font is the scheme's list font.
    UStringList(const Rect& frame, std::uint32_t listFlags, const char16_t* headerTitle);
    // The same texts and flags, with a selection of its own at the same row
    // (no target).
    UStringList(const UStringList& other);
    ~UStringList() override;
    CmObject* clone() const override { return new UStringList(*this); }

    std::int32_t countItems() const { return items.count(); }
    void addItem(const char16_t* text);
    // 0 prepends, count appends; any other index outside adds nothing.
    void insertItem(std::int32_t index, const char16_t* text);
    // In text order; a translating list orders by the translations shown
    // but keeps the source text.
    void insertSortedItem(const char16_t* text);
    // Removing the selected row leaves no row selected (as an edit).
    void removeItem(std::int32_t index);
    virtual void removeAllItems();
    // Copies of the strings of the list.
    void setItems(const CmContainer& list);
    // Nothing for a row that does not exist (a fitting column still widens).
    void setItemText(std::int32_t index, const char16_t* text);
    // The row's text, empty for a row that does not exist.
    void getItemText(std::int32_t index, String& out) const;

    // The selection value's target (not owned) and tag.
    void setTarget(CmObject* target, std::int32_t tag);
    void setFont(const UFont& newFont);
    std::int32_t getSelection() const;
    // As an edit; a row outside the list selects none.
    void setSelection(std::int32_t row);
    // Borrowed.
    UIntValue* getSelectionValue() const { return selection; }
    void setHighlightRow(std::int32_t row);
    std::int32_t getHighlightRow() const { return highlightRow; }
    std::uint32_t getListFlags() const { return listFlags; }
    std::int32_t getColumnWidth() const { return rows.getColumnWidth(); }
    std::int32_t rowHeight() const { return rows.getRowHeight(); }
    std::int32_t getTopRow() const { return rows.getTopRow(); }

    // Opens the editor over a row shown. explicitRequest: the user asked
    // for an edit (not just clicked the selected row). False when the flags
    // refuse, the row is not shown or no editor is made.
    bool editRow(std::int32_t row, bool explicitRequest);
    // The open editor; null when none. Borrowed.
    UView* getRowEditor() const { return rowEditor; }

    // The editor's written text.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    bool wantsFocus() override { return true; }

protected:
    // Inserts an item sorted by its text; the list takes the reference.
    void insertSorted(CmString* item);
    // After the number of rows changed: the selection's range follows, a
    // selection past the end becomes none, the first row shown stays
    // within the rows.
    void rowsChanged();
    // Widens the column to the text's width plus the margin when the list
    // fits its column.
    void fitColumn(const char16_t* text);

    CmLinkedList items;

private:
    // The text a row shows (translated for a translating list).
    void shownText(std::int32_t row, String& out) const;
    // Takes the open editor out of the list; it is kept (closedEditor)
    // until the next one opens, because it may be closing from inside its
    // own key handling.
    void closeRowEditor();

    UIntValue* selection;
    std::int32_t highlightRow = -1;
    std::uint32_t listFlags;
    UFont font;
    ListRows rows;
    UView* rowEditor = nullptr;    // a sub-view while open
    UView* closedEditor = nullptr; // counted
    std::int32_t editedRow = -1;
};
