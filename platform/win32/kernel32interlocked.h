#pragma once

// Atomic operations on a 32-bit integer, safe from any thread. User-mode code
// gets them with the rest of kernel32; the kernel-mode layer (nt/interlocked.h)
// shares this header alone, as kernel code has them too but nothing else of
// kernel32. Increment and Decrement return the value after the change,
// ExchangeAdd and Exchange the value before it.

#include "platform/win32/wintypes.h"

LONG InterlockedIncrement(volatile LONG* addend);
LONG InterlockedDecrement(volatile LONG* addend);
LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value);
LONG InterlockedExchange(volatile LONG* target, LONG value);
// Stores exchange when *destination equals comparand; returns the value found
// either way.
LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand);
