/*
 * Builds a column of slot views and then grows or shrinks it from its end. The constructor appends
 * the first rows. Afterwards updateSlot compares the provider's state with rowSlots, which runs
 * parallel to the sub-views, and resizes the parent.
 */
#include "ui/values/uslotrack.h"

#include "base/fmessage.h"

#include <algorithm>

USlotRack::USlotRack(const Rect& frame, void* context, ISlotProvider* provider)
    : URowColumn(frame, URowColumnLayout::kVertical), context(context), provider(provider)
{
    const std::int32_t count = provider ? provider->countSlots(context) : 0;
    std::int32_t highestUsed = -1;
    for (std::int32_t slot = 0; slot < count; ++slot)
        if (!provider->isSlotEmpty(context, slot))
            highestUsed = slot;
    // With 8 slots and slot 2 the highest used, slots 0 to 3 are appended. Without a provider the
    // count is 0, so last is -1 and appendSlots never reaches the null pointer.
    appendSlots(0, std::min(highestUsed + 1, count - 1));
}

void USlotRack::appendSlots(std::int32_t first, std::int32_t last)
{
    for (std::int32_t slot = first; slot <= last; ++slot)
    {
        UView* view = provider->getSlotView(context, slot);
        if (!view)
            continue;
        if (addView(view))
            rowSlots.push_back(slot);
        else
            view->release();
    }
}

std::int32_t USlotRack::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Update Slot"))
    {
        updateSlot(static_cast<std::int32_t>(message->getInt("Index")));
        return 1;
    }
    return URowColumn::receiveMessage(message);
}

bool USlotRack::updateSlot(std::int32_t index)
{
    checkThread();
    const std::int32_t count = provider ? provider->countSlots(context) : 0;
    if (index < 0 || index >= count)
        return false;
    if (!provider->isSlotEmpty(context, index))
    {
        // A slot at or behind the last row was filled: the rows up to it
        // follow, then one empty slot again.
        if (index + 1 >= nextSlot())
            appendSlots(nextSlot(), std::min(index + 1, count - 1));
    }
    else
    {
        // Drops the last row while it and the slot before it are empty. With rows 0 to 3 and only
        // slot 0 used, rows 3 and 2 go and the empty row 1 stays.
        while (rowSlots.size() > 1)
        {
            const std::int32_t last = rowSlots.back();
            if (last >= count || last == 0 ||
                !(provider->isSlotEmpty(context, last) && provider->isSlotEmpty(context, last - 1)))
                break;
            // The last sub-view belongs to rowSlots.back(), so both lists must shrink together.
            UView* view = getLastSubView();
            rowSlots.pop_back();
            if (view && removeView(view))
                view->release();
        }
    }
    fitParent();
    return true;
}

void USlotRack::fitParent()
{
    UView* holder = getParent();
    if (!holder)
        return;
    Rect r = holder->getFrame();
    r.right = r.left + getWidth();
    r.bottom = r.top + getHeight();
    if (UView* grandParent = holder->getParent())
        grandParent->setSubViewFrame(holder, r, true);
    else
        holder->setFrame(r, true);
}
