#pragma once

// Counts the heap allocations (operator new) of the calling thread, for tests
// that check a path allocates nothing. The program's operator new is replaced
// for this (heapallocations.cpp).

#include <cstdint>

std::uint64_t threadHeapAllocations();
