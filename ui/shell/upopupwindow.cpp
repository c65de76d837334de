/*
 * Gives a window the ways to close itself that a short-lived popup needs, and runs one such popup
 * in a nested loop. A popup closes when its time is up or when it is deactivated, and a press
 * outside an auto-closing one is turned into a deactivation. Two states are kept apart: the
 * kRunningAsPopup flag makes a window close on deactivation, while runningPopup names the window
 * that runPopup is looping on. showTextPopup sets the flag but not the pointer.
 */
#include "ui/shell/upopupwindow.h"

#include "platform/win32.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"

#include <vector>

namespace
{
// The popup that runPopup runs; not counted (runPopup holds it).
UPopupWindow* runningPopup = nullptr;

// Scheme entries of popups.
constexpr std::int32_t kPanelBackBrush = 19;
constexpr std::int32_t kLargeDataFont = 6;
// Room around a text popup's label.
constexpr std::int32_t kTextMargin = 5;
} // namespace

UPopupWindow::UPopupWindow(const Rect& frameRect, std::uint32_t styleFlags, const char16_t* title)
    : UWindow(frameRect.width() == 0 || frameRect.height() == 0 ? Rect(50, 50, 100, 100) : frameRect,
              styleFlags, title)
{
    if (UScheme* scheme = getScheme())
        setBackgroundColor(scheme->getBrush(kPanelBackBrush));
}

UPopupWindow::UPopupWindow(const UPopupWindow& other)
    : UWindow(other), autoCloseTime(other.autoCloseTime), openTick(other.openTick)
{
}

UPopupWindow::~UPopupWindow()
{
    // Keeps closeRunningPopup and getRunningPopup from reaching a destroyed window.
    if (runningPopup == this)
        runningPopup = nullptr;
}

void UPopupWindow::setAutoClose(std::int32_t milliseconds)
{
    if (milliseconds <= 0)
    {
        setWindowFlag(kAutoClose, false);
        listenToDesktop(false);
        return;
    }
    listenToDesktop(true);
    setWindowFlag(kAutoClose, true);
    autoCloseTime = milliseconds;
    openTick = GetTickCount();
}

void UPopupWindow::restartAutoClose()
{
    if (windowFlags & kAutoClose)
        openTick = GetTickCount();
}

void UPopupWindow::notifyHook(std::uint32_t ticks)
{
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 it
    // is 0x200, or 512 milliseconds.
    if ((windowFlags & kAutoClose) && ticks - openTick >= static_cast<std::uint32_t>(autoCloseTime))
        closeNow();
}

bool UPopupWindow::onActivate(bool active)
{
    if (!active && isRunningAsPopup())
    {
        // Cleared before closing, so that a further deactivation during closeNow does not close
        // the window again.
        setRunningAsPopup(false);
        closeNow();
        return true;
    }
    return UWindow::onActivate(active);
}

bool UPopupWindow::onMouseDown(Point& local)
{
    if (windowFlags & kAutoClose)
    {
        Rect inside;
        getSizeRect(inside);
        if (!inside.pointInside(local))
        {
            // Closes only a popup whose running flag is set; otherwise the call falls through to
            // the window's own handling. The press is consumed either way.
            onActivate(false);
            return true;
        }
    }
    return UWindow::onMouseDown(local);
}

bool UPopupWindow::runPopup(UPopupWindow* window)
{
    if (!window)
        return false;
    if (runningPopup)
    {
        runningPopup->closeNow();
        // Closing may end the last hold on the window, so a caller that uses it after a false
        // return needs a reference of its own.
        window->closeNow();
        return false;
    }
    runningPopup = window;
    window->setRunningAsPopup(true);
    // The window closes inside the loop, and this reference keeps it valid for the comparison
    // below.
    window->addRef();
    UController* controller = UController::get();
    // Menu tracking is off during the loop and is switched on again only if it was on before.
    const bool wasTracking = controller && controller->setMenuTracking(false);
    UDesktop* desktop = UDesktop::get();
    // Decided once, before the loop, so that a capture taken here is given back even if the
    // auto-close flag changes meanwhile.
    const bool captures = (window->windowFlags & kAutoClose) && desktop;
    if (captures)
        desktop->setCaptureWindow(window);
    if (controller)
        controller->runPopupLoop(window);
    if (captures)
        desktop->setCaptureWindow(nullptr);
    if (wasTracking)
        controller->setMenuTracking(true);
    if (runningPopup == window)
        runningPopup = nullptr;
    window->release();
    return true;
}

bool UPopupWindow::closeRunningPopup()
{
    if (!runningPopup)
        return false;
    runningPopup->closeNow();
    return true;
}

UPopupWindow* UPopupWindow::getRunningPopup()
{
    return runningPopup;
}

UPopupWindow* UPopupWindow::showTextPopup(const char16_t* text, std::int32_t milliseconds)
{
    UDesktop* desktop = UDesktop::get();
    if (desktop)
    {
        // Closing releases a window: hold each while it closes.
        std::vector<UWindow*> popups;
        // The popups are gathered first because closing a window can change the desktop's list
        // while it is being walked.
        for (UWindow* window : desktop->getWindows())
            if (window->isTypeOf("UPopupWindow", true))
            {
                window->addRef();
                popups.push_back(window);
            }
        for (UWindow* window : popups)
        {
            window->closeNow();
            window->release();
        }
    }
    auto* label = new ULabel(Rect(0, 0, 10, 10), text, 0, ULabel::kFitWidth | ULabel::kFitHeight);
    UScheme* scheme = UScheme::getDefault();
    if (scheme)
    {
        UFont font = scheme->getFont(kLargeDataFont);
        font.setColor(scheme->getColor(UScheme::kDataFieldFore));
        label->setFont(font);
    }
    // Read after the font is set, since the label fits its text. A label of 80 x 16 gives a window
    // area of 90 x 26, with the label at (5, 5, 85, 21).
    Rect area = label->getFrame();
    area.inset(-kTextMargin);
    area.offset(-area.left, -area.top);
    label->setFrame(Rect(kTextMargin, kTextMargin, kTextMargin + label->getFrame().width(),
                         kTextMargin + label->getFrame().height()),
                    false);
    if (desktop)
        desktop->placeInPrimaryMonitor(area);
    auto* popup = new UPopupWindow(area, kBorder, nullptr);
    if (scheme)
        popup->setBackgroundColor(scheme->getBrush(UScheme::kDataFieldBack));
    popup->addView(label);
    popup->show();
    // Makes loss of activation close it, although closeRunningPopup does not reach it because
    // runningPopup stays unset.
    popup->setRunningAsPopup(true);
    // Without a time the popup also ignores presses outside it, as that test depends on the
    // auto-close flag.
    if (milliseconds > 0)
        popup->setAutoClose(milliseconds);
    return popup;
}
