#pragma once

// The 7-in-8 packing of the upload protocol's system-exclusive messages, as
// the device does it: data is cut into groups of 7 bytes (the last holds the
// rest); a group of k bytes travels as its k bytes with bit 7 cleared,
// followed by one byte that holds their top bits, the first byte's in bit
// k - 1 and the last byte's in bit 0.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim
{
std::vector<std::uint8_t> pack7in8(const std::uint8_t* data, std::size_t length);
// The inverse; the input is cut into groups of 8 bytes, a last group of m
// bytes gives m - 1 bytes (a single byte gives nothing).
std::vector<std::uint8_t> unpack8to7(const std::uint8_t* data, std::size_t length);
} // namespace sim
