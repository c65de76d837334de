/*
 * Switches between panes by a row of tabs, in one view that hosts the panes and in another that is
 * the tab row alone. The shared base holds a reference on each pane, a cached tab width and tab
 * row, and the active index. That index is mirrored in the select value: a click or key goes
 * through setActivePane, which edits the value, and a change of the value comes back through
 * updateFrom to setActivePane. Comparisons on both sides end that circle. Tab geometry needs a
 * scheme and an attached view, so attached and sizeChanged compute it again.
 */
#include "ui/controls/umultipane.h"

#include "base/fmessage.h"
#include "ui/controls/utextblock.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// Scheme entries of the tabs.
constexpr std::int32_t kTabHeightMetric = 12;
constexpr std::int32_t kTabOverlapMetric = 14;
constexpr std::int32_t kTabFont = 10;
constexpr std::int32_t kPaneFrameUnderTopTabs = 11;
constexpr std::int32_t kPaneFrame = 12;
constexpr std::int32_t kActiveTopTab = 13;
constexpr std::int32_t kInactiveTopTab = 14;
constexpr std::int32_t kActiveBottomTab = 15;
constexpr std::int32_t kInactiveBottomTab = 16;

// Works on a copy, so the scheme's own font keeps its style. Both directions are set explicitly
// because the scheme's font may or may not be bold already.
UFont tabFont(const UScheme& scheme, bool bold)
{
    UFont font(scheme.getFont(kTabFont));
    if (bold)
        font.addStyle(UFont::kBold);
    else
        font.removeStyle(UFont::kBold);
    return font;
}

// Without a scheme the height is 0, so the tab row takes no room until the view can reach one.
std::int32_t tabHeight(UScheme* scheme)
{
    return scheme ? scheme->getMetric(kTabHeightMetric) : 0;
}

// On attachment the "View" entry is left out and "onAttach" is added, which lets the pane tell
// entering a window from being switched to.
void sendActivePane(UView* pane, std::int32_t index, bool onAttach)
{
    FMessage message("SetActivePane");
    if (!onAttach)
        message.setObject("View", pane, false);
    message.setInt("Index", index);
    if (onAttach)
        message.setInt("onAttach", 1);
    pane->receiveMessage(&message);
}
} // namespace

// ---- UTabbedPanes ----

UTabbedPanes::UTabbedPanes(const Rect& frame, std::uint32_t style) : UView(frame), style(style) {}

// The copy shares the pane objects, not clones of them, so it needs a reference on each to match
// the releases in the destructor.
UTabbedPanes::UTabbedPanes(const UTabbedPanes& other)
    : UView(other), panes(other.panes), style(other.style), tabWidth(other.tabWidth),
      presetTabWidth(other.presetTabWidth), tabArea(other.tabArea), activeIndex(other.activeIndex),
      selectValue(other.selectValue), attachedOnce(other.attachedOnce)
{
    for (UView* pane : panes)
        pane->addRef();
    if (selectValue)
    {
        // The copy listens to the value on its own account; the destructor undoes both the
        // reference and the registration.
        selectValue->addRef();
        selectValue->addDependent(this);
    }
}

// Gives back the list's references first; a pane shown by UMultiPane still has the sub-view list's
// reference at that point. The derived parts are already destroyed here, so removeAllViews cannot
// reach their removeView overrides, which drop panes.
UTabbedPanes::~UTabbedPanes()
{
    for (UView* pane : panes)
        pane->release();
    panes.clear();
    removeAllViews();
    if (selectValue)
    {
        selectValue->removeDependent(this);
        selectValue->release();
    }
}

UView* UTabbedPanes::getPane(std::int32_t index) const
{
    return index >= 0 && index < countPanes() ? panes[static_cast<std::size_t>(index)] : nullptr;
}

// Tabs lie side by side from the left of tabArea: with a left edge of 6 and a width of 80, tab 2
// runs from 166 to 246. The index is not checked.
Rect UTabbedPanes::getTabRect(std::int32_t index) const
{
    const std::int32_t left = tabArea.left + index * tabWidth;
    return Rect(left, tabArea.top, left + tabWidth, tabArea.bottom);
}

// A width of 0 or less goes back to measuring the titles. Before attachment the width is just
// stored, and computeTabs picks it up later.
void UTabbedPanes::setPresetTabWidth(std::int32_t width)
{
    presetTabWidth = width;
    computeTabs();
}

// The view registers as a dependent last, after the maximum and the starting value are settled, so
// notices sent during the setup do not lead back into updateFrom.
void UTabbedPanes::setSelectValue(UValue* value)
{
    if (selectValue)
    {
        selectValue->removeDependent(this);
        selectValue->release();
    }
    selectValue = value;
    if (!value)
        return;
    value->addRef();
    if (value->getMax() < countPanes() - 1)
        value->setMax(countPanes() - 1);
    // Either the value picks the pane or the pane shown is written into the value. With no pane
    // active yet (-1) the value is left as it is.
    if (showsValueOnSet())
        showValuePane();
    else if (activeIndex >= 0)
        editSelectValue(activeIndex);
    value->addDependent(this);
}

// The comparison stops the circle: a change that came from the value finds the same index here and
// is not sent again.
void UTabbedPanes::editSelectValue(std::int32_t index)
{
    if (selectValue && selectValue->getValue() != index)
        selectValue->setIntValue(index, true);
}

// The value is passed on unchecked; setActivePane has to cope with an index outside the list.
void UTabbedPanes::showValuePane()
{
    if (selectValue)
        setActivePane(selectValue->getValue());
}

// The caller's reference passes to the pane list: none is added here, and removePane or the
// destructor releases it. A null view is refused.
bool UTabbedPanes::addView(UView* view)
{
    if (!view)
        return false;
    panes.push_back(view);
    // The first pane becomes active and, through setActivePane, sets a bound value to 0. With
    // kRespectValue the index stays -1 until the value decides.
    if (activeIndex < 0 && !(style & kRespectValue))
        setActivePane(0);
    computeTabs();
    if (selectValue && selectValue->getMax() < countPanes() - 1)
        selectValue->setMax(countPanes() - 1);
    return true;
}

// The pane leaves the list before the tabs are measured, so its title no longer counts. The
// release comes last because it may destroy the view.
void UTabbedPanes::removePane(UView* view)
{
    auto it = std::find(panes.begin(), panes.end(), view);
    if (it == panes.end())
        return;
    panes.erase(it);
    computeTabs();
    view->release();
}

void UTabbedPanes::updateFrom(CmObject* changed, std::int32_t message)
{
    // A value that already equals the active index is this view's own edit coming back and needs
    // no switch.
    if (selectValue && changed == selectValue && message == UValue::kChanged &&
        selectValue->getValue() != activeIndex)
        setActivePane(selectValue->getValue());
    UView::updateFrom(changed, message);
}

// Keeps the old geometry when the view is detached, hides its tabs or has no scheme.
void UTabbedPanes::computeTabs()
{
    if (!isAttached() || (style & kHideTabs))
        return;
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    const std::int32_t count = countPanes();
    if (presetTabWidth > 0)
        tabWidth = presetTabWidth;
    else
    {
        // Measured in bold because the active tab is drawn bold; the tabs thus keep their width
        // when another becomes active.
        const UFont bold = tabFont(*scheme, true);
        std::int32_t widest = 0;
        for (UView* pane : panes)
            widest = std::max(widest, measureStringWidth(bold, pane->getTitle().text16()));
        // With no title to show the width is 0, which tabAt and drawTabs take as having no tabs.
        tabWidth = widest > 0 ? widest + kTabTitleMargin : 0;
    }
    // Tabs too wide for the frame share it evenly, a preset width included: three tabs of 120 in a
    // frame of 300 become 100 each. The division rounds down, so a few pixels may stay free at the
    // right.
    const std::int32_t width = frame.width();
    if (count > 0 && tabWidth * count > width)
        tabWidth = width / count;
    tabArea = placeTabRow();
}

std::int32_t UTabbedPanes::tabAt(const Point& framePoint) const
{
    if (tabWidth <= 0)
        return -1;
    for (std::int32_t i = 0; i < countPanes(); ++i)
        if (getTabRect(i).pointInside(framePoint))
            return i;
    return -1;
}

void UTabbedPanes::drawTabs(UDrawDevice& device, bool below)
{
    UScheme* scheme = getScheme();
    if (!scheme || tabWidth <= 0)
        return;
    // The overlap is added for drawing alone; getTabRect, and so the hit test, does not include
    // it.
    const std::int32_t overlap = scheme->getMetric(kTabOverlapMetric);
    Rect savedClip;
    device.getClipRect(savedClip);
    for (std::int32_t i = 0; i < countPanes(); ++i)
    {
        Rect tab = getTabRect(i);
        // The tab reaches into the panes' frame so that the active one
        // joins it.
        if (below)
            tab.top -= overlap;
        else
            tab.bottom += overlap;
        // Each tab draws under its own clip, bounded by the clip found at entry. That one is put
        // back after the loop, since the device belongs to the caller.
        Rect clip = tab;
        clip.bound(savedClip);
        device.setClipRect(clip);
        const bool active = i == activeIndex;
        const std::int32_t kind = below ? (active ? kActiveBottomTab : kInactiveBottomTab)
                                        : (active ? kActiveTopTab : kInactiveTopTab);
        scheme->drawStandard(device, tab, kind, nullptr);
        UFont font = tabFont(*scheme, active);
        font.setColor(scheme->getColor(UScheme::kLabelColor));
        device.setFont(font);
        // A copy, because abbreviateText shortens the string it is given and the pane must keep
        // its full title.
        String text(panes[static_cast<std::size_t>(i)]->getTitle());
        // The title is placed in the tab without the overlap, so it does not shift towards the
        // panes.
        const Rect textRect = getTabRect(i);
        if (device.getStringWidth(text.text16()) > textRect.width())
        {
            const Rect inset(textRect.left + 2, textRect.top, textRect.right - 2, textRect.bottom);
            abbreviateText(device, text, inset, 0);
            device.drawStringInRect(text.text16(), inset, UDrawDevice::kAlignLeft, 0);
        }
        else
            device.drawStringInRect(text.text16(), textRect, 0, 0);
    }
    device.setClipRect(savedClip);
}

// ---- UMultiPane ----

UMultiPane::UMultiPane(const Rect& frame, std::uint32_t style) : UTabbedPanes(frame, style)
{
    resetBounds();
}

std::int32_t UMultiPane::tabRowHeight() const
{
    return (style & kHideTabs) ? 0 : tabHeight(const_cast<UMultiPane*>(this)->getScheme());
}

// The tab row is cut off the area for the panes: a 400 by 300 frame with a 20 pixel row on top
// gives bounds from 20 to 300, at the bottom from 0 to 280. kTabsTop wins when both bits are set.
void UMultiPane::resetBounds()
{
    bounds = URect(0, 0, frame.width(), frame.height());
    const std::int32_t height = tabRowHeight();
    if (style & kTabsTop)
        bounds.top += height;
    else if (style & kTabsBottom)
        bounds.bottom -= height;
}

// With a frame drawn the row is inset: in a view 400 wide it runs from 6 to 388, without the frame
// from 0 to 400.
Rect UMultiPane::placeTabRow() const
{
    const std::int32_t width = frame.width();
    const std::int32_t height = tabHeight(const_cast<UMultiPane*>(this)->getScheme());
    const std::int32_t left = (style & kHideFrame) ? 0 : 6;
    const std::int32_t right = (style & kHideFrame) ? width : width - 12;
    if (style & kTabsTop)
        return Rect(left, 0, right, height);
    return Rect(left, frame.height() - height, right, frame.height());
}

// Painting is suspended over the exchange so that the state between two panes is not shown. There
// is no test for the pane already active; it is taken out, put back and told again.
void UMultiPane::setActivePane(std::int32_t index)
{
    URootView* window = getRootView();
    if (window)
        window->suspendPainting();
    // Not removeAllViews: it would call this class's removeView, which
    // drops panes.
    while (!subViews.empty())
    {
        // The release gives back the sub-view list's reference; the pane lives on through the one
        // in panes.
        UView* shown = subViews.front();
        UView::removeView(shown);
        shown->release();
    }
    if (UView* pane = getPane(index))
    {
        // The sub-view list holds a reference of its own.
        pane->addRef();
        // The base method is named on purpose: this class's addView would append the pane to the
        // list a second time.
        UView::addView(pane);
        sendActivePane(pane, index, false);
    }
    // Stored before the value is edited, so that updateFrom finds both equal when the change comes
    // back.
    activeIndex = index;
    editSelectValue(index);
    if (window)
    {
        window->resumePainting();
        window->invalidate();
        window->invalidateAll();
    }
}

UBrush* UMultiPane::getStyle()
{
    UScheme* scheme = getScheme();
    return scheme ? const_cast<UBrush*>(&scheme->getBrush(UScheme::kWindowBack)) : nullptr;
}

bool UMultiPane::drawBackground(Rect&)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    if (!(style & kHideFrame))
    {
        // The frame covers the panes' area, outside the tab row.
        Rect area(0, 0, frame.width(), frame.height());
        // The tab row is left out of the framed area, using the tabArea computed last.
        if (!(style & kHideTabs))
        {
            if (style & kTabsTop)
                area.top = tabArea.bottom;
            else
                area.bottom = tabArea.top;
        }
        scheme->drawStandard(port, area, (style & kTabsTop) ? kPaneFrameUnderTopTabs : kPaneFrame, nullptr);
    }
    // Drawn after the frame, because the tabs reach into it and have to cover its edge.
    if (!(style & kHideTabs))
        drawTabs(port, !(style & kTabsTop));
    return true;
}

bool UMultiPane::onKeyDown(UKeyCode& key)
{
    const std::int32_t count = countPanes();
    if (key.virtualKey == UKeyCode::kTab && (key.modifiers & UKeyCode::kControl) && count > 0)
    {
        const bool backwards = (key.modifiers & UKeyCode::kShift) != 0;
        // Adding count - 1 steps back without a negative remainder: of three panes, from 0
        // backwards is (0 + 2) % 3 = 2, and from 2 forwards is 0. The test of count above keeps
        // the division from being by zero.
        setActivePane((activeIndex + (backwards ? count - 1 : 1)) % count);
        invalidateParentFrame();
        return true;
    }
    return UTabbedPanes::onKeyDown(key);
}

// A shown pane has two references, one from the sub-view list and one from panes, and both are
// given back here. Whether it was shown is found out first, since the index means another pane
// once the list has shrunk.
bool UMultiPane::removeView(UView* view)
{
    const bool wasShown = getPane(activeIndex) == view && view;
    if (wasShown && UView::removeView(view))
        view->release();
    removePane(view);
    if (wasShown)
        setActivePane(0);
    return false;
}

// Repeats for one pane what attachment means: with the area 50 wider, a pane from 10 to 100
// attached right moves to 60 to 150, attached left and right it stretches to 10 to 150. Without
// flags it stays.
void UMultiPane::moveHiddenPane(UView* pane, const Rect& oldBounds)
{
    const std::uint32_t attach = pane->getAttachment();
    if (!attach)
        return;
    const std::int32_t dW = bounds.width() - oldBounds.width();
    const std::int32_t dH = bounds.height() - oldBounds.height();
    Rect r = pane->getFrame();
    if (attach & kAttachRight)
    {
        r.right += dW;
        if (!(attach & kAttachLeft))
            r.left += dW;
    }
    if (attach & kAttachBottom)
    {
        r.bottom += dH;
        if (!(attach & kAttachTop))
            r.top += dH;
    }
    pane->setFrame(r, false);
}

bool UMultiPane::sizeChanged(const Rect& oldBounds)
{
    const std::int32_t oldTabWidth = tabWidth;
    // The new bounds must be in place before the loop, which moves panes by the difference between
    // them and oldBounds. The shown pane is skipped there, as a sub-view it is left to the base
    // class.
    computeTabs();
    resetBounds();
    if (oldTabWidth != tabWidth)
        invalidateParentFrame();
    for (UView* pane : panes)
        if (pane->getParent() != this)
            moveHiddenPane(pane, oldBounds);
    return UTabbedPanes::sizeChanged(oldBounds);
}

// Fits the frame around all panes, shown or not, so that switching needs no new size. With panes
// reaching to 200 by 150, margins of 10, three tabs of 80 and a 20 pixel row, the width is
// max(210, 240) = 240 and the height 150 + 10 + 20 = 180.
void UMultiPane::sizeToFit(std::int32_t marginX, std::int32_t marginY)
{
    if (style & kSkipResize)
    {
        UView::sizeToFit(marginX, marginY);
        return;
    }
    if (panes.empty())
        return;
    Rect all = panes.front()->getFrame();
    for (UView* pane : panes)
        all.join(pane->getFrame());
    const std::int32_t width = std::max(all.right + marginX, countPanes() * tabWidth);
    const std::int32_t height = all.bottom + marginY + frame.height() - bounds.height();
    Rect r(frame.left, frame.top, frame.left + width, frame.top + height);
    if (r == Rect(frame))
        return;
    suspendAutoLayout(true, false);
    setFrame(r, true);
    suspendAutoLayout(false, false);
}

// The tabs lie outside bounds, so the click is tested in frame coordinates here and not in
// onMouseDown. A miss answers false; a hit on a disabled value is consumed without switching.
bool UMultiPane::trackMouse(Point& framePoint)
{
    if (style & kHideTabs)
        return false;
    const std::int32_t index = tabAt(framePoint);
    if (index < 0)
        return false;
    if (selectValue && !selectValue->isEnabled())
        return true;
    setActivePane(index);
    invalidateParentFrame();
    if (URootView* window = getRootView())
        window->invalidateAll();
    return true;
}

bool UMultiPane::attached(UView* parentView)
{
    // The value's pane is put in before the base class attaches, so it is already a sub-view by
    // then. It hears "SetActivePane" twice: from this switch and again below with "onAttach".
    if ((style & kRespectValue) && selectValue)
        showValuePane();
    attachedOnce = true;
    if (!UTabbedPanes::attached(parentView))
        return false;
    // Must follow the base call, since computeTabs does nothing while the view is detached.
    computeTabs();
    resetBounds();
    if (UView* shown = getFirstSubView())
        sendActivePane(shown, activeIndex, true);
    return true;
}

void UMultiPane::updateFrom(CmObject* changed, std::int32_t message)
{
    const std::int32_t before = activeIndex;
    UTabbedPanes::updateFrom(changed, message);
    // The tabs are outside bounds, so the whole frame is redrawn to move the highlight.
    if (activeIndex != before)
        invalidateParentFrame();
}

// ---- UTabView ----

UTabView::UTabView(const Rect& frame, std::uint32_t style)
    : UTabbedPanes(frame, style & ~(kHideTabs | kTabsBottom))
{
}

Rect UTabView::placeTabRow() const
{
    return Rect(0, 0, frame.width(), tabHeight(const_cast<UTabView*>(this)->getScheme()));
}

// No view is shown or hidden here; other views on the same value follow the edit.
void UTabView::setActivePane(std::int32_t index)
{
    activeIndex = index;
    editSelectValue(index);
}

bool UTabView::drawContent(Rect&)
{
    UDrawPort port(this);
    port.beginLocalCoordinates();
    drawTabs(port, false);
    return true;
}

bool UTabView::onMouseDown(Point& local)
{
    // tabAt expects frame coordinates, so the origin of bounds is added to the local point.
    Point framePoint = local;
    framePoint.x += bounds.left;
    framePoint.y += bounds.top;
    const std::int32_t index = tabAt(framePoint);
    if (index < 0)
        return false;
    if (selectValue && !selectValue->isEnabled())
        return true;
    setActivePane(index);
    invalidate();
    return true;
}

bool UTabView::removeView(UView* view)
{
    removePane(view);
    return true;
}

bool UTabView::attached(UView* parentView)
{
    if ((style & kRespectValue) && selectValue)
        showValuePane();
    attachedOnce = true;
    if (!UTabbedPanes::attached(parentView))
        return false;
    computeTabs();
    return true;
}

void UTabView::updateFrom(CmObject* changed, std::int32_t message)
{
    const std::int32_t before = activeIndex;
    UTabbedPanes::updateFrom(changed, message);
    if (activeIndex != before)
        invalidate();
}
