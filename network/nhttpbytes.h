#pragma once

// NHttpBytes: the bytes of a request body, from the socket to the handler.
// The buffer grows without writing zeros first, since whatever grows it
// writes the new bytes at once (a socket's read, a copy): a body is read
// straight into its buffer, which the worker then reads from, and the bytes
// are never written twice.
//
// Threads: a buffer belongs to one thread at a time.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose value construction leaves a byte as it is.
template <typename T> class NUninitializedAllocator : public std::allocator<T>
{
public:
    template <typename U> struct rebind
    {
        using other = NUninitializedAllocator<U>;
    };

    NUninitializedAllocator() = default;
    template <typename U> NUninitializedAllocator(const NUninitializedAllocator<U>&) noexcept {}

    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Arguments> void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

using NHttpBytes = std::vector<std::uint8_t, NUninitializedAllocator<std::uint8_t>>;
