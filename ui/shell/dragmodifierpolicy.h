#pragma once

// DragModifierPolicy: which modifier keys (0x01 Shift, 0x02 Alt, 0x04 Ctrl)
// make a drag copy instead of move, and which hold its movement to one
// axis. The drag pack owns it; without one, Alt copies and Ctrl constrains.

#include <cstdint>

class DragModifierPolicy
{
public:
    virtual ~DragModifierPolicy() = default;

    virtual bool isCopy(std::int32_t modifiers) = 0;
    virtual bool isConstrained(std::int32_t modifiers) = 0;
};
