/*
 * Shows one of several sub-views according to a value. The work is done in applyChoice, which
 * attached, addView and updateFrom call when the view first enters a window, a sub-view is added
 * or the value changes. It goes through a snapshot of the sub-views, shows the match, hides the
 * rest and only then fits the sizes, which depend on what is visible.
 */
#include "ui/controls/ualternateview.h"

#include "base/fmessage.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

UAlternateView::UAlternateView(const Rect& frame, UValue* value, std::uint32_t style)
    : UControl(frame, nullptr, value, style)
{
    if (style & kAlwaysActive)
        setFlag(kDisabled, false);
    if (style & kResizeToChild)
        setFlag(kLayoutVisibleOnly, true);
}

// chosen is not copied and starts as false, so a clone makes its own choice when it first enters a
// window.
UAlternateView::UAlternateView(const UAlternateView& other) : UControl(other) {}

UAlternateView::~UAlternateView() = default;

void UAlternateView::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed != value)
        return;
    if (message != UValue::kChanged)
    {
        UControl::updateFrom(changed, message);
        return;
    }
    applyChoice();
}

void UAlternateView::applyChoice()
{
    if (!hasStyle(kAlwaysActive))
        setEnabled(value->isEnabled());
    const std::int32_t current = value->getValue();
    const std::int32_t minimum = value->getMin();
    bool found = false;
    // Showing and hiding may call out (attachment, focus): walk a snapshot.
    std::vector<UView*> views = snapshotSubViews();
    std::int32_t position = 0;
    for (UView* view : views)
    {
        // A view that was removed while an earlier one was shown or hidden is skipped without
        // being counted, so those after it move up one position.
        if (view->getParent() != this)
            continue;
        // With minimum 5 a value of 7 picks position 2. The sum is made in 64 bits so that a
        // minimum near the top of the 32-bit range cannot overflow.
        if (static_cast<std::int64_t>(minimum) + position == current)
        {
            view->show();
            view->setEnabled(true);
            found = true;
        }
        else
        {
            // The focus leaves the alternatives before one is hidden, so it
            // never stays on a hidden view.
            UView* focus = ViewDesktop::get().getFocusView();
            if (focus && focus->isDescendantOf(this))
                ViewDesktop::get().takeFocusView(nullptr);
            view->hide();
            view->setEnabled(false);
        }
        ++position;
    }
    if (!found && hasStyle(kLimitLast) && !views.empty())
    {
        // The loop has just hidden the last sub-view along with the others. It is fetched anew
        // because the snapshot may hold views that have since left.
        UView* last = getLastSubView();
        if (last)
        {
            last->show();
            last->setEnabled(true);
        }
    }
    releaseSnapshot(views);
    if (hasStyle(kResizeToChild))
    {
        sizeToFit(0, 0);
        // The walk goes outwards from the parent, so each ancestor is fitted after the view inside
        // it has its new size.
        if (hasStyle(kResizeParents))
            for (UView* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
                ancestor->sizeToFit(0, 0);
    }
}

std::int32_t UAlternateView::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return 0;
    const std::int32_t position = value->getValue();
    // The check keeps the index inside subViews; a value out of range leaves the message to the
    // base class.
    if (position >= 0 && position < countSubViews())
        return subViews[static_cast<std::size_t>(position)]->receiveMessage(message);
    return UControl::receiveMessage(message);
}

bool UAlternateView::addView(UView* view)
{
    if (!UControl::addView(view))
        return false;
    applyChoice();
    return true;
}

bool UAlternateView::attached(UView* parentView)
{
    if (!UControl::attached(parentView))
        return false;
    // Entering a window again does not repeat the choice.
    if (!chosen)
    {
        applyChoice();
        chosen = true;
    }
    return true;
}
