/*
 * Keeps an ordered vector of columns, answers lookup and geometry questions about it, and tells
 * dependents when it changes. The queries walk the vector on every call, so an edit leaves no
 * cached position to refresh. Adding, removing, clearing and assigning notify nobody, so a caller
 * doing this to a shown list announces change 1 itself. Visibility changes and sort clicks go
 * through announce, whose marker flags dependents can read only while the notification runs. The
 * vector owns one reference per entry: clear and removeColumn release it, takeColumns passes it to
 * the caller, and appendColumn receives one.
 */
#include "ui/controls/ucolumnlist.h"

#include "base/bitset.h"
#include "base/cmcontainer.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "ui/controls/ucolumn.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/uscheme.h"

#include <algorithm>

MetaClass UColumnList::metaClassRecord("UColumnList", createObject<UColumnList>, nullptr,
                                       &CmObject::metaClassRecord, 1);

namespace
{
// The scheme's font of column headers.
constexpr std::int32_t kColumnFont = 11;
// Added to a name's width when a column is as wide as its name.
constexpr std::int32_t kNamePadding = 11;
} // namespace

UColumnList::UColumnList(std::uint16_t flags) : flags(flags) {}

// The 0 for the flags is overwritten by assign at once. The new list holds clones, so later edits
// to its columns leave the other list's columns alone.
UColumnList::UColumnList(const UColumnList& other) : CmObject(other), flags(0)
{
    assign(other);
}

UColumnList::~UColumnList()
{
    clear();
}

void UColumnList::assign(const UColumnList& other)
{
    // Without this test clear would empty the very list the loop is about to copy from.
    if (&other == this)
        return;
    clear();
    for (UColumn* column : other.columns)
        columns.push_back(static_cast<UColumn*>(column->clone()));
    flags = other.flags;
    sortingColumn = other.sortingColumn;
    // Only the pointer is copied and neither list deletes the provider, so it has to outlive both
    // lists.
    widthProvider = other.widthProvider;
}

UColumn* UColumnList::makeColumn(std::int32_t width, const char16_t* name, std::int32_t minWidth,
                                 std::uint32_t disable, const char16_t* tip) const
{
    // A negative width asks for the name to be measured: a name 50 pixels wide gives a column of
    // 61. Without a name the width stays negative and is refused below.
    if (width < 0 && name && *name)
    {
        UScheme* scheme = UScheme::getCurrent();
        static const UFont plain;
        width = measureStringWidth(scheme ? scheme->getFont(kColumnFont) : plain, name) + kNamePadding;
    }
    if (width <= 0)
        return nullptr;
    // A feature needs the list's flag and no matching disable bit. A list with the default kMove |
    // kSize gives movable columns with literal titles that are neither sortable nor hideable.
    const bool translate = hasFlag(kTranslate) && !(disable & kNoTranslate);
    auto* column = new UColumn(width, name, minWidth, translate, tip);
    column->setFlag(UColumn::kMovable, hasFlag(kMove) && !(disable & kNoMove));
    column->setFlag(UColumn::kSortable, hasFlag(kSort) && !(disable & kNoSort));
    column->setFlag(UColumn::kHideable, hasFlag(kHideable) && !(disable & kNoHide));
    column->setFlag(UColumn::kFixedWidth, (disable & kNoSize) != 0);
    return column;
}

UColumn* UColumnList::addColumn(std::int32_t width, const char16_t* name, std::int32_t minWidth,
                                std::uint32_t disable, const char16_t* tip)
{
    UColumn* column = makeColumn(width, name, minWidth, disable, tip);
    if (!column)
        return nullptr;
    // Numbered before the push, while the count excludes the new column, so a freshly filled list
    // gets 0, 1, 2 in order.
    column->setNumber(getCount());
    columns.push_back(column);
    return column;
}

UColumn* UColumnList::insertColumn(std::int32_t index, std::int32_t width, const char16_t* name,
                                   std::int32_t minWidth, std::uint32_t disable, const char16_t* tip)
{
    // Unlike addColumn, a negative width is refused here before makeColumn could measure the name.
    if (width <= 0)
        return nullptr;
    UColumn* column = makeColumn(width, name, minWidth, disable, tip);
    if (!column)
        return nullptr;
    // Starting at -1 makes the first column of an empty list number 0. With numbers 0, 4 and 2 the
    // new one gets 5, so findColumn cannot mistake it for an older column.
    std::int32_t largest = -1;
    for (UColumn* other : columns)
        largest = std::max(largest, other->getNumber());
    column->setNumber(largest + 1);
    index = std::clamp(index, 0, getCount());
    columns.insert(columns.begin() + index, column);
    return column;
}

void UColumnList::removeColumn(UColumn* column)
{
    // Looked up by pointer, so a column that is not in this list is left alone and loses no
    // reference. The other columns keep their numbers.
    auto it = std::find(columns.begin(), columns.end(), column);
    if (it == columns.end())
        return;
    columns.erase(it);
    column->release();
}

bool UColumnList::removeVisibleColumn(std::int32_t visibleIndex)
{
    // A coarse check against all columns; getVisibleColumn still returns null when fewer columns
    // are visible.
    if (visibleIndex < 0 || visibleIndex >= getCount())
        return false;
    UColumn* column = getVisibleColumn(visibleIndex);
    if (!column)
        return false;
    // Read before the removal, because the release may destroy the column. Removing number 1 from
    // 0, 1, 2, 3 then leaves 0, 1, 2 with no gap.
    const std::int32_t number = column->getNumber();
    removeColumn(column);
    for (UColumn* other : columns)
        if (other->getNumber() > number)
            other->setNumber(other->getNumber() - 1);
    return true;
}

void UColumnList::clear()
{
    // The list is emptied before the first release, so code that runs during a release finds no
    // pointer to a column already gone.
    std::vector<UColumn*> gone;
    gone.swap(columns);
    for (UColumn* column : gone)
        column->release();
}

std::int32_t UColumnList::getVisibleCount() const
{
    return static_cast<std::int32_t>(
        std::count_if(columns.begin(), columns.end(), [](const UColumn* c) { return c->isVisible(); }));
}

std::int32_t UColumnList::getTotalWidth() const
{
    std::int32_t total = 0;
    for (const UColumn* column : columns)
        if (column->isVisible())
            total += column->getWidth();
    return total;
}

UColumn* UColumnList::getColumnAt(std::int32_t index) const
{
    return index >= 0 && index < getCount() ? columns[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t UColumnList::indexOf(const UColumn* column) const
{
    auto it = std::find(columns.begin(), columns.end(), column);
    return it == columns.end() ? -1 : static_cast<std::int32_t>(it - columns.begin());
}

UColumn* UColumnList::findColumn(std::int32_t number) const
{
    for (UColumn* column : columns)
        if (column->getNumber() == number)
            return column;
    return nullptr;
}

UColumn* UColumnList::findColumnByName(const char16_t* name) const
{
    // A null name is sought as the empty string and so finds the first unnamed column.
    for (UColumn* column : columns)
        if (column->getName().equals16(name ? name : u""))
            return column;
    return nullptr;
}

UColumn* UColumnList::getVisibleColumn(std::int32_t visibleIndex) const
{
    if (visibleIndex < 0)
        return nullptr;
    // The index is decremented only for visible columns, because && tests visibility first. For
    // visible, hidden, visible and index 1, the first column lowers it to 0, the hidden one is
    // skipped and the third matches.
    for (UColumn* column : columns)
        if (column->isVisible() && visibleIndex-- == 0)
            return column;
    return nullptr;
}

std::int32_t UColumnList::getColumnAtIndex(std::int32_t visibleIndex) const
{
    const UColumn* column = getVisibleColumn(visibleIndex);
    return column ? column->getNumber() : -1;
}

std::int32_t UColumnList::getVisibleIndex(std::int32_t number) const
{
    std::int32_t index = 0;
    for (const UColumn* column : columns)
    {
        // The match is tested before counting, so index holds the visible columns to the left. A
        // hidden column has no visible index and gives -1.
        if (column->getNumber() == number)
            return column->isVisible() ? index : -1;
        if (column->isVisible())
            ++index;
    }
    return -1;
}

bool UColumnList::getColumnRangeAt(std::int32_t index, std::int32_t& left, std::int32_t& right) const
{
    if (index < 0 || index >= getCount())
        return false;
    // With widths 20, 50 (hidden) and 100, index 2 gives 20 to 120. The hidden column itself gives
    // 20 to 70, although it takes no room in the layout.
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < index; ++i)
        if (columns[static_cast<std::size_t>(i)]->isVisible())
            x += columns[static_cast<std::size_t>(i)]->getWidth();
    left = x;
    right = x + columns[static_cast<std::size_t>(index)]->getWidth();
    return true;
}

bool UColumnList::getColumnRange(std::int32_t number, std::int32_t& left, std::int32_t& right) const
{
    const UColumn* column = findColumn(number);
    return column && getColumnRangeAt(indexOf(column), left, right);
}

std::int32_t UColumnList::getVisibleIndexAtX(std::int32_t x) const
{
    std::int32_t left = 0;
    std::int32_t index = 0;
    for (const UColumn* column : columns)
    {
        if (!column->isVisible())
            continue;
        // The right edge belongs to the next column: with widths 20 and 100, x 19 is index 0, x 20
        // is index 1 and x 120 gives -1.
        if (x >= left && x < left + column->getWidth())
            return index;
        left += column->getWidth();
        ++index;
    }
    return -1;
}

std::int32_t UColumnList::getColumnAtX(std::int32_t x) const
{
    // Needs no check of its own: a miss is index -1, which getColumnAtIndex turns into number -1.
    return getColumnAtIndex(getVisibleIndexAtX(x));
}

bool UColumnList::getVisibleColumns(BitSet& out) const
{
    if (columns.empty())
        return false;
    // The set is sized by the largest number, not just the count: numbers 0 and 7 need 8 bits. A
    // negative number has no bit and is skipped below.
    std::int32_t largest = getCount() - 1;
    for (const UColumn* column : columns)
        largest = std::max(largest, column->getNumber());
    out.setSize(static_cast<std::uint32_t>(largest + 1));
    out.clearAll();
    for (const UColumn* column : columns)
        if (column->isVisible() && column->getNumber() >= 0)
            out.set(static_cast<std::uint32_t>(column->getNumber()));
    return true;
}

void UColumnList::visibilityChanged(bool sortingHidden)
{
    // The marker is raised before announce so that dependents see both reasons in one
    // notification. The sorting column falls back to number 0.
    if (sortingHidden)
    {
        flags |= kSortingChanged;
        sortingColumn = 0;
    }
    announce(kVisibilityChanged);
    // announce clears only the markers passed to it, so the one raised above is cleared here.
    flags &= ~kSortingChanged;
}

bool UColumnList::setVisibleColumns(const BitSet& visible)
{
    bool any = false;
    bool sortingHidden = false;
    for (UColumn* column : columns)
    {
        const std::int32_t number = column->getNumber();
        // A column that is not hideable is shown whatever its bit says. A number beyond the set
        // counts as a clear bit, so a set of size 3 hides a hideable column 5; the size is tested
        // first to keep test within range.
        const bool show = !column->hasFlag(UColumn::kHideable) ||
                          (number >= 0 && static_cast<std::uint32_t>(number) < visible.getSize() &&
                           visible.test(static_cast<std::uint32_t>(number)));
        if (show == column->isVisible())
            continue;
        column->setFlag(UColumn::kVisible, show);
        any = true;
        if (!show && number == sortingColumn)
            sortingHidden = true;
    }
    // Sent once, after every column has its new state, and not at all when nothing differed.
    if (any)
        visibilityChanged(sortingHidden);
    flags &= ~kSortingChanged;
    return true;
}

bool UColumnList::setColumnVisible(std::int32_t number, bool visible)
{
    UColumn* column = findColumn(number);
    if (!column)
        return false;
    // Hiding a column that is not hideable turns into showing it, so when it is already visible
    // the call returns false without a notification.
    const bool show = visible || !column->hasFlag(UColumn::kHideable);
    if (show == column->isVisible())
        return false;
    column->setFlag(UColumn::kVisible, show);
    visibilityChanged(!show && number == sortingColumn);
    return true;
}

bool UColumnList::setColumnWidth(std::int32_t number, std::int32_t width)
{
    UColumn* column = findColumn(number);
    if (!column || width < column->getMinWidth())
        return false;
    column->setWidth(width);
    // The new width can be read at once, but the dependents are told later, unlike the immediate
    // changed(1) of setMinWidth.
    deferChanged(1);
    return true;
}

bool UColumnList::setMinWidth(std::int32_t number, std::int32_t minWidth)
{
    UColumn* column = findColumn(number);
    if (!column)
        return false;
    column->setMinWidth(minWidth);
    // Dependents hear of it only when the width really grows: width 40 with a new minimum of 60
    // becomes 60, while width 80 stays as it is.
    if (column->getWidth() < minWidth)
    {
        column->setWidth(minWidth);
        changed(1);
    }
    return true;
}

bool UColumnList::moveColumn(std::int32_t from, std::int32_t to)
{
    UColumn* column = getColumnAt(from);
    if (from == to || !column || !column->hasFlag(UColumn::kMovable) || getCount() <= 1)
        return false;
    // A move shifts each column between the two places by one, so a single unmovable column in
    // that span, the target included, refuses the whole move. A target past the end is cut to the
    // last index.
    const std::int32_t last = std::min(std::max(from, to), getCount() - 1);
    for (std::int32_t i = std::min(from, to); i <= last; ++i)
        if (!columns[static_cast<std::size_t>(i)]->hasFlag(UColumn::kMovable))
            return false;
    // After the erase, inserting at the target makes it the column's final index in both
    // directions: moving 0 to 2 in A B C D gives B C A D.
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + std::clamp(to, 0, getCount()), column);
    changed(1);
    return true;
}

void UColumnList::setSortDescending(bool on)
{
    flags = on ? flags | kSortDescending : flags & ~kSortDescending;
}

void UColumnList::sortByClick(std::int32_t number)
{
    std::uint16_t markers = kSortingChanged;
    // A click on another column starts it in ascending order; only a repeated click flips the
    // direction.
    if (number == sortingColumn)
    {
        flags ^= kSortDescending;
        markers |= kOrderToggled;
    }
    else
    {
        sortingColumn = static_cast<std::int16_t>(number);
        flags &= ~kSortDescending;
    }
    announce(markers);
}

void UColumnList::announce(std::uint16_t markers)
{
    // The markers last just as long as this call to changed, so a dependent must read them inside
    // its update.
    flags |= markers;
    changed(1);
    flags &= ~markers;
}

std::vector<UColumn*> UColumnList::takeColumns()
{
    std::vector<UColumn*> taken;
    taken.swap(columns);
    return taken;
}

void UColumnList::appendColumn(UColumn* column)
{
    // The caller's reference becomes the list's, so none is added, and the column keeps the number
    // it came with.
    if (column)
        columns.push_back(column);
}

bool UColumnList::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (UColumn* column : columns)
        attributes->storeList("Columns", column);
    attributes->setInt64("Flags", flags);
    attributes->setInt64("SortingCol", sortingColumn);
    return true;
}

bool UColumnList::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    clear();
    attributes->rewindList("Columns");
    bool complete = true;
    for (;;)
    {
        // Each entry is read into a fresh column. The one made when no entry is left is released
        // before the loop ends.
        auto* column = new UColumn;
        if (!attributes->restoreNext("Columns", column))
        {
            column->release();
            break;
        }
        if (column->getNumber() < 0 || column->getNumber() > UColumn::kMaxNumber)
        {
            // A number out of range is refused with its column.
            column->release();
            complete = false;
            continue;
        }
        columns.push_back(column);
    }
    attributes->getInt("Flags", flags);
    attributes->getInt("SortingCol", sortingColumn);
    // Markers have meaning only during a notification, so bits stored while one ran are dropped.
    flags &= ~kChangeMarkers;
    return complete;
}

bool UColumnList::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    clear();
    const std::int16_t version = archive.getVersion();
    std::int16_t ownership = 0;
    std::int32_t count = 0;
    // The ownership mode is read to get past it; its value changes nothing here.
    bool good = stream->readInt16(ownership) && stream->readInt32(count);
    // Nothing is reserved for the count: each column takes its own bytes,
    // so a damaged count ends at the stream's end.
    for (std::int32_t i = 0; good && i < count; ++i)
    {
        CmObject* object = archive.readContainedObject("UColumn");
        auto* column = static_cast<UColumn*>(object);
        // The same pointer held twice would be released twice by clear, so a repeated column ends
        // the read.
        if (!column || std::find(columns.begin(), columns.end(), column) != columns.end())
        {
            if (column)
                column->release();
            good = false;
            break;
        }
        columns.push_back(column);
    }
    if (good && version == 0)
    {
        // Only the low 16 bits of the old word are kept: 0x00010003 becomes 0x0003.
        std::int32_t word = 0;
        good = stream->readInt32(word);
        flags = static_cast<std::uint16_t>(word & 0xFFFF);
        sortingColumn = 0;
    }
    else if (good)
        good = stream->readInt16(flags) && stream->readInt16(sortingColumn);
    // Applied after a failed read too. A stored 0x0043 loses kSortingChanged, gains kTranslate and
    // becomes 0x0007.
    flags = static_cast<std::uint16_t>((flags & ~kChangeMarkers) | kTranslate);
    return good && archive.status() == 0;
}

bool UColumnList::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // The order of writes here must match the reads in readBinary: mode, count, columns, flags,
    // sorting column.
    if (!stream || !stream->writeInt16(CmContainer::kOwning) ||
        !stream->writeInt32(static_cast<std::int32_t>(columns.size())))
        return false;
    for (UColumn* column : columns)
        if (!archive.writeObject(column, true))
            return false;
    return stream->writeInt16(flags) && stream->writeInt16(sortingColumn) && archive.status() == 0;
}
