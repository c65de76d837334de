/*
 * Answers icon requests by drawing a picture in memory. SHGetFileInfoW picks a Picture from an
 * item list, a drive root or file attributes; makeIcon then paints it through a Sketch onto a
 * colour bitmap, derives the mask from the key colour and has the icon built from both. Calls
 * share no changing state: each makes and deletes its own device context, bitmaps, brushes and
 * pens, and only the finished icon outlives it.
 */
#include "platform/win32/shell32icons.h"

#include "platform/win32/gdi32.h"
#include "platform/win32/gdi32bitmap.h"
#include "platform/win32/gdi32blit.h"
#include "platform/win32/gdi32draw.h"
#include "platform/win32/kernel32file.h"
#include "platform/win32/kernel32volume.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

// The pictures the layer draws.
enum class Picture
{
    // SHGetFileInfoW hands these values out as iIcon, so their order shows outside: kFile is 0,
    // kRecycleBin is 10. Adding one in the middle shifts those after it.
    kFile,
    kFolder,
    kOpenFolder,
    kHardDisk,
    kRemovable,
    kCompactDisc,
    kNetworkDrive,
    kRamDisk,
    kDesktop,
    kComputer,
    kRecycleBin,
};

// The transparent colour of a picture while it is drawn.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Draws shapes given on a grid of 16 by 16 cells onto a picture of any
// size.
class Sketch
{
public:
    // The scale is pixels per cell: 1.0 at size 16, 2.0 at size 32. The device context is borrowed
    // and must outlive the sketch.
    Sketch(HDC dc, int size) : dc(dc), scale(static_cast<double>(size) / 16.0) {}

    void polygon(std::initializer_list<POINT> cells, COLORREF fill, COLORREF outline)
    {
        std::vector<POINT> points;
        for (const POINT& cell : cells)
            points.push_back({at(cell.x), at(cell.y)});
        withTools(fill, outline, [&] { Polygon(dc, points.data(), static_cast<int>(points.size())); });
    }
    void box(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline)
    {
        withTools(fill, outline, [&] { Rectangle(dc, at(left), at(top), at(right), at(bottom)); });
    }
    void disc(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline)
    {
        withTools(fill, outline, [&] { Ellipse(dc, at(left), at(top), at(right), at(bottom)); });
    }

private:
    // Rounds a cell edge to the nearest pixel, halves upward: at size 24 cell 5 lies at 7.5 and
    // becomes 8. Shapes that name the same cell edge land on the same pixel, so they meet without
    // a gap at any size.
    int at(int cell) const { return static_cast<int>(std::lround(cell * scale)); }

    // Runs one drawing call with a brush and pen made just for it, so that no shape inherits the
    // tools of the one before.
    template <typename Draw>
    void withTools(COLORREF fill, COLORREF outline, Draw draw)
    {
        HBRUSH brush = CreateSolidBrush(fill);
        HPEN pen = CreatePen(PS_SOLID, 1, outline);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        draw();
        // The old tools go back before the new ones are deleted: a GDI object must not be deleted
        // while a device context still has it selected.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }

    HDC dc;
    double scale;
};

// One type keeps its colour; types spread over a small set of clear hues.
COLORREF bandColourOf(const std::u16string& extension)
{
    static const COLORREF hues[] = {RGB(40, 110, 200), RGB(200, 60, 50),  RGB(50, 150, 70),  RGB(220, 150, 30),
                                    RGB(130, 70, 170), RGB(30, 150, 160), RGB(170, 90, 40),  RGB(90, 100, 120)};
    // An FNV-1a hash over 16-bit units; the unsigned product wraps at 32 bits by design. Without
    // an extension the loop does not run and the start value alone decides: 2166136261 % 8 = 5,
    // the sixth hue.
    std::uint32_t hash = 2166136261u;
    for (char16_t c : extension)
    {
        // Only A to Z are folded, so "TXT" and "txt" share a hue, while other letters that differ
        // in case count as different.
        const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        hash = (hash ^ lower) * 16777619u;
    }
    // The hue depends on the table's length and order, so adding or moving an entry can recolour
    // existing types.
    return hues[hash % (sizeof(hues) / sizeof(hues[0]))];
}

void sketchDrive(Sketch& sketch, COLORREF body, COLORREF light)
{
    sketch.box(1, 5, 15, 12, body, RGB(60, 60, 60));
    sketch.box(11, 8, 14, 10, light, light);
}

// Shapes are painted in order and later ones cover earlier ones, so the order of the calls is part
// of each picture. Only kFile uses the band colour.
void sketch(Sketch& sketch, Picture picture, COLORREF band)
{
    const COLORREF ink = RGB(60, 60, 60);
    switch (picture)
    {
    case Picture::kFile:
        sketch.polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, RGB(255, 255, 255), ink);
        sketch.polygon({{10, 1}, {10, 4}, {13, 4}}, RGB(210, 210, 210), ink);
        // Rectangle leaves out its right and bottom edge: at size 16 the band fills columns 4 to
        // 12, between the page's outlines at 3 and 13.
        sketch.box(4, 9, 13, 13, band, band);
        break;
    case Picture::kFolder:
        sketch.polygon({{1, 3}, {6, 3}, {7, 5}, {1, 5}}, RGB(220, 170, 40), RGB(150, 110, 20));
        sketch.box(1, 5, 15, 14, RGB(240, 200, 80), RGB(150, 110, 20));
        break;
    case Picture::kOpenFolder:
        sketch.polygon({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 14}, {1, 14}}, RGB(220, 170, 40), RGB(150, 110, 20));
        sketch.polygon({{4, 8}, {16, 8}, {14, 14}, {1, 14}}, RGB(250, 225, 130), RGB(150, 110, 20));
        break;
    case Picture::kHardDisk:
        sketchDrive(sketch, RGB(190, 190, 190), RGB(40, 200, 60));
        break;
    case Picture::kRamDisk:
        sketchDrive(sketch, RGB(120, 180, 120), RGB(240, 240, 60));
        break;
    case Picture::kNetworkDrive:
        sketchDrive(sketch, RGB(190, 190, 190), RGB(40, 120, 220));
        sketch.box(7, 12, 9, 14, ink, ink);
        sketch.box(2, 14, 15, 16, ink, ink);
        break;
    case Picture::kRemovable:
        sketch.box(2, 2, 14, 14, RGB(50, 70, 140), ink);
        sketch.box(4, 2, 12, 7, RGB(230, 230, 230), ink);
        sketch.box(5, 10, 11, 14, RGB(160, 160, 170), ink);
        break;
    case Picture::kCompactDisc:
        sketch.disc(1, 1, 15, 15, RGB(215, 220, 230), ink);
        // The hole is filled with the key colour, which makeIcon turns transparent like the
        // background.
        sketch.disc(6, 6, 10, 10, kKey, ink);
        break;
    case Picture::kDesktop:
        sketch.box(1, 2, 15, 12, RGB(40, 120, 170), ink);
        sketch.box(3, 4, 6, 7, RGB(255, 255, 255), RGB(255, 255, 255));
        sketch.box(6, 12, 10, 14, ink, ink);
        break;
    case Picture::kComputer:
        sketch.box(1, 1, 15, 11, RGB(200, 200, 200), ink);
        sketch.box(3, 3, 13, 9, RGB(40, 90, 180), ink);
        sketch.box(3, 12, 13, 15, RGB(200, 200, 200), ink);
        break;
    case Picture::kRecycleBin:
        sketch.polygon({{3, 4}, {13, 4}, {12, 15}, {4, 15}}, RGB(200, 205, 210), ink);
        sketch.box(2, 2, 14, 4, RGB(170, 175, 180), ink);
        sketch.box(6, 6, 7, 13, ink, ink);
        sketch.box(9, 6, 10, 13, ink, ink);
        break;
    }
}

// A new icon of the picture at the size; null when the bitmaps cannot be
// made.
HICON makeIcon(Picture picture, int size, COLORREF band)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ICONINFO info{TRUE, 0, 0, CreateBitmap(size, size, 1, 1, nullptr), CreateBitmap(size, size, 1, 32, nullptr)};
    HICON icon = nullptr;
    // Each of the three handles may be null; the clean-up at the end tests them one by one for
    // that reason.
    if (dc && info.hbmMask && info.hbmColor)
    {
        HGDIOBJ previous = SelectObject(dc, info.hbmColor);
        // The whole bitmap starts in the key colour, so whatever no shape covers ends up
        // transparent.
        HBRUSH key = CreateSolidBrush(kKey);
        const RECT all{0, 0, size, size};
        HGDIOBJ oldBrush = SelectObject(dc, key);
        PatBlt(dc, all.left, all.top, size, size, PATCOPY);
        SelectObject(dc, oldBrush);
        DeleteObject(key);
        Sketch drawing(dc, size);
        sketch(drawing, picture, band);
        // The key colour leaves the screen: mask 1 and black colour there.
        std::vector<bool> clear(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
        // The context holds one bitmap at a time, so the transparent pixels are noted in clear
        // while the colour bitmap is selected and written to the mask afterwards. The comparison
        // is exact: a shape painted in kKey becomes a hole.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (GetPixel(dc, x, y) == kKey)
                {
                    clear[static_cast<std::size_t>(y * size + x)] = true;
                    // Where the mask is 1 the colour is combined with the screen by exclusive or;
                    // only black leaves the screen as it was.
                    SetPixel(dc, x, y, RGB(0, 0, 0));
                }
        SelectObject(dc, info.hbmMask);
        // In the one-bit mask white stands for 1 (screen shows) and black for 0 (picture shows).
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                SetPixel(dc, x, y, clear[static_cast<std::size_t>(y * size + x)] ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // Takes the mask out of the context too, so that neither bitmap is still selected when the
        // icon is built or when they are deleted.
        SelectObject(dc, previous);
        icon = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies the bitmaps, so both are deleted here whether or not an icon came
    // out.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (dc)
        DeleteDC(dc);
    return icon;
}

// Exactly three characters with a backslash: "C:\" passes, "C:", "C:/" and "C:\a" do not. The
// first character is not checked; GetDriveTypeW decides whether such a drive exists.
bool isDriveRoot(const std::u16string& path)
{
    return path.size() == 3 && path[1] == u':' && path[2] == u'\\';
}

// The picture of a drive root; false when no drive is there.
bool drivePicture(const std::u16string& root, Picture& picture)
{
    switch (GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.c_str())))
    {
    case DRIVE_FIXED:
        picture = Picture::kHardDisk;
        return true;
    case DRIVE_REMOVABLE:
        picture = Picture::kRemovable;
        return true;
    case DRIVE_CDROM:
        picture = Picture::kCompactDisc;
        return true;
    case DRIVE_REMOTE:
        picture = Picture::kNetworkDrive;
        return true;
    case DRIVE_RAMDISK:
        picture = Picture::kRamDisk;
        return true;
    default:
        return false;
    }
}

// The text after the last dot of the last path part, without the dot: "a.tar.gz" gives "gz". In
// "C:\a.b\readme" the dot (4) comes before the last separator (6), so it belongs to a folder and
// the result is empty.
std::u16string extensionOf(const std::u16string& path)
{
    const std::size_t dot = path.find_last_of(u'.');
    const std::size_t slash = path.find_last_of(u"\\/");
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return std::u16string();
    return path.substr(dot + 1);
}

// The picture of an item list; false for one the layer has no picture for.
bool listPicture(PCIDLIST_ABSOLUTE list, bool open, Picture& picture)
{
    // Virtual folders are sorted out first because they have no path for SHGetPathFromIDListW to
    // give.
    switch (win32::virtualFolderOf(list))
    {
    case CSIDL_DESKTOP:
        picture = Picture::kDesktop;
        return true;
    case CSIDL_DRIVES:
        picture = Picture::kComputer;
        return true;
    case CSIDL_BITBUCKET:
        picture = Picture::kRecycleBin;
        return true;
    case CSIDL_NETWORK:
        picture = Picture::kNetworkDrive;
        return true;
    default:
        break;
    }
    WCHAR path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list, path))
        return false;
    const std::u16string text(reinterpret_cast<const char16_t*>(path));
    if (isDriveRoot(text))
        return drivePicture(text, picture);
    // Any other path counts as a folder without a look at the disk.
    picture = open ? Picture::kOpenFolder : Picture::kFolder;
    return true;
}

} // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags)
{
    // The size must match exactly, which keeps a caller with another structure layout from being
    // written to. These failures leave info untouched.
    if (!info || infoSize != sizeof(SHFILEINFOW) || !path)
        return 0;
    // Cleared before anything else can fail, so a caller never finds an old handle after a 0.
    info->hIcon = nullptr;
    if (!(flags & SHGFI_ICON))
        return 0;
    const bool open = (flags & SHGFI_OPENICON) != 0;
    // SHGFI_LARGEICON is 0 and cannot be tested for; large is simply the absence of
    // SHGFI_SMALLICON.
    const int size = (flags & SHGFI_SMALLICON) ? 16 : 32;
    Picture picture = Picture::kFile;
    COLORREF band = RGB(0, 0, 0);
    // With SHGFI_PIDL the pointer is no text, so it must not be read as a string, and
    // fileAttributes plays no part.
    if (flags & SHGFI_PIDL)
    {
        if (!listPicture(reinterpret_cast<PCIDLIST_ABSOLUTE>(path), open, picture))
            return 0;
    }
    else
    {
        const std::u16string text(reinterpret_cast<const char16_t*>(path));
        DWORD attributes = fileAttributes;
        if (!(flags & SHGFI_USEFILEATTRIBUTES))
        {
            attributes = GetFileAttributesW(path);
            if (attributes == INVALID_FILE_ATTRIBUTES)
                return 0;
        }
        // Tested before the directory attribute, since a drive root is a directory too and would
        // show as a folder. The drive is asked even with SHGFI_USEFILEATTRIBUTES, so a root
        // without a drive answers 0.
        if (isDriveRoot(text))
        {
            if (!drivePicture(text, picture))
                return 0;
        }
        else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            picture = open ? Picture::kOpenFolder : Picture::kFolder;
        else
            band = bandColourOf(extensionOf(text));
    }
    info->hIcon = makeIcon(picture, size, band);
    // The remaining fields of info keep what the caller had in them.
    info->iIcon = static_cast<int>(picture);
    return info->hIcon ? 1 : 0;
}
