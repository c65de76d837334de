/*
 * Turns two integer scroll values into the position of a content view inside a clipping client.
 * Bars, wheel, paging, middle-button dragging and the make-visible calls write to the values;
 * updateFrom then hears the change, shifts pixels on screen and sets the content's frame. Sizes
 * flow the other way: updateScrollBars compares content with client, adds or removes bars, and
 * updateScrollRanges derives the limits of the values. The style bits, not the bar pointers,
 * decide how much room the client gets, so they have to change before a layout is computed.
 */
#include "ui/values/uscrollview.h"

#include "base/fmessage.h"
#include "base/updatehandler.h"
#include "ui/graphics/ucursor.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/urootview.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

#include <cstdlib>
#include <optional>

namespace
{
constexpr std::int32_t kClientBrush = 22;
constexpr std::int32_t kHeaderMetric = 15;
constexpr std::int32_t kBarPlaceMetric = UScheme::kScrollBarWidth;

// The fallback stands in for a missing scheme; what a scheme answers is taken as it is, even zero.
std::int32_t metric(UView* view, std::int32_t index, std::int32_t fallback)
{
    UScheme* scheme = view->getScheme();
    return scheme ? scheme->getMetric(index) : fallback;
}
} // namespace

UScrollView::UScrollView(const Rect& frame, std::uint64_t style, UView* content, std::int32_t headerHeight)
    : UView(frame), style(style), scrolledView(content), headerHeight(headerHeight)
{
    // Any negative height asks for the scheme's metric, and without a scheme the header takes no
    // room.
    if (this->headerHeight < 0)
        this->headerHeight = metric(this, kHeaderMetric, 0);
    // The client rectangle is measured from bounds, so the border inset has to be in place first.
    resetBounds();
    Rect clientRect;
    computeClientRect(clientRect);
    client = new UScrollClient(clientRect, this);
    if (content)
        client->addView(content);
    addView(client);
    // The values have to exist before the bars, because makeBar hands them to the scheme's
    // control.
    hValue = new UScrollValue;
    vValue = new UScrollValue;
    hValue->addDependent(this);
    vValue->addDependent(this);
    if (style & kHScroll)
        hBar = makeBar(false);
    if (style & kVScroll)
        vBar = makeBar(true);
    if (hBar || vBar)
    {
        computeClientRect(clientRect);
        client->setFrame(clientRect, false);
    }
    // With the auto-hide bits this can already add or drop bars for the given content; without
    // content it does nothing.
    updateScrollBars();
}

UScrollView::~UScrollView()
{
    // A value set from outside can outlive this view, so the dependence is undone before the
    // reference is given up. Otherwise a later change would notify a destroyed view.
    for (UValue* value : {hValue, vValue})
        if (value)
        {
            value->removeDependent(this);
            value->release();
        }
}

CmObject* UScrollView::clone() const
{
    auto* copy = new UScrollView(frame, style, nullptr, headerHeight);
    copy->barMargins = barMargins;
    copy->stepH = stepH;
    copy->stepV = stepV;
    copy->wheelH = wheelH;
    copy->wheelV = wheelV;
    // The constructor placed the bars with the default margins, so they are laid out once more
    // after the margins are copied.
    copy->layoutBars();
    return copy;
}

// ---- Geometry ----

void UScrollView::resetBounds()
{
    // A border wins over an outline when both bits are set. A bordered frame of 200 x 100 gives
    // the bounds (2, 2, 198, 98), so 196 x 96 are left for client and bars.
    const std::int32_t inset = (style & kBorder) ? 2 : (style & kOutline) ? 1 : 0;
    bounds = URect(inset, inset, frame.width() - inset, frame.height() - inset);
}

// Works from the style bits, so the result is right even before a bar is created or after it is
// removed. With bounds of 196 x 96, a title of 20, a vertical bar of 16 and no gap, the client is
// (0, 20, 180, 96).
void UScrollView::computeClientRect(Rect& out) const
{
    const std::int32_t b = metric(const_cast<UScrollView*>(this), kBarPlaceMetric, 16);
    out.left = 0;
    out.top = ((style & kTitle) ? headerHeight : 0) + ((style & kTitleGap) ? 2 : 0);
    out.right = bounds.width() - ((style & kVScroll) ? b : 0);
    out.bottom = bounds.height() - ((style & kHScroll) ? b : 0);
}

// The bottom-right corner of the bounds is compared in window coordinates. In a window of 800 x
// 600 with bars of 16, a corner at (790, 590) overlaps, since it reaches 784 and 584. Both
// directions must match, and without a window there is no overlap.
bool UScrollView::computeGripOverlap() const
{
    auto* self = const_cast<UScrollView*>(this);
    URootView* window = self->getRootView();
    if (!window || !window->showsSizeGrip())
        return false;
    const std::int32_t b = metric(self, kBarPlaceMetric, 16);
    Point corner(bounds.width(), bounds.height());
    self->localToWindow(corner);
    return corner.x >= window->getWidth() - b && corner.y >= window->getHeight() - b;
}

// Gives two rectangles, so that the caller can choose between the whole edge and the edge less its
// margins. With bounds of 196 x 96, bars of 16 on both sides and a left margin of 30, the
// horizontal bar gets (0, 80, 180, 96) whole and (30, 80, 180, 96) with margins. Margins of zero
// or -1 take nothing away.
void UScrollView::computeBarPlace(bool vertical, Rect& whole, Rect& withMargins) const
{
    // Refreshed on each call, because moving the view or its window changes the answer;
    // drawBackground reads the last result.
    gripOverlap = computeGripOverlap();
    const std::int32_t b = metric(const_cast<UScrollView*>(this), kBarPlaceMetric, 16);
    const std::int32_t w = bounds.width();
    const std::int32_t h = bounds.height();
    if (vertical)
    {
        Rect clientRect;
        computeClientRect(clientRect);
        whole = Rect(w - b, clientRect.top, w, h);
        if ((style & kHScroll) || gripOverlap)
            whole.bottom -= b;
        withMargins = whole;
        if (barMargins.top > 0)
            withMargins.top += barMargins.top;
        if (barMargins.bottom > 0)
            withMargins.bottom -= barMargins.bottom;
    }
    else
    {
        whole = Rect(0, h - b, w, h);
        if ((style & kVScroll) || gripOverlap)
            whole.right -= b;
        withMargins = whole;
        if (barMargins.left > 0)
            withMargins.left += barMargins.left;
        if (barMargins.right > 0)
            withMargins.right -= barMargins.right;
    }
}

// Measured along the bar's own direction. A length of exactly 44 still counts as too short, 45 is
// enough.
bool UScrollView::isLongBesideNeighbours(const Rect& withMargins, bool vertical)
{
    return (vertical ? withMargins.height() : withMargins.width()) > kShortestBetweenNeighbours;
}

void UScrollView::computeHBarRect(Rect& out) const
{
    Rect withMargins;
    computeBarPlace(false, out, withMargins);
    // Too short a bar between its neighbours takes their place instead.
    if (!(style & kDisplaceNeighbours) || isLongBesideNeighbours(withMargins, false))
        out = withMargins;
}

void UScrollView::computeVBarRect(Rect& out) const
{
    Rect withMargins;
    computeBarPlace(true, out, withMargins);
    // The output holds the whole edge at this point, which a bar too short for its margins keeps.
    if (!(style & kDisplaceNeighbours) || isLongBesideNeighbours(withMargins, true))
        out = withMargins;
}

// Neighbours are recognised by position alone: a subview whose left or top edge starts within a
// bar's margin belongs to that bar. The bars have to be laid out by the same rectangles, or a
// neighbour would be shown underneath a bar.
void UScrollView::displaceNeighbours()
{
    Rect hWhole;
    Rect hShort;
    Rect vWhole;
    Rect vShort;
    computeBarPlace(false, hWhole, hShort);
    computeBarPlace(true, vWhole, vShort);
    // The range is half open: a margin of 30 starting at 0 takes edges from 0 to 29. A margin of
    // zero or -1 takes none.
    auto inMargin = [](std::int32_t edge, std::int32_t start, std::int32_t margin)
    { return margin > 0 && edge >= start && edge < start + margin; };
    for (UView* view : getSubViews())
    {
        if (view == client || view == hBar || view == vBar)
            continue;
        const Rect f = view->getFrame();
        std::optional<bool> shown;
        // The horizontal bar is asked first, so a view that matches both bars follows the
        // horizontal one.
        if (hBar && (inMargin(f.left, 0, barMargins.left) ||
                     inMargin(f.left, hWhole.right - barMargins.right, barMargins.right)))
            shown = isLongBesideNeighbours(hShort, false);
        else if (vBar && (inMargin(f.top, 0, barMargins.top) ||
                          inMargin(f.top, vWhole.bottom - barMargins.bottom, barMargins.bottom)))
            shown = isLongBesideNeighbours(vShort, true);
        // A view in no margin keeps its visibility as it was.
        if (shown.has_value())
        {
            if (*shown)
                view->show();
            else
                view->hide();
        }
    }
}

// Has to follow every change of bounds, margins, header height or scroll bits, since the bar
// rectangles are derived from them and stored nowhere else.
void UScrollView::layoutBars()
{
    Rect hRect;
    Rect vRect;
    if (hBar)
    {
        computeHBarRect(hRect);
        hBar->setFrame(hRect, true);
    }
    if (vBar)
    {
        computeVBarRect(vRect);
        vBar->setFrame(vRect, true);
    }
    if (style & kDisplaceNeighbours)
        displaceNeighbours();
}

// The result is not null even when the scheme makes no control, so hBar and vBar can serve as the
// sign that a bar exists. The style bit should be set before the call, because it shapes the
// rectangle.
UView* UScrollView::makeBar(bool vertical)
{
    Rect r;
    if (vertical)
        computeVBarRect(r);
    else
        computeHBarRect(r);
    UValue* value = vertical ? vValue : hValue;
    // A provisional range, which updateScrollRanges replaces. It stays while there is no content,
    // or where a slave bit keeps that function from touching the value.
    if (value)
        value->setMax(10);
    UScheme* scheme = getScheme();
    UView* bar = scheme ? scheme->createStandardControl(UScheme::kScrollBar, r, vertical ? kVerticalBar : 0,
                                                        value, nullptr)
                        : nullptr;
    if (!bar)
        bar = new UView(r); // no bar in this scheme: its place stays empty
    bar->setAttachment(vertical ? (kAttachTop | kAttachRight | kAttachBottom)
                                : (kAttachLeft | kAttachRight | kAttachBottom));
    addView(bar);
    return bar;
}

std::int32_t UScrollView::getClientWidth() const
{
    return client ? client->getFrame().width() : 0;
}

std::int32_t UScrollView::getClientHeight() const
{
    return client ? client->getFrame().height() : 0;
}

// The output is left untouched when the result is false.
bool UScrollView::getClientRect(Rect& out) const
{
    if (!client)
        return false;
    Rect r;
    client->getSizeRect(r);
    Point origin;
    client->localToParent(origin);
    r.offsetByPoint(origin);
    out = r;
    return true;
}

bool UScrollView::isInsideScrolledView(Point& point)
{
    if (!scrolledView || !client)
        return false;
    // The content is a child of the client, so the point passes through the client's coordinates
    // first. It stays converted even when the answer is false.
    client->parentToLocal(point);
    scrolledView->parentToLocal(point);
    return scrolledView->isInside(point);
}

// ---- Values ----

std::int32_t UScrollView::offsetOf(UValue* value, std::int32_t step) const
{
    if (!value)
        return 0;
    // A value of 3 with a step of 20 means 60 pixels; with the default step of -1 it means 3
    // pixels.
    return step > 0 ? value->getValue() * step : value->getValue();
}

// The argument is in units of the value: steps where a positive step is set, pixels otherwise.
void UScrollView::scrollToX(std::int32_t value)
{
    if (hValue)
        hValue->setValue(value);
}

void UScrollView::scrollToY(std::int32_t value)
{
    if (vValue)
        vValue->setValue(value);
}

std::int32_t UScrollView::getScrollX() const
{
    return hValue ? hValue->getValue() : 0;
}

std::int32_t UScrollView::getScrollY() const
{
    return vValue ? vValue->getValue() : 0;
}

// True means that a UScrollValue was found for the code, not that it moved: at the end of the
// range the answer is still true. Codes other than the four pick no value and give false.
bool UScrollView::scrollByPage(std::int32_t code)
{
    UValue* value = code == 1 || code == -1 ? hValue : code == 2 || code == -2 ? vValue : nullptr;
    UScrollValue* scroll = asScrollValue(value);
    if (!scroll)
        return false;
    scroll->setValue(scroll->getValue() + (code < 0 ? -scroll->getPageStep() : scroll->getPageStep()));
    return true;
}

bool UScrollView::scrollByRange(std::int32_t code)
{
    UValue* value = code == 1 || code == -1 ? hValue : code == 2 || code == -2 ? vValue : nullptr;
    UScrollValue* scroll = asScrollValue(value);
    if (!scroll)
        return false;
    const std::int32_t range = scroll->getMax() - scroll->getMin();
    // A whole range is added from wherever the value stands, so the request reaches an end or
    // passes it. At 30 in a range of 0 to 90, a forward code asks for 120; keeping to the limits
    // is left to setValue.
    scroll->setValue(scroll->getValue() + (code < 0 ? -range : range));
    return true;
}

void UScrollView::setSteps(std::int32_t horizontal, std::int32_t vertical)
{
    stepH = horizontal;
    stepV = vertical;
    // A positive step changes the unit of the values from pixels to steps, so limits and page
    // sizes have to be derived anew.
    updateScrollRanges();
}

// Both are in pixels and are divided by the scroll step when the wheel turns; zero or less asks
// for a fifth of the client.
void UScrollView::setWheelSteps(std::int32_t horizontal, std::int32_t vertical)
{
    wheelH = horizontal;
    wheelV = vertical;
}

void UScrollView::setHeaderHeight(std::int32_t height)
{
    headerHeight = height;
    if (client)
    {
        Rect r;
        computeClientRect(r);
        client->setFrame(r, true);
        // The vertical bar begins at the client's top edge, so it follows the new header height.
        layoutBars();
    }
}

bool UScrollView::setHeaderView(UView* view)
{
    if (!(style & kTitle))
        return false;
    if (headerView)
    {
        removeView(headerView);
        headerView->release();
    }
    // The view keeps the frame its caller gave it; nothing here fits it to the header height.
    headerView = view;
    if (view)
        addView(view);
    return true;
}

UView* UScrollView::setScrolledView(UView* view)
{
    UView* old = scrolledView;
    if (old && client)
        client->removeView(old);
    scrolledView = view;
    // The new content's frame need not agree with the old offsets. As -1 differs from every offset
    // of zero or more, the next notice from a value measures both axes again, even if the values
    // have not changed.
    cachedX = cachedY = -1;
    if (view && client)
        client->addView(view);
    updateScrollBars();
    return old;
}

// Takes the new value before letting the old one go, and does nothing when both are the same. The
// new value then gets its range from the present content, unless a slave bit leaves the range to
// others.
void UScrollView::replaceValue(UValue*& slot, UValue* value)
{
    if (value == slot)
        return;
    if (value)
    {
        value->addRef();
        value->addDependent(this);
    }
    if (slot)
    {
        slot->removeDependent(this);
        slot->release();
    }
    slot = value;
    updateScrollRanges();
}

void UScrollView::setHScrollValue(UValue* value)
{
    replaceValue(hValue, value);
}

void UScrollView::setVScrollValue(UValue* value)
{
    replaceValue(vValue, value);
}

// A number below -1 leaves that side as it is, so (-2, 20) changes the right margin alone. Zero
// and -1 both mean no margin.
void UScrollView::setHBarMargins(std::int32_t left, std::int32_t right)
{
    if (left >= -1)
        barMargins.left = left;
    if (right >= -1)
        barMargins.right = right;
    layoutBars();
}

void UScrollView::setVBarMargins(std::int32_t top, std::int32_t bottom)
{
    if (top >= -1)
        barMargins.top = top;
    if (bottom >= -1)
        barMargins.bottom = bottom;
    layoutBars();
}

bool UScrollView::addScrollBars(std::uint64_t bits)
{
    // Set before the bars are made, because each bar's length depends on whether the other one
    // claims the corner.
    style |= bits;
    bool created = false;
    if ((bits & kHScroll) && !hBar)
    {
        hBar = makeBar(false);
        created = hBar != nullptr;
    }
    if ((bits & kVScroll) && !vBar)
    {
        vBar = makeBar(true);
        created = created || vBar != nullptr;
    }
    if (created)
    {
        // A bar that was there before has to give up the corner to the new one, and the client has
        // to shrink before the ranges are taken from its size.
        layoutBars();
        Rect r;
        computeClientRect(r);
        client->setFrame(r, true);
        updateScrollRanges();
    }
    else if (bits == kDisplaceNeighbours)
        layoutBars();
    return created;
}

bool UScrollView::removeScrollBars(std::uint64_t bits)
{
    // Cleared first, so that the layout below gives the bar's room back to the client. The bit
    // goes even if no such bar exists.
    style &= ~bits;
    bool removed = false;
    if ((bits & kHScroll) && hBar)
    {
        if (hValue)
            hValue->setValue(0);
        if (scrolledView)
        {
            // The content is put back to the edge here instead of waiting for the value's notice,
            // which may come later. A frame from -120 to 380 becomes 0 to 500.
            Rect r = scrolledView->getFrame();
            r.offset(-r.left, 0);
            scrolledView->setFrame(r, false);
        }
        // Matches the value just set to zero, so a late notice finds no change and does not move
        // the content a second time.
        cachedX = 0;
        removeView(hBar);
        hBar->release();
        hBar = nullptr;
        removed = true;
    }
    if ((bits & kVScroll) && vBar)
    {
        if (vValue)
            vValue->setValue(0);
        if (scrolledView)
        {
            Rect r = scrolledView->getFrame();
            r.offset(0, -r.top);
            scrolledView->setFrame(r, false);
        }
        cachedY = 0;
        removeView(vBar);
        vBar->release();
        vBar = nullptr;
        removed = true;
    }
    if (!removed)
        return false;
    layoutBars();
    Rect r;
    computeClientRect(r);
    client->setFrame(r, true);
    if (scrolledView)
    {
        // The content is at least as large as the client.
        Rect content = scrolledView->getFrame();
        // Grows the content but does not shrink it: 180 pixels in a client of 196 become 196,
        // while 500 stay 500.
        content.right = std::max(content.right, content.left + client->getFrame().width());
        content.bottom = std::max(content.bottom, content.top + client->getFrame().height());
        scrolledView->setFrame(content, false);
    }
    if (headerView && (style & kMoveTitle))
    {
        Rect h = headerView->getFrame();
        // The title follows the content back to the start; its right edge stays where it is.
        h.left = 0;
        headerView->setFrame(h, true);
    }
    updateScrollRanges();
    return true;
}

void UScrollView::updateScrollBars()
{
    if (!scrolledView || !client)
        return;
    std::uint64_t add = 0;
    std::uint64_t remove = 0;
    const Rect content = scrolledView->getFrame();
    // A bar goes when the content fits and comes when the content exceeds the client by more than
    // 16 pixels. With a client of 300, a width of 300 removes the bar and 317 adds it; from 301 to
    // 316 the present state is kept, so small changes do not make the bar flicker.
    if (style & kAutoHideHorizontal)
    {
        if (content.width() <= client->getFrame().width() && hBar)
            remove |= kHScroll;
        else if (content.width() - 16 > client->getFrame().width() && !hBar)
            add |= kHScroll;
    }
    if (style & kAutoHideVertical)
    {
        if (content.height() <= client->getFrame().height() && vBar)
            remove |= kVScroll;
        else if (content.height() - 16 > client->getFrame().height() && !vBar)
            add |= kVScroll;
    }
    // Adding or removing bars updates the ranges itself, hence the early returns. When one bar is
    // to come and the other to go, the removal waits for the next call.
    if (add && addScrollBars(add))
        return;
    if (remove && removeScrollBars(remove))
        return;
    updateScrollRanges();
}

void UScrollView::updateScrollRanges()
{
    if (!scrolledView || !client)
        return;
    // The visible part is rounded down and the content up, so that the last partial step can be
    // scrolled into view. With a step of 20, a client of 110 and content of 405, 5 of 21 steps are
    // visible and the maximum is 16, an offset of 320 that leaves the last 85 pixels to show.
    // Without a step, 200 visible of 1000 gives a line of 40, a page of 180 and a maximum of 800.
    const auto update = [&](UValue* value, std::int32_t step, std::int32_t visible, std::int32_t content)
    {
        if (!value)
            return;
        if (step > 0)
        {
            visible /= step;
            content = (content + step - 1) / step;
        }
        visible = std::max(visible, 1);
        content = std::max(content, 1);
        // Content smaller than the client counts as wholly shown, which makes the maximum zero.
        const std::int32_t shown = std::min(visible, content);
        if (UScrollValue* scroll = asScrollValue(value))
        {
            scroll->setLineStep(step > 0 ? 1 : visible / 5);
            scroll->setPageStep(visible - visible / 10);
            scroll->setVisibleSize(shown);
        }
        value->setMax(content - shown);
    };
    Rect clientBounds;
    client->getSizeRect(clientBounds);
    const Rect content = scrolledView->getFrame();
    // With a slave bit the range of that value belongs to someone else and must not be
    // overwritten.
    if (!(style & kSlaveTargetHorizontal))
        update(hValue, stepH, clientBounds.width(), content.width());
    if (!(style & kSlaveTargetVertical))
        update(vValue, stepV, clientBounds.height(), content.height());
}

void UScrollView::setClientBackground(const UBrush& brush)
{
    if (client)
        client->setBackground(brush);
}

UBrush* UScrollView::getClientStyle()
{
    return client ? client->getStyle() : getStyle();
}

// ---- Scrolling ----

void UScrollView::updateFrom(CmObject* changed, std::int32_t message)
{
    // Notices can also come from other objects or while the content is being exchanged; these
    // leave the position alone.
    if (message != 1 || !scrolledView || !client || (changed != hValue && changed != vValue))
        return;
    const Rect content = scrolledView->getFrame();
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    const std::int32_t x = offsetOf(hValue, stepH);
    const std::int32_t y = offsetOf(vValue, stepV);
    // The cache filters out notices that leave the offset unchanged. The distance itself is
    // measured from the real frame, so a frame moved by other means is put right: an offset of 100
    // with the content at -40 gives a move of 60 and a new left edge of -100.
    if (x != cachedX)
    {
        cachedX = x;
        dx = x + content.left;
    }
    if (y != cachedY)
    {
        cachedY = y;
        dy = y + content.top;
    }
    if (dx == 0 && dy == 0)
        return;
    URootView* window = getRootView();
    const bool shown = window && isVisible();
    if (dx && headerView && (style & kMoveTitle))
    {
        // What waits to be painted is painted where the header still is.
        if (shown)
            window->invalidateAll();
        Rect h = headerView->getFrame();
        // Only the left edge moves, so the header still reaches as far to the right as before
        // while its titles shift with the content.
        h.left -= dx;
        headerView->setFrame(h, false);
        headerView->invalidate();
    }
    // An edit field over the content would stay where the content left.
    if (!(style & kKeepEditControl))
    {
        ViewDesktop& desktop = ViewDesktop::get();
        UView* editing = desktop.getEditingView();
        if (editing && editing->isDescendantOf(this))
        {
            desktop.endEditing();
            if (window)
                window->invalidateAll();
        }
    }
    bool paint = false;
    if (shown)
    {
        // While painting is deferred the screen may not match the frames, so no pixels are reused
        // and the client is marked whole.
        if (isUpdateDeferred())
            client->invalidate();
        else
        {
            paint = true;
            if (!movePixels(*window, dx, dy))
                client->invalidate();
        }
    }
    Rect moved = content;
    moved.offset(-dx, -dy);
    // Set without redraw, because the pixels have been shifted or the client marked above;
    // painting again here would undo the gain.
    scrolledView->setFrame(moved, false);
    // Waits until the content has its new frame, so that the uncovered strip is drawn from the
    // right place.
    if (paint)
        window->invalidateAll();
}

bool UScrollView::movePixels(URootView& window, std::int32_t dx, std::int32_t dy)
{
    // What shows through a transparent client stays where it is: moving
    // it with the content would smear the background.
    if (style & (kNoScreenCopy | kTransparent))
        return false;
    // A jump past the client's size leaves no pixel to keep.
    if (std::abs(dx) >= client->getWidth() || std::abs(dy) >= client->getHeight())
        return false;
    // Only the visible part is shifted, so pixels of views outside the client's clip are not
    // dragged along.
    Rect visible;
    if (!client->getVisibleRect(visible))
        return false;
    // The rectangle is in the client's coordinates, while the window shifts pixels in its own.
    Point offset;
    client->addWindowOffset(offset);
    visible.offset(offset.x, offset.y);
    // A positive distance means a larger offset, which moves the content left or up: with dx at 30
    // the pixels go 30 to the left.
    return window.scrollPixels(visible, Point(-dx, -dy));
}

std::int32_t UScrollView::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("Wheel"))
    {
        const std::int32_t modifiers = ViewDesktop::get().getModifiers();
        const std::int64_t distance = message->getInt("Distance");
        // The wheel turns the horizontal value when a modifier bit, the style or the message's
        // axis asks for it, and also when there is no vertical value.
        const bool vertical = !(modifiers & 0x5) && !(style & kWheelHorizontal) &&
                              message->getInt("Axis") != 2 && vValue != nullptr;
        if (vertical)
        {
            // The amount is in units of the value. A wheel step of 60 with a scroll step of 20
            // gives 3 per unit of distance; without a wheel step, a client 400 high shows 20 steps
            // and gives 4. A positive distance lowers the value.
            std::int32_t amount = 0;
            if (wheelV > 0)
                amount = stepV > 0 ? wheelV / stepV : wheelV;
            else
                amount = (stepV > 0 ? getClientHeight() / stepV : getClientHeight()) / 5;
            vValue->setValue(static_cast<std::int32_t>(vValue->getValue() - amount * distance));
        }
        else if (hValue)
        {
            std::int32_t amount = 0;
            if (wheelH > 0)
                amount = stepH > 0 ? wheelH / stepH : wheelH;
            else
                amount = -((stepH > 0 ? getClientWidth() / stepH : getClientWidth()) / 5);
            hValue->setValue(static_cast<std::int32_t>(hValue->getValue() - amount * distance));
        }
        // The wheel counts as handled even if neither value could move, so it is not passed on to
        // the content.
        return 1;
    }
    // The client passes its own context menus to the content, so this view declines them.
    if (message->isNamed("ContextMenu") || !scrolledView)
        return 0;
    return scrolledView->receiveMessage(message);
}

bool UScrollView::drawBackground(Rect&)
{
    if (!(style & (kBorder | kOutline)))
        return true;
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    Rect all;
    getWindowSizeRect(all);
    // The flag tells the bevel that the corner is left free, between two bars or for the size
    // grip. As in resetBounds, a border wins over an outline.
    if (style & kBorder)
        scheme->drawBevel(port, all, gripOverlap || (hBar && vBar));
    else
        scheme->drawCellFrame(port, all, false);
    return true;
}

bool UScrollView::onMouseDown(Point& local)
{
    if (ViewDesktop::get().getLastMouseButton() != kMiddleButton)
        return UView::onMouseDown(local);
    // dragWithMiddleButton uses the window without a check, so it must not be entered without one.
    if (!getRootView())
        return false;
    dragWithMiddleButton();
    return true;
}

// Runs its own mouse loop and returns when the buttons are up or tracking ends. The window is told
// before and after, and its two messages must stay paired.
void UScrollView::dragWithMiddleButton()
{
    URootView* window = getRootView();
    // Handling of input inside the loop could let go of the window or this view, so both are held
    // until the end.
    window->addRef();
    addRef();
    FMessage willScroll("WillScroll");
    window->receiveMessage(&willScroll);
    ViewDesktop& desktop = ViewDesktop::get();
    Point click;
    getMousePosition(click);
    const std::int32_t startX = getScrollX();
    const std::int32_t startY = getScrollY();
    UCursor* before = desktop.getCurrentCursor();
    desktop.setCursor(UCursor::getCursor("movehand"), this);
    Point last = click;
    for (;;)
    {
        Point now;
        if (getMousePosition(now) && now != last)
        {
            // Positions are measured from the click, not from the last step, so rounding and
            // limits do not add up. From a start of 100, a drag from 50 up to 30 asks for 120.
            last = now;
            // Pixels are added to the values as they are, whatever the steps.
            if (vValue)
                vValue->setValue(startY + click.y - now.y);
            if (hValue)
                hValue->setValue(startX + click.x - now.x);
        }
        // Tested after the position is used, so the loop reads the mouse at least once even if the
        // button is already up.
        if (desktop.getMouseButtons() == 0 || !desktop.trackMouseStep())
            break;
    }
    desktop.setCursor(before, this);
    FMessage done("ScrollDone");
    window->receiveMessage(&done);
    // This may destroy the view, so no member may be used afterwards; the window is reached
    // through the local pointer.
    release();
    window->release();
}

bool UScrollView::sizeChanged(const Rect& oldBounds)
{
    UView::sizeChanged(oldBounds);
    URootView* window = getRootView();
    // Bars can come, go and move below. Painting is held back until they have settled and must be
    // resumed on the same window.
    if (window)
        window->suspendPainting();
    // Comes before the layout, because it may change the style bits from which the bar rectangles
    // are computed.
    updateScrollBars();
    layoutBars();
    if (window)
    {
        window->resumePainting();
        if (hBar && vBar)
        {
            // The corner between the bars belongs to neither; a bevel's
            // corner mark around it moves with the growth.
            const std::int32_t b = metric(this, kBarPlaceMetric, 16);
            Rect corner(bounds.width() - b, bounds.height() - b, bounds.width(), bounds.height());
            if (style & kBorder)
            {
                // The border lies 2 pixels outside the bounds. After a growth of 50 the rectangle
                // also starts 50 earlier, which covers the place of the old corner mark; after
                // shrinking it is not extended.
                corner.right += 2;
                corner.bottom += 2;
                corner.left -= std::max(0, bounds.width() - oldBounds.width());
                corner.top -= std::max(0, bounds.height() - oldBounds.height());
            }
            invalidRect(corner);
        }
    }
    return true;
}

bool UScrollView::attached(UView* parent)
{
    if (!UView::attached(parent))
        return false;
    // With a parent the view can reach its window, so the size grip check may now give another
    // answer than in the constructor.
    updateScrollBars();
    layoutBars();
    return true;
}

// ---- makeRectVisible ----

bool UView::makeRectVisible(const Rect& rect, bool alignTop)
{
    // Counts the steps up to the nearest scroll view. The content itself has the client as its
    // parent, so it finds the scroll view at level 1.
    std::int32_t levels = 0;
    UView* found = nullptr;
    for (UView* v = parent; v; v = v->parent, ++levels)
        if (v->isTypeOf("UScrollView", true))
        {
            found = v;
            break;
        }
    if (!found)
        return false;
    // A deeper view hands the rectangle to its parent in the parent's coordinates, one level at a
    // time, until the content is reached. Only there do its coordinates fit the scroll offsets.
    if (levels > 1)
    {
        Rect r = rect;
        Point origin;
        localToParent(origin);
        r.offsetByPoint(origin);
        return parent->makeRectVisible(r, false);
    }
    auto* scroll = static_cast<UScrollView*>(found);
    Rect v;
    getVisibleRect(v);
    bool moved = false;
    // A paced step that is not due yet moves nothing at all.
    bool paced = false;
    const auto move = [&](UValue* value, std::int32_t step, std::int32_t rLow, std::int32_t rHigh,
                          std::int32_t vLow, std::int32_t vHigh)
    {
        // Moves only for a rectangle that sticks out on one side. One that covers the visible
        // range on both sides, or lies within it, is left alone.
        const bool outBefore = rLow < vLow && rHigh < vHigh;
        const bool outAfter = rLow > vLow && rHigh > vHigh;
        if (!(outBefore || outAfter) || !value)
            return;
        const std::int32_t c = step > 0 ? value->getValue() * step : value->getValue();
        std::int32_t t;
        std::int32_t d;
        // A rectangle before the range, too large for it or to be aligned goes to the start;
        // another after it goes to the end, the shorter way. At offset 100 with 100 to 200
        // visible, 40 to 60 gives 40, 250 to 270 gives 170, and the oversized 150 to 300 gives
        // 150.
        if (rLow < vLow || rHigh - rLow > vHigh - vLow || alignTop)
        {
            d = vLow - rLow;
            t = c - d;
        }
        else
        {
            d = rHigh - vHigh;
            t = c + d;
        }
        // The target was computed in pixels and goes back to units of the value.
        if (step > 0)
            t /= step;
        const std::int32_t before = value->getValue();
        UScrollValue* scrollValue = asScrollValue(value);
        if (scrollValue && scrollValue->getScrollTarget())
        {
            // The farther out, the sooner the next step.
            if (!scrollValue->isDue(static_cast<float>(std::abs(d)) / 50.0f))
            {
                // Also keeps the horizontal axis from moving and makes the whole call return
                // false.
                paced = true;
                return;
            }
            // Forward to the end of the line there, back to its start.
            t = scrollValue->getScrollTarget()->getScrollPosition(t, t > before ? IScrollTarget::kLineEnd
                                                                                : IScrollTarget::kLineStart);
        }
        value->setValue(t);
        // Compared after setting, so a value already at its limit does not count as moved.
        moved = moved || value->getValue() != before;
    };
    move(scroll->getVScroller(), scroll->getStepV(), rect.top, rect.bottom, v.top, v.bottom);
    if (!paced)
        move(scroll->getHScroller(), scroll->getStepH(), rect.left, rect.right, v.left, v.right);
    // The content moves now, so that what follows sees it in its new place.
    if (moved && !isUpdateDeferred())
        UpdateHandler::instance()->deliverDeferred(nullptr);
    // Also false when the vertical axis moved but the horizontal step was not yet due, so false
    // does not prove that the content stood still.
    return moved && !paced;
}

bool UView::makePointVisible(const Point& local)
{
    return makeRectVisible(Rect(local.x, local.y, local.x, local.y), false);
}

// The position is where this view's origin should land in window coordinates. A negative
// coordinate leaves that axis alone, and true means that a new value was set, not that the view
// got there.
bool UView::scrollToPosition(const Point& position)
{
    auto* scroll = static_cast<UScrollView*>(getScrollView());
    if (!scroll)
        return false;
    Point origin;
    localToWindow(origin);
    bool moved = false;
    const auto move = [&](UValue* value, std::int32_t step, std::int32_t target, std::int32_t now)
    {
        if (target < 0 || target == now || !value)
            return;
        const std::int32_t v = value->getValue();
        // Moving the view back needs a larger offset. At value 5 with a step of 20, going from 300
        // to 200 gives (100 + 300 - 200) / 20 = 10.
        value->setValue(step > 0 ? (v * step + now - target) / step : v + now - target);
        moved = true;
    };
    move(scroll->getVScroller(), scroll->getStepV(), position.y, origin.y);
    move(scroll->getHScroller(), scroll->getStepH(), position.x, origin.x);
    return moved;
}

// ---- The client ----

UScrollClient::UScrollClient(const Rect& frame, UScrollView* owner) : UView(frame), owner(owner)
{
    setAttachment(kAttachAll);
    // The owner's scheme is asked because the client is not yet added to a parent here. Without
    // one the brush keeps its default.
    if (UScheme* scheme = owner ? owner->getScheme() : nullptr)
        background = scheme->getBrush(kClientBrush);
}

bool UScrollClient::drawContent(Rect& update)
{
    const std::uint64_t style = owner ? owner->getScrollStyle() : 0;
    UView* content = owner ? owner->getScrolledView() : nullptr;
    if (!(style & UScrollView::kTransparent))
    {
        UDrawPort port(this);
        port.setBrush(background);
        // The area under the content is left out, since the content does not cover it fully and
        // the brush would show through. With the bit set but no content, nothing is filled.
        if ((style & UScrollView::kTransparentContent) && content)
        {
            Rect all;
            getSizeRect(all);
            const Rect c = content->getFrame();
            // The side parts run the full height and the others span the content's width, so the
            // parts do not overlap. A client of 200 x 100 with content (0, 0, 150, 80) leaves
            // (150, 0, 200, 100) and (0, 80, 150, 100); the other two are empty.
            const Rect parts[] = {
                Rect(all.left, all.top, c.left, all.bottom), Rect(c.left, all.top, c.right, c.top),
                Rect(c.right, all.top, all.right, all.bottom), Rect(c.left, c.bottom, c.right, all.bottom)};
            for (const Rect& part : parts)
                if (!part.isEmpty())
                    port.fillRect(part);
        }
        else if (!(style & UScrollView::kTransparentContent))
            port.fillRect(update);
    }
    return UView::drawContent(update);
}

bool UScrollClient::sizeChanged(const Rect& oldBounds)
{
    UView* content = owner ? owner->getScrolledView() : nullptr;
    if (content)
    {
        FMessage message("UpdateSize");
        message.setObject("OldSize", new URect(oldBounds), true);
        message.setObject("NewSize", new URect(bounds), true);
        content->receiveMessage(&message);
        const std::uint64_t style = owner->getScrollStyle();
        // Read after the message, because the content may have changed its own frame in response.
        // If both adjust bits are set, the height wins.
        Rect r = content->getFrame();
        if (style & UScrollView::kAdjustTargetHeight)
            r.bottom = r.top + frame.height();
        else if (style & UScrollView::kAdjustTargetWidth)
            r.right = r.left + frame.width();
        if (r != content->getFrame())
            content->setFrame(r, true);
    }
    return UView::sizeChanged(oldBounds);
}

bool UScrollClient::setSubViewFrame(UView* child, const Rect& rect, bool redraw)
{
    // The child is placed first, because the owner compares the content's frame with the client to
    // decide on bars.
    if (child)
        child->setFrame(rect, redraw);
    if (owner)
        owner->updateScrollBars();
    return true;
}

std::int32_t UScrollClient::receiveMessage(FMessage* message)
{
    UView* content = owner ? owner->getScrolledView() : nullptr;
    // Only a menu that started on the bare client goes to the content. One that started in a
    // deeper view is not sent back down.
    if (message && content && message->isNamed("ContextMenu") && message->getObject("BaseView") == this)
        return content->receiveMessage(message);
    return 0;
}

UScrollView* asScrollView(CmObject* object)
{
    // The type test comes before the cast and lets null through as null.
    return object && object->isTypeOf("UScrollView", true) ? static_cast<UScrollView*>(object) : nullptr;
}
