/*
 * Keeps the first sub-view aligned inside the view. Adding a sub-view, a size change and a
 * sub-view's frame request each run the base class's part where it applies and then call layout.
 * In adjust mode layout gives the second sub-view the remaining space; otherwise it grows the
 * view, places the first sub-view and shows or hides it, in that order. The group hash has no part
 * in the layout.
 */
#include "ui/controls/ualignview.h"

#include "base/textfunctions.h"

#include <algorithm>
#include <limits>

UAlignView::UAlignView(const Rect& frame, std::uint32_t alignment, const char* groupName)
    : UView(frame), alignment(alignment), group(groupHash(groupName))
{
}

UAlignView::~UAlignView() = default;

std::int32_t UAlignView::groupHash(const char* groupName)
{
    // The widest table, so that names differ in their hash as far as the
    // hash can tell them apart (a table size below 1 would give every name
    // the hash 0).
    return groupName ? hashText8(groupName, std::numeric_limits<std::int32_t>::max()) : 0;
}

void UAlignView::setGroup(const char* groupName)
{
    group = groupHash(groupName);
}

bool UAlignView::isGroup(const char* groupName) const
{
    // Null hashes to 0, so a null name matches a view without a group. Only hashes are compared,
    // so names with the same hash count as one group.
    return groupHash(groupName) == group;
}

bool UAlignView::addView(UView* view)
{
    if (!UView::addView(view))
        return false;
    layout();
    return true;
}

bool UAlignView::sizeChanged(const Rect& oldBounds)
{
    bool result = true;
    if (isAdjusting())
        result = UView::sizeChanged(oldBounds);
    layout();
    return result;
}

bool UAlignView::setSubViewFrame(UView* child, const Rect& rect, bool redraw)
{
    if (!UView::setSubViewFrame(child, rect, redraw))
        return false;
    layout();
    return true;
}

void UAlignView::layout()
{
    UView* first = getFirstSubView();
    if (!first)
        return;
    const std::int32_t width = getWidth();
    const std::int32_t height = getHeight();
    const Rect child = first->getFrame();
    const std::int32_t w = child.width();
    const std::int32_t h = child.height();
    if (isAdjusting())
    {
        // With one sub-view, or with three, nothing is moved.
        if (countSubViews() != 2)
            return;
        // With kHAdjust, a view of 200 by 100 and a first sub-view 60 wide, the second gets 60, 0,
        // 200, 100.
        Rect rest(0, 0, width, height);
        if (alignment & kVAdjust)
            rest.top = h;
        if (alignment & kHAdjust)
            rest.left = w;
        getLastSubView()->setFrame(rest, true);
        return;
    }
    if (alignment & kResizeToChild)
    {
        // The frame only grows, and its left and top stay. With left 10 and right 110, a child 130
        // wide moves right to 140, while one 80 wide changes nothing.
        Rect grown = frame;
        grown.right = std::max(grown.right, grown.left + w);
        grown.bottom = std::max(grown.bottom, grown.top + h);
        if (grown != static_cast<const Rect&>(frame))
        {
            setFrameThroughParent(grown);
        }
    }
    // The size may have grown.
    const std::int32_t areaWidth = getWidth();
    const std::int32_t areaHeight = getHeight();
    std::int32_t x = child.left;
    std::int32_t y = child.top;
    // The division drops the remainder: an area of 101 and a child of 40 give x = 30, with 31 left
    // over on the right. A child wider than the area gets a negative x, as 50 and 80 give -15.
    if (alignment & kHCenter)
        x = (areaWidth - w) / 2;
    else if (alignment & kRight)
        x = areaWidth - w;
    if (alignment & kVCenter)
        y = (areaHeight - h) / 2;
    else if (alignment & kBottom)
        y = areaHeight - h;
    Rect placed(x, y, x + w, y + h);
    first->setFrame(placed, true);
    if (alignment & kHideClipped)
    {
        Rect inside;
        getSizeRect(inside);
        // A sub-view that exactly touches the edges still fits.
        const bool fits = placed.left >= inside.left && placed.top >= inside.top &&
                          placed.right <= inside.right && placed.bottom <= inside.bottom;
        if (fits)
            first->show();
        else
            first->hide();
    }
}
