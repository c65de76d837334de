#pragma once

// The system's cryptographic random source. Keys and other secrets take
// their bytes from here, never from rand(). On this host the bytes come
// from the kernel's random source (getrandom), which blocks only until it is
// seeded at boot.

#include "platform/win32/wintypes.h"

using NTSTATUS = LONG;
using BCRYPT_ALG_HANDLE = void*;

#define BCRYPT_SUCCESS(status) (static_cast<NTSTATUS>(status) >= 0)

constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;

// Fills the buffer with size random bytes. Only the system's preferred
// generator is offered: algorithm null with BCRYPT_USE_SYSTEM_PREFERRED_RNG;
// anything else gives 0xC000000D (invalid parameter), a failing source
// 0xC0000001 (unsuccessful); success is 0.
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, BYTE* buffer, ULONG size, ULONG flags);
