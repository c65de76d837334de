#pragma once

// Device bitmaps and DIB sections, and the transfers between DIB memory and
// contexts. Device bitmaps of colour are 32 bits per pixel (the display's
// format); monochrome ones are 1 bit with the rules of monochrome blits.

#include "platform/win32/gdi32.h"

// A bitmap like the one selected in the context: a memory context's own
// bitmap format (so monochrome for a new memory context), else 32 bits.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 plane of 1 or 32 bits; bits (rows padded to 2 bytes) may be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 1, 4, 8, 24 or 32 bits per pixel, BI_RGB; *bits receives the pixels.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
// Reads rows of a bitmap in a DIB format; with null bits only fills in the header.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
