/*
 * Shows, selects and edits rows of text by joining three parts: items holds the source strings,
 * rows does the geometry and the key steps, and selection holds the chosen row as an integer
 * value. The public methods that add or remove items call rowsChanged, which closes the editor and
 * refits the selection's range. An edit runs from onMouseDown or a caller through editRow to the
 * in-place editor and comes back through updateFrom, which stores the text and selects the row.
 */
#include "ui/values/ustringlist.h"

#include "base/cmiterator.h"
#include "base/cmstring.h"
#include "files/translator.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/inplacetexteditor.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"

#include <algorithm>
#include <utility>

namespace
{
// The scheme entries the list draws with.
constexpr std::int32_t kListFont = 9;
constexpr std::int32_t kRowHeightMetric = 7;

// An index outside the list gives null, so callers may pass -1 for no row.
CmString* stringAt(const CmLinkedList& items, std::int32_t index)
{
    return index >= 0 && index < items.count() ? dynamic_cast<CmString*>(items.at(index)) : nullptr;
}
} // namespace

UStringList::UStringList(const Rect& frame, std::uint32_t listFlags, const char16_t* headerTitle)
    : UView(frame), selection(new UIntValue(-1, -1)), listFlags(listFlags)
{
    items.setOwnership(CmContainer::kOwning);
    rows.setHeader(headerTitle);
    if (UScheme* scheme = getScheme())
    {
        rows.setRowHeight(scheme->getMetric(kRowHeightMetric));
        font = scheme->getFont(kListFont);
        font.setColor(scheme->getColor(UScheme::kDataFieldFore));
    }
    Rect whole = getFrame();
    // Integer division drops a partial row: a height of 100 with rows of 18 becomes 5 * 18 = 90.
    whole.bottom = whole.top + whole.height() / rows.getRowHeight() * rows.getRowHeight();
    setFrame(whole, false);
    setWantsFocus(true);
}

UStringList::UStringList(const UStringList& other)
    : UView(other), items(other.items), selection(new UIntValue(-1, other.items.count() - 1)),
      highlightRow(other.highlightRow), listFlags(other.listFlags), font(other.font), rows(other.rows)
{
    selection->setValue(other.getSelection());
}

UStringList::~UStringList()
{
    // closeRowEditor leaves the reference of the last closed editor here, so it has to be given up
    // with the list.
    if (closedEditor)
        closedEditor->release();
    selection->release();
}

void UStringList::rowsChanged()
{
    // The open editor's row may now hold another text or none.
    closeRowEditor();
    selection->setMax(items.count() - 1);
    rows.showRow(-1, items.count(), getHeight());
    invalidate();
}

void UStringList::fitColumn(const char16_t* text)
{
    // Either bit of 0x8001 is enough, and bit 0x1 is also kEditOnRequest, so a list edited on
    // request fits its column too.
    if (listFlags & kFitColumn)
        rows.widenColumn(measureStringWidth(font, text ? text : u"") + ListRows::kFitMargin);
}

void UStringList::addItem(const char16_t* text)
{
    checkThread();
    items.append(new CmString(text ? text : u""));
    fitColumn(text);
    rowsChanged();
}

void UStringList::insertItem(std::int32_t index, const char16_t* text)
{
    checkThread();
    if (index < 0 || index > items.count())
        return;
    auto* item = new CmString(text ? text : u"");
    if (!items.insertAt(index, item))
    {
        item->release();
        return;
    }
    fitColumn(text);
    rowsChanged();
}

// Only places the item: the caller still has to call fitColumn and rowsChanged, as
// insertSortedItem does. A refused item is released here because the reference was already handed
// over.
void UStringList::insertSorted(CmString* item)
{
    if (!items.insertSorted(item))
        item->release();
}

void UStringList::insertSortedItem(const char16_t* text)
{
    checkThread();
    if (!text)
        text = u"";
    if (listFlags & kTranslate)
    {
        // Ordered by the texts shown, the items holding the source texts:
        // the place is found among the translations of the items.
        const ConstString shown(Translator::translate(text));
        std::int32_t index = 0;
        String existing;
        // Stops at the first translation greater than the new one, so equal texts go behind those
        // already there. With Apple and Cherry shown, Banana gets index 1; Pear passes both and
        // gets index 2, which appends.
        for (; index < items.count(); ++index)
        {
            shownText(index, existing);
            if (existing.compare(0, shown) > 0)
                break;
        }
        insertItem(index, text);
        return;
    }
    insertSorted(new CmString(text));
    fitColumn(text);
    rowsChanged();
}

void UStringList::removeItem(std::int32_t index)
{
    checkThread();
    // Read before the removal, since rowsChanged can already clear a selection that fell past the
    // new end.
    const std::int32_t selected = getSelection();
    if (!items.removeAt(index))
        return;
    rowsChanged();
    if (index == selected)
        setSelection(-1);
}

void UStringList::removeAllItems()
{
    checkThread();
    items.removeAll();
    rowsChanged();
    if (getSelection() != -1)
        setSelection(-1);
}

void UStringList::setItems(const CmContainer& list)
{
    checkThread();
    items.removeAll();
    CmIterator* it = list.newIterator();
    // Objects that are not strings are skipped. Each string is cloned because items owns what it
    // holds and the source list keeps its own.
    for (CmObject* object = it ? it->next() : nullptr; object; object = it->next())
        if (auto* text = dynamic_cast<CmString*>(object))
        {
            items.append(text->clone());
            fitColumn(text->text16());
        }
    delete it;
    rowsChanged();
}

void UStringList::setItemText(std::int32_t index, const char16_t* text)
{
    checkThread();
    fitColumn(text);
    if (CmString* item = stringAt(items, index))
    {
        item->assign16(text ? text : u"");
        invalidate();
    }
}

void UStringList::getItemText(std::int32_t index, String& out) const
{
    const CmString* item = stringAt(items, index);
    out.assign16(item ? const_cast<CmString*>(item)->text16() : u"");
}

void UStringList::shownText(std::int32_t row, String& out) const
{
    getItemText(row, out);
    if (listFlags & kTranslate)
        out.assign16(Translator::translate(out.text16()));
}

void UStringList::setTarget(CmObject* target, std::int32_t tag)
{
    selection->setTarget(target, tag, false);
}

void UStringList::setFont(const UFont& newFont)
{
    font = newFont;
    invalidate();
}

std::int32_t UStringList::getSelection() const
{
    return selection->getValue();
}

void UStringList::setSelection(std::int32_t row)
{
    checkThread();
    if (row < 0 || row >= items.count())
        row = -1;
    selection->editIntValue(row);
    rows.showRow(row, items.count(), getHeight());
    invalidate();
}

void UStringList::setHighlightRow(std::int32_t row)
{
    highlightRow = row;
    invalidate();
}

bool UStringList::editRow(std::int32_t row, bool explicitRequest)
{
    checkThread();
    // kEditOnRequest wins over kEditable: with both set (0x3) a plain click is refused and only an
    // explicit request opens the editor.
    const bool allowed = (listFlags & kEditOnRequest) ? explicitRequest : (listFlags & kEditable) != 0;
    if (!allowed || row < 0 || row >= items.count())
        return false;
    const Rect cell = rows.cellOf(row, getWidth());
    if (cell.isEmpty() || cell.bottom > getHeight())
        return false; // not shown
    closeRowEditor();
    if (closedEditor)
        std::exchange(closedEditor, nullptr)->release();
    String text;
    getItemText(row, text);
    UView* editor = makeInPlaceTextEditor(cell, text.text16(), font, UDrawDevice::kAlignLeft, this);
    if (!editor || !addView(editor))
    {
        if (editor)
            editor->release();
        return false;
    }
    rowEditor = editor;
    editedRow = row;
    if (editor->canTakeFocus())
        editor->takeFocus();
    return true;
}

void UStringList::closeRowEditor()
{
    if (!rowEditor)
        return;
    // Cleared before removeView, so that a call back into the list during the removal finds no
    // open editor.
    UView* editor = std::exchange(rowEditor, nullptr);
    editedRow = -1;
    if (removeView(editor))
    {
        if (closedEditor)
            closedEditor->release();
        closedEditor = editor;
    }
}

void UStringList::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* written = dynamic_cast<UStringValue*>(changed);
    if (!written || message != 1 || !rowEditor)
    {
        UView::updateFrom(changed, message);
        return;
    }
    // Taken before closeRowEditor, which sets editedRow to -1. The text is stored before the
    // selection is edited, so a target told of the selection already reads the new text.
    const std::int32_t row = editedRow;
    const FString text(written->getTextString());
    closeRowEditor();
    setItemText(row, text.text16());
    setSelection(row);
}

bool UStringList::drawContent(Rect& update)
{
    UDrawPort port(this);
    Rect all;
    getSizeRect(all);
    rows.draw(port, getScheme(), all, font, items.count(), getSelection(), highlightRow,
              [this](std::int32_t row, String& out) { shownText(row, out); });
    return UView::drawContent(update);
}

bool UStringList::onMouseDown(Point& local)
{
    checkThread();
    closeRowEditor();
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    const std::int32_t row = rows.rowAt(local);
    // A click on the header keeps the selection, though it has already closed the editor and asked
    // for the focus.
    if (local.y < rows.getHeaderHeight())
        return true;
    // Only a click on the row already selected tries to edit; when editRow refuses, the row is
    // simply selected again.
    if (row >= 0 && row < items.count() && row == getSelection() && editRow(row, false))
        return true;
    if (row < items.count())
        setSelection(row);
    else if (getSelection() != -1)
        setSelection(-1);
    return true;
}

bool UStringList::onKeyDown(UKeyCode& key)
{
    checkThread();
    std::int32_t row = -1;
    if (key.modifiers != 0 ||
        !rows.rowForKey(key.virtualKey, getSelection(), items.count(), getHeight(), row))
        return false;
    // A key can be consumed without naming a row; row then stays negative and the selection is
    // left alone.
    if (row >= 0)
        setSelection(row);
    return true;
}
