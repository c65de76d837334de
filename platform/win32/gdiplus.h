#pragma once

// The second renderer beside GDI, through its flat functions: start-up and
// shutdown, graphics on a device context, paths of lines, pens and solid
// brushes, and images through codecs.
//
// One image codec is offered, PNG (through libpng), as a decoder and an
// encoder; images of other formats answer UnknownImageFormat. Encoded data
// are read from a stream up to 256 MB, and an image larger than 32768
// pixels on a side or 2^26 pixels in all is refused before its pixels are
// allocated. Images hold 32-bit pixels premultiplied by their alpha; one
// made from a device bitmap is opaque and saves without alpha.
//
// Drawing is done in software on the context's pixels: rectangles filled
// with the brush's colour blended by its alpha, images drawn over the pixels
// (stretched to the nearest pixel) by their alpha, and lines of paths
// stroked with antialiased edges (round joins, flat ends) when the smoothing
// mode is AntiAlias, with whole pixels otherwise. Pixel centres lie on whole
// coordinates unless PixelOffsetModeHalf is set. Making objects and asking
// for the codecs answer GdiplusNotInitialized while the renderer is not
// started.
//
// Threads: a graphics object, like its context, is used by one thread at a
// time; start-up and shutdown may come from any thread.

#include "platform/win32/gdi32.h"

struct IStream;

namespace Gdiplus
{

enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};
using GpStatus = Status;

using ARGB = DWORD; // alpha in the high byte, then red, green, blue
using REAL = float;

enum SmoothingMode
{
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};

enum PixelOffsetMode
{
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4
};

enum CombineMode
{
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

enum FillMode
{
    FillModeAlternate = 0,
    FillModeWinding = 1
};

enum Unit
{
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2
};

enum LineJoin
{
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3
};

using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);

struct GdiplusStartupInput
{
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Filled when the caller suppresses the background thread: the hooks it
// must call itself (they do nothing here, where there is no such thread).
struct GdiplusStartupOutput
{
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

// Version 1 only. Start-ups nest: the renderer runs until as many shutdowns
// came, each with the token of its start-up.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

enum ImageCodecFlags
{
    ImageCodecFlagsEncoder = 0x1,
    ImageCodecFlagsDecoder = 0x2,
    ImageCodecFlagsSupportBitmap = 0x4,
    ImageCodecFlagsSupportVector = 0x8,
    ImageCodecFlagsBuiltin = 0x10000
};

struct ImageCodecInfo
{
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// The codec lists: one entry each, PNG. The size is that of the entries;
// their texts are the layer's own and stay valid.
Status GetImageDecodersSize(UINT* count, UINT* size);
Status GetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders);
Status GetImageEncodersSize(UINT* count, UINT* size);
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);

class GpGraphics;
class GpPath;
class GpPen;

// Brushes and images are passed as their base kinds, so their family is
// visible; what they hold is the layer's own.
class GpBrush
{
public:
    virtual ~GpBrush() = default;
};

class GpSolidFill : public GpBrush
{
public:
    ARGB color = 0;
};

class GpImage
{
public:
    virtual ~GpImage() = default;
};

class GpBitmap : public GpImage
{
};

Status GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
Status GdipDeleteGraphics(GpGraphics* graphics);
Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
Status GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
// Replace and Intersect only; the other modes answer NotImplemented.
Status GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode);

Status GdipCreatePath(FillMode mode, GpPath** path);
Status GdipDeletePath(GpPath* path);
// Adds a line to the path's figure (joined to the line before it).
Status GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);

Status GdipCreatePen1(ARGB color, REAL width, Unit unit, GpPen** pen);
Status GdipDeletePen(GpPen* pen);
Status GdipSetPenColor(GpPen* pen, ARGB color);
Status GdipSetPenWidth(GpPen* pen, REAL width);
Status GdipSetPenLineJoin(GpPen* pen, LineJoin join);
Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
Status GdipDeleteBrush(GpBrush* brush);
Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);

// Images. Loading reads the stream from its position to its end.
Status GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
// The bitmap's pixels, opaque (the palette is not used: the bitmap's own
// colour table is).
Status GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, GpBitmap** image);
// With the class ID of an encoder of the list; the parameters are not used.
// Win32Error when the stream does not take every byte.
Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder, const void* parameters);
Status GdipGetImageWidth(GpImage* image, UINT* width);
Status GdipGetImageHeight(GpImage* image, UINT* height);
Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
Status GdipDisposeImage(GpImage* image);

} // namespace Gdiplus
