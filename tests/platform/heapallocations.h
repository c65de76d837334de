#pragma once

// Counts the heap allocations (operator new) of the calling thread and of the
// whole process, for tests that check a path allocates nothing and for
// benchmarks that report allocations per operation. The program's operator
// new is replaced for this (heapallocations.cpp).

#include <cstdint>

std::uint64_t threadHeapAllocations();
std::uint64_t processHeapAllocations();
