/*
 * Arranges the children of a view in one row or column, in wrapped lines, in equal parts or as a
 * table. Adding, removing or resizing a child leads to layout, which picks the arrangement from
 * the flags. Wrapping and refitting share placeInFlow, which moves a running position from view to
 * view, and distributeFreeSpace, which turns spare room into larger views, gaps and margins. Where
 * a pass walks a snapshot of the children, it must release it at the end.
 */
#include "ui/values/urowcolumn.h"

#include <algorithm>
#include <cmath>

using Layout = URowColumnLayout;

// The running position of a flow of lines.
struct RowColumnFlow
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    // -1 means not known yet: the first view placed sets it, and every line then uses it.
    std::int32_t thickness = -1;
    std::int32_t availW = 0;
    std::int32_t availH = 0;
    FreeSpaceShare shareX;
    FreeSpaceShare shareY;
};

namespace
{
using Flow = RowColumnFlow;

// Places the frame f in the flow: lines are rows (filled left to right,
// advancing down) unless the flags say horizontal, where lines are columns.
// breakLine forces a new line unless the view is the first of its line.
void placeInFlow(const Layout& layout, Flow& flow, Rect& f, bool breakLine)
{
    const bool stretchViews = (layout.flags & Layout::kStretchViews) != 0;
    if (stretchViews)
    {
        // Stretched views start from a cell of 10 by 10 whatever their own size; extraSize brings
        // them to the final size, so 23 extra gives 33.
        f.right = f.left + 10;
        f.bottom = f.top + 10;
    }
    if (!(layout.flags & Layout::kHorizontal))
    {
        if (flow.thickness == -1)
            flow.thickness = f.height();
        const std::int32_t w = f.width() + flow.shareX.extraSize;
        const std::int32_t lineStart = layout.hMargin + flow.shareX.offset;
        // The first view of a line never breaks, even when too wide, so no line stays empty. With
        // margin 5, room 100 and spacing 10, views 40 wide start at 5 and 55; the third would end
        // at 145, past 105, and wraps.
        if (flow.x != lineStart && (breakLine || flow.x + w > flow.availW + lineStart))
        {
            flow.x = lineStart;
            // The thickness is the same for every line, so a taller view later on does not push
            // the next line further down.
            flow.y += layout.vSpacing + flow.thickness + flow.shareY.extraSize + flow.shareY.extraSpacing;
        }
        f.moveTo(Point(flow.x, flow.y));
        flow.x += w + layout.hSpacing + flow.shareX.extraSpacing;
        if (stretchViews)
        {
            f.right = f.left + w;
            f.bottom = f.top + flow.thickness + flow.shareY.extraSize;
        }
    }
    else
    {
        // The same steps with the axes swapped: the line runs down and new lines go to the right.
        if (flow.thickness == -1)
            flow.thickness = f.width();
        const std::int32_t h = f.height() + flow.shareY.extraSize;
        const std::int32_t lineStart = layout.vMargin + flow.shareY.offset;
        if (flow.y != lineStart && (breakLine || flow.y + h > flow.availH + lineStart))
        {
            flow.x += layout.hSpacing + flow.thickness + flow.shareX.extraSpacing + flow.shareX.extraSize;
            flow.y = lineStart;
        }
        f.moveTo(Point(flow.x, flow.y));
        flow.y += h + layout.vSpacing + flow.shareY.extraSpacing;
        if (stretchViews)
        {
            f.right = f.left + flow.thickness + flow.shareX.extraSize;
            f.bottom = f.top + h;
        }
    }
}

// How many cells fit into the room (at least one).
std::int32_t cellsThatFit(std::int32_t room, std::int32_t cell)
{
    // The cell must be above 0; wrap checks this before it calls. The result is at least 1 because
    // wrap divides by it.
    return room > cell ? room / cell : 1;
}
} // namespace

URowColumn::URowColumn(const Rect& frame, std::uint32_t flags) : UView(frame)
{
    layoutRecord.flags = flags;
}

void URowColumn::setMargins(std::int32_t hMargin, std::int32_t vMargin, std::int32_t hSpacing,
                            std::int32_t vSpacing)
{
    layoutRecord.hMargin = hMargin;
    layoutRecord.vMargin = vMargin;
    layoutRecord.hSpacing = hSpacing;
    layoutRecord.vSpacing = vSpacing;
    layout();
}

void URowColumn::setMarginAndSpacing(std::int32_t h, std::int32_t v)
{
    setMargins(h, v, h, v);
}

bool URowColumn::addView(UView* view)
{
    if (!UView::addView(view))
        return false;
    layout();
    return true;
}

bool URowColumn::insertView(std::int32_t index, UView* view)
{
    if (!UView::insertView(index, view))
        return false;
    layout();
    return true;
}

bool URowColumn::removeView(UView* view)
{
    const bool removed = UView::removeView(view);
    if (removed)
        layout();
    return removed;
}

bool URowColumn::addViewAfter(UView* view, UView* sibling)
{
    // The base call is used instead of the own addView so that layout runs once, after the order
    // is final.
    if (!UView::addView(view))
        return false;
    if (sibling && sibling != view)
    {
        const std::int32_t at = getSubViewIndex(sibling);
        if (at >= 0)
        {
            // The base appended the view, so the last entry is the one to move. The sibling's
            // index stays valid because it stands before that entry.
            subViews.pop_back();
            subViews.insert(subViews.begin() + at + 1, view);
        }
    }
    layout();
    return true;
}

bool URowColumn::setSubViewFrame(UView* child, const Rect& rect, bool redraw)
{
    const bool accepted = UView::setSubViewFrame(child, rect, redraw);
    if (accepted)
        layout();
    return accepted;
}

bool URowColumn::attached(UView* parent)
{
    layout();
    return UView::attached(parent);
}

bool URowColumn::sizeChanged(const Rect& oldBounds)
{
    // applyOwnFrame sets this flag: the layout in progress has already placed the children, so
    // neither the base's resizing nor a new layout may touch them.
    if (hasFlag(kLayoutSuspended))
        return true;
    UView::sizeChanged(oldBounds);
    const std::uint32_t flags = layoutRecord.flags;
    // These arrangements depend on the own size. A plain stack does not: there the content sets
    // the size.
    if (flags & (Layout::kWordWrap | Layout::kDivideEqually | Layout::kStretchMask))
        layout();
    else if (flags & Layout::kClip)
    {
        const bool row = layoutRecord.isRow();
        const std::int32_t before = row ? oldBounds.width() : oldBounds.height();
        const std::int32_t now = row ? bounds.width() : bounds.height();
        if (before != now)
            clipChildren();
    }
    return true;
}

void URowColumn::sizeToFit(std::int32_t marginX, std::int32_t marginY)
{
    if (layoutRecord.flags & Layout::kWordWrap)
        sizeWrapToFit();
    else
        UView::sizeToFit(marginX + layoutRecord.hMargin, marginY + layoutRecord.vMargin);
}

void URowColumn::applyOwnFrame(const Rect& r, bool redraw)
{
    // Kept and restored, so a suspension made by a caller outlives this call.
    const bool wasSuspended = hasFlag(kLayoutSuspended);
    suspendAutoLayout(true, false);
    // Going through the parent lets a surrounding row or column place its children again for the
    // new size.
    if (parent)
        parent->setSubViewFrame(this, r, redraw);
    else
        setFrame(r, redraw);
    suspendAutoLayout(wasSuspended, false);
}

void URowColumn::layout()
{
    // busy is set while the ancestors are resized below, whose sizeToFit may lead back here.
    if (subViews.empty() || layoutRecord.busy)
        return;
    const std::uint32_t flags = layoutRecord.flags;
    if (flags & Layout::kWordWrap)
    {
        wrap();
        if (flags & Layout::kClip)
            clipChildren();
        return;
    }
    if (flags & Layout::kDivideEqually)
        return divideEqually();
    if (flags & Layout::kTable)
        return alignTable();
    if (flags & Layout::kDontGrow)
        return parent ? fitWithoutGrowing() : stack();
    stack();
    if ((flags & Layout::kSizeSiblings) && parent)
    {
        const Rect own = frame;
        for (UView* sibling : parent->getSubViews())
            if (sibling != this)
                sibling->setFrame(own, true);
    }
    if (flags & Layout::kSizeWindow)
    {
        layoutRecord.busy = true;
        for (UView* a = parent; a; a = a->getParent())
            a->sizeToFit(0, 0);
        layoutRecord.busy = false;
    }
}

void URowColumn::stack()
{
    const Layout& l = layoutRecord;
    const bool row = l.isRow();
    std::int32_t pos = row ? l.hMargin : l.vMargin;
    std::int32_t maxRight = 0;
    std::int32_t maxBottom = 0;
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        Rect f = view->getFrame();
        // A view that left during the pass is skipped; one with an empty frame takes neither room
        // nor spacing.
        if (view->getParent() != this || f.isEmpty())
            continue;
        if (row)
        {
            f.moveTo(Point(pos, l.vMargin));
            // A line size of 0 or more gives a fixed pitch whatever the views' widths: with margin
            // 4, line size 20 and spacing 5 they start at 4, 29 and 54.
            pos = l.lineSize < 0 ? f.right + l.hSpacing : f.left + l.lineSize + l.hSpacing;
        }
        else
        {
            f.moveTo(Point(l.hMargin, pos));
            pos = l.lineSize < 0 ? f.bottom + l.vSpacing : f.top + l.lineSize + l.vSpacing;
        }
        maxRight = std::max(maxRight, f.right);
        maxBottom = std::max(maxBottom, f.bottom);
        view->setFrame(f, true);
    }
    if (l.flags & Layout::kEqualSize)
        for (UView* view : views)
        {
            if (view->getParent() != this)
                continue;
            Rect f = view->getFrame();
            if (row)
                f.bottom = maxBottom;
            else
                f.right = maxRight;
            // A nested row or column ignores size changes while suspended, so the suspension is
            // lifted before its frame is set.
            view->suspendAutoLayout(false, true);
            view->setFrame(f, true);
        }
    releaseSnapshot(views);
    if (!(l.flags & Layout::kClip))
    {
        Rect r = frame;
        // Child frames are relative to this view, so the own left edge is added: left 10, furthest
        // edge 60 and margin 4 give a right edge of 74.
        r.right = r.left + maxRight + l.hMargin;
        r.bottom = r.top + maxBottom + l.vMargin;
        applyOwnFrame(r, true);
    }
    else
    {
        // Visibility comes first, because refitVisible counts and places only the visible views.
        clipChildren();
        if (l.flags & Layout::kStretchMask)
            refitVisible();
    }
}

// Splits the free room among n views, the gaps between them and the two outer margins, as the
// flags ask. With 100 available, used 75, margin 5, n 3 and all three flags, 30 is free: each view
// gets 30 / 7 = 4, each of the two gaps 18 / 4 = 4, and the offset is half of the last 10, so 5.
FreeSpaceShare URowColumn::distributeFreeSpace(std::uint32_t flags, std::int32_t used, std::int32_t available,
                                               std::int32_t margin, std::int32_t n)
{
    FreeSpaceShare share;
    // used counts the leading margin while available has none, so the margin is taken off first.
    std::int32_t free = available - (used - margin);
    const bool views = (flags & Layout::kStretchViews) != 0;
    const bool spacing = (flags & Layout::kStretchSpacing) != 0;
    const bool margins = (flags & Layout::kStretchMargin) != 0;
    if (free < 0 && views && n > 0)
    {
        // Too little room shrinks the views alone. The division rounds towards zero, so -10 over 3
        // views gives -3 each and one pixel stays over.
        share.extraSize = free / n;
        return share;
    }
    if (free <= 0)
        return share;
    std::int32_t parts = margins ? 2 : 0;
    if (spacing && n > 1)
        parts += n - 1;
    if (views && n > 0)
    {
        share.extraSize = free / (n + parts);
        free -= n * share.extraSize;
    }
    if (spacing && n > 1)
    {
        share.extraSpacing = free / parts;
        free -= (n - 1) * share.extraSpacing;
    }
    if (margins)
        share.offset = free / 2;
    return share;
}

// Hides the views that pass the far margin and shows again those that fit, so a view hidden
// earlier returns when the room grows.
void URowColumn::clipChildren()
{
    const Layout& l = layoutRecord;
    const bool row = l.isRow();
    const std::int32_t limit = row ? bounds.width() - l.hMargin : bounds.height() - l.vMargin;
    if (subViews.empty())
        return;
    const std::int32_t firstStart =
        row ? subViews.front()->getFrame().left : subViews.front()->getFrame().top;
    Rect size;
    getSizeRect(size);
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        if (view->getParent() != this)
            continue;
        const Rect f = view->getFrame();
        const std::int32_t start = row ? f.left : f.top;
        // With a fixed line size the slot decides, not the view's own edge. An end exactly at the
        // limit still fits: width 100 and margin 5 keep 95 and hide 96.
        const std::int32_t end = l.lineSize >= 0 ? start + l.lineSize : (row ? f.right : f.bottom);
        // Views that start no further than the first one are spared this test unless kClipFirst is
        // set; in a wrapped layout that is the first line.
        bool hidden = end > limit && (start > firstStart || (l.flags & Layout::kClipFirst));
        if (!hidden && (l.flags & Layout::kStretchMask))
        {
            const Rect inner(f.left, f.top, f.right - 1, f.bottom - 1);
            hidden = !inner.overlaps(size);
        }
        if (hidden)
            view->hide();
        else if (!view->hasFlag(kVisible))
            view->show();
    }
    releaseSnapshot(views);
}

void URowColumn::divideEqually()
{
    const Layout& l = layoutRecord;
    const bool row = l.isRow();
    const Rect inner(l.hMargin, l.vMargin, bounds.width() - l.hMargin, bounds.height() - l.vMargin);
    const double margin = row ? inner.left : inner.top;
    const double step = (row ? inner.width() : inner.height()) / static_cast<double>(subViews.size());
    std::vector<UView*> views = snapshotSubViews();
    for (std::size_t k = 0; k < views.size(); ++k)
    {
        if (views[k]->getParent() != this)
            continue;
        Rect r = inner;
        // Both edges come from the same formula, so neighbours touch and the remainder is spread:
        // 4 views in a width of 10 at margin 0 get 0-2, 2-5, 5-7 and 7-10.
        const auto start = static_cast<std::int32_t>(margin + static_cast<double>(k) * step);
        const auto end = static_cast<std::int32_t>(margin + static_cast<double>(k + 1) * step);
        if (row)
        {
            r.left = start;
            r.right = end;
        }
        else
        {
            r.top = start;
            r.bottom = end;
        }
        views[k]->setFrame(r, true);
    }
    releaseSnapshot(views);
}

// Works in two passes: the first finds the largest extent for each cell position over the nested
// rows and columns, the second gives it to every cell there. First cells 30 and 50 wide both
// become 50.
void URowColumn::alignTable()
{
    std::vector<std::int32_t> widest;
    const auto cellsOf = [](UView* view) { return view->isTypeOf("URowColumn", true); };
    for (UView* child : subViews)
    {
        if (!cellsOf(child))
            continue;
        const bool row = static_cast<URowColumn*>(child)->layoutRecord.isRow();
        const auto& cells = child->getSubViews();
        if (widest.size() < cells.size())
            widest.resize(cells.size(), 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            const Rect f = cells[i]->getFrame();
            widest[i] = std::max(widest[i], row ? f.width() : f.height());
        }
    }
    for (UView* child : subViews)
    {
        if (!cellsOf(child))
            continue;
        const bool row = static_cast<URowColumn*>(child)->layoutRecord.isRow();
        // A copy this time, because setting a frame could change the child's list.
        const std::vector<UView*> cells = child->getSubViews();
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            Rect f = cells[i]->getFrame();
            if (row)
                f.right = f.left + widest[i];
            else
                f.bottom = f.top + widest[i];
            cells[i]->setFrame(f, true);
        }
    }
}

void URowColumn::wrap()
{
    const Layout& l = layoutRecord;
    Flow flow;
    flow.availW = bounds.width() - 2 * l.hMargin;
    flow.availH = bounds.height() - 2 * l.vMargin;
    flow.x = l.hMargin;
    flow.y = l.vMargin;
    flow.thickness = l.lineSize;
    const std::int32_t count = countSubViews();
    // With the aspect kept, every line holds perLine views.
    std::int32_t perLine = 0;
    if (l.flags & Layout::kWrapKeepsAspect)
    {
        const Rect first = subViews.front()->getFrame();
        const std::int32_t cellW = first.width() + l.hSpacing;
        const std::int32_t cellH = first.height() + l.vSpacing;
        // Without a usable cell size perLine stays 0 and the lines break by the room alone.
        if (cellW > 0 && cellH > 0)
        {
            // One spacing is added because the last cell needs none after it: room 110, spacing 10
            // and cells of 30 give 120 / 40 = 3.
            const std::int32_t fitX = cellsThatFit(flow.availW + l.hSpacing, cellW);
            const std::int32_t fitY = cellsThatFit(flow.availH + l.vSpacing, cellH);
            const std::int32_t perLineMax = l.isRow() ? fitY : fitX;
            const std::int32_t linesFit = l.isRow() ? fitX : fitY;
            // Chooses the views per line so that the grid has about the proportions of the room: m
            // relates to the lines as perLineMax to linesFit.
            std::int32_t m = static_cast<std::int32_t>(
                std::ceil(std::sqrt(static_cast<double>(count) * perLineMax / linesFit)));
            m = std::clamp(m, 1, perLineMax);
            const std::int32_t lines = (count + m - 1) / m;
            // Lowers m as long as the number of lines stays the same: 6 views with m 5 take 2
            // lines, and so do 4 and 3, so m ends at 3 and the lines hold 3 and 3 instead of 5 and
            // 1.
            while (m > 1 && (count + m - 2) / (m - 1) == lines)
                --m;
            perLine = m;
        }
    }
    std::vector<UView*> views = snapshotSubViews();
    if (l.flags & Layout::kStretchMask)
        wrapStretched(views, flow, perLine);
    else
    {
        std::int32_t index = 0;
        for (UView* view : views)
        {
            Rect f = view->getFrame();
            placeInFlow(l, flow, f, perLine > 0 && index > 0 && index % perLine == 0);
            ++index;
            view->setFrame(f, true);
        }
    }
    releaseSnapshot(views);
}

// Wrapping with free space shared: first across the lines (offset, extra
// spacing and size of the lines), then along each line (with the aspect
// kept, the first line's share serves every line).
void URowColumn::wrapStretched(const std::vector<UView*>& views, RowColumnFlow& flow, std::int32_t perLine)
{
    const Layout& l = layoutRecord;
    // Lines advance down (rows) unless the flags say horizontal (columns).
    const bool columns = l.isRow();
    const auto alongEnd = [&](const Rect& r) { return columns ? r.bottom : r.right; };
    const auto advanceEnd = [&](const Rect& r) { return columns ? r.right : r.bottom; };
    // References into flow: setting them changes what placeInFlow reads.
    FreeSpaceShare& along = columns ? flow.shareY : flow.shareX;
    FreeSpaceShare& advance = columns ? flow.shareX : flow.shareY;
    const std::int32_t alongMargin = columns ? l.vMargin : l.hMargin;
    const std::int32_t advanceMargin = columns ? l.hMargin : l.vMargin;
    const std::int32_t alongAvail = columns ? flow.availH : flow.availW;
    const std::int32_t advanceAvail = columns ? flow.availW : flow.availH;
    const std::int32_t count = static_cast<std::int32_t>(views.size());
    if (count == 0)
        return;

    // Across the lines.
    std::int32_t lines = 0;
    std::int32_t used = 0;
    if (perLine > 0)
    {
        lines = (count + perLine - 1) / perLine;
        const Rect first = views.front()->getFrame();
        const std::int32_t spacing = columns ? l.hSpacing : l.vSpacing;
        // Lines of the first view's size with a gap between them; the margin is added because
        // distributeFreeSpace takes it off again.
        used = lines * ((columns ? first.width() : first.height()) + spacing) - spacing + advanceMargin;
    }
    else
    {
        // A trial run on a copy counts the lines: a view that ends no further along than the one
        // before it has begun a new line.
        Flow dry = flow;
        std::int32_t previousEnd = 0;
        for (std::int32_t k = 0; k < count; ++k)
        {
            Rect f = views[k]->getFrame();
            placeInFlow(l, dry, f, false);
            if (k == 0 || alongEnd(f) <= previousEnd)
                ++lines;
            previousEnd = alongEnd(f);
            used = advanceEnd(f);
        }
    }
    advance = distributeFreeSpace(l.flags, used, advanceAvail, advanceMargin, lines);
    const Flow start = flow;

    // Line by line.
    std::int32_t index = 0;
    bool firstLine = true;
    FreeSpaceShare lineShare;
    while (index < count)
    {
        const Flow lineStart = flow;
        if (perLine == 0 || firstLine)
        {
            Flow dry = flow;
            FreeSpaceShare& dryAlong = columns ? dry.shareY : dry.shareX;
            // The share of the line before is cleared, so that it does not distort the measuring
            // of this one.
            dryAlong = FreeSpaceShare();
            if (columns)
                dry.y = l.vMargin;
            else
                dry.x = l.hMargin;
            std::int32_t n = 0;
            std::int32_t far = alongMargin;
            for (std::int32_t k = index; k < count; ++k)
            {
                if (perLine > 0 && n == perLine)
                    break;
                const Flow before = dry;
                Rect f = views[k]->getFrame();
                placeInFlow(l, dry, f, false);
                const bool newLine = columns ? dry.x != before.x : dry.y != before.y;
                if (n > 0 && newLine)
                    break;
                far = alongEnd(f);
                ++n;
            }
            lineShare = distributeFreeSpace(l.flags, far, alongAvail, alongMargin, std::max(n, 1));
        }
        // The line starts at the margin plus its offset, below (or right
        // of) the line before.
        flow = lineStart;
        // Must follow the restore of flow, which would overwrite it.
        along = lineShare;
        if (columns)
        {
            if (!firstLine)
                flow.x += l.hSpacing + flow.thickness + flow.shareX.extraSpacing + flow.shareX.extraSize;
            else
                flow.x = start.x + advance.offset;
            flow.y = l.vMargin + along.offset;
        }
        else
        {
            if (!firstLine)
                flow.y += l.vSpacing + flow.thickness + flow.shareY.extraSize + flow.shareY.extraSpacing;
            else
                flow.y = start.y + advance.offset;
            flow.x = l.hMargin + along.offset;
        }
        std::int32_t placed = 0;
        while (index < count && (perLine == 0 || placed < perLine))
        {
            const Flow before = flow;
            Rect f = views[index]->getFrame();
            placeInFlow(l, flow, f, false);
            const bool newLine = columns ? flow.x != before.x : flow.y != before.y;
            if (placed > 0 && newLine)
            {
                // placeInFlow has already moved to the next line; that is undone because the outer
                // loop makes the step itself.
                flow = before;
                break;
            }
            views[index]->setFrame(f, true);
            ++index;
            ++placed;
        }
        firstLine = false;
    }
}

// Keeps the own size: views not attached to the far side keep their extent and the attached ones
// share the rest in proportion. In a row 200 wide without margin and spacing, a fixed 50 leaves
// 150, so attached views of 25 and 50 become 50 and 100.
void URowColumn::fitWithoutGrowing()
{
    const Layout& l = layoutRecord;
    const bool row = l.isRow();
    const std::uint32_t farSide = row ? kAttachRight : kAttachBottom;
    const std::int32_t spacing = row ? l.hSpacing : l.vSpacing;
    std::int32_t total = 0;
    std::int32_t attachedExtent = 0;
    for (UView* view : subViews)
    {
        const Rect f = view->getFrame();
        if (f.isEmpty())
            continue;
        const std::int32_t extent = row ? f.width() : f.height();
        total += extent + spacing;
        if (view->getAttachment() & farSide)
            attachedExtent += extent;
    }
    const std::int32_t room = (row ? bounds.width() : bounds.height()) - (total - attachedExtent);
    std::int32_t pos = row ? l.hMargin : l.vMargin;
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        Rect f = view->getFrame();
        if (view->getParent() != this || f.isEmpty())
            continue;
        std::int32_t extent = row ? f.width() : f.height();
        if ((view->getAttachment() & farSide) && attachedExtent > 0)
            extent = static_cast<std::int32_t>(static_cast<double>(room) / attachedExtent * extent);
        if (row)
            f = Rect(pos, l.vMargin, pos + extent, l.vMargin + f.height());
        else
            f = Rect(l.hMargin, pos, l.hMargin + f.width(), pos + extent);
        pos += extent + spacing;
        view->setFrame(f, true);
    }
    releaseSnapshot(views);
}

void URowColumn::refitVisible()
{
    const Layout& l = layoutRecord;
    const bool row = l.isRow();
    Rect all(30000, 30000, -30000, -30000);
    std::int32_t n = 0;
    for (UView* view : subViews)
        if (view->hasFlag(kVisible))
        {
            all.join(view->getFrame());
            ++n;
        }
    if (n == 0)
        return;
    const std::int32_t availW = bounds.width() - 2 * l.hMargin;
    const std::int32_t availH = bounds.height() - 2 * l.vMargin;
    if (all.width() == availW && all.height() == availH)
        return;
    Flow flow;
    flow.availW = availW;
    flow.availH = availH;
    flow.thickness = l.lineSize;
    FreeSpaceShare& along = row ? flow.shareX : flow.shareY;
    FreeSpaceShare& across = row ? flow.shareY : flow.shareX;
    along = distributeFreeSpace(l.flags, (row ? all.width() + l.hMargin : all.height() + l.vMargin),
                                row ? availW : availH, row ? l.hMargin : l.vMargin, n);
    // Across the line there are no gaps to widen, so the split is simpler: 30 free with both flags
    // gives 10 to the size and 10 to each margin.
    std::int32_t free = (row ? availH - all.height() : availW - all.width());
    if (free < 0 && (l.flags & Layout::kStretchViews))
        across.extraSize = free;
    else if (free > 0)
    {
        if (l.flags & Layout::kStretchViews)
        {
            across.extraSize = (l.flags & Layout::kStretchMargin) ? free / 3 : free;
            free -= across.extraSize;
        }
        if (l.flags & Layout::kStretchMargin)
            across.offset = free / 2;
    }
    flow.x = l.hMargin + flow.shareX.offset;
    flow.y = l.vMargin + flow.shareY.offset;
    // The views form one line along the stacking axis.
    Layout along1 = l;
    // placeInFlow's lines run the other way for the same flag: without kHorizontal they fill from
    // left to right, which is what a row needs.
    along1.flags = row ? (l.flags & ~Layout::kHorizontal) : (l.flags | Layout::kHorizontal);
    // The huge room keeps the line from wrapping; 1 << 30 still leaves space in an int32 to add
    // the line start.
    flow.availW = row ? 1 << 30 : availW;
    flow.availH = row ? availH : 1 << 30;
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        if (view->getParent() != this || !view->hasFlag(kVisible))
            continue;
        Rect f = view->getFrame();
        placeInFlow(along1, flow, f, false);
        view->setFrame(f, true);
    }
    releaseSnapshot(views);
}

// Moves only the edge towards which the lines advance; the other size decides where lines break
// and stays as it is.
void URowColumn::sizeWrapToFit()
{
    const Layout& l = layoutRecord;
    std::int32_t farEdge = 0;
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        // Views hidden by clipping are shown again, since the new size makes room for them.
        if (!view->hasFlag(kVisible))
            view->show();
        const Rect f = view->getFrame();
        farEdge = std::max(farEdge, l.isRow() ? f.right : f.bottom);
    }
    releaseSnapshot(views);
    Rect r = frame;
    if (l.isRow())
        r.right = r.left + farEdge + l.hMargin;
    else
        r.bottom = r.top + farEdge + l.vMargin;
    applyOwnFrame(r, true);
}
