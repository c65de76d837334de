#pragma once

// UValueEnabler: enables or disables a group of values and later restores
// exactly the values it changed. It points to the values without holding
// them.

#include "base/bitset.h"
#include "base/cmlinkedlist.h"

class UValue;
class UValueContainer;

class UValueEnabler
{
public:
    UValueEnabler() = default;
    UValueEnabler(const UValueEnabler&) = delete;
    UValueEnabler& operator=(const UValueEnabler&) = delete;

    void addValue(UValue* value);
    void addValuesOf(UValueContainer* container);
    // Changes the values whose state differs and remembers which.
    void setEnabled(bool on);
    // Gives the changed values the opposite state back.
    void restore();

private:
    CmLinkedList values;
    BitSet changedValues;
    std::int32_t state = 0;
};
