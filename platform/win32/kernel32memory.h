#pragma once

// Global memory blocks: the moveable blocks in which the clipboard and data
// transfer hand bytes from one party to another. A handle names a block in
// a locked table of the layer; a freed handle fails with
// ERROR_INVALID_HANDLE instead of reaching freed memory. Blocks never move
// here, so a locked pointer stays valid until the block is freed.
//
// Threads: any thread; the table locks itself.

#include "platform/win32/wintypes.h"

#include <vector>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

constexpr DWORD ERROR_NOT_LOCKED = 158;

// A new block of size bytes (zero-filled whatever the flags); null with
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
// The block's bytes, counting one more lock; null for a stale handle and for
// a block of no bytes.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while other locks remain; FALSE when the last lock went (last error
// ERROR_SUCCESS), or for a block not locked (ERROR_NOT_LOCKED) or a stale handle.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for a stale handle.
SIZE_T GlobalSize(HGLOBAL block);
// Null when the block was freed, else the handle (ERROR_INVALID_HANDLE).
HGLOBAL GlobalFree(HGLOBAL block);

namespace win32
{

// The layer's own helpers for parties that hand bytes over in blocks: a new
// moveable block holding a copy of the bytes (null when none can be had),
// and a copy of a block's bytes (empty for a stale handle).
HGLOBAL globalBlockOf(const void* bytes, SIZE_T size);
std::vector<BYTE> globalBytesOf(HGLOBAL block);

} // namespace win32
