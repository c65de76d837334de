/*
 * Shows a value's choices as rows and turns clicks and keys into edits of that value. Layout,
 * scrolling and hit testing are left to the ListRows member, which is handed the current choice
 * count and height when needed. Input ends in selectRow, which edits the value; a change notice
 * from the value comes back through updateFrom, which refreshes the rows and passes it on to the
 * list's own dependents. When a chooser is set, the outcome is also reported to it.
 */
#include "ui/values/ulistbox.h"

#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

#include <algorithm>

UListBox::UListBox(const Rect& frame, UValue* value, const char16_t* title, std::uint32_t style)
    : UValueControl(frame, value, title)
{
    setWantsFocus(true);
    rows.setHeader(title);
    rows.setRowHeight(schemeMetric(kRowHeightMetric, 16));
    refresh((style & (kFitWidth | kFitWidthToo)) != 0);
    showRow(currentChoice());
}

// The chooser is not copied, so a clone does not report to the original's chooser.
UListBox::UListBox(const UListBox& other)
    : UValueControl(other), rows(other.rows), thinBorder(other.thinBorder)
{
}

void UListBox::setThinBorder(bool on)
{
    thinBorder = on;
    resetBounds();
    invalidateParentFrame();
}

void UListBox::resetBounds()
{
    // The max calls keep the rectangle from turning inside out: a bordered frame 1 wide gets left
    // 1 and right 1, not right 0.
    const std::int32_t inset = thinBorder ? 1 : 0;
    bounds =
        URect(inset, inset, std::max(frame.width() - inset, inset), std::max(frame.height() - inset, inset));
}

bool UListBox::drawBackground(Rect& update)
{
    (void)update;
    if (!thinBorder)
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    UScheme* scheme = getScheme();
    port.setPen(scheme ? scheme->getPen(UScheme::kFrame) : UPen(RgbColor::fromPacked(0)));
    port.frameRect(Rect(0, 0, frame.width(), frame.height()));
    return true;
}

void UListBox::showRow(std::int32_t row)
{
    checkThread();
    rows.showRow(row, countChoices(), getHeight());
}

void UListBox::breakIntoColumns(std::int32_t rowsPerColumn, std::int32_t pitch)
{
    checkThread();
    rows.breakIntoColumns(rowsPerColumn, pitch);
    invalidate();
}

void UListBox::refresh(bool fitWidth)
{
    checkThread();
    const std::int32_t count = countChoices();
    rows.showRow(fitWidth ? currentChoice() : -1, count, getHeight());
    const UFont& font = schemeFont(kListFont);
    std::int32_t widest = 0;
    String text;
    for (std::int32_t row = 0; row < count; ++row)
    {
        choiceText(row, text);
        // Every choice is measured, not just the visible ones, so scrolling does not reveal a text
        // wider than the column.
        widest = std::max(widest, measureStringWidth(font, text.text16()));
    }
    rows.widenColumn(widest + ListRows::kFitMargin);
}

void UListBox::selectRow(std::int32_t row)
{
    checkThread();
    if (!value || row < 0 || row >= countChoices())
        return;
    showRow(row);
    // Rows count from 0 and values from the minimum: with a minimum of 5, row 2 sets 7.
    value->editIntValue(value->getMin() + row);
    invalidate();
}

bool UListBox::drawContent(Rect& update)
{
    UDrawPort port(this);
    Rect all;
    getSizeRect(all);
    UFont font = schemeFont(kListFont);
    UScheme* scheme = getScheme();
    font.setColor(scheme ? scheme->getColor(UScheme::kDataFieldFore) : UColor::standard(UColor::kBlack));
    rows.draw(port, scheme, all, font, countChoices(), currentChoice(), -1,
              [this](std::int32_t row, String& out) { choiceText(row, out); });
    return UView::drawContent(update);
}

bool UListBox::onMouseDown(Point& local)
{
    checkThread();
    // A disabled list still consumes the click, but takes neither focus nor selection.
    if (!isValueEnabled())
        return true;
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    const std::int32_t row = rows.rowAt(local);
    if (row < 0 || row >= countChoices())
        return true;
    selectRow(row);
    // Comes last because the chooser may remove the list; the value is already set by then.
    tellChooser(row);
    return true;
}

bool UListBox::onKeyDown(UKeyCode& key)
{
    checkThread();
    // Tested before the enabled and modifier checks, so a disabled popup can still be cancelled.
    if (chooser && (key.virtualKey == UKeyCode::kEscape || key.character == kEscape))
    {
        tellChooser(-1);
        return true;
    }
    if (!isValueEnabled() || key.modifiers != 0)
        return false;
    if (key.virtualKey == UKeyCode::kEnter)
    {
        // Outside popup use, Enter is reported as not handled.
        if (!chooser)
            return false;
        tellChooser(currentChoice());
        return true;
    }
    std::int32_t row = -1;
    if (!rows.rowForKey(key.virtualKey, currentChoice(), countChoices(), getHeight(), row))
        return false;
    // A navigation key can be handled without yielding a row; it is consumed and the selection
    // stays.
    if (row >= 0)
        selectRow(row);
    return true;
}

void UListBox::updateFrom(CmObject* changed, std::int32_t message)
{
    UValueControl::updateFrom(changed, message);
    if (changed == value && message == UValue::kChanged)
    {
        refresh(true);
        // Sent after the refresh, so dependents find the rows up to date. The this-> is needed
        // because the parameter hides the method's name.
        this->changed(UValue::kChanged);
    }
}

void UListBox::tellChooser(std::int32_t row)
{
    if (!chooser)
        return;
    // Without this reference, a chooser that drops the list could destroy it while its own method
    // is still running.
    addRef();
    chooser->listChosen(row);
    release();
}
