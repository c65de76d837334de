#pragma once

// UScrollValue: the position of a scroll bar: an integer value from 0 to a
// maximum, with the steps a bar moves by (a line, a page) and the size of
// the part that is visible, all in the units of the scrolled content. The
// scroll view sets them from the content's and the client's sizes.
//
// Threads: main thread only, like the views that own them.

#include "ui/values/uintvalue.h"

class UScrollValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UScrollValue, UIntValue)

    // 0 to 0; line step 1, page step 10, visible size 0.
    UScrollValue() : UIntValue(0, 0) {}
    UScrollValue(const UScrollValue& other) = default;
    CmObject* clone() const override { return new UScrollValue(*this); }

    std::int32_t getLineStep() const { return lineStep; }
    void setLineStep(std::int32_t step) { lineStep = step; }
    std::int32_t getPageStep() const { return pageStep; }
    void setPageStep(std::int32_t step) { pageStep = step; }
    std::int32_t getVisibleSize() const { return visibleSize; }
    void setVisibleSize(std::int32_t size) { visibleSize = size; }

private:
    std::int32_t lineStep = 1;
    std::int32_t pageStep = 10;
    std::int32_t visibleSize = 0;
};

// The object as a scroll value, or null.
UScrollValue* asScrollValue(CmObject* object);
