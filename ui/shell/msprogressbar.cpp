/*
 * Maps a value onto a native bar's range of 0 to 100, or onto single marquee steps when the cached
 * style flag says so.
 */
#include "ui/shell/msprogressbar.h"

#include "ui/controls/ucontrol.h"
#include "ui/values/uvalue.h"

MsProgressBar::MsProgressBar(UControl* control, const Rect& r, HWND parent)
    : MsControl(control, PROGRESS_CLASS, control->hasStyle(kMarqueeStyle) ? PBS_MARQUEE : 0, r, parent),
      marquee(control->hasStyle(kMarqueeStyle))
{
    if (hwnd)
        SendMessageW(hwnd, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

int MsProgressBar::positionOf(float normalized)
{
    // The cast cuts toward zero, so 0.5 is added first: 0.254 becomes 25.9 and gives 25, 0.256
    // becomes 26.1 and gives 26.
    return static_cast<int>(static_cast<double>(normalized) * 100.0 + 0.5);
}

void MsProgressBar::setValue(UValue* value)
{
    if (!hwnd || !value)
        return;
    if (marquee)
        SendMessageW(hwnd, PBM_STEPIT, 0, 0);
    else
        SendMessageW(hwnd, PBM_SETPOS, static_cast<WPARAM>(positionOf(value->getNormalized())), 0);
}

void MsProgressBar::updateStyle()
{
    marquee = view->hasStyle(kMarqueeStyle);
    if (!hwnd)
        return;
    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    // Only the marquee bit changes, so the window's other styles survive.
    SetWindowLongW(hwnd, GWL_STYLE,
                   static_cast<LONG>(marquee ? (style | PBS_MARQUEE) : (style & ~PBS_MARQUEE)));
    InvalidateRect(hwnd, nullptr, TRUE);
}
