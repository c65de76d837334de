/*
 * Checks a list of columns: which column lies where, hiding, moving, resizing and sorting, and the
 * two stored forms. Most tests start from threeColumns, change the list and then compare the order
 * through numbersInOrder, which tells columns apart by number because positions change.
 * MarkerRecorder is attached as a dependent where the test is about what the list announces, and
 * has to be removed before it goes out of scope. The binary tests write with archived and read
 * back with readList, which expects the stream at its start.
 */
#include "base/bitset.h"
#include "base/fobjectstreamarchive.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "tests/ui_values/valuerecorder.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the list's marker flags at each change it announces.
class MarkerRecorder : public CmObject
{
public:
    // Changes reach dependents through the update handler.
    MarkerRecorder() { UpdateHandler::instance(); }
    // Reads the flags during the call, since the markers are gone once the notification is over.
    // The mask keeps feature flags such as kMove out of the record. The cast requires that the
    // recorder is attached to nothing but a UColumnList.
    void updateFrom(CmObject* changed, std::int32_t) override
    {
        markers.push_back(
            static_cast<UColumnList*>(changed)->getFlags() &
            (UColumnList::kSortingChanged | UColumnList::kOrderToggled | UColumnList::kVisibilityChanged));
    }
    std::vector<std::uint16_t> markers;
};

// Gives the column numbers from the first position to the last. A number stays with its column
// during a move, so moving the first of three columns to the end turns 0, 1, 2 into 1, 2, 0.
std::vector<std::int32_t> numbersInOrder(const UColumnList& list)
{
    std::vector<std::int32_t> numbers;
    for (std::int32_t i = 0; i < list.getCount(); ++i)
        numbers.push_back(list.getColumnAt(i)->getNumber());
    return numbers;
}

// Three columns of 50, 60 and 70 pixels, numbered 0..2, every feature on.
UColumnList* threeColumns()
{
    // The caller owns the new list, and the tests put it into a SharedRef at once.
    auto* list = new UColumnList(UColumnList::kMove | UColumnList::kSize | UColumnList::kSort |
                                 UColumnList::kHideable);
    list->addColumn(50, u"A");
    list->addColumn(60, u"B");
    list->addColumn(70, u"C");
    return list;
}

TEST(ColumnList, GeometryCountsOnlyVisibleColumns)
{
    SharedRef<UColumnList> list(threeColumns());
    EXPECT_EQ(list->getTotalWidth(), 180);
    // Set on the column itself and not through the list, so the list has to take the flag into
    // account whenever it is asked: 180 - 60 leaves 120.
    list->findColumn(1)->setFlag(UColumn::kVisible, false);
    EXPECT_EQ(list->getTotalWidth(), 120);
    EXPECT_EQ(list->getVisibleCount(), 2);
    const struct
    {
        std::int32_t x;
        std::int32_t visibleIndex;
        // With column 1 hidden, column 0 covers 0 to 49 and column 2 covers 50 to 119. A left edge
        // belongs to its column and a right edge does not, so 50 is column 2 and 120 is outside.
        std::int32_t number;
    } cases[] = {{0, 0, 0}, {49, 0, 0}, {50, 1, 2}, {119, 1, 2}, {120, -1, -1}, {-1, -1, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(list->getVisibleIndexAtX(c.x), c.visibleIndex);
        EXPECT_EQ(list->getColumnAtX(c.x), c.number);
    }
    std::int32_t left = 0;
    std::int32_t right = 0;
    ASSERT_TRUE(list->getColumnRange(1, left, right));
    EXPECT_EQ(left, 50) << "a hidden column starts where the next visible one does";
    // The hidden column still reports its own width: 50 + 60 = 110.
    EXPECT_EQ(right, 110);
    EXPECT_EQ(list->getVisibleIndex(1), -1);
    EXPECT_EQ(list->getVisibleIndex(2), 1);
    EXPECT_FALSE(list->getColumnRangeAt(3, left, right));
}

TEST(ColumnList, NoVisibleColumn)
{
    SharedRef<UColumnList> list(threeColumns());
    // Room for three bits, none of them set. All three columns can be hidden because threeColumns
    // makes the list with kHideable.
    BitSet none(3);
    ASSERT_TRUE(list->setVisibleColumns(none));
    EXPECT_EQ(list->getTotalWidth(), 0);
    EXPECT_EQ(list->getColumnAtX(0), -1);
    BitSet shown;
    EXPECT_TRUE(list->getVisibleColumns(shown)) << "columns exist";
    EXPECT_TRUE(shown.isEmpty());
    // The result tells whether the list has columns, not whether one is visible, so a list without
    // columns gives false.
    SharedRef<UColumnList> empty(new UColumnList);
    EXPECT_FALSE(empty->getVisibleColumns(shown));
}

TEST(ColumnList, AddingColumns)
{
    // A width of -1 is measured from the title in the scheme's "column" font, so the schemes must
    // exist before the first column is added. The inner block lets go of the list before they are
    // released.
    UScheme::createApplicationSchemes();
    {
        SharedRef<UColumnList> list(new UColumnList(UColumnList::kMove | UColumnList::kSort));
        UColumn* named = list->addColumn(-1, u"Device");
        ASSERT_NE(named, nullptr);
        const std::int32_t textWidth =
            measureStringWidth(UScheme::getCurrent()->getFont(UScheme::schemeFontIndex("column")), u"Device");
        EXPECT_EQ(named->getWidth(), textWidth + 11);
        EXPECT_EQ(list->addColumn(-1, nullptr), nullptr) << "no name to measure";
        EXPECT_EQ(list->addColumn(0, u"zero"), nullptr);

        UColumn* fixed = list->addColumn(40, u"fixed", -1, UColumnList::kNoMove | UColumnList::kNoSize);
        // The two refused additions used up no number, so the second real column gets 1.
        EXPECT_EQ(fixed->getNumber(), 1);
        EXPECT_FALSE(fixed->hasFlag(UColumn::kMovable));
        EXPECT_TRUE(fixed->hasFlag(UColumn::kSortable));
        EXPECT_TRUE(fixed->hasFlag(UColumn::kFixedWidth));
        EXPECT_FALSE(fixed->hasFlag(UColumn::kHideable)) << "the list has no \"hideable\"";
        EXPECT_EQ(fixed->getMinWidth(), 40) << "-1 is the width";

        UColumn* inserted = list->insertColumn(0, 30, u"front");
        EXPECT_EQ(inserted->getNumber(), 2) << "one above the largest number";
        EXPECT_EQ(numbersInOrder(*list), (std::vector<std::int32_t>{2, 0, 1}));
        // The argument is a position among the visible columns, not a number. In the order 2, 0, 1
        // position 1 holds column 0; without it 2, 1 remain, and both move down to 1, 0.
        EXPECT_TRUE(list->removeVisibleColumn(1));
        EXPECT_EQ(numbersInOrder(*list), (std::vector<std::int32_t>{1, 0})) << "larger numbers move down";
    }
    UScheme::releaseApplicationSchemes();
}

TEST(ColumnList, HidingTheSortingColumnSortsByColumnZero)
{
    SharedRef<UColumnList> list(threeColumns());
    for (std::int32_t i = 0; i < 3; ++i)
        list->getColumnAt(i)->setFlag(UColumn::kHideable, true);
    // Set before the recorder is attached, so this change does not appear among the markers.
    list->setSortingColumn(2);
    MarkerRecorder recorder;
    list->addDependent(&recorder);
    // Hiding the column and changing the sorting are announced together, so the recorder gets one
    // entry with both markers.
    EXPECT_TRUE(list->setColumnVisible(2, false));
    EXPECT_EQ(list->getSortingColumn(), 0);
    ASSERT_EQ(recorder.markers.size(), 1u);
    EXPECT_EQ(recorder.markers[0], UColumnList::kSortingChanged | UColumnList::kVisibilityChanged);
    EXPECT_EQ(list->getFlags() & (UColumnList::kSortingChanged | UColumnList::kVisibilityChanged), 0)
        << "markers last only as long as the notification";
    EXPECT_FALSE(list->setColumnVisible(2, false)) << "nothing changes";
    // The recorder is destroyed before the list, which was declared first, so it must be taken off
    // the list here.
    list->removeDependent(&recorder);
}

TEST(ColumnList, AColumnThatIsNotHideableStaysVisible)
{
    SharedRef<UColumnList> list(threeColumns());
    list->findColumn(0)->setFlag(UColumn::kHideable, false);
    EXPECT_FALSE(list->setColumnVisible(0, false));
    EXPECT_TRUE(list->findColumn(0)->isVisible());
    // The same rule has to hold when all columns are set at once: column 0 stays, while the
    // hideable column 1 goes.
    BitSet none(3);
    list->setVisibleColumns(none);
    EXPECT_TRUE(list->findColumn(0)->isVisible());
    EXPECT_FALSE(list->findColumn(1)->isVisible());
}

TEST(ColumnList, MovingColumns)
{
    // Both arguments are positions, and "to" is where the column stands afterwards: 0 to 2 gives
    // 1, 2, 0. A fixed column blocks a move that would shift it, even when another column is the
    // one being moved. A refused move leaves the order as it was.
    const struct
    {
        const char* what;
        std::int32_t from;
        std::int32_t to;
        std::int32_t fixedNumber; // -1: every column movable
        bool moved;
        std::vector<std::int32_t> order;
    } cases[] = {
        {"forward", 0, 2, -1, true, {1, 2, 0}},
        {"back", 2, 0, -1, true, {2, 0, 1}},
        {"onto itself", 1, 1, -1, false, {0, 1, 2}},
        {"across a fixed column", 0, 2, 1, false, {0, 1, 2}},
        {"the fixed column itself", 1, 0, 1, false, {0, 1, 2}},
        {"nothing there", 5, 0, -1, false, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<UColumnList> list(threeColumns());
        if (c.fixedNumber >= 0)
            list->findColumn(c.fixedNumber)->setFlag(UColumn::kMovable, false);
        EXPECT_EQ(list->moveColumn(c.from, c.to), c.moved);
        EXPECT_EQ(numbersInOrder(*list), c.order);
    }
}

TEST(ColumnList, WidthsKeepTheirMinimum)
{
    SharedRef<UColumnList> list(threeColumns());
    list->setMinWidth(0, 40);
    // A width below the minimum is refused and not raised to it, so the column keeps its 50
    // pixels.
    EXPECT_FALSE(list->setColumnWidth(0, 39));
    EXPECT_EQ(list->findColumn(0)->getWidth(), 50);
    EXPECT_TRUE(list->setColumnWidth(0, 40));
    EXPECT_EQ(list->findColumn(0)->getWidth(), 40);
    EXPECT_TRUE(list->setMinWidth(0, 80));
    EXPECT_EQ(list->findColumn(0)->getWidth(), 80) << "a larger minimum widens the column";
    // There is no column 9, so nothing can be resized.
    EXPECT_FALSE(list->setColumnWidth(9, 100));
}

TEST(ColumnList, SortingByClicks)
{
    SharedRef<UColumnList> list(threeColumns());
    MarkerRecorder recorder;
    list->addDependent(&recorder);
    // The first click makes column 1 the sorting column, the second and third turn its order round
    // and back, and the click on column 2 changes the column again. That gives sorted, toggled,
    // toggled, sorted.
    list->sortByClick(1);
    list->sortByClick(1);
    list->sortByClick(1);
    list->sortByClick(2);
    list->removeDependent(&recorder);
    const std::uint16_t sorted = UColumnList::kSortingChanged;
    const std::uint16_t toggled = UColumnList::kSortingChanged | UColumnList::kOrderToggled;
    EXPECT_EQ(recorder.markers, (std::vector<std::uint16_t>{sorted, toggled, toggled, sorted}));
    EXPECT_EQ(list->getSortingColumn(), 2);
    EXPECT_FALSE(list->hasFlag(UColumnList::kSortDescending)) << "another column sorts ascending";
}

TEST(ColumnList, CopiesOwnTheirColumnsAndTheAttributeFormReadsBack)
{
    SharedRef<UColumnList> list(threeColumns());
    list->setSortingColumn(2);
    // Given to column 1 alone, so the end of the test can tell a column with attributes from one
    // without.
    list->findColumn(1)->getAttributes().setInt64("custom", 7);
    SharedRef<UColumnList> copy(static_cast<UColumnList*>(list->clone()));
    copy->findColumn(0)->setWidth(99);
    EXPECT_EQ(list->findColumn(0)->getWidth(), 50);

    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(list->storeAttributes(stored.get()));
    SharedRef<UColumnList> restored(new UColumnList);
    // Restoring has to replace what the list held before: with this column left in, the numbers
    // could not match those of the stored list.
    restored->addColumn(10, u"old");
    ASSERT_TRUE(restored->restoreAttributes(stored.get()));
    EXPECT_EQ(numbersInOrder(*restored), numbersInOrder(*list));
    EXPECT_EQ(restored->getSortingColumn(), 2);
    EXPECT_EQ(restored->getFlags(), list->getFlags());
    EXPECT_EQ(restored->findColumn(2)->getWidth(), 70);
    EXPECT_EQ(std::u16string(restored->findColumn(1)->getTitle().text16()), u"B");
    std::int64_t custom = 0;
    EXPECT_TRUE(restored->findColumn(1)->getAttributes().getInt64("custom", custom));
    EXPECT_EQ(custom, 7);
    EXPECT_FALSE(restored->findColumn(0)->hasAttributes());
}
} // namespace

namespace
{
// The list as an archived object in a new memory stream (one reference
// for the caller).
FMemoryStream* archived(UColumnList& list)
{
    // The archive ends with the inner block, before the stream is set back to its start for the
    // reader.
    auto* stream = new FMemoryStream;
    {
        FObjectStreamArchive archive(stream, true);
        EXPECT_TRUE(archive.writeObject(&list));
    }
    stream->seek(0, 0);
    return stream;
}

// Reads a list back from the stream (one reference for the caller); null
// when it is refused.
UColumnList* readList(FMemoryStream* stream)
{
    // The class name passed to readObject is what the cast relies on. The stream has to stand at
    // the start of the object.
    FObjectStreamArchive archive(stream, false);
    return static_cast<UColumnList*>(archive.readObject("UColumnList"));
}
} // namespace

TEST(ColumnList, TheBinaryFormReadsBackAndMarksTheListTranslated)
{
    UColumnList list(UColumnList::kMove | UColumnList::kSort);
    list.addColumn(80, u"Port", 40, 0, u"The MIDI port");
    list.addColumn(60, u"State");
    list.getColumnAt(1)->getAttributes().setInt64("Shade", 3);
    list.getColumnAt(1)->setFlag(UColumn::kFixedWidth, true);
    list.setSortingColumn(1);
    SharedRef<FMemoryStream> stream(archived(list));
    SharedRef<UColumnList> read(readList(stream.get()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->getCount(), 2);
    // kTranslate was not set on the written list; reading the binary form adds it.
    EXPECT_EQ(read->getFlags(), UColumnList::kMove | UColumnList::kSort | UColumnList::kTranslate);
    EXPECT_EQ(read->getSortingColumn(), 1);
    const UColumn* port = read->getColumnAt(0);
    EXPECT_EQ(port->getWidth(), 80);
    EXPECT_EQ(port->getMinWidth(), 40);
    EXPECT_TRUE(port->getName().equals16(u"Port"));
    EXPECT_TRUE(port->getTitle().equals16(u"Port"));
    const UColumn* state = read->getColumnAt(1);
    EXPECT_EQ(state->getNumber(), 1);
    EXPECT_TRUE(state->hasFlag(UColumn::kFixedWidth));
    std::int64_t shade = 0;
    // getAttributes cannot be called on a const column, hence the cast.
    EXPECT_TRUE(const_cast<UColumn*>(state)->getAttributes().getInt64("Shade", shade));
    EXPECT_EQ(shade, 3);
}

// A stored list cut anywhere is refused without reading past its end, and
// a column number outside the range is refused; stored widths are held to
// their range.
TEST(ColumnList, CutOrOutOfRangeStoredListsAreRefusedOrClamped)
{
    UColumnList list(UColumnList::kMove);
    list.addColumn(80, u"Port");
    list.addColumn(60, u"State");
    SharedRef<FMemoryStream> whole(archived(list));
    const std::int64_t size = whole->getSize();
    // Tries each length from 0 to one byte short of the whole, so cuts inside a field are covered
    // as well as cuts between fields.
    for (std::int64_t cut = 0; cut < size; ++cut)
    {
        SharedRef<FMemoryStream> part(new FMemoryStream);
        ASSERT_EQ(part->writeRaw(whole->getData(), cut), cut);
        // Writing left the position at the end, and the reader starts from the current position.
        part->seek(0, 0);
        SharedRef<UColumnList> read(readList(part.get()));
        EXPECT_EQ(read.get(), nullptr) << "cut at " << cut << " of " << size;
    }

    struct Case
    {
        std::int32_t number;
        std::int32_t width;
        bool accepted;
        std::int32_t readWidth;
    };
    // kMaxNumber itself is still accepted and one more is not. A width is no reason to refuse the
    // list: -20 is read as 0, and 0x7FFFFFFF as kMaxWidth.
    const Case cases[] = {
        {UColumn::kMaxNumber, 50, true, 50},
        {UColumn::kMaxNumber + 1, 50, false, 0},
        {-1, 50, false, 0},
        {2, -20, true, 0},
        {2, 0x7FFFFFFF, true, UColumn::kMaxWidth},
    };
    for (const Case& c : cases)
    {
        UColumnList odd(UColumnList::kMove);
        odd.addColumn(10, u"A");
        // addColumn chooses the number itself and refuses a width of 0, so the odd values are set
        // on the column afterwards.
        odd.getColumnAt(0)->setNumber(c.number);
        odd.getColumnAt(0)->setWidth(c.width);
        SharedRef<FMemoryStream> stream(archived(odd));
        SharedRef<UColumnList> read(readList(stream.get()));
        EXPECT_EQ(read.get() != nullptr, c.accepted) << c.number << " " << c.width;
        if (read && c.accepted)
        {
            EXPECT_EQ(read->getColumnAt(0)->getWidth(), c.readWidth);
        }
    }
}
