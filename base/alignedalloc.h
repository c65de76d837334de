#pragma once

// Blocks from the general heap at a chosen alignment, for data that the
// processor or a device wants aligned beyond what malloc guarantees.

#include <cstddef>

// size bytes at an address that is a multiple of alignment; null for an
// alignment below 2 or odd, or when memory runs out. The block's own address
// is kept just below the returned address, so only alignedFree may free it.
void* alignedAlloc(std::size_t size, std::size_t alignment);
// Frees a block from alignedAlloc; null is allowed. True.
bool alignedFree(void* pointer);
