#include "ui/controls/ucolorcellarray.h"

#include "ui/controls/ucolorcell.h"
#include "ui/graphics/ucolor.h"
#include "ui/values/uframe.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// What a cell leaves of its place for the frame around it.
constexpr std::int32_t kCellInset = 5;
} // namespace

UColorCellArray::UColorCellArray(const Rect& frame, UValue* givenValue)
    : UControl(frame, nullptr, givenValue, 0),
      // Two rows of sixteen and a half cells: the second row holds one more.
      cellWidth(std::max<std::int32_t>(1, frame.width() * 2 / UColor::kStandardCount))
{
    const std::int32_t rowHeight = frame.height() / 2;
    // Both rows start at the array's left edge, where the press finds them.
    Point position(0, 0);
    for (std::int32_t index = 0; index < UColor::kStandardCount; ++index)
    {
        if (index == kFirstRowCount)
            position = Point(0, rowHeight);
        auto* cellFrame = new UFrame(Rect(position.x, position.y, position.x + cellWidth, position.y + rowHeight),
                                     UFrame::kGroupFrame, nullptr);
        auto* cell = new UColorCell(Rect(0, 0, cellWidth - kCellInset, rowHeight - kCellInset),
                                    UColor::standard(index), 0, 0);
        cellFrame->addView(cell);
        addView(cellFrame);
        position.x += cellWidth;
    }
}

std::int32_t UColorCellArray::indexAt(const Point& local) const
{
    const std::int32_t row = local.y > getHeight() / 2 ? 1 : 0;
    const std::int32_t index = kFirstRowCount * row + local.x / cellWidth;
    return std::clamp<std::int32_t>(index, 0, UColor::kStandardCount - 1);
}

bool UColorCellArray::onMouseDown(Point& local)
{
    if (!isEnabled())
        return false;
    value->editIntValue(indexAt(local));
    return true;
}
