#pragma once

// USB identity of the Quellbridge, shared by the driver (which accepts only
// this device) and the simulated device.

#include <cstdint>

// The maker's USB vendor ID.
constexpr std::uint16_t QB_USB_VENDOR_ID = 0x2E5A;
constexpr std::uint16_t QB_USB_PRODUCT_ID = 0x2611;
