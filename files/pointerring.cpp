/*
 * Keeps values between two wrapping indices: push writes at writeIndex, pop reads at readIndex,
 * and equal indices mean empty. A resize forgets the held values without the callback seeing them;
 * drain, which the destructor also runs, hands them over.
 */
#include "files/pointerring.h"

#include <new>

PointerRing::PointerRing(std::int32_t capacity, Callback callback) : callback(callback)
{
    resize(capacity);
}

PointerRing::~PointerRing()
{
    drain();
    delete[] items;
}

bool PointerRing::resize(std::int32_t newCapacity)
{
    delete[] items;
    items = nullptr;
    capacity = 0;
    writeIndex = readIndex = 0;
    if (newCapacity <= 0)
        return newCapacity == 0;
    items = new (std::nothrow) std::intptr_t[static_cast<std::size_t>(newCapacity)]();
    if (!items)
        return false;
    capacity = newCapacity;
    return true;
}

bool PointerRing::push(std::intptr_t value)
{
    // Without this test, advanced(0) would give 1, which differs from readIndex, and the write
    // would go through null items.
    if (capacity == 0)
        return false;
    const std::int32_t next = advanced(writeIndex);
    // A full ring must not look empty: with capacity 4, readIndex 0 and writeIndex 3, next wraps
    // to 0 and the push is refused.
    if (next == readIndex)
        return false;
    items[writeIndex] = value;
    writeIndex = next;
    return true;
}

std::intptr_t PointerRing::pop()
{
    if (isEmpty())
        return 0;
    const std::intptr_t value = items[readIndex];
    readIndex = advanced(readIndex);
    return value;
}

std::intptr_t PointerRing::peek() const
{
    return isEmpty() ? 0 : items[readIndex];
}

void PointerRing::drain()
{
    while (const std::intptr_t value = pop())
        if (callback)
            callback(value);
}
