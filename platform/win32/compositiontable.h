#pragma once

// The canonical compositions of the Basic Multilingual Plane, generated once
// by scripts/generate-composition-table and committed, so that folding to
// precomposed characters gives the same result on every host.

#include <cstddef>

namespace compositiontable
{
struct Composition
{
    char16_t base;
    char16_t mark;
    char16_t composed;
};

// Sorted by base, then mark, for binary search.
extern const Composition compositions[];
extern const std::size_t compositionCount;
} // namespace compositiontable
