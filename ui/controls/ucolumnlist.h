#pragma once

// UColumnList: the columns of a list or grid view in display order, with
// the list-wide feature flags and the sorting column. It draws nothing; the
// views that show columns (the column header, the matrix view) are its
// dependents and lay out their cells with the geometry queries, which count
// only visible columns, each starting where the previous one ends.
//
// Columns are known by number (stable, given by the list) or by index
// (position in display order, among all columns or only the visible ones).
// During a change notification the marker flags kSortingChanged,
// kOrderToggled and kVisibilityChanged tell the dependents what changed.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>
#include <vector>

class BitSet;
class UColumn;

// Tells the widest content of a column, for fitting its width.
class IColumnWidthProvider
{
public:
    virtual std::int32_t getContentWidth(std::int32_t columnNumber) = 0;

protected:
    ~IColumnWidthProvider() = default;
};

class UColumnList : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UColumnList, CmObject)

    // List flags ("move", "size", "translate", "sort", "hideable" in
    // templates; the same words switch a feature off for one column).
    static constexpr std::uint16_t kMove = 0x1;
    static constexpr std::uint16_t kSize = 0x2;
    static constexpr std::uint16_t kTranslate = 0x4;
    static constexpr std::uint16_t kSort = 0x8;
    static constexpr std::uint16_t kHideable = 0x10;
    static constexpr std::uint16_t kSortDescending = 0x20;
    // Set only while a change notification runs.
    static constexpr std::uint16_t kSortingChanged = 0x40;
    static constexpr std::uint16_t kOrderToggled = 0x80;
    static constexpr std::uint16_t kVisibilityChanged = 0x100;
    // The markers, which a stored list never carries.
    static constexpr std::uint16_t kChangeMarkers = kSortingChanged | kOrderToggled | kVisibilityChanged;
    // The header answers its context menu with the columns.
    static constexpr std::uint16_t kColumnMenu = 0x200;

    // Disable flags of addColumn and insertColumn.
    static constexpr std::uint32_t kNoMove = 0x1;
    static constexpr std::uint32_t kNoSize = 0x2;
    static constexpr std::uint32_t kNoTranslate = 0x4;
    static constexpr std::uint32_t kNoSort = 0x8;
    static constexpr std::uint32_t kNoHide = 0x10;

    explicit UColumnList(std::uint16_t flags = kMove | kSize);
    UColumnList(const UColumnList& other);
    UColumnList& operator=(const UColumnList&) = delete;
    ~UColumnList() override;
    CmObject* clone() const override { return new UColumnList(*this); }
    // Copies the columns, flags, sorting column and width provider.
    void assign(const UColumnList& other);

    // Appends a column numbered with the count before the call. A negative
    // width with a name is the name's width in the scheme's column font plus
    // 11; a width of 0 or less adds nothing (null). Borrowed; no
    // notification.
    UColumn* addColumn(std::int32_t width, const char16_t* name, std::int32_t minWidth = -1,
                       std::uint32_t disable = 0, const char16_t* tip = nullptr);
    // At the display index (past the end appends), numbered one above the
    // largest number. No notification.
    UColumn* insertColumn(std::int32_t index, std::int32_t width, const char16_t* name,
                          std::int32_t minWidth = -1, std::uint32_t disable = 0,
                          const char16_t* tip = nullptr);
    void removeColumn(UColumn* column);
    // Numbers above the removed one move down by one.
    bool removeVisibleColumn(std::int32_t visibleIndex);
    void clear();

    std::int32_t getCount() const { return static_cast<std::int32_t>(columns.size()); }
    std::int32_t getVisibleCount() const;
    std::int32_t getTotalWidth() const;
    // By display index among all columns; null outside.
    UColumn* getColumnAt(std::int32_t index) const;
    std::int32_t indexOf(const UColumn* column) const;
    UColumn* findColumn(std::int32_t number) const;
    UColumn* findColumnByName(const char16_t* name) const;
    UColumn* getVisibleColumn(std::int32_t visibleIndex) const;
    std::int32_t getColumnAtIndex(std::int32_t visibleIndex) const;
    std::int32_t getVisibleIndex(std::int32_t number) const;
    // Left and right of the column at a display index; a hidden column's
    // left is where the next visible one starts.
    bool getColumnRangeAt(std::int32_t index, std::int32_t& left, std::int32_t& right) const;
    bool getColumnRange(std::int32_t number, std::int32_t& left, std::int32_t& right) const;
    std::int32_t getVisibleIndexAtX(std::int32_t x) const;
    std::int32_t getColumnAtX(std::int32_t x) const;
    // The bits of the visible columns' numbers; false for an empty list.
    bool getVisibleColumns(BitSet& out) const;
    // Hideable columns follow their bit, others become visible.
    bool setVisibleColumns(const BitSet& visible);
    bool setColumnVisible(std::int32_t number, bool visible);
    // Refused below the column's smallest width; a deferred change.
    bool setColumnWidth(std::int32_t number, std::int32_t width);
    // Widens a narrower column at once.
    bool setMinWidth(std::int32_t number, std::int32_t minWidth);
    bool moveColumn(std::int32_t from, std::int32_t to);

    std::uint16_t getFlags() const { return flags; }
    bool hasFlag(std::uint16_t flag) const { return (flags & flag) != 0; }
    void setFlags(std::uint16_t value) { flags = value; }
    std::int16_t getSortingColumn() const { return sortingColumn; }
    void setSortingColumn(std::int32_t number) { sortingColumn = static_cast<std::int16_t>(number); }
    void setSortDescending(bool on);
    // Makes the column the sorting column by a click: again on the sorting
    // column toggles the order. The dependents hear it at once, with
    // kSortingChanged (and kOrderToggled).
    void sortByClick(std::int32_t number);
    // Sets marker flags for the duration of an announced change 1.
    void announce(std::uint16_t markers);
    IColumnWidthProvider* getWidthProvider() const { return widthProvider; }
    void setWidthProvider(IColumnWidthProvider* provider) { widthProvider = provider; }

    // Takes the columns out (the caller owns them) and empties the list.
    std::vector<UColumn*> takeColumns();
    // Appends a column the caller hands over.
    void appendColumn(UColumn* column);

    // "Columns" (a list of column objects), "Flags", "SortingCol".
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // The columns as a container's binary form (the ownership mode, the
    // count, each column as an archived object), then the 16-bit flags and
    // sorting column; a stored version 0 has one 32-bit flag word and no
    // sorting column. Reading empties the list first and sets kTranslate;
    // a column refused, or one stored twice, fails the read.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;

private:
    UColumn* makeColumn(std::int32_t width, const char16_t* name, std::int32_t minWidth,
                        std::uint32_t disable, const char16_t* tip) const;
    // Announces change 1 with kVisibilityChanged (and kSortingChanged when
    // the sorting column went).
    void visibilityChanged(bool sortingHidden);

    // Display order; one reference each.
    std::vector<UColumn*> columns;
    std::uint16_t flags;
    std::int16_t sortingColumn = 0;
    IColumnWidthProvider* widthProvider = nullptr;
};
