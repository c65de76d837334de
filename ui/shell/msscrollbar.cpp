#include "ui/shell/msscrollbar.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "ui/controls/uscrollbar.h"
#include "ui/shell/uwindow.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <cstdint>

MsScrollBar::MsScrollBar(UScrollBar* control, const Rect& r, HWND parent)
    : MsControl(control, u"SCROLLBAR", control->isVertical() ? SBS_VERT : SBS_HORZ, r, parent)
{
    followNativeWindow();
}

UScrollBar* MsScrollBar::bar() const
{
    return static_cast<UScrollBar*>(view);
}

void MsScrollBar::showValue()
{
    if (!hwnd)
        return;
    UValue* value = view->getValueObject();
    const std::int32_t visible = bar()->getVisibleSize();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = value->getMin();
    // The native bar goes as far as its maximum less the page plus one, and
    // with no page to its maximum: a page of 0 counts as 1 here, so that the
    // thumb reaches the value's maximum (and a 0..1 value has a thumb).
    info.nMax = value->getMax() + std::max(visible, 1) - 1;
    info.nPage = static_cast<UINT>(std::max(0, visible));
    info.nPos = value->getValue();
    SetScrollInfo(hwnd, SB_CTL, &info, TRUE);
    if (scrolling)
        return;
    const bool canScroll = static_cast<std::int64_t>(value->getMax()) - value->getMin() > 0;
    EnableScrollBar(hwnd, SB_CTL, canScroll ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    if (canScroll)
        EnableWindow(hwnd, TRUE);
}

void MsScrollBar::setValue(UValue*)
{
    if (!scrolling)
        showValue();
}

void MsScrollBar::onScroll(WORD code)
{
    UWindow* window = asWindow(view->getWindow());
    if (!window || !hwnd)
        return;
    // The window's answers may close it, and with it the bar.
    view->addRef();
    SharedRef<UControl> keep(view);
    addRef();
    SharedRef<MsScrollBar> self(this);
    if (!scrolling)
    {
        // A gesture on the bar is a click into its template's view as well.
        view->updateEnclosingBaseView();
        FMessage started(bar()->isVertical() ? "VerticalScroll" : "HorizontalScroll");
        window->receiveMessage(&started);
        scrolling = true;
    }
    UValue* value = view->getValueObject();
    const std::int32_t current = value->getValue();
    std::int64_t next = current;
    switch (code)
    {
    case SB_LINEUP:
        next -= bar()->getLineStep();
        break;
    case SB_LINEDOWN:
        next += bar()->getLineStep();
        break;
    case SB_PAGEUP:
        next -= bar()->getPageStep();
        break;
    case SB_PAGEDOWN:
        next += bar()->getPageStep();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_CTL, &info);
        next = info.nTrackPos;
        break;
    }
    case SB_TOP:
        next = value->getMin();
        break;
    case SB_BOTTOM:
        next = value->getMax();
        break;
    case SB_ENDSCROLL:
    {
        scrolling = false;
        FMessage done("ScrollDone");
        window->receiveMessage(&done);
        return;
    }
    default:
        break;
    }
    const std::int32_t constrained =
        value->constrain(static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX)));
    if (constrained != current)
    {
        value->editIntValue(constrained);
        showValue();
    }
}
