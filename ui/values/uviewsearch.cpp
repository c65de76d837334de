// UView: searching the tree with filters, adding and removing views in a
// stack, and the stored view-tree state.

#include "base/cmcontainer.h"
#include "base/cmobjectfilter.h"
#include "files/fattributes.h"
#include "ui/values/uview.h"

#include <algorithm>
#include <deque>

// ---- Search ----

UView* UView::findViews(UView* view, CmObjectFilter& filter, CmContainer* list, bool deep)
{
    if (!view)
        return nullptr;
    // The view is tested before its sub-views, so matches come in pre-order: a parent ahead of
    // everything below it.
    if (filter.matches(view))
    {
        // Without a list the first match ends the search. With one, matches are only gathered and
        // the answer stays null, so the early return in the loop below is not taken and the whole
        // tree is walked.
        if (!list)
            return view;
        list->add(view);
    }
    if (deep)
        for (UView* sub : view->subViews)
            if (UView* found = findViews(sub, filter, list, true))
                return found;
    return nullptr;
}

// Starts at the sub-views, so this view is not tested itself. The answer looks at the list as a
// whole: entries it held before the call also make it true.
bool UView::collectSubViews(CmObjectFilter& filter, CmContainer& list, bool deep)
{
    for (UView* view : subViews)
        findViews(view, filter, &list, deep);
    return !list.isEmpty();
}

// The null list puts findViews into its stop-at-first-match mode. With deep, a match far down in
// the first sub-view wins over the second sub-view itself.
UView* UView::findSubView(CmObjectFilter& filter, bool deep)
{
    for (UView* view : subViews)
        if (UView* found = findViews(view, filter, nullptr, deep))
            return found;
    return nullptr;
}

bool UView::collectSubViewsOfClass(const char* className, CmContainer& list, bool deep)
{
    CmClassNameFilter filter(className);
    return collectSubViews(filter, list, deep);
}

UView* UView::firstSubViewMatching(CmObjectFilter& filter) const
{
    for (UView* view : subViews)
        if (filter.matches(view))
            return view;
    return nullptr;
}

UView* UView::lastSubViewMatching(CmObjectFilter& filter) const
{
    for (auto it = subViews.rbegin(); it != subViews.rend(); ++it)
        if (filter.matches(*it))
            return *it;
    return nullptr;
}

UView* UView::nextSubViewMatching(CmObjectFilter& filter, const UView* view) const
{
    const std::int32_t index = getSubViewIndex(view);
    // Without this test an index of -1 for a view that is not a direct sub-view would start the
    // loop at 0 and answer the first match.
    if (index < 0)
        return nullptr;
    for (std::int32_t k = index + 1; k < countSubViews(); ++k)
        if (filter.matches(subViews[k]))
            return subViews[k];
    return nullptr;
}

UView* UView::previousSubViewMatching(CmObjectFilter& filter, const UView* view) const
{
    const std::int32_t index = getSubViewIndex(view);
    // A negative index needs no test here: the loop then starts below 0 and does not run, as it
    // does for the first sub-view.
    for (std::int32_t k = index - 1; k >= 0; --k)
        if (filter.matches(subViews[k]))
            return subViews[k];
    return nullptr;
}

UView* UView::findFirstDeep(CmObjectFilter& filter)
{
    bool passed = false;
    return walkPostOrder(filter, false, nullptr, passed);
}

UView* UView::findLastDeep(CmObjectFilter& filter)
{
    bool passed = false;
    return walkPostOrder(filter, true, nullptr, passed);
}

bool UView::collectLeafViews(CmObjectFilter& filter, CmContainer& list)
{
    // Counts only views added at this level. With A over B over C and a filter that takes A and C,
    // C is added, B reports true to A's pass, and A's own pass reports false, so A is added too.
    bool addedHere = false;
    // The recursion stands left of the && so that it also runs below views that the filter
    // rejects. It also puts deeper matches into the list first.
    for (UView* view : subViews)
        if (!view->collectLeafViews(filter, list) && filter.matches(view))
        {
            list.add(view);
            addedHere = true;
        }
    return addedHere;
}

UView* UView::getScrollView() const
{
    const UView* v = parent;
    // Looks at three ancestors at most: the parent, its parent and the one above that.
    for (std::int32_t level = 0; v && level < 3; ++level, v = v->parent)
        if (v->isTypeOf("UScrollView", true))
            return const_cast<UView*>(v);
    return nullptr;
}

// ---- Arrangement ----

bool UView::collectViewsBeside(UView* reference, std::int32_t shiftFlags, std::vector<UView*>& out) const
{
    const bool vertical = (shiftFlags & kShiftVertical) != 0;
    const bool after = (shiftFlags & kShiftAfter) != 0;
    const Rect g = reference->frame;
    bool touching = false;
    for (UView* w : subViews)
    {
        // The reference may already be a sub-view, as it is when a view is being removed, and must
        // not move itself.
        if (w == reference)
            continue;
        const Rect f = w->frame;
        // Tested before the side is considered, so an overlapping view that is not taken still
        // makes the answer true.
        if (f.overlaps(g))
            touching = true;
        // A view is taken when it meets the reference's range across the axis, shared edges
        // included, and does not start before it along the axis. Vertical and after, with the
        // reference at left 0, right 50, top 100: a view at left 50, top 100 is taken, one at top
        // 99 is not.
        bool take;
        if (vertical)
            take = f.left <= g.right && f.right >= g.left && (after ? f.top >= g.top : f.bottom <= g.bottom);
        else
            take = f.top <= g.bottom && f.bottom >= g.top && (after ? f.left >= g.left : f.right <= g.right);
        if (!take)
            continue;
        // Nearest first; equal edges keep their order of arrival.
        const auto key = [&](UView* v)
        {
            const Rect& r = v->frame;
            // Ahead of the reference the largest bottom or right edge is the nearest, so it is
            // negated to sort first.
            return vertical ? (after ? r.top : -r.bottom) : (after ? r.left : -r.right);
        };
        // The binary search needs out to be sorted by this key already; the callers pass an empty
        // vector.
        const auto at =
            std::upper_bound(out.begin(), out.end(), w, [&](UView* a, UView* b) { return key(a) < key(b); });
        out.insert(at, w);
    }
    return touching;
}

namespace
{
// Whether the view stretches along the stack (attached at both ends).
bool stretchesAlong(const UView* view, bool vertical)
{
    // A view attached at only one of the two ends is moved, not stretched.
    const std::uint32_t both =
        vertical ? (UView::kAttachTop | UView::kAttachBottom) : (UView::kAttachLeft | UView::kAttachRight);
    return (view->getAttachment() & both) == both;
}

// Whether r lies beyond the stretching view's frame s, seen from the view
// that came or went.
bool liesBeyond(const Rect& r, const Rect& s, bool vertical, bool after)
{
    if (after)
        return vertical ? r.top >= s.bottom : r.left >= s.right;
    return vertical ? r.bottom <= s.top : r.right <= s.left;
}

// A stretching view took the distance: the views still waiting beyond it
// keep their places.
void dropBeyond(std::vector<UView*>& waiting, std::size_t k, const Rect& s, bool vertical, bool after)
{
    // Starts behind entry k, since the entries up to it are already handled, and keeps the order
    // of those that remain.
    waiting.erase(std::remove_if(waiting.begin() + static_cast<std::ptrdiff_t>(k) + 1, waiting.end(),
                                 [&](UView* other)
                                 { return liesBeyond(other->getFrame(), s, vertical, after); }),
                  waiting.end());
}

// Moves the views beside an inserted or removed view by the distance, or
// stretches those that stretch along the axis; a stretched view drops the
// views it no longer reaches.
void shiftViewsBeside(UView* parent, std::vector<UView*>& beside, std::int32_t signedD, bool vertical,
                      bool after)
{
    // Goes by index and reads the size each round, because dropBeyond erases entries from the
    // vector during the loop.
    for (std::size_t k = 0; k < beside.size(); ++k)
    {
        UView* w = beside[k];
        Rect f = w->getFrame();
        if (!stretchesAlong(w, vertical))
        {
            if (vertical)
                f.offset(0, signedD);
            else
                f.offset(signedD, 0);
        }
        else
        {
            // Only the edge facing the inserted or removed view moves. With after and a distance
            // of 20, a view from 100 to 200 becomes 120 to 200; a distance of -20 makes it grow
            // instead.
            if (vertical)
                (after ? f.top : f.bottom) += signedD;
            else
                (after ? f.left : f.right) += signedD;
            // liesBeyond compares the far edge, which the stretch left alone, so the changed frame
            // serves as well as the old one.
            dropBeyond(beside, k, f, vertical, after);
        }
        if (f != w->getFrame())
            parent->setSubViewFrame(w, f, true);
    }
}

} // namespace

bool UView::addViewShifting(UView* view, std::int32_t gap, std::int32_t shiftFlags)
{
    if (!view)
        return false;
    if (subViews.empty())
        return addView(view);
    std::vector<UView*> beside;
    // A new view that overlaps no sub-view fits where it is, and nothing is shifted.
    if (!collectViewsBeside(view, shiftFlags, beside))
        return addView(view);
    const bool vertical = (shiftFlags & kShiftVertical) != 0;
    const bool after = (shiftFlags & kShiftAfter) != 0;
    // Works on a copy: the gap widens the distance, not the view. A height of 30 with a gap of 5
    // moves the others by 35, down for after and up otherwise.
    Rect e = view->frame;
    if (vertical)
        (after ? e.bottom : e.top) += after ? gap : -gap;
    else
        (after ? e.right : e.left) += after ? gap : -gap;
    const std::int32_t d = vertical ? e.height() : e.width();
    const std::int32_t signedD = after ? d : -d;
    shiftViewsBeside(this, beside, signedD, vertical, after);
    return addView(view);
}

bool UView::removeViewShifting(UView* view, std::int32_t, std::int32_t shiftFlags)
{
    if (!view)
        return false;
    std::vector<UView*> beside;
    // The answer about overlapping is not needed here; only the views found matter.
    collectViewsBeside(view, shiftFlags, beside);
    if (beside.empty())
        return removeView(view);
    const bool vertical = (shiftFlags & kShiftVertical) != 0;
    const bool after = (shiftFlags & kShiftAfter) != 0;
    const Rect v = view->frame;
    // The front entry is the nearest one, as collectViewsBeside sorts by distance.
    const Rect n = beside.front()->frame;
    // The distance is read from the frames, so the gap closes along with the view: a view at top
    // 100 with the next at top 135 gives 35, and the next one lands at 100. It is not negative,
    // because only views at or past the removed view's edge were taken.
    std::int32_t d;
    if (vertical)
        d = after ? n.top - v.top : v.bottom - n.bottom;
    else
        d = after ? n.left - v.left : v.right - n.right;
    const std::int32_t signedD = after ? -d : d;
    shiftViewsBeside(this, beside, signedD, vertical, after);
    return removeView(view);
}

// ---- View-tree state ----

void UView::collectStoredViews(std::vector<UView*>& out) const
{
    // Breadth first: the sub-views of each level, head to tail.
    std::deque<const UView*> queue{this};
    while (!queue.empty())
    {
        const UView* holder = queue.front();
        queue.pop_front();
        for (UView* view : holder->subViews)
        {
            if (view->hasFlag(kStoresState))
                out.push_back(view);
            // Queued even without the flag, so that flagged views below it are still reached.
            queue.push_back(view);
        }
    }
}

// Entries are written in the order of collectStoredViews. restoreState pairs them with views by
// position, so both must use the same walk.
bool UView::storeState(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->storeObject("FrameRect", &frame);
    std::vector<UView*> views;
    collectStoredViews(views);
    for (UView* view : views)
    {
        auto* entry = new FAttributes;
        view->storeAttributes(entry);
        // Lets restoreState notice a tree whose shape has changed although the number of views is
        // the same.
        entry->setInt64("View Depth", view->getDepth());
        attributes->appendSubAttributes("SubViews", entry);
    }
    return true;
}

bool UView::restoreState(FAttributes* attributes)
{
    if (!attributes)
        return false;
    URect stored;
    if (!attributes->restoreObject("FrameRect", &stored))
        return false;
    Rect kept;
    // The sub-views are restored while this view has the frame it was stored with; the present
    // frame is kept and put back at the end.
    if (Rect(stored) != frame)
    {
        kept = frame;
        setFrame(stored, false);
    }
    std::vector<UView*> views;
    collectStoredViews(views);
    // With a different number of entries the pairing would be meaningless, so the sub-views are
    // left as they are and the answer is still true.
    if (static_cast<std::int32_t>(views.size()) == attributes->countList("SubViews"))
    {
        attributes->rewindList("SubViews");
        for (UView* view : views)
        {
            FAttributes* entry = attributes->nextSubAttributes("SubViews");
            if (!entry)
                continue;
            std::int64_t depth = 0;
            // An entry without a depth counts as fitting.
            const bool mismatch = entry->getInt64("View Depth", depth) && depth != view->getDepth();
            if (!mismatch)
                view->restoreAttributes(entry);
            // Released before the break, so that the reference is dropped on both ways out.
            entry->release();
            // Views restored before the mismatch keep their restored state.
            if (mismatch)
                break;
        }
    }
    // An empty earlier frame is not put back; the view then stays at the stored one.
    if (!kept.isEmpty())
        setFrame(kept, false);
    return true;
}
