#pragma once

// USlotRack: a column whose rows are the views of numbered slots that a
// slot provider hands out. It shows the used slots up to the highest one and
// exactly one empty slot behind it (only slot 0 while every slot is empty),
// so there is always a place to fill next. "Update Slot" with the integer
// "Index" (or updateSlot) brings the rows up to date after a slot was filled
// or emptied, and the rack's parent takes the rack's new size.
//
// Threads: main thread only.

#include "ui/values/urowcolumn.h"

#include <vector>

// What a slot rack shows. Every call gets the context the rack was given.
class ISlotProvider
{
public:
    virtual std::int32_t countSlots(void* context) = 0;
    virtual bool isSlotEmpty(void* context, std::int32_t slot) = 0;
    // The view of the slot with a reference for the caller, or null when
    // the slot has none (it is then left out).
    virtual UView* getSlotView(void* context, std::int32_t slot) = 0;

protected:
    ~ISlotProvider() = default;
};

class USlotRack : public URowColumn
{
public:
    // It keeps the class names of a column.

    // The provider is not counted and must outlive the rack. A copy
    // (clone) is a plain column.
    USlotRack(const Rect& frame, void* context, ISlotProvider* provider);

    std::int32_t receiveMessage(FMessage* message) override;
    // False for a slot outside the provider's count.
    bool updateSlot(std::int32_t index);

    // The slot of each row, in row order.
    const std::vector<std::int32_t>& getRowSlots() const { return rowSlots; }

private:
    // Appends the rows of the slots first..last that have a view.
    void appendSlots(std::int32_t first, std::int32_t last);
    // The slot after the last one shown.
    std::int32_t nextSlot() const { return rowSlots.empty() ? 0 : rowSlots.back() + 1; }
    void fitParent();

    void* context;
    ISlotProvider* provider;
    std::vector<std::int32_t> rowSlots;
};
