#pragma once

// PointerRing: a ring buffer of a fixed number of pointer-sized values that
// hands the values it drains to a callback. One slot always stays free, so a
// ring of capacity n holds at most n - 1 values; 0 doubles as "nothing".
//
// The ring has no lock: one producer and one consumer coordinate outside it.

#include <cstdint>

class PointerRing
{
public:
    using Callback = void (*)(std::intptr_t value);

    // Check the capacity: it is 0 when the values could not be allocated.
    PointerRing(std::int32_t capacity, Callback callback);
    PointerRing(const PointerRing&) = delete;
    PointerRing& operator=(const PointerRing&) = delete;
    // Drains, then frees the values.
    ~PointerRing();

    // Drops the values held and makes room for the new capacity (0 leaves no
    // room at all); false when that cannot be allocated, leaving none.
    bool resize(std::int32_t newCapacity);

    // False when the ring is full.
    bool push(std::intptr_t value);
    // The oldest value, taken out; 0 when empty.
    std::intptr_t pop();
    // The oldest value, left in; 0 when empty.
    std::intptr_t peek() const;
    // Pops values and hands each to the callback, until the ring is empty or
    // a popped value is 0; what follows a 0 stays in the ring.
    void drain();

    std::int32_t getCapacity() const { return capacity; }
    bool isEmpty() const { return readIndex == writeIndex; }

private:
    std::int32_t advanced(std::int32_t index) const { return index + 1 == capacity ? 0 : index + 1; }

    std::intptr_t* items = nullptr;
    std::int32_t capacity = 0;
    std::int32_t writeIndex = 0;
    std::int32_t readIndex = 0;
    Callback callback;
};
