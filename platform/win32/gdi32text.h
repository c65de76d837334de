#pragma once

// Logical fonts and text. Fonts are drawn with FreeType from the host's font
// files (see fontcatalog.h for which file draws which face name); sizes are
// pixels at 96 dots per inch. A logical font's height, when negative, is the
// character (em) height; when positive, the cell height (ascent plus
// descent); 0 asks for the default of 12 pixels em height. Width, escapement
// and orientation are not used: text runs horizontally in the face's own
// widths. Antialiased qualities blend grey levels in the text colour;
// NONANTIALIASED_QUALITY draws whole pixels only. Glyphs a face lacks are
// drawn as the face's missing-glyph box.
//
// Text is drawn with the context's text colour; an OPAQUE background mode
// fills the text's cell with the background colour first. The clip region,
// and the rectangle of ETO_CLIPPED, clip text; raster modes do not apply.

#include "platform/win32/gdi32.h"

inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_STRING_PRECIS = 1;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_STROKE_PRECIS = 2;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
// Pitch (low two bits) and family (high four bits) of lfPitchAndFamily.
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGFONTW
{
    LONG lfHeight; // negative: character height; positive: cell height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTW = LOGFONTW*;

// tmPitchAndFamily bits: TMPF_FIXED_PITCH set means a variable pitch.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

struct TEXTMETRICW
{
    LONG tmHeight; // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading; // height - em height
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICW = TEXTMETRICW*;

HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);

// Text output. The point is placed by the context's text alignment
// (SetTextAlign): TA_LEFT, TA_CENTER or TA_RIGHT of the text's advance,
// TA_TOP, TA_BASELINE or TA_BOTTOM of its cell; with TA_UPDATECP the current
// position is used and moved along. `advances`, when given, holds the
// advance of each character in place of the face's.
inline constexpr UINT ETO_OPAQUE = 0x0002;  // fill the rectangle with the background colour
inline constexpr UINT ETO_CLIPPED = 0x0004; // clip the text to the rectangle
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* advances);

// Measuring; also on the display context, which has no surface.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);

// Font enumeration: with a null face, one call per face; with a face name,
// the call for that face only. The callback's answer 0 stops the walk; the
// result is the last answer (or 1 when nothing was listed with a null face).
inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
int EnumFontsW(HDC dc, LPCWSTR faceName, FONTENUMPROCW callback, LPARAM data);

// Font files for this process only (every font added here is the process's
// own, whether FR_PRIVATE is given or not). Adding answers the number of
// faces added (0: not a font file) and may be repeated; each addition is
// undone by one removal, which answers nonzero when the file had been added.
inline constexpr DWORD FR_PRIVATE = 0x10;
int AddFontResourceExW(LPCWSTR fileName, DWORD flags, void* reserved);
BOOL RemoveFontResourceExW(LPCWSTR fileName, DWORD flags, void* reserved);
