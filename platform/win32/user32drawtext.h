#pragma once

// Formatted text in a rectangle (DrawTextW), with the context's selected
// font, text colour and background mode.
//
// Lines end at CR, LF or CR LF unless DT_SINGLELINE is given; DT_WORDBREAK
// also ends them at the last space that lets the line fit the rectangle's
// width (a word wider than that stands alone on its line; linebreak.h).
// DT_EDITCONTROL breaks such a word as a multi-line edit control does: after
// the last path separator that lets the line fit, else after the last
// character that does. DT_VCENTER and
// DT_BOTTOM place a single line only. An "&" underlines the character after
// it and "&&" shows one "&", unless DT_NOPREFIX is given. DT_END_ELLIPSIS
// shortens a line that does not fit and ends it with "...". The text is
// clipped to the rectangle unless DT_NOCLIP is given. DT_CALCRECT draws
// nothing: it moves the rectangle's right edge to the widest line and its
// bottom edge below the last line.

#include "platform/win32/gdi32.h"

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_EDITCONTROL = 0x2000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// count -1: the text ends at its terminator. Answers the height of the text
// (from the rectangle's top to the bottom of the last line when it is placed
// lower), 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
