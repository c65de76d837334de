/*
 * Places a bar between two groups of sibling views and shifts the edges of both groups when the
 * bar moves. Drags, resets, restored positions and minimum-size corrections all end in moveBy,
 * which changes the frames of the views on the three lists and then that of the bar. moveBy
 * applies no limits itself, so each caller works out a delta that is acceptable first. The kMoving
 * flag keeps sizeChanged from answering a move with another one, and the shared movingLinked flag
 * does the same among linked bars. The lists hold uncounted pointers and never null, while the
 * bitmap is counted.
 */
#include "ui/controls/useparatorview.h"

#include "base/fmessage.h"
#include "base/updatehandler.h"
#include "files/fattributes.h"
#include "files/translatedtext.h"
#include "ui/controls/requestbitmap.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/graphics/usprite.h"
#include "ui/values/uextensibleview.h"
#include "ui/values/urootview.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <memory>

namespace
{
// Set while linked separators move, so that they do not move each other
// again.
bool movingLinked = false;

// Bars made for extensible views have no bitmap, so their thickness comes from the flags or from
// the gap already there.
UView* makeBar(UView* first, UView* second, std::uint32_t flags)
{
    return new USeparatorView(first, second, flags, nullptr);
}

// Null and views of other types are ignored, so the caller may pass whatever stands in the bar's
// place.
void moveBar(UView* bar, std::int32_t delta)
{
    if (bar && bar->isTypeOf("USeparatorView", true))
        static_cast<USeparatorView*>(bar)->moveBy(delta, true);
}

// The bar between two views of a description's "separated" element.
UView* makeDescriptionBar(const UISeparatorRequest& bar)
{
    // The cast is unchecked: this maker may be called only for requests whose element is a
    // UISeparatedElement.
    const auto& element = static_cast<const UISeparatedElement&>(bar.request.element);
    auto* view =
        new USeparatorView(bar.first, bar.second, element.style, requestBitmap(bar.request, element.bitmap));
    // The minimums are set after construction because the constructor takes none. When the style
    // has kFirstMaximum or kSecondMaximum, the matching setter ignores its value and the size
    // noted by the constructor stays.
    view->setMinFirst(element.minTopLeft);
    view->setMinSecond(element.minBottomRight);
    return view;
}

// The extensible views of the values layer and the view builder of the
// descriptions get their bars from here.
[[maybe_unused]] const bool installed = []
{
    // This runs while the unit's statics are initialised, so both makers are registered without
    // any explicit call. The constant exists only to trigger it.
    UExtensibleView::SeparatorMaker maker;
    maker.make = makeBar;
    maker.moveBy = moveBar;
    UExtensibleView::setSeparatorMaker(maker);
    registerSeparatorMaker(makeDescriptionBar);
    return true;
}();

// A negative index or one past the end gives null, so a caller can count up from 0 until null
// comes back.
UView* viewAt(const std::vector<UView*>& list, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(list.size())
               ? list[static_cast<std::size_t>(index)]
               : nullptr;
}
} // namespace

// Sets up state keeping, tooltip and bitmap first. If either view is missing it stops there: the
// lists stay empty, no frame is touched, and onMouseDown and sizeChanged later do nothing with
// such a bar.
USeparatorView::USeparatorView(UView* first, UView* second, std::uint32_t flags, UBitmap* bitmap)
    : UView(Rect()), flags(flags), bitmap(bitmap)
{
    setStoresState(true);
    setAlwaysResized(true);
    if (bitmap)
        bitmap->addRef();
    if (flags & kResetOnDoubleClick)
    {
        static TranslatedText resetTip("Reset Position with a Double-Click");
        setTooltip(resetTip.text());
    }
    if (!first || !second)
        return;
    firstViews.push_back(first);
    secondViews.push_back(second);
    if (flags & kFirstMaximum)
        minSecond = first->getFrame().width();
    else if (flags & kSecondMaximum)
        minFirst = second->getFrame().width();

    const std::int32_t t = (flags & kThin) ? kThinThickness : kDefaultThickness;
    const std::int32_t half = t / 2;
    Rect a = first->getFrame();
    Rect b = second->getFrame();
    const bool stacked = (flags & kStacked) != 0;
    // The two edges facing each other.
    std::int32_t& aEnd = stacked ? a.bottom : a.right;
    // a and b are copies of the two frames, and these references pick the edges to edit for the
    // axis. The views see the result only at the setFrame calls further down.
    std::int32_t& bStart = stacked ? b.top : b.left;
    std::int32_t gap = bStart - aEnd;
    const std::int32_t bitmapSize = bitmap ? (stacked ? bitmap->getHeight() : bitmap->getWidth()) : 0;
    if (bitmap && bitmapSize != gap)
    {
        // f is how much the gap must grow, or shrink when negative, to fit the bitmap exactly.
        // With a gap of 4 and a bitmap of 9, f is 5: the first view gives up 2 and the second 3.
        // Taking f - f / 2 for the second share keeps odd amounts exact.
        const std::int32_t f = bitmapSize - gap;
        if (flags & kKeepFirst)
            bStart += f;
        else if (flags & kKeepSecond)
            aEnd -= f;
        else
        {
            aEnd -= f / 2;
            bStart += f - f / 2;
        }
    }
    else if (!bitmap)
    {
        // A negative gap means the views overlap. They are pulled apart first, so that the
        // widening below starts from a gap of zero.
        if (gap < 0)
        {
            if (flags & kKeepFirst)
                bStart -= gap;
            else if (flags & kKeepSecond)
                aEnd += gap;
            else
            {
                aEnd += gap / 2;
                bStart -= gap / 2;
            }
            gap = 0;
        }
        // Without a bitmap, a gap that is already at least the wanted thickness is left alone, and
        // the bar then fills all of it.
        if (gap < t)
        {
            if (flags & kKeepFirst)
                bStart += t;
            else if (flags & kKeepSecond)
                aEnd -= t;
            else
            {
                const std::int32_t c = bStart - gap / 2;
                aEnd = c - half;
                bStart = c + half;
            }
        }
    }
    // Both sides across the axis are attached, so the bar and the view of fixed size follow the
    // parent's extent there. Along the axis they hold on to one end only: the far end with
    // kSecondKeepsSize, else the near end.
    const std::uint32_t sideAttach = stacked ? (kAttachLeft | kAttachRight) : (kAttachTop | kAttachBottom);
    if (flags & kSecondKeepsSize)
    {
        second->setAttachment(sideAttach | (stacked ? kAttachBottom : kAttachRight));
        setAttachment(sideAttach | (stacked ? kAttachBottom : kAttachRight));
    }
    else
    {
        first->setAttachment(sideAttach | (stacked ? kAttachTop : kAttachLeft));
        setAttachment(sideAttach | (stacked ? kAttachTop : kAttachLeft));
    }
    // Across the axis the bar covers only the stretch both views share. Views spanning 0 to 100
    // and 20 to 120 get a bar from 20 to 100.
    const Rect bar = stacked ? Rect(std::max(a.left, b.left), a.bottom, std::min(a.right, b.right), b.top)
                             : Rect(a.right, std::max(a.top, b.top), b.left, std::min(a.bottom, b.bottom));
    setFrame(bar, false);
    resetBounds();
    // With kKeepFirst the first view's frame is not written at all, and likewise the second's with
    // kKeepSecond. The branches above moved only the other edge in these cases.
    if (!(flags & kKeepFirst))
        first->setFrame(a, true);
    if (!(flags & kKeepSecond))
        second->setFrame(b, true);
    ((flags & kSecondKeepsSize) ? first : second)->setAttachment(kAttachAll);
}

// The copy lists the same views as the original and takes its own reference on the bitmap, which
// its destructor releases. kMoving is dropped because a copy made during a move is not moving, and
// a flag left set would switch off its size correction.
USeparatorView::USeparatorView(const USeparatorView& other)
    : UView(other), firstViews(other.firstViews), secondViews(other.secondViews),
      movedViews(other.movedViews), flags(other.flags & ~kMoving), minFirst(other.minFirst),
      minSecond(other.minSecond), resetPos(other.resetPos), bitmap(other.bitmap)
{
    if (bitmap)
        bitmap->addRef();
}

USeparatorView::~USeparatorView()
{
    if (bitmap)
        bitmap->release();
}

// With align, the view's far edge is brought level with that of the first listed view. moveBy adds
// the same delta to each listed view, so edges that start level stay level, and unaligned ones
// keep their distance.
void USeparatorView::addFirstView(UView* view, bool align)
{
    if (!view)
        return;
    if (align && !firstViews.empty())
    {
        Rect r = view->getFrame();
        (isStacked() ? r.bottom : r.right) = farEdge(firstViews.front()->getFrame());
        view->setFrame(r, true);
    }
    firstViews.push_back(view);
}

void USeparatorView::addSecondView(UView* view, bool align)
{
    if (!view)
        return;
    if (align && !secondViews.empty())
    {
        Rect r = view->getFrame();
        (isStacked() ? r.top : r.left) = nearEdge(secondViews.front()->getFrame());
        view->setFrame(r, true);
    }
    secondViews.push_back(view);
}

void USeparatorView::addMovedView(UView* view)
{
    if (view)
        movedViews.push_back(view);
}

UView* USeparatorView::getFirstView(std::int32_t index) const
{
    return viewAt(firstViews, index);
}

UView* USeparatorView::getSecondView(std::int32_t index) const
{
    return viewAt(secondViews, index);
}

UView* USeparatorView::getMovedView(std::int32_t index) const
{
    return viewAt(movedViews, index);
}

// Removes one entry per call, searching the first, second and moved lists in that order. A view
// listed twice needs two calls. As the lists are uncounted and moveBy dereferences their entries,
// a view must be taken off before it is destroyed.
void USeparatorView::removeFromLists(UView* view)
{
    for (std::vector<UView*>* list : {&firstViews, &secondViews, &movedViews})
    {
        auto it = std::find(list->begin(), list->end(), view);
        if (it != list->end())
        {
            list->erase(it);
            return;
        }
    }
}

bool USeparatorView::listsContain(UView* view) const
{
    for (const std::vector<UView*>* list : {&firstViews, &secondViews, &movedViews})
        if (std::find(list->begin(), list->end(), view) != list->end())
            return true;
    return false;
}

// Under kSecondMaximum this field holds the size noted at construction, from which onMouseDown
// computes the drag range, so it must not be overwritten. setMinSecond guards its field in the
// same way under kFirstMaximum.
void USeparatorView::setMinFirst(std::int32_t size)
{
    if (!(flags & kSecondMaximum))
        minFirst = size;
}

void USeparatorView::setMinSecond(std::int32_t size)
{
    if (!(flags & kFirstMaximum))
        minSecond = size;
}

std::int32_t USeparatorView::getPosition() const
{
    return nearEdge(frame);
}

std::int32_t USeparatorView::sizeOf(const UView* view) const
{
    return isStacked() ? view->getFrame().height() : view->getFrame().width();
}

void USeparatorView::placeView(UView* view, const Rect& rect, bool notify)
{
    if (UView* owner = view->getParent())
        owner->setSubViewFrame(view, rect, notify);
    else
        view->setFrame(rect, notify);
}

// The result is empty for a bar without a parent or one that moves sideways. The comparison is
// strict, so a bar at the same height is not included, and the other bars are taken whether or not
// they carry kLinked themselves.
std::vector<USeparatorView*> USeparatorView::linkedAbove() const
{
    std::vector<USeparatorView*> out;
    if (!parent || !isStacked())
        return out;
    for (UView* view : parent->getSubViews())
    {
        if (view == this || !view->isTypeOf("USeparatorView", false))
            continue;
        auto* other = static_cast<USeparatorView*>(view);
        if (other->isStacked() && other->getFrame().top < frame.top)
            out.push_back(other);
    }
    std::sort(out.begin(), out.end(),
              [](USeparatorView* a, USeparatorView* b) { return a->getFrame().top < b->getFrame().top; });
    return out;
}

// A view between two bars has its top moved by one and its bottom by the other, so the order
// matters. Moving up, the topmost bar goes first; moving down, the nearest. For a view from 100 to
// 140 moved by -60, the top goes to 40 before the bottom goes to 80; the other way round it would
// briefly run from 100 to 80.
void USeparatorView::moveLinked(std::int32_t delta, bool notify)
{
    if (movingLinked)
        return;
    std::vector<USeparatorView*> linked = linkedAbove();
    if (delta > 0)
        std::reverse(linked.begin(), linked.end());
    // Each linked bar runs its own moveBy, which may call moveLinked again. Without this flag the
    // upper bars would be moved once for every linked bar below them.
    movingLinked = true;
    for (USeparatorView* other : linked)
        other->moveBy(delta, notify);
    movingLinked = false;
}

void USeparatorView::moveBy(std::int32_t delta, bool notify)
{
    if (delta == 0)
        return;
    URootView* window = getRootView();
    // Only a call that finds updates not yet deferred suspends painting, and only that call
    // resumes it below, so a nested move leaves the outer one's suspension in place.
    const bool suspendedHere = window && !window->isUpdateDeferred();
    if (suspendedHere)
        window->suspendPainting();
    // Bars above go before this one's views when moving up and after them when moving down, which
    // continues the order kept in moveLinked.
    if ((flags & kLinked) && delta < 0)
        moveLinked(delta, notify);
    const bool stacked = isStacked();
    for (UView* view : firstViews)
    {
        Rect r = view->getFrame();
        (stacked ? r.bottom : r.right) += delta;
        placeView(view, r, notify);
    }
    for (UView* view : secondViews)
    {
        Rect r = view->getFrame();
        (stacked ? r.top : r.left) += delta;
        placeView(view, r, notify);
    }
    for (UView* view : movedViews)
    {
        Rect r = view->getFrame();
        r.offset(stacked ? 0 : delta, stacked ? delta : 0);
        placeView(view, r, notify);
    }
    if ((flags & kLinked) && delta > 0)
        moveLinked(delta, notify);
    Rect bar = frame;
    bar.offset(stacked ? 0 : delta, stacked ? delta : 0);
    // Placing the bar can bring a sizeChanged call. With kMoving set it returns early instead of
    // correcting the minimum sizes in the middle of the move.
    flags |= kMoving;
    placeView(this, bar, notify);
    flags &= ~kMoving;
    if (suspendedHere)
    {
        // Deferred updates are delivered while painting is still suspended, so what they change is
        // part of the one repaint requested afterwards.
        if (UpdateHandler* handler = UpdateHandler::instance())
            handler->deliverDeferred(nullptr);
        window->resumePainting();
        window->invalidate();
        window->invalidateAll();
    }
}

void USeparatorView::resetPosition()
{
    // resetPos is -1 until the bar has been attached, and then there is nothing to return to. With
    // a reset position of 120 and the bar at 150, the move is -30.
    if (resetPos >= 0)
        moveBy(resetPos - getPosition(), true);
}

bool USeparatorView::storeAttributes(FAttributes* attributes)
{
    return attributes && attributes->setInt64("Position", getPosition());
}

bool USeparatorView::restoreAttributes(FAttributes* attributes)
{
    std::int64_t stored = 0;
    if (!attributes || !attributes->getInt64("Position", stored))
        return false;
    // A stored position far off the parent is held to it.
    const std::int32_t limit = parent ? (isStacked() ? parent->getHeight() : parent->getWidth()) : 0x7FFF;
    // The clamp works on 64 bits before the cast, as narrowing first could turn a huge stored
    // number into a plausible position. In a parent 400 wide, a stored 900 becomes 400. The
    // minimum sizes are not consulted here.
    const auto position = static_cast<std::int32_t>(std::clamp<std::int64_t>(stored, 0, limit));
    if (position != getPosition())
        moveBy(position - getPosition(), true);
    return true;
}

bool USeparatorView::drawContent(Rect&)
{
    if (flags & kThin)
        return true;
    UDrawPort port(this);
    const Rect all(0, 0, getWidth(), getHeight());
    if (bitmap)
    {
        if (flags & kRepeatBitmap)
        {
            // A size of at least 1 keeps the loops advancing even for an empty bitmap. Along the
            // bar the step is the bitmap's size and across it the whole thickness, giving a single
            // row or column. A bar 100 long with a bitmap of 30 gets copies at 0, 30, 60 and 90.
            const std::int32_t w = std::max(bitmap->getWidth(), 1);
            const std::int32_t h = std::max(bitmap->getHeight(), 1);
            for (std::int32_t y = 0; y < all.bottom; y += isStacked() ? all.bottom : h)
                for (std::int32_t x = 0; x < all.right; x += isStacked() ? w : all.right)
                    port.drawBitmapAt(bitmap, Point(x, y), kBitmapNormal);
        }
        else
            port.drawBitmap(bitmap, Rect(0, 0, bitmap->getWidth(), bitmap->getHeight()), all, kBitmapNormal);
        return true;
    }
    if (UScheme* scheme = getScheme())
    {
        port.setBrush(scheme->getBrush(UScheme::kWindowBack));
        port.fillRect(all);
        // The line gets a band two pixels thick in the middle of the bar. For a height of 5 that
        // is from 1 to 3.
        scheme->drawSeparator(port, isStacked()
                                        ? Rect(0, all.height() / 2 - 1, all.right, all.height() / 2 + 1)
                                        : Rect(all.width() / 2 - 1, 0, all.width() / 2 + 1, all.bottom));
    }
    return true;
}

std::int32_t USeparatorView::drawFeedback(UDrawPort& port, USprite& sprite)
{
    port.setBrushColor(kFeedbackColor);
    port.fillRect(sprite.getRect());
    return 0;
}

bool USeparatorView::onMouseEnter(Point&)
{
    if (flags & kInactive)
        return false;
    setCursor(isStacked() ? "split-vertical" : "split-horizontal");
    return true;
}

bool USeparatorView::onMouseLeave(Point&)
{
    return !(flags & kMoving);
}

bool USeparatorView::onMouseDown(Point& local)
{
    if (flags & kInactive)
        return false;
    ViewDesktop& desktop = ViewDesktop::get();
    if ((flags & kResetOnDoubleClick) && desktop.isDoubleClick())
    {
        FMessage message("Reset Position");
        message.setObject("Separator", this, false);
        if (!parent || parent->receiveMessage(&message) != 1)
            resetPosition();
        return true;
    }
    URootView* window = getRootView();
    // The drag limits come from the front view of each list, and the feedback is drawn on the
    // parent, so all of these must exist. No return follows between the begin and end messages,
    // which therefore come in pairs.
    if (!window || !parent || firstViews.empty() || secondViews.empty())
        return false;
    FMessage begin("Begin Manipulation");
    window->receiveMessage(&begin);
    flags |= kMoving;

    // Window coordinates are used throughout the drag because the bar's own coordinates shift
    // along with it when dragging live.
    Point start = local;
    localToWindow(start);
    Point barOrigin(0, 0);
    localToWindow(barOrigin);
    const bool stacked = isStacked();
    // The distance from the bar's near edge to the pointer, which keeps the bar from jumping to
    // the mouse. With the bar at 200 and a click at 203, grab is 3, and a mouse at 250 asks for
    // 247.
    const std::int32_t grab = stacked ? start.y - barOrigin.y : start.x - barOrigin.x;
    // The limits along the axis, in window coordinates.
    auto windowEdge = [&](UView* view, bool far)
    {
        Point p(0, 0);
        if (UView* owner = view->getParent())
        {
            const Rect& r = view->getFrame();
            p = far ? Point(r.right, r.bottom) : Point(r.left, r.top);
            owner->localToWindow(p);
        }
        return stacked ? p.y : p.x;
    };
    std::int32_t low = windowEdge(firstViews.front(), false) + minFirst;
    if (flags & kLinked)
    {
        // The topmost linked bar moves as far: its first view keeps its own
        // smallest size.
        std::vector<USeparatorView*> linked = linkedAbove();
        if (!linked.empty() && !linked.front()->firstViews.empty())
        {
            USeparatorView* top = linked.front();
            // Usually negative: how far the topmost bar can go up before its first view reaches
            // its minimum. A view 100 high with a minimum of 35 gives -65, so this bar may rise by
            // at most 65.
            const std::int32_t leastMove = top->minFirst - top->sizeOf(top->firstViews.front());
            low = std::max(low, (stacked ? barOrigin.y : barOrigin.x) + leastMove);
        }
    }
    // The limit is for the bar's near edge, hence the bar's own thickness comes off too. A second
    // view ending at 400 with a minimum of 35 and a bar of 5 gives 360.
    std::int32_t high =
        windowEdge(secondViews.front(), true) - minSecond - (stacked ? getHeight() : getWidth());
    if (flags & kFirstMaximum)
        high = low + minSecond;
    else if (flags & kSecondMaximum)
        low = high - minFirst;

    std::int32_t last = stacked ? barOrigin.y : barOrigin.x;
    std::int32_t total = 0;
    Point mouse = start;
    {
        // Without live dragging a bar of the feedback colour follows the
        // mouse over the parent, and the views move once at the release.
        UDrawPort port(parent);
        const Rect bar = frame;
        std::unique_ptr<USprite> feedback;
        if (!(flags & kLive))
        {
            Rect all;
            parent->getSizeRect(all);
            // The pointer stands for the bar's top-left corner.
            feedback =
                std::make_unique<USprite>(parent, bar, 0, drawFeedback, Point(bar.left, bar.top), this);
            feedback->setLimits(all);
            feedback->show(port, all);
        }
        for (;;)
        {
            if (getMouseButtons() == 0 || !desktop.trackMouseStep())
                break;
            if (!window->getWindowMousePosition(mouse))
                continue;
            // The upper bound is raised to low when the views are too small for both minimums,
            // since std::clamp requires ordered bounds. The bar then stays at low.
            const std::int32_t wanted =
                std::clamp((stacked ? mouse.y : mouse.x) - grab, low, std::max(low, high));
            if (wanted == last)
                continue;
            const std::int32_t change = wanted - last;
            last = wanted;
            total += change;
            if (flags & kLive)
                moveBy(change, true);
            else
                feedback->moveTo(port, stacked ? Point(bar.left, bar.top + total)
                                               : Point(bar.left + total, bar.top));
        }
        // The sprite is hidden while the parent's port still exists. Both are gone at the end of
        // this block, before the views move.
        if (feedback)
            feedback->hide(port);
    }
    if (!(flags & kLive) && total != 0)
        moveBy(total, true);
    flags &= ~kMoving;
    FMessage end("End Manipulation");
    window->receiveMessage(&end);
    return true;
}

bool USeparatorView::sizeChanged(const Rect& oldBounds)
{
    UView::sizeChanged(oldBounds);
    if ((flags & kMoving) || firstViews.empty() || secondViews.empty())
        return true;
    UView* a = firstViews.front();
    UView* b = secondViews.front();
    std::int32_t move = 0;
    bool allowed = true;
    // A first view below its minimum pushes the bar forward, but only if the second can spare the
    // room. With minimums of 35 and a first size of 20, the move is 15: a second view of 100
    // shrinks to 85, while one of 40 would end at 25, so nothing moves.
    if (sizeOf(a) < minFirst)
    {
        move = minFirst - sizeOf(a);
        if (sizeOf(b) - move < minSecond)
            allowed = false;
    }
    else if (sizeOf(b) < minSecond)
    {
        move = sizeOf(b) - minSecond;
        if (sizeOf(a) + move < minFirst)
            allowed = false;
    }
    if (move != 0 && allowed)
    {
        flags |= kMoving;
        moveBy(move, true);
        flags &= ~kMoving;
    }
    // A thin bar draws nothing in drawContent and needs no repaint.
    if (Rect(bounds) != oldBounds && !(flags & kThin))
        invalidate();
    return true;
}

bool USeparatorView::attached(UView* parentView)
{
    // Noted only while still unset, so leaving and entering a parent again after a drag does not
    // replace the first position.
    if (resetPos < 0)
        resetPos = nearEdge(frame);
    return UView::attached(parentView);
}
