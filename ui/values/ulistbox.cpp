#include "ui/values/ulistbox.h"

#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
const char16_t kSeparatorText[] = u"~-~";
}

UListBox::UListBox(const Rect& frame, UValue* value, const char16_t* title)
    : UValueControl(frame, value, title)
{
    setWantsFocus(true);
    showRow(currentChoice());
}

UListBox::UListBox(const UListBox& other) : UValueControl(other), topRow(other.topRow) {}

std::int32_t UListBox::rowHeight()
{
    return std::max(schemeMetric(kRowHeightMetric, 16), 1);
}

void UListBox::showRow(std::int32_t row)
{
    checkThread();
    if (row < 0)
        return;
    const std::int32_t visibleRows = std::max(getHeight() / rowHeight(), 1);
    if (row < topRow)
        topRow = row;
    else if (row >= topRow + visibleRows)
        topRow = row - visibleRows + 1;
    topRow = std::clamp(topRow, 0, std::max(countChoices() - visibleRows, 0));
}

void UListBox::selectRow(std::int32_t row)
{
    checkThread();
    if (!value || row < 0 || row >= countChoices())
        return;
    showRow(row);
    value->editIntValue(value->getMin() + row);
    invalidate();
}

bool UListBox::drawContent(Rect& update)
{
    UDrawPort port(this);
    UScheme* scheme = getScheme();
    Rect all;
    getSizeRect(all);
    port.setBrush(scheme ? scheme->getBrush(UScheme::kDataFieldBack) : UBrush(UColor::kWhite));
    port.fillRect(all);
    const std::int32_t height = rowHeight();
    const std::int32_t count = countChoices();
    const std::int32_t selected = currentChoice();
    UFont font = schemeFont(kListFont);
    String text;
    for (std::int32_t row = topRow; row < count; ++row)
    {
        const Rect cell(0, (row - topRow) * height, all.right, (row - topRow + 1) * height);
        if (cell.top >= all.bottom)
            break;
        choiceText(row, text);
        if (text.equals16(kSeparatorText))
        {
            port.setPenColor(0);
            port.moveTo(Point(cell.left, cell.top + height / 2));
            port.lineTo(Point(cell.right, cell.top + height / 2));
            continue;
        }
        if (row == selected && scheme)
        {
            port.setBrush(scheme->getBrush(UScheme::kSelect));
            port.fillRect(cell);
            font.setColor(RgbColor::fromPacked(0xFFFFFF));
        }
        else
            font.setColor(scheme ? scheme->getColor(UScheme::kDataFieldFore)
                                 : UColor::standard(UColor::kBlack));
        port.setFont(font);
        port.drawStringInRect(text.text16(), cell, UDrawDevice::kAlignLeft, 3);
    }
    return UView::drawContent(update);
}

bool UListBox::onMouseDown(Point& local)
{
    checkThread();
    if (!isValueEnabled())
        return true;
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    const std::int32_t row = local.y < 0 ? -1 : topRow + local.y / rowHeight();
    if (row < 0 || row >= countChoices())
        return true;
    selectRow(row);
    tellChooser(row);
    return true;
}

bool UListBox::onKeyDown(UKeyCode& key)
{
    checkThread();
    if (chooser && key.character == kEscape)
    {
        tellChooser(-1);
        return true;
    }
    if (!isValueEnabled() || key.modifiers != 0)
        return false;
    const std::int32_t count = countChoices();
    const std::int32_t current = currentChoice();
    const std::int32_t page = std::max(getHeight() / rowHeight() - 1, 1);
    std::int32_t row;
    switch (key.virtualKey)
    {
    case UKeyCode::kEnter:
        if (!chooser)
            return false;
        tellChooser(current);
        return true;
    case UKeyCode::kHome:
        row = 0;
        break;
    case UKeyCode::kEnd:
        row = count - 1;
        break;
    case UKeyCode::kUp:
        row = current < 0 ? count - 1 : current - 1;
        break;
    case UKeyCode::kDown:
        row = current + 1;
        break;
    case UKeyCode::kPageUp:
        row = current < 0 ? 0 : current - page;
        break;
    case UKeyCode::kPageDown:
        row = current + page;
        break;
    default:
        return false;
    }
    if (count > 0)
        selectRow(std::clamp(row, 0, count - 1));
    return true;
}

void UListBox::updateFrom(CmObject* changed, std::int32_t message)
{
    UValueControl::updateFrom(changed, message);
    if (changed == value && message == UValue::kChanged)
        topRow = std::clamp(topRow, 0, std::max(countChoices() - 1, 0));
}

void UListBox::tellChooser(std::int32_t row)
{
    if (!chooser)
        return;
    addRef();
    chooser->listChosen(row);
    release();
}
